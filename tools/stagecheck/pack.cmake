# The stage checker: a library (the engine tests use it on broken maps) and a program that runs
# over the finished pack, so a map that breaks the stage map contract fails the build.
set(ZQ_STAGECHECK_DIR ${CMAKE_CURRENT_LIST_DIR})
add_library(zq_stagechecker STATIC ${ZQ_STAGECHECK_DIR}/StageChecker.cpp)
target_include_directories(zq_stagechecker PUBLIC ${ZQ_STAGECHECK_DIR})
target_link_libraries(zq_stagechecker PUBLIC engine)

# The readability checks play stages, so they sit on the hosts' library.
add_library(zq_readability STATIC ${ZQ_STAGECHECK_DIR}/Readability.cpp)
target_include_directories(zq_readability PUBLIC ${ZQ_STAGECHECK_DIR})
target_link_libraries(zq_readability PUBLIC zq_stagechecker hostlib)

add_executable(zq_stagecheck ${ZQ_STAGECHECK_DIR}/main.cpp ${ZQ_STAGECHECK_DIR}/SolveMode.cpp
               ${ZQ_STAGECHECK_DIR}/EditorFindings.cpp)
target_link_libraries(zq_stagecheck PRIVATE zq_stagechecker zq_readability game zq_solver)

set(ZQ_STAGECHECK_STAMP ${CMAKE_CURRENT_BINARY_DIR}/maps.checked)
add_custom_command(OUTPUT ${ZQ_STAGECHECK_STAMP}
  COMMAND zq_stagecheck ${ZQ_PACK_DIR}
  COMMAND ${CMAKE_COMMAND} -E touch ${ZQ_STAGECHECK_STAMP}
  DEPENDS ${ZQ_MAP_FILES} ${ZQ_SOUND_FILES} zq_stagecheck
  COMMENT "Checking the pack's maps" VERBATIM)
add_custom_target(pack_stagecheck DEPENDS ${ZQ_STAGECHECK_STAMP})

# The check reads what every other part of the pack writes (music, atlases), so it runs last.
function(zq_stagecheck_after_pack)
  get_target_property(parts content_pack MANUALLY_ADDED_DEPENDENCIES)
  if(parts)
    add_dependencies(pack_stagecheck ${parts})
  endif()
  add_dependencies(content_pack pack_stagecheck)
endfunction()
cmake_language(DEFER CALL zq_stagecheck_after_pack)

# The faults that would lock the game on a badly made map, tested with the game's own MapFaults.
add_library(zq_mapfaultcheck STATIC ${ZQ_STAGECHECK_DIR}/MapFaultCheck.cpp)
target_include_directories(zq_mapfaultcheck PUBLIC ${ZQ_STAGECHECK_DIR})
target_link_libraries(zq_mapfaultcheck PUBLIC zq_stagechecker game)
target_link_libraries(zq_stagecheck PRIVATE zq_mapfaultcheck)
