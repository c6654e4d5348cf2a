# Installing the desktop game: the program, its content pack where the program looks for it
# (share/zandelquest/assets beside bin/), a desktop entry and the icon drawn by the pack build.
# `cpack -G DEB` in the build directory makes a Debian package of the same.
include(GNUInstallDirs)
install(TARGETS zandelquest RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(DIRECTORY ${ZQ_PACK_DIR}/ DESTINATION ${CMAKE_INSTALL_DATADIR}/zandelquest/assets
        PATTERN icon EXCLUDE)
install(FILES ${CMAKE_SOURCE_DIR}/host/desktop/zandelquest.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${ZQ_PACK_DIR}/icon/zandelquest.png DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/64x64/apps)

set(CPACK_PACKAGE_NAME zandelquest)
set(CPACK_PACKAGE_VERSION 1.0.0)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Side-scrolling trap platformer")
set(CPACK_PACKAGE_CONTACT "Zandel Quest developers")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON) # needs dpkg-shlibdeps (dpkg-dev)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
include(CPack)
