# The atlas packer: a library for the picture generator and a small command-line front end.
add_library(zq_atlas_packer STATIC ${CMAKE_CURRENT_LIST_DIR}/AtlasPacker.cpp)
target_include_directories(zq_atlas_packer PUBLIC ${CMAKE_CURRENT_LIST_DIR})
target_link_libraries(zq_atlas_packer PUBLIC zq_pixelart)

add_executable(zq_atlas ${CMAKE_CURRENT_LIST_DIR}/main.cpp)
target_link_libraries(zq_atlas PRIVATE zq_atlas_packer)
