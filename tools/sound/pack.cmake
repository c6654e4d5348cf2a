# Sounds and music of the pack, synthesised from the parameter files in assets/sounds.
# A source NAME.EXT.sfx (effect) or NAME.EXT.tune (looping music) becomes sound/NAME.EXT; the
# extension, .wav or .mp3, picks the format.
find_library(ZQ_MP3LAME_LIBRARY NAMES mp3lame)
find_path(ZQ_MP3LAME_INCLUDE_DIR lame/lame.h)
if(NOT ZQ_MP3LAME_LIBRARY OR NOT ZQ_MP3LAME_INCLUDE_DIR)
  message(FATAL_ERROR "The MP3 encoder library is missing (Debian package libmp3lame-dev)")
endif()

set(ZQ_SOUND_TOOL_DIR ${CMAKE_CURRENT_LIST_DIR})
add_library(zq_soundsynth STATIC
  ${ZQ_SOUND_TOOL_DIR}/SoundText.cpp ${ZQ_SOUND_TOOL_DIR}/WaveTable.cpp ${ZQ_SOUND_TOOL_DIR}/Voice.cpp
  ${ZQ_SOUND_TOOL_DIR}/Loudness.cpp ${ZQ_SOUND_TOOL_DIR}/Sound.cpp ${ZQ_SOUND_TOOL_DIR}/Effect.cpp
  ${ZQ_SOUND_TOOL_DIR}/Tune.cpp ${ZQ_SOUND_TOOL_DIR}/SoundWriter.cpp)
target_include_directories(zq_soundsynth PUBLIC ${ZQ_SOUND_TOOL_DIR} PRIVATE ${ZQ_MP3LAME_INCLUDE_DIR})
target_link_libraries(zq_soundsynth PRIVATE ${ZQ_MP3LAME_LIBRARY})
# The check as a library too: the pack tests run it on broken sounds of their own.
add_library(zq_soundchecker STATIC ${ZQ_SOUND_TOOL_DIR}/LoopSeam.cpp ${ZQ_SOUND_TOOL_DIR}/SoundChecker.cpp)
target_link_libraries(zq_soundchecker PUBLIC zq_soundsynth PkgConfig::SDL2)

add_executable(zq_soundgen ${ZQ_SOUND_TOOL_DIR}/main.cpp)
target_link_libraries(zq_soundgen PRIVATE zq_soundsynth)

add_executable(zq_soundcheck ${ZQ_SOUND_TOOL_DIR}/SoundCheck.cpp)
target_link_libraries(zq_soundcheck PRIVATE zq_soundchecker)

set(ZQ_SOUND_OUT ${ZQ_PACK_DIR}/sound)
file(MAKE_DIRECTORY ${ZQ_SOUND_OUT})
file(GLOB ZQ_SOUND_SOURCES CONFIGURE_DEPENDS ${ZQ_ASSETS_SRC}/sounds/*.sfx ${ZQ_ASSETS_SRC}/sounds/*.tune)
set(ZQ_SOUND_FILES)
foreach(src ${ZQ_SOUND_SOURCES})
  get_filename_component(name ${src} NAME)
  string(REGEX REPLACE "\\.(sfx|tune)$" "" name ${name})
  add_custom_command(OUTPUT ${ZQ_SOUND_OUT}/${name}
    COMMAND zq_soundgen ${src} ${ZQ_SOUND_OUT}/${name}
    DEPENDS ${src} zq_soundgen
    COMMENT "Synthesising ${name}" VERBATIM)
  list(APPEND ZQ_SOUND_FILES ${ZQ_SOUND_OUT}/${name})
endforeach()

# Every file must decode through SDL_mixer the way the game loads it, be as loud as the pack's
# levels say, peak under the ceiling, and loops must be seamless; the figures go to sounds.txt.
set(ZQ_SOUND_STAMP ${CMAKE_CURRENT_BINARY_DIR}/sounds.checked)
add_custom_command(OUTPUT ${ZQ_SOUND_STAMP}
  COMMAND zq_soundcheck ${ZQ_ASSETS_SRC}/sounds ${ZQ_SOUND_OUT} ${ZQ_SOUND_STAMP}
  DEPENDS ${ZQ_SOUND_FILES} zq_soundcheck
  COMMENT "Decoding the pack's sounds" VERBATIM)
add_custom_target(pack_sounds DEPENDS ${ZQ_SOUND_FILES} ${ZQ_SOUND_STAMP})
add_dependencies(content_pack pack_sounds)
