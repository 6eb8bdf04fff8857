# The Windows build, cross-compiled with MinGW-w64 and tested under Wine.
#
# The Qt for Windows has no Svg module, so the icons and the sample pointer
# come from a Linux build of the same tree (its make_icons and make_cursor
# targets): QUILLON_HOST_BUILD names that build folder.
set(QUILLON_HOST_BUILD "" CACHE PATH "A Linux build of this tree that holds icons/ and samples/")
if(NOT EXISTS "${QUILLON_HOST_BUILD}/icons/quillon.ico")
    message(FATAL_ERROR "QUILLON_HOST_BUILD must name a Linux build folder in which the targets "
                        "quillon_icons and quillon_samples have been built")
endif()
set(QUILLON_ICON_DIR ${QUILLON_HOST_BUILD}/icons CACHE INTERNAL "")
add_custom_target(quillon_icons)

# Every program in one folder, with the DLLs and plugins beside it, as on
# an installed system.
set(CMAKE_RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/bin)

# The helpers that tests start are plain C++ programs: linked statically,
# they run from any folder they are copied to.
set(QUILLON_STANDALONE_LINK -static)

# Where the Qt for Windows lives, and the shared folder's deploy script.
find_package(Qt6 REQUIRED COMPONENTS Core)
get_filename_component(QUILLON_QT_PREFIX "${Qt6_DIR}/../../.." ABSOLUTE)
get_filename_component(QUILLON_WINDOWS_KIT "${CMAKE_TOOLCHAIN_FILE}" DIRECTORY)
set(QUILLON_DEPLOY_QT ${QUILLON_WINDOWS_KIT}/deploy-qt-mingw.sh)

# Wine runs the tests in a prefix of the build's own, made once.
set(QUILLON_WINE_PREFIX ${PROJECT_BINARY_DIR}/wine CACHE PATH "The Wine prefix the tests run in")

# Wine hands Linux variables named QT_* to Windows programs only when they
# are spelt WINEQT_*; QtTest writes to the debugger without a console.
function(quillon_windows_path out path)
    string(REPLACE "/" "\\" path "${path}")
    set(${out} "Z:${path}" PARENT_SCOPE)
endfunction()
quillon_windows_path(QUILLON_WINE_FONTS /usr/share/fonts/truetype/liberation)
set(QUILLON_TEST_ENV
    "WINEPREFIX=${QUILLON_WINE_PREFIX}" "WINEDEBUG=-all" "WINEDLLOVERRIDES=mscoree,mshtml="
    "WINEQT_QPA_PLATFORM=offscreen" "WINEQT_FORCE_STDERR_LOGGING=1"
    "WINEQT_QPA_FONTDIR=${QUILLON_WINE_FONTS}")
# Every test runs in a job of tests/support/run_in_job.cpp, which ends
# whatever the test left running and fails the test for it.
set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_CROSSCOMPILING_EMULATOR}
    ${CMAKE_RUNTIME_OUTPUT_DIRECTORY}/run_in_job.exe)
# Each test takes seconds under Wine; one that takes minutes has hung. The
# runner's thousand runs are the exception (tests/checking).
set(QUILLON_TEST_TIMEOUT 120)

# Copies the Qt and MinGW DLLs, the plugins and qt.conf beside the programs,
# once the program is built; the tests need QtTest besides.
function(quillon_windows_deploy)
    set(bin ${CMAKE_RUNTIME_OUTPUT_DIRECTORY})
    add_custom_target(quillon_deploy ALL
        COMMAND bash ${QUILLON_DEPLOY_QT} ${bin} ${QUILLON_QT_PREFIX} >/dev/null
        COMMAND ${CMAKE_COMMAND} -E copy_if_different ${QUILLON_QT_PREFIX}/bin/Qt6Test.dll ${bin}
        COMMAND ${CMAKE_COMMAND} -E copy_if_different ${PROJECT_SOURCE_DIR}/packaging/qt.conf ${bin}
        COMMENT "Copying the Qt and MinGW DLLs beside the programs")
    add_dependencies(quillon_deploy quillon)
endfunction()
