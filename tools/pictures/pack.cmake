# The pictures of the content pack: sprite-frame atlases and plain picture files, drawn from the
# pixel-art sources in assets/pictures and checked against the size table assets/PICTURES.md.
file(GLOB ZQ_PICTURE_TOOL_SOURCES CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/*.cpp)
add_executable(zq_pictures ${ZQ_PICTURE_TOOL_SOURCES})
target_link_libraries(zq_pictures PRIVATE zq_pixelart zq_atlas_packer)

# The files written are the ones the manifest names: each atlas as a property list and its pages,
# each plain picture as itself.
set(ZQ_PICTURE_MANIFEST ${ZQ_ASSETS_SRC}/pictures/atlases.txt)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${ZQ_PICTURE_MANIFEST})
file(STRINGS ${ZQ_PICTURE_MANIFEST} ZQ_PICTURE_LINES)
set(ZQ_PICTURE_OUTPUTS)
set(ZQ_PICTURE_MODE "")
foreach(line IN LISTS ZQ_PICTURE_LINES)
  string(STRIP "${line}" line)
  if(line STREQUAL "" OR line MATCHES "^#")
    continue()
  endif()
  string(REPLACE " " ";" words "${line}")
  list(GET words 0 head)
  if(head STREQUAL "atlas")
    list(GET words 1 atlas_name)
    list(GET words 2 dir)
    list(APPEND ZQ_PICTURE_OUTPUTS ${ZQ_PACK_DIR}/${dir}/${atlas_name}.plist ${ZQ_PACK_DIR}/${dir}/${atlas_name}.png)
    set(ZQ_PICTURE_MODE atlas)
    set(ZQ_PICTURE_PAGE 1)
  elseif(head STREQUAL "page")
    # Pages after the first are "<atlas>-2.png", "<atlas>-3.png" and so on.
    math(EXPR ZQ_PICTURE_PAGE "${ZQ_PICTURE_PAGE} + 1")
    list(APPEND ZQ_PICTURE_OUTPUTS ${ZQ_PACK_DIR}/${dir}/${atlas_name}-${ZQ_PICTURE_PAGE}.png)
  elseif(head STREQUAL "files")
    list(GET words 1 dir)
    set(ZQ_PICTURE_MODE files)
  elseif(ZQ_PICTURE_MODE STREQUAL "files")
    list(APPEND ZQ_PICTURE_OUTPUTS ${ZQ_PACK_DIR}/${dir}/${head})
  endif()
endforeach()

file(GLOB ZQ_PICTURE_SOURCES CONFIGURE_DEPENDS ${ZQ_ASSETS_SRC}/pictures/*)
set(ZQ_PICTURE_CONTACT ${CMAKE_CURRENT_BINARY_DIR}/pictures-contact.png)
add_custom_command(
  OUTPUT ${ZQ_PICTURE_OUTPUTS}
  BYPRODUCTS ${ZQ_PICTURE_CONTACT}
  COMMAND zq_pictures ${ZQ_ASSETS_SRC}/pictures ${ZQ_ASSETS_SRC}/fonts/pixelfont.pix ${ZQ_ASSETS_SRC}/PICTURES.md
          ${ZQ_PACK_DIR} ${ZQ_PICTURE_CONTACT}
  DEPENDS zq_pictures ${ZQ_PICTURE_SOURCES} ${ZQ_ASSETS_SRC}/fonts/pixelfont.pix ${ZQ_ASSETS_SRC}/PICTURES.md
  COMMENT "Drawing the pictures and packing the atlases"
  VERBATIM)
add_custom_target(zq_pictures_pack DEPENDS ${ZQ_PICTURE_OUTPUTS})
add_dependencies(content_pack zq_pictures_pack)
