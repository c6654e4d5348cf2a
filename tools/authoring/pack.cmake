# The stage editor's project (authoring/ in the source tree): templates, the object-picture tileset
# and the tile sheets, made from the object factory and the finished pictures and maps of the pack,
# so that a kind added to the game is offered by the editor at once.
file(GLOB ZQ_AUTHORING_SOURCES CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/*.cpp)
add_executable(zq_authoring ${ZQ_AUTHORING_SOURCES})
target_link_libraries(zq_authoring PRIVATE hostlib zq_pixelart)
set(ZQ_AUTHORING_DIR ${CMAKE_SOURCE_DIR}/authoring CACHE INTERNAL "The stage editor's project")

# After every other part of the pack has said which files it writes.
function(zq_authoring_after_pictures_and_maps)
  set(stamp ${CMAKE_CURRENT_BINARY_DIR}/authoring.made)
  add_custom_command(OUTPUT ${stamp}
    COMMAND zq_authoring ${ZQ_PACK_DIR} ${ZQ_AUTHORING_DIR} ${ZQ_ASSETS_SRC}/fonts/pixelfont.pix
    COMMAND ${CMAKE_COMMAND} -E touch ${stamp}
    DEPENDS ${ZQ_PICTURE_OUTPUTS} ${ZQ_MAP_FILES} ${ZQ_ASSETS_SRC}/fonts/pixelfont.pix zq_authoring
    COMMENT "Making the stage editor's templates and object pictures" VERBATIM)
  add_custom_target(pack_authoring DEPENDS ${stamp})
  add_dependencies(content_pack pack_authoring)
endfunction()
cmake_language(DEFER CALL zq_authoring_after_pictures_and_maps)
