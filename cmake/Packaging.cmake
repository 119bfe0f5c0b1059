# Desktop entry, icon, AppStream description, manual pages, bash completion, the Debian files
# (copyright, changelog, lintian overrides) and the Debian package (cpack -G DEB).
# The programs, libPelmex.so and share/taroba/ are installed by their own folders' CMakeLists.

set(TAROBA_DESKTOP_DIR ${CMAKE_SOURCE_DIR}/data/desktop)
install(FILES ${TAROBA_DESKTOP_DIR}/tarobamgr.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${TAROBA_DESKTOP_DIR}/tarobamgr.svg DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)


# One release date for the changelog and the AppStream release: SOURCE_DATE_EPOCH when set (a
# reproducible build), else the time of configuring.
string(TIMESTAMP TAROBA_CHANGELOG_DATE "%a, %d %b %Y %H:%M:%S +0000" UTC)
string(TIMESTAMP TAROBA_RELEASE_DATE "%Y-%m-%d" UTC)

# AppStream: software centres list the program under this id, launched by the desktop entry.
set(TAROBA_METAINFO ${CMAKE_BINARY_DIR}/metainfo/org.example.tarobamgr.metainfo.xml)
configure_file(${TAROBA_DESKTOP_DIR}/org.example.tarobamgr.metainfo.xml ${TAROBA_METAINFO} @ONLY)
install(FILES ${TAROBA_METAINFO} DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)

# Completion of taroba's commands, options, slots and exchange names in bash.
install(FILES ${CMAKE_SOURCE_DIR}/data/completion/taroba DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions)

# The package's own documents: copyright in the machine-readable format, the changelog as Debian
# keeps it (compressed, no time stamp in the gzip header), and the lintian overrides with their reasons.
set(TAROBA_DEBIAN_DIR ${CMAKE_SOURCE_DIR}/data/debian)
set(TAROBA_DOC_DIR ${CMAKE_INSTALL_DATADIR}/doc/tarobamgr)
set(TAROBA_DEB_VERSION ${PROJECT_VERSION}-1)
install(FILES ${TAROBA_DEBIAN_DIR}/copyright DESTINATION ${TAROBA_DOC_DIR})
install(FILES ${TAROBA_DEBIAN_DIR}/lintian-overrides DESTINATION ${CMAKE_INSTALL_DATADIR}/lintian/overrides
        RENAME tarobamgr)

# The manual pages of taroba and exchange-sim are made from what the built programs say to --help
# (and --version), so they follow the programs' own help without being written twice; the window's
# page is written by hand.
set(TAROBA_MAN_DIR ${CMAKE_BINARY_DIR}/man)
configure_file(${CMAKE_SOURCE_DIR}/data/man/TarobaMgr.1 ${TAROBA_MAN_DIR}/TarobaMgr.1 @ONLY)
configure_file(${TAROBA_DEBIAN_DIR}/changelog.in ${TAROBA_MAN_DIR}/changelog.Debian @ONLY)
find_program(TAROBA_HELP2MAN help2man)
find_program(TAROBA_GZIP gzip)
# A sanitizer build does not run its programs while building (the leak checker would speak up).
if(TAROBA_HELP2MAN AND TAROBA_GZIP AND NOT TAROBA_SANITIZE)
  set(TAROBA_MAN_PAGE ${TAROBA_MAN_DIR}/taroba.1)
  set(TAROBA_SIM_MAN_PAGE ${TAROBA_MAN_DIR}/exchange-sim.1)
  add_custom_command(
    OUTPUT ${TAROBA_MAN_PAGE}.gz
    COMMAND ${CMAKE_COMMAND} -E env --unset=TAROBA_HOME
            ${TAROBA_HELP2MAN} --no-info --no-discard-stderr --section=1 --source=TarobaMgr
            "--name=command line of the TarobaMgr PBX administration tool"
            --include=${TAROBA_DESKTOP_DIR}/taroba.h2m --output=${TAROBA_MAN_PAGE} $<TARGET_FILE:taroba>
    COMMAND ${TAROBA_GZIP} -9 -n -f ${TAROBA_MAN_PAGE}
    DEPENDS taroba ${TAROBA_DESKTOP_DIR}/taroba.h2m
    COMMENT "Making the manual page of taroba from its --help"
    VERBATIM)
  # exchange-sim has no --version: the version is the project's.
  add_custom_command(
    OUTPUT ${TAROBA_SIM_MAN_PAGE}.gz
    COMMAND ${TAROBA_HELP2MAN} --no-info --no-discard-stderr --section=1 --source=TarobaMgr
            "--version-string=${PROJECT_VERSION}" "--name=simulated telephone exchange for TarobaMgr and taroba"
            --include=${TAROBA_DESKTOP_DIR}/exchange-sim.h2m --output=${TAROBA_SIM_MAN_PAGE}
            $<TARGET_FILE:exchange-sim>
    COMMAND ${TAROBA_GZIP} -9 -n -f ${TAROBA_SIM_MAN_PAGE}
    DEPENDS exchange-sim ${TAROBA_DESKTOP_DIR}/exchange-sim.h2m
    COMMENT "Making the manual page of exchange-sim from its --help"
    VERBATIM)
  add_custom_command(
    OUTPUT ${TAROBA_MAN_DIR}/TarobaMgr.1.gz ${TAROBA_MAN_DIR}/changelog.Debian.gz
    COMMAND ${TAROBA_GZIP} -9 -n -k -f ${TAROBA_MAN_DIR}/TarobaMgr.1 ${TAROBA_MAN_DIR}/changelog.Debian
    DEPENDS ${TAROBA_MAN_DIR}/TarobaMgr.1 ${TAROBA_MAN_DIR}/changelog.Debian
    COMMENT "Compressing the manual page of TarobaMgr and the changelog"
    VERBATIM)
  add_custom_target(taroba_man ALL DEPENDS ${TAROBA_MAN_PAGE}.gz ${TAROBA_SIM_MAN_PAGE}.gz
                    ${TAROBA_MAN_DIR}/TarobaMgr.1.gz ${TAROBA_MAN_DIR}/changelog.Debian.gz)
  install(FILES ${TAROBA_MAN_PAGE}.gz ${TAROBA_SIM_MAN_PAGE}.gz ${TAROBA_MAN_DIR}/TarobaMgr.1.gz
          DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
  install(FILES ${TAROBA_MAN_DIR}/changelog.Debian.gz DESTINATION ${TAROBA_DOC_DIR})
elseif(NOT TAROBA_SANITIZE)
  message(STATUS "help2man or gzip not found: no manual pages and no changelog (tools/install-deps.sh installs them)")
endif()

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME tarobamgr)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "TarobaMgr")
set(CPACK_PACKAGE_CONTACT "TarobaMgr developers <tarobamgr@example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "administration tool for a small private telephone exchange")
# Lines of at most 80 characters, as dpkg shows them.
string(CONCAT CPACK_PACKAGE_DESCRIPTION
    "TarobaMgr maintains the configuration libraries of a small PBX of 1024 ports\n"
    "(port, function, route, service class, prefix and password tables, host\n"
    "settings), exchanges them with the exchange's four library slots, and restarts\n"
    "the exchange. The package holds the desktop program TarobaMgr, the command-line\n"
    "tool taroba, the device-link library libPelmex and exchange-sim, a simulated\n"
    "exchange.")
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
