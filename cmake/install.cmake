# SPDX-License-Identifier: GPL-3.0-or-later
# What `make install` (and the Debian package) puts where: GNUInstallDirs under CMAKE_INSTALL_PREFIX,
# honouring DESTDIR. The installed program finds its font in console-data's folder and its example
# systems under TAV_DATA_DIR (set beside app/examples.cpp in CMakeLists.txt), so it needs no
# source tree.

install(TARGETS tav RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})

# The manual page and the AppStream record carry the version and the data folder of this build.
configure_file(${CMAKE_SOURCE_DIR}/docs/tav.1 ${CMAKE_BINARY_DIR}/install/tav.1 @ONLY)
configure_file(${CMAKE_SOURCE_DIR}/data/tav.metainfo.xml ${CMAKE_BINARY_DIR}/install/tav.metainfo.xml @ONLY)
configure_file(${CMAKE_SOURCE_DIR}/data/changelog ${CMAKE_BINARY_DIR}/install/changelog @ONLY)
# Debian wants manual pages and changelogs compressed the reproducible way (gzip -9n).
find_program(GZIP_PROGRAM gzip REQUIRED)
foreach(name tav.1 changelog)
  add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/install/${name}.gz
    COMMAND ${GZIP_PROGRAM} -9n -c ${CMAKE_BINARY_DIR}/install/${name} > ${CMAKE_BINARY_DIR}/install/${name}.gz
    DEPENDS ${CMAKE_BINARY_DIR}/install/${name})
endforeach()
add_custom_target(install_files ALL DEPENDS ${CMAKE_BINARY_DIR}/install/tav.1.gz ${CMAKE_BINARY_DIR}/install/changelog.gz)

install(FILES ${CMAKE_BINARY_DIR}/install/tav.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES data/tav.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${CMAKE_BINARY_DIR}/install/tav.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo
        RENAME io.github.tav.tav.metainfo.xml)
install(DIRECTORY data/icons/hicolor DESTINATION ${CMAKE_INSTALL_DATADIR}/icons)
install(FILES examples/VUVUVA87.DAT DESTINATION ${CMAKE_INSTALL_DATADIR}/tav/examples)
install(DIRECTORY docs/gallery DESTINATION ${CMAKE_INSTALL_DOCDIR})
install(FILES data/copyright ${CMAKE_BINARY_DIR}/install/changelog.gz DESTINATION ${CMAKE_INSTALL_DOCDIR})

# `make deb`: a Debian package of this build, versioned from project(VERSION). Its library
# dependencies come from the binary (dpkg-shlibdeps); the font comes from console-data.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME tav)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "T.A.V. developers <tav-developers@example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "design small planetary systems and draw their orbits")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
  "Place suns and planets with the mouse, launch each planet with a dragged\nrubber band, and watch speed-coloured trails build up, inside a text-mode\ninterface of menus, dialogs and an archive of saved systems. Runs in an SDL2\nwindow, in a terminal, or headless; renders pictures and animations in batch.")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION science)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS console-data)
set(CPACK_STRIP_FILES ON)
set(CPACK_OUTPUT_FILE_PREFIX ${CMAKE_BINARY_DIR})
include(CPack)
