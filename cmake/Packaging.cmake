# Installing Quillon like any other desktop program, and its packages.
include(GNUInstallDirs)

set(QUILLON_APP_ID example.tarnwick.Quillon)
set(QUILLON_PACKAGING_DIR ${PROJECT_SOURCE_DIR}/packaging)
# The samples are shipped, not enabled: the program reads them only from its
# own folder, so they stay out of the binary's folder.
if(WIN32)
    set(QUILLON_SAMPLES_DESTINATION samples)
else()
    set(QUILLON_SAMPLES_DESTINATION ${CMAKE_INSTALL_DATADIR}/quillon/samples)
endif()

# The sample hand pointer, drawn at build time (for Windows by the Linux
# build, see Windows.cmake).
if(WIN32)
    set(QUILLON_SAMPLE_CURSOR ${QUILLON_HOST_BUILD}/samples/HAND-M.CUR)
    add_custom_target(quillon_samples)
else()
    add_executable(make_cursor ${QUILLON_PACKAGING_DIR}/make_cursor.cpp)
    set(QUILLON_SAMPLE_CURSOR ${PROJECT_BINARY_DIR}/samples/HAND-M.CUR)
    add_custom_command(
        OUTPUT ${QUILLON_SAMPLE_CURSOR}
        COMMAND ${CMAKE_COMMAND} -E make_directory ${PROJECT_BINARY_DIR}/samples
        COMMAND make_cursor ${QUILLON_SAMPLE_CURSOR}
        DEPENDS make_cursor
        COMMENT "Drawing the sample hand pointer")
    add_custom_target(quillon_samples ALL DEPENDS ${QUILLON_SAMPLE_CURSOR})
endif()

install(FILES ${QUILLON_SAMPLE_CURSOR} DESTINATION ${QUILLON_SAMPLES_DESTINATION})
install(FILES ${QUILLON_PACKAGING_DIR}/samples/x/o.cjs DESTINATION ${QUILLON_SAMPLES_DESTINATION}/x)

if(UNIX AND NOT APPLE)
    install(FILES ${QUILLON_PACKAGING_DIR}/${QUILLON_APP_ID}.desktop
            DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
    install(FILES ${QUILLON_PACKAGING_DIR}/${QUILLON_APP_ID}.metainfo.xml
            DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
    # The icon theme looks the icon up by the name the .desktop file gives.
    foreach(size 32 48 128 256)
        install(FILES ${QUILLON_ICON_DIR}/quillon-${size}.png
                DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps
                RENAME ${QUILLON_APP_ID}.png)
    endforeach()
    install(FILES ${PROJECT_SOURCE_DIR}/resources/quillon.svg
            DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps
            RENAME ${QUILLON_APP_ID}.svg)
endif()

if(WIN32)
    # Qt's settings beside quillon.exe: its font engine (see the file).
    install(FILES ${QUILLON_PACKAGING_DIR}/qt.conf DESTINATION .)
    # The Qt and MinGW DLLs and the plugins beside the installed quillon.exe,
    # as many as it needs (the Qt for Windows has no windeployqt). The MinGW
    # ones come with their symbols: stripped, libstdc++ is 2 MB, not 23.
    install(CODE "
        set(dir \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}\")
        execute_process(COMMAND bash \"${QUILLON_DEPLOY_QT}\" \"\${dir}\" \"${QUILLON_QT_PREFIX}\"
                        OUTPUT_QUIET COMMAND_ERROR_IS_FATAL ANY)
        file(GLOB runtime \"\${dir}/lib*.dll\")
        execute_process(COMMAND \"${CMAKE_STRIP}\" --strip-unneeded \${runtime} COMMAND_ERROR_IS_FATAL ANY)")
endif()

# Packages: `cpack` in the build folder; on Windows an installer and a ZIP.
set(CPACK_PACKAGE_NAME quillon)
set(CPACK_PACKAGE_VENDOR "Team Tarnwick")
set(CPACK_PACKAGE_CONTACT "Team Tarnwick <support@tarnwick.example>")
set(CPACK_PACKAGE_HOMEPAGE_URL "https://www.tarnwick.example/")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "check lists of e-mail addresses for domains that can receive mail")
set(CPACK_PACKAGE_DESCRIPTION "Quillon asks DNS, through nslookup, whether the domain of each address
of a list has mail exchanger (MX) records, and files the address into a
list of valid or of invalid addresses. The local part and the syntax of
an address are never checked, and no message is sent.")
set(CPACK_PACKAGE_INSTALL_DIRECTORY Quillon)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION net)
# The Qt libraries come from the binary's own links. Listed by hand: what is
# used by name or through a plugin: nslookup, the Arial-compatible sans font,
# and the SVG plugins that draw the window icon.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "bind9-dnsutils, fonts-liberation, libqt6svg6")
set(CPACK_DEBIAN_COMPRESSION_TYPE gzip)
if(WIN32)
    set(CPACK_GENERATOR NSIS ZIP)
    set(CPACK_PACKAGE_FILE_NAME Quillon-${PROJECT_VERSION}-win64)
    # One entry in Add/Remove Programs, whatever the version. (CPack's
    # uninstall-before-install is left off: where the old folder is gone, its
    # installer stops on a box that even a silent install shows.)
    set(CPACK_PACKAGE_INSTALL_REGISTRY_KEY Quillon)
    set(CPACK_NSIS_INSTALL_ROOT "$PROGRAMFILES64")
    set(CPACK_NSIS_DISPLAY_NAME Quillon)
    set(CPACK_NSIS_PACKAGE_NAME Quillon)
    set(CPACK_NSIS_URL_INFO_ABOUT ${CPACK_PACKAGE_HOMEPAGE_URL})
    set(CPACK_NSIS_MUI_ICON ${QUILLON_ICON_DIR}/quillon.ico)
    set(CPACK_NSIS_MUI_UNIICON ${QUILLON_ICON_DIR}/quillon.ico)
    set(CPACK_NSIS_INSTALLED_ICON_NAME quillon.exe)
    # The Start-menu entry; it shows the icon inside quillon.exe.
    set(CPACK_PACKAGE_EXECUTABLES quillon Quillon)
    set(CPACK_NSIS_EXECUTABLES_DIRECTORY .)
    # A 64-bit installer and uninstaller, like the program: the registry
    # view is the program's, and no 32-bit Windows layer is needed.
    set(CPACK_NSIS_DEFINES "Target amd64-unicode")
    # The uninstaller takes the vendor's key along once it is empty (the
    # start-menu folder is found through the Uninstall key).
    set(vendor_key "Software\\\\${CPACK_PACKAGE_VENDOR}")
    set(CPACK_NSIS_EXTRA_UNINSTALL_COMMANDS
        "DeleteRegKey SHCTX \\\"${vendor_key}\\\\Quillon\\\"
        DeleteRegKey /ifempty SHCTX \\\"${vendor_key}\\\"")
else()
    set(CPACK_GENERATOR DEB)
endif()
include(CPack)
