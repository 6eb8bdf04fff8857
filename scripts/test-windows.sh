#!/usr/bin/env bash
# Cross-builds Quillon, its tests and their helpers for Windows with
# MinGW-w64 and the Qt in ../shared/windows, and runs the tests under Wine.
# Everything goes to build-windows/: the unpacked Qt, a Linux build of the
# icon tools, the Wine prefix (made once, then kept) and the Windows build.

# The kit first, before anything is installed or built: without it there is
# no Windows pass. Exits 77 (skipped), or 1 under QUILLON_REQUIRE_WINDOWS=1.
windows_kit="$(dirname "$0")/../../shared/windows"
if [ ! -f "$windows_kit/qt6.4.2-mingw64.tar.xz" ] || [ ! -f "$windows_kit/mingw64-toolchain.cmake" ]; then
    why="no Qt for Windows kit (qt6.4.2-mingw64.tar.xz and mingw64-toolchain.cmake) in ../shared/windows beside the tree"
    [ "${QUILLON_REQUIRE_WINDOWS:-0}" = 1 ] && { echo "FAIL: Windows pass required, but $why" >&2; exit 1; }
    echo "== Windows pass skipped: $why"
    exit 77
fi

# The whole pass runs without address-space randomisation, which every Wine
# process it starts inherits. Debian's Wine has no preloader, the part that
# reserves the addresses Windows fixes before Linux places anything there;
# Linux then puts the heap of Wine's loader (linked at 0x7d000000) anywhere
# in the GiB above it, and about one start in 7,000 finds it on 0x7ffe0000,
# the shared user data page of every Windows process. Wine cannot map that
# page and the process ends with status 1 before its first line. Unrandomised,
# the heap starts right after the loader.
if [ "${QUILLON_WINE_UNRANDOMISED:-0}" != 1 ]; then
    if setarch "$(uname -m)" -R true 2>/dev/null; then
        QUILLON_WINE_UNRANDOMISED=1 exec setarch "$(uname -m)" -R bash "$0" "$@"
    fi
    echo "== note: address-space randomisation cannot be turned off here;" \
         "a Wine process may then, rarely, end with status 1 at its start"
fi
set -uo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh --windows || exit 1

kit=$(realpath ../shared/windows) || { echo "no ../shared/windows beside the tree" >&2; exit 1; }
out=$PWD/build-windows
jobs=$(( $(nproc) < 2 ? $(nproc) : 2 ))
mkdir -p "$out"

# The Qt for Windows, unpacked again whenever the tarball changes.
if [ ! -f "$out/qt6-mingw/.unpacked" ] || [ "$kit/qt6.4.2-mingw64.tar.xz" -nt "$out/qt6-mingw/.unpacked" ]; then
    echo "== unpacking Qt for Windows"
    rm -rf "$out/qt6-mingw"
    tar -xf "$kit/qt6.4.2-mingw64.tar.xz" -C "$out" && touch "$out/qt6-mingw/.unpacked" || exit 1
fi

# The icons and the sample pointer, drawn by the Linux tools.
echo "== host tools"
cmake -S . -B "$out/host" -G Ninja -DCMAKE_BUILD_TYPE=Release \
      -DQUILLON_BUILD_TESTS=OFF -DQUILLON_BUILD_BENCH=OFF >/dev/null || exit 1
cmake --build "$out/host" -j "$jobs" --target quillon_icons quillon_samples >/dev/null || exit 1

# Wine makes its prefix on first use; doing it here keeps the first tests
# from racing to make it.
export WINEPREFIX=$out/wine WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
if [ ! -f "$WINEPREFIX/system.reg" ]; then
    echo "== making the Wine prefix"
    wineboot -i >/dev/null 2>&1
    wineserver -w
fi
# What the tests need of the prefix, set on every run so that an older
# prefix gets it too: Arial drawn with its metric twin, Liberation Sans (a
# Windows machine has Arial; without it Wine falls back to a serif font),
# and a crash that prints its stack and ends, where Wine would otherwise
# show a box that no one closes.
printf '%s\r\n' 'REGEDIT4' '' \
    '[HKEY_CURRENT_USER\Software\Wine\Fonts\Replacements]' '"Arial"="Liberation Sans"' '' \
    '[HKEY_CURRENT_USER\Software\Wine\WineDbg]' '"ShowCrashDialog"=dword:00000000' '' \
    >"$out/prefix.reg"
wine regedit /S "$(echo "Z:$out/prefix.reg" | tr / '\\')" </dev/null >/dev/null 2>&1 || exit 1

start=$(date +%s)
echo "== build-windows/app: configure and build"
cmake -S . -B "$out/app" -G Ninja -DCMAKE_BUILD_TYPE=Release \
      -DCMAKE_TOOLCHAIN_FILE="$kit/mingw64-toolchain.cmake" \
      -DCMAKE_PREFIX_PATH="$out/qt6-mingw" \
      -DQUILLON_HOST_BUILD="$out/host" -DQUILLON_WINE_PREFIX="$WINEPREFIX" \
      -DQUILLON_WERROR=ON -DQUILLON_BUILD_BENCH="${QUILLON_WINDOWS_BENCH:-OFF}" >/dev/null || exit 1
cmake --build "$out/app" -j "$jobs" || exit 1
built=$(date +%s)

# Wine's own services (services.exe, winedevice, ...) and its desktop
# process are started by the first program that needs them. Started by a
# test, a service inherits its output and holds CTest's pipe open until
# Wine shuts down, and the desktop shows up as the test's own child (and
# goes again when that test's last window does). So one program that keeps
# a window starts them all here, with no output, and keeps them up
# through the whole run; the tests start once the desktop is there. A run
# just before this one may still be taking its server down: this one waits
# until it is gone, so that what it finds running is its own.
wineserver -k </dev/null >/dev/null 2>&1
wineserver -w </dev/null >/dev/null 2>&1
wineserver -p </dev/null >/dev/null 2>&1
wine "$out/app/bin/child_helper.exe" hold-desktop </dev/null >/dev/null 2>&1 &
keeper=$!
trap 'kill $keeper 2>/dev/null; wineserver -k 2>/dev/null; wineserver -w 2>/dev/null' EXIT
# Is a Wine process of this prefix running whose command line has $1?
running() {
    local pid
    for pid in $(pgrep -f "$1"); do
        tr '\0' '\n' <"/proc/$pid/environ" 2>/dev/null | grep -qxF "WINEPREFIX=$WINEPREFIX" && return 0
    done
    return 1
}
for _ in $(seq 60); do
    running 'explorer.exe /desktop' && running 'services.exe' && break
    sleep 1
done
running 'explorer.exe /desktop' || { echo "Wine's desktop did not start" >&2; exit 1; }

echo "== build-windows/app: tests under Wine"
(cd "$out/app" && ctest --output-on-failure -j "$jobs")
status=$?
done_at=$(date +%s)
echo "== Windows build $((built - start)) s, tests $((done_at - built)) s"
exit $status
