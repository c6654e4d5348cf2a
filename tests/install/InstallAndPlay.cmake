# Installs the build into a fresh prefix and plays stage 1-2 from there, away from the build tree,
# until its recorded run leaves the stage through its warp: the installed program must find its
# content pack by itself.
# cmake -DBUILD_DIR=... -DWORK_DIR=... -DINPUT=... -P InstallAndPlay.cmake
file(REMOVE_RECURSE ${WORK_DIR})
file(MAKE_DIRECTORY ${WORK_DIR})
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${WORK_DIR}/prefix
                RESULT_VARIABLE status OUTPUT_QUIET)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "cmake --install failed: ${status}")
endif()
foreach(installed bin/zandelquest share/zandelquest/assets/map-2x/1-2.tmx share/applications/zandelquest.desktop
                  share/icons/hicolor/64x64/apps/zandelquest.png)
  if(NOT EXISTS ${WORK_DIR}/prefix/${installed})
    message(FATAL_ERROR "not installed: ${installed}")
  endif()
endforeach()
execute_process(COMMAND ${WORK_DIR}/prefix/bin/zandelquest play --headless --stage 1-2 --input ${INPUT}
                        --frames 1000 --dump ${WORK_DIR}/dump.jsonl
                WORKING_DIRECTORY ${WORK_DIR} RESULT_VARIABLE status ERROR_VARIABLE log)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "the installed program failed (${status}): ${log}")
endif()
file(STRINGS ${WORK_DIR}/dump.jsonl ended REGEX "\"scene\":\"WarpSceneLayer\"" LIMIT_COUNT 1)
if(NOT ended)
  message(FATAL_ERROR "the installed program did not play stage 1-2 to its end")
endif()
file(REMOVE_RECURSE ${WORK_DIR})
message(STATUS "installed and played stage 1-2 to its end")
