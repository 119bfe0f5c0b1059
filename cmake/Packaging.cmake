# Desktop entry, icon, the manual page of taroba, and the Debian package (cpack -G DEB).
# The programs, libPelmex.so and share/taroba/ are installed by their own folders' CMakeLists.

set(TAROBA_DESKTOP_DIR ${CMAKE_SOURCE_DIR}/data/desktop)
install(FILES ${TAROBA_DESKTOP_DIR}/tarobamgr.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${TAROBA_DESKTOP_DIR}/tarobamgr.svg DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)


# The manual page is made from what the built taroba says to --help and --version, so it follows
# the program's own help without being written twice.
find_program(TAROBA_HELP2MAN help2man)
find_program(TAROBA_GZIP gzip)
# A sanitizer build does not run its programs while building (the leak checker would speak up).
if(TAROBA_HELP2MAN AND TAROBA_GZIP AND NOT TAROBA_SANITIZE)
  set(TAROBA_MAN_PAGE ${CMAKE_BINARY_DIR}/man/taroba.1)
  add_custom_command(
    OUTPUT ${TAROBA_MAN_PAGE}.gz
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/man
    COMMAND ${CMAKE_COMMAND} -E env --unset=TAROBA_HOME
            ${TAROBA_HELP2MAN} --no-info --no-discard-stderr --section=1 --source=TarobaMgr
            "--name=command line of the TarobaMgr PBX administration tool"
            --include=${TAROBA_DESKTOP_DIR}/taroba.h2m --output=${TAROBA_MAN_PAGE} $<TARGET_FILE:taroba>
    COMMAND ${TAROBA_GZIP} -9 -n -f ${TAROBA_MAN_PAGE}
    DEPENDS taroba ${TAROBA_DESKTOP_DIR}/taroba.h2m
    COMMENT "Making the manual page of taroba from its --help"
    VERBATIM)
  add_custom_target(taroba_man ALL DEPENDS ${TAROBA_MAN_PAGE}.gz)
  install(FILES ${TAROBA_MAN_PAGE}.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
elseif(NOT TAROBA_SANITIZE)
  message(STATUS "help2man or gzip not found: no manual page for taroba (tools/install-deps.sh installs them)")
endif()

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME tarobamgr)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "TarobaMgr")
set(CPACK_PACKAGE_CONTACT "TarobaMgr developers <tarobamgr@example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "administration tool for a small private telephone exchange")
string(CONCAT CPACK_PACKAGE_DESCRIPTION
    "TarobaMgr maintains the configuration libraries of a small PBX of 1024 ports (port, function, route, "
    "service class, prefix and password tables, host settings), exchanges them with the exchange's four "
    "library slots, and restarts the exchange. The package holds the desktop program TarobaMgr, the "
    "command-line tool taroba, the device-link library libPelmex and exchange-sim, a simulated exchange.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)

# The nightly backup as a systemd user service and timer; installed, never enabled: each user
# turns it on with "systemctl --user enable --now taroba-backup.timer". The service starts the taroba
# of the package (/usr/bin).
set(TAROBA_SYSTEMD_DIR ${CMAKE_SOURCE_DIR}/data/systemd)
set(TAROBA_UNIT_BINDIR ${CPACK_PACKAGING_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR})
configure_file(${TAROBA_SYSTEMD_DIR}/taroba-backup.service.in ${CMAKE_BINARY_DIR}/systemd/taroba-backup.service @ONLY)
install(FILES ${CMAKE_BINARY_DIR}/systemd/taroba-backup.service ${TAROBA_SYSTEMD_DIR}/taroba-backup.timer
        DESTINATION lib/systemd/user)

set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_RELEASE 1)
set(CPACK_DEBIAN_PACKAGE_SECTION comm)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# Libraries the programs link come from dpkg-shlibdeps; Qt's window-system plugins are loaded, not linked.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins")
# Qt's own button texts (Yes, No, OK, Cancel) in Chinese.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-translations-l10n")
include(CPack)
