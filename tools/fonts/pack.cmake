# Bitmap fonts (BMFont text files and their pages) set from the game's own pixel font.
add_library(zq_bmfont STATIC ${CMAKE_CURRENT_LIST_DIR}/BMFontWriter.cpp)
target_include_directories(zq_bmfont PUBLIC ${CMAKE_CURRENT_LIST_DIR})
target_link_libraries(zq_bmfont PUBLIC zq_pixelart)
add_executable(zq_fonts ${CMAKE_CURRENT_LIST_DIR}/main.cpp)
target_link_libraries(zq_fonts PRIVATE zq_bmfont)

set(ZQ_FONT_DIR ${ZQ_PACK_DIR}/resource-iphone-2x)
set(ZQ_FONT_OUTPUTS)
foreach(font score_mini ab60)
  list(APPEND ZQ_FONT_OUTPUTS ${ZQ_FONT_DIR}/${font}.fnt ${ZQ_FONT_DIR}/${font}.png)
endforeach()
add_custom_command(
  OUTPUT ${ZQ_FONT_OUTPUTS}
  COMMAND zq_fonts ${ZQ_ASSETS_SRC}/fonts/pixelfont.pix ${ZQ_ASSETS_SRC}/fonts/fonts.txt ${ZQ_FONT_DIR}
  DEPENDS zq_fonts ${ZQ_ASSETS_SRC}/fonts/pixelfont.pix ${ZQ_ASSETS_SRC}/fonts/fonts.txt
  COMMENT "Setting the bitmap fonts"
  VERBATIM)
add_custom_target(zq_fonts_pack DEPENDS ${ZQ_FONT_OUTPUTS})
add_dependencies(content_pack zq_fonts_pack)
