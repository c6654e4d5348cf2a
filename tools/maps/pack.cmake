# Stage maps, the world map and their tileset pictures, written from the text sources in
# assets/maps: NAME.stage and NAME.world become map-2x/NAME.tmx, tiles/NAME.tiles map-2x/NAME.png.
set(ZQ_MAP_TOOL_DIR ${CMAKE_CURRENT_LIST_DIR})
add_executable(zq_mapgen
  ${ZQ_MAP_TOOL_DIR}/main.cpp ${ZQ_MAP_TOOL_DIR}/MapText.cpp ${ZQ_MAP_TOOL_DIR}/TileSheet.cpp
  ${ZQ_MAP_TOOL_DIR}/TilePng.cpp ${ZQ_MAP_TOOL_DIR}/TmxDocument.cpp ${ZQ_MAP_TOOL_DIR}/StageSource.cpp
  ${ZQ_MAP_TOOL_DIR}/WorldSource.cpp ${ZQ_MAP_TOOL_DIR}/MapPreview.cpp)
target_link_libraries(zq_mapgen PRIVATE zq_pixelart)

set(ZQ_MAP_OUT ${ZQ_PACK_DIR}/map-2x)
set(ZQ_TILES_SRC ${ZQ_ASSETS_SRC}/maps/tiles)
file(MAKE_DIRECTORY ${ZQ_MAP_OUT})
file(GLOB ZQ_TILE_SOURCES CONFIGURE_DEPENDS ${ZQ_TILES_SRC}/*.tiles)
file(GLOB ZQ_STAGE_SOURCES CONFIGURE_DEPENDS ${ZQ_ASSETS_SRC}/maps/*.stage)
file(GLOB ZQ_WORLD_SOURCES CONFIGURE_DEPENDS ${ZQ_ASSETS_SRC}/maps/*.world)

set(ZQ_MAP_FILES)
foreach(src ${ZQ_TILE_SOURCES})
  get_filename_component(name ${src} NAME_WE)
  add_custom_command(OUTPUT ${ZQ_MAP_OUT}/${name}.png
    COMMAND zq_mapgen tiles ${src} ${ZQ_MAP_OUT}/${name}.png
    DEPENDS ${src} zq_mapgen
    COMMENT "Drawing tileset ${name}.png" VERBATIM)
  list(APPEND ZQ_MAP_FILES ${ZQ_MAP_OUT}/${name}.png)
endforeach()
foreach(src ${ZQ_STAGE_SOURCES} ${ZQ_WORLD_SOURCES})
  get_filename_component(name ${src} NAME_WE)
  get_filename_component(ext ${src} LAST_EXT)
  string(SUBSTRING ${ext} 1 -1 mode)
  add_custom_command(OUTPUT ${ZQ_MAP_OUT}/${name}.tmx
    COMMAND zq_mapgen ${mode} ${src} ${ZQ_TILES_SRC} ${ZQ_MAP_OUT}/${name}.tmx
    DEPENDS ${src} ${ZQ_TILE_SOURCES} zq_mapgen
    COMMENT "Writing map ${name}.tmx" VERBATIM)
  list(APPEND ZQ_MAP_FILES ${ZQ_MAP_OUT}/${name}.tmx)
endforeach()
add_custom_target(pack_maps DEPENDS ${ZQ_MAP_FILES})
add_dependencies(content_pack pack_maps)
