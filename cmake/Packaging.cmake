# Installing Quillon like any other desktop program, and its packages.
include(GNUInstallDirs)

set(QUILLON_APP_ID example.tarnwick.Quillon)
set(QUILLON_PACKAGING_DIR ${PROJECT_SOURCE_DIR}/packaging)
# The samples are shipped, not enabled: the program reads them only from its
# own folder, so they stay out of the binary's folder.
set(QUILLON_SAMPLES_DESTINATION ${CMAKE_INSTALL_DATADIR}/quillon/samples)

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
    # windeployqt copies the Qt libraries and plugins beside quillon.exe; a
    # static Qt has nothing to copy.
    qt_generate_deploy_app_script(TARGET quillon FILENAME_VARIABLE quillon_deploy_script
        NO_UNSUPPORTED_PLATFORM_ERROR)
    install(SCRIPT ${quillon_deploy_script})
endif()

# Packages: `cpack -G DEB` in the build folder.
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
    set(CPACK_GENERATOR ZIP)
else()
    set(CPACK_GENERATOR DEB)
endif()
include(CPack)
