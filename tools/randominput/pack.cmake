# Not a part of the pack: the random-input generator for the headless runner, built beside the pack's
# tools. CI plays its output under the sanitizers; the host tests read it.
add_executable(zq_randominput ${CMAKE_CURRENT_LIST_DIR}/main.cpp)

function(zq_randominput_for_tests)
  if(TARGET host_tests)
    add_dependencies(host_tests zq_randominput)
  endif()
endfunction()
cmake_language(DEFER DIRECTORY ${CMAKE_SOURCE_DIR} CALL zq_randominput_for_tests)
