# Shared helpers of the content generators: pictures in memory, PNG files, pixel art from text.
if(NOT TARGET zq_pixelart)
  add_library(zq_pixelart STATIC
    ${CMAKE_CURRENT_LIST_DIR}/Image.cpp
    ${CMAKE_CURRENT_LIST_DIR}/PixelArt.cpp
    ${CMAKE_CURRENT_LIST_DIR}/PixelFont.cpp
    ${CMAKE_CURRENT_LIST_DIR}/PngFile.cpp)
  target_include_directories(zq_pixelart PUBLIC ${CMAKE_CURRENT_LIST_DIR})
  target_link_libraries(zq_pixelart PUBLIC PkgConfig::SDL2)
endif()

# Tests of the generator helpers (sheets, font setting, atlas packing), checked against the
# engine's own readers of the files they write.
if(ZQ_TESTS)
  find_package(GTest QUIET)
  if(GTest_FOUND)
    enable_testing()
    include(GoogleTest)
    file(GLOB ZQ_TOOL_TEST_SOURCES CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/../common/tests/*.cpp
         ${CMAKE_CURRENT_LIST_DIR}/../atlas/tests/*.cpp ${CMAKE_CURRENT_LIST_DIR}/../fonts/tests/*.cpp)
    add_executable(zq_tools_tests ${ZQ_TOOL_TEST_SOURCES})
    target_link_libraries(zq_tools_tests PRIVATE zq_pixelart zq_atlas_packer zq_bmfont engine GTest::gtest
                                                 GTest::gtest_main)
    gtest_discover_tests(zq_tools_tests DISCOVERY_TIMEOUT 60)
  endif()
endif()
