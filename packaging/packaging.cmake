# packaging.cmake -- cmake --install and the Debian package (cpack): the program, its data tree,
# a launcher that runs it there, a desktop entry with its icon, and a manual page.
#
#   bin/quillbrook                  the launcher (a shell script)
#   libexec/quillbrook/quillbrook   the program itself
#   share/quillbrook/               its data tree: system/ and data/, read only
include(GNUInstallDirs)

set(QB_DATA_DIR ${CMAKE_INSTALL_DATADIR}/quillbrook)
set(QB_PROGRAM_DIR ${CMAKE_INSTALL_LIBEXECDIR}/quillbrook)

install(TARGETS quillbrook RUNTIME DESTINATION ${QB_PROGRAM_DIR})
install(DIRECTORY ${PROJECT_SOURCE_DIR}/system ${PROJECT_SOURCE_DIR}/data DESTINATION ${QB_DATA_DIR})

# The launcher finds the data tree and the program relative to itself.
file(RELATIVE_PATH LAUNCHER_TO_DATA /${CMAKE_INSTALL_BINDIR} /${QB_DATA_DIR})
file(RELATIVE_PATH LAUNCHER_TO_PROGRAM /${CMAKE_INSTALL_BINDIR} /${QB_PROGRAM_DIR}/quillbrook)
configure_file(${CMAKE_CURRENT_LIST_DIR}/quillbrook.in ${PROJECT_BINARY_DIR}/launcher/quillbrook @ONLY)
install(PROGRAMS ${PROJECT_BINARY_DIR}/launcher/quillbrook DESTINATION ${CMAKE_INSTALL_BINDIR})

install(FILES ${CMAKE_CURRENT_LIST_DIR}/quillbrook.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
foreach(size 16 32 48 64 128 256)
  install(FILES ${CMAKE_CURRENT_LIST_DIR}/icons/quillbrook-${size}.png
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps RENAME quillbrook.png)
endforeach()

# Compressed when configured, so installing needs nothing built but the program.
configure_file(${CMAKE_CURRENT_LIST_DIR}/quillbrook.6.in ${PROJECT_BINARY_DIR}/manual/quillbrook.6 @ONLY)
execute_process(COMMAND gzip -9nkf quillbrook.6 WORKING_DIRECTORY ${PROJECT_BINARY_DIR}/manual
                RESULT_VARIABLE gzip_failed)
if(gzip_failed)
  message(FATAL_ERROR "gzip could not compress the manual page")
endif()
install(FILES ${PROJECT_BINARY_DIR}/manual/quillbrook.6.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME quillbrook)
set(CPACK_PACKAGE_VENDOR "The Quillbrook developers")
set(CPACK_PACKAGE_CONTACT "The Quillbrook developers <quillbrook@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "construction kit for tile-based strategy role-playing games")
string(CONCAT CPACK_DEBIAN_PACKAGE_DESCRIPTION
       "Quillbrook paints tile maps for turn-based strategy role-playing games.\n"
       "In this early build you choose a language, paint maps of up to 120 by 120\n"
       "cells in the map editor, set their size and name, and read the help guide.")
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
# The libraries the program links come from dpkg-shlibdeps; xmessage shows its message boxes.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS x11-utils)
include(CPack)
