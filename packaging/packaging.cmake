# packaging.cmake -- what cmake --install puts where: the program, its data tree, a launcher that runs
# it in each user's own tree, a desktop entry with its icon and AppStream record, and a manual page.
# The Debian package (debian/) installs through these rules with its own folders.
#
#   bin/quillbrook                  the launcher (a shell script)           QB_BIN_DIR
#   libexec/quillbrook/quillbrook   the program itself                      QB_PROGRAM_DIR
#   share/quillbrook/               its data tree: system/ and data/         QB_DATA_DIR
include(GNUInstallDirs)

set(QB_BIN_DIR ${CMAKE_INSTALL_BINDIR} CACHE STRING "folder of the launcher, under the prefix")
set(QB_PROGRAM_DIR ${CMAKE_INSTALL_LIBEXECDIR}/quillbrook CACHE STRING "folder of the program, under the prefix")
set(QB_DATA_DIR ${CMAKE_INSTALL_DATADIR}/quillbrook CACHE STRING "the shared data tree, under the prefix")
option(QB_INSTALL_LICENSES "install LICENSE and the font sheets' licence (a Debian package has them in its copyright file)" ON)
set(QB_APP_ID io.github.quillbrook.quillbrook)

install(TARGETS quillbrook RUNTIME DESTINATION ${QB_PROGRAM_DIR})
if(QB_INSTALL_LICENSES)
  install(DIRECTORY ${PROJECT_SOURCE_DIR}/system ${PROJECT_SOURCE_DIR}/data DESTINATION ${QB_DATA_DIR})
  install(FILES ${PROJECT_SOURCE_DIR}/LICENSE DESTINATION ${CMAKE_INSTALL_DOCDIR})
else()
  install(DIRECTORY ${PROJECT_SOURCE_DIR}/system ${PROJECT_SOURCE_DIR}/data DESTINATION ${QB_DATA_DIR}
          PATTERN LICENSE EXCLUDE)
endif()

# The launcher finds the data tree and the program relative to itself.
file(RELATIVE_PATH LAUNCHER_TO_DATA /${QB_BIN_DIR} /${QB_DATA_DIR})
file(RELATIVE_PATH LAUNCHER_TO_PROGRAM /${QB_BIN_DIR} /${QB_PROGRAM_DIR}/quillbrook)
configure_file(${CMAKE_CURRENT_LIST_DIR}/quillbrook.in ${PROJECT_BINARY_DIR}/launcher/quillbrook @ONLY)
install(PROGRAMS ${PROJECT_BINARY_DIR}/launcher/quillbrook DESTINATION ${QB_BIN_DIR})

install(FILES ${CMAKE_CURRENT_LIST_DIR}/${QB_APP_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${CMAKE_CURRENT_LIST_DIR}/${QB_APP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
foreach(size 16 32 48 64 128 256)
  install(FILES ${CMAKE_CURRENT_LIST_DIR}/icons/quillbrook-${size}.png
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps RENAME quillbrook.png)
endforeach()

# Compressed when configured, so installing needs nothing built but the program.
set(QB_DATA_PATH ${CMAKE_INSTALL_PREFIX}/${QB_DATA_DIR})
configure_file(${CMAKE_CURRENT_LIST_DIR}/quillbrook.6.in ${PROJECT_BINARY_DIR}/manual/quillbrook.6 @ONLY)
execute_process(COMMAND gzip -9nkf quillbrook.6 WORKING_DIRECTORY ${PROJECT_BINARY_DIR}/manual
                RESULT_VARIABLE gzip_failed)
if(gzip_failed)
  message(FATAL_ERROR "gzip could not compress the manual page")
endif()
install(FILES ${PROJECT_BINARY_DIR}/manual/quillbrook.6.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
