#!/usr/bin/env bash
# Installs the Debian packages that building, running and testing need,
# but only those that are missing. --windows adds what the Windows build
# and its tests need.
set -euo pipefail

packages=(
    build-essential cmake ninja-build pkg-config
    qt6-base-dev qt6-base-dev-tools qt6-svg-dev libqt6svg6 libgl-dev
    qt6-base-private-dev libxcb1-dev   # the close request held back on X11
    fonts-liberation
    bind9-dnsutils              # nslookup, which the program runs
    dnsmasq-base iproute2 util-linux   # the private DNS server of the tests
    xvfb xauth xdotool          # a virtual display
    xclip                       # what another program pastes from the window
    openbox x11-utils           # a window manager for the smoke run, and xprop to read it
    desktop-file-utils appstream dpkg-dev file   # checks of the installed files and the package
    libx11-dev                  # the smoke test's close request
    dbus-daemon dbus-bin        # the smoke test's private session bus and dbus-monitor
    clang libclang-rt-dev       # the fuzz targets
    clang-format                # the format test
)

# The Windows build and its tests (scripts/test-windows.sh): the MinGW-w64
# cross compiler, Wine to run what it makes, NSIS for the installer.
windows_packages=(
    g++-mingw-w64-x86-64-posix
    wine wine64
    nsis
    x11-utils                   # xev: the windows the Windows smoke test sees appear
    # The emoji and CJK fonts many machines have: text that needs them
    # takes another path through Qt's Windows font code.
    fonts-noto-color-emoji fonts-noto-cjk
)
[ "${1:-}" = --windows ] && packages+=("${windows_packages[@]}")

missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
SUDO=""
[ "$(id -u)" -eq 0 ] || SUDO="sudo"
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
