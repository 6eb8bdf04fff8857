#!/usr/bin/env bash
# Builds the installer and the ZIP of a Windows build, installs the program
# silently under Wine, starts it, uninstalls it and checks that nothing of it
# is left; then starts the program from the unpacked ZIP in another folder.
#   tst_installer.sh BUILD_DIR VERSION
# Runs in the build's Wine prefix (WINEPREFIX), in folders of its own there.
set -uo pipefail
build=$1
version=$2
. "$(dirname "$0")/wine_tools.sh"
require_tools wine wineserver makensis cpack
drive_c=$WINEPREFIX/drive_c
# The folder of a run killed at its time limit, which had no time to clear up.
rm -rf "$drive_c"/quillon-installer.*
scratch=$(mktemp -d "$drive_c/quillon-installer.XXXXXX")
pid=
installed=
cleanup() {
    [ -n "$pid" ] && kill -9 "$pid" 2>/dev/null && wait "$pid" 2>/dev/null
    # What a failed run left in the build's prefix, so that the next starts
    # from a clean one.
    if [ -n "$installed" ]; then
        wine_run cleanup reg delete "$key" /f
        wine_run cleanup reg delete 'HKLM\Software\Team Tarnwick' /f
        rm -rf "$menu"
    fi
    rm -rf "$scratch"
}
trap cleanup EXIT

fail() {
    echo "FAIL: $*"
    for log in "$scratch"/*.log; do
        [ -s "$log" ] && sed "s|^|$(basename "$log" .log): |" "$log"
    done
    exit 1
}

# Wine's menu builder mirrors the Start menu into the Linux desktop; here it
# does so into the scratch folder, where it shows the entry's icon.
export XDG_DATA_HOME=$scratch/xdg-data XDG_CONFIG_HOME=$scratch/xdg-config
# wine_run LOG WINE_ARGS...: one Windows program, its output to LOG, never to
# CTest's pipe (Wine's services it may start would hold that open).
wine_run() {
    local log=$1
    shift
    wine "$@" </dev/null >>"$scratch/$log.log" 2>&1
}

# What an installer could leave behind: the files outside Windows' own
# folder and the temporary ones, and the machine's software keys.
snapshot() {
    find "$drive_c" \( -path "$drive_c/windows" -o -path "$drive_c/users/*/Temp" \
        -o -path "$scratch" \) -prune -o -print | sort >"$scratch/$1.files"
    wine_run reg reg export 'HKLM\Software' "$(windows_path "$scratch/$1.reg")" /y
    iconv -f UTF-16 -t UTF-8 "$scratch/$1.reg" | tr -d '\r' >"$scratch/$1.keys"
}

# stays_up LOG WINE_PATH: starts the program, checks it still runs 2 s later,
# then ends it.
stays_up() {
    wine "$2" </dev/null >>"$scratch/$1.log" 2>&1 &
    pid=$!
    sleep 2
    kill -0 "$pid" 2>/dev/null || fail "$2 ended within 2 s"
    kill "$pid" && wait "$pid" 2>/dev/null
    pid=
}

# Polls up to 30 s for a condition.
eventually() {
    for _ in $(seq 150); do
        "$@" && return 0
        sleep 0.2
    done
    return 1
}

start=$(date +%s)
cpack --config "$build/CPackConfig.cmake" -B "$scratch/packages" >"$scratch/cpack.log" 2>&1 ||
    fail "cpack failed"
installer=$scratch/packages/Quillon-$version-win64.exe
zip=$scratch/packages/Quillon-$version-win64.zip
[ -f "$installer" ] || fail "no $(basename "$installer")"
[ -f "$zip" ] || fail "no $(basename "$zip")"
echo "packages built in $(($(date +%s) - start)) s"

snapshot before
target=$scratch/Program/Quillon
menu="$drive_c/ProgramData/Microsoft/Windows/Start Menu/Programs/Quillon"
key='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\Quillon'
installed=yes
wine_run install "$installer" /S "/D=$(windows_path "$target")" || fail "the installer failed"
[ -f "$target/quillon.exe" ] || fail "no quillon.exe in $target"
for f in Qt6Core.dll Qt6Gui.dll Qt6Widgets.dll libstdc++-6.dll libgcc_s_seh-1.dll \
    libwinpthread-1.dll platforms/qwindows.dll qt.conf Uninstall.exe; do
    [ -f "$target/$f" ] || fail "$f not installed"
done
# The font engine that any installed font can be drawn with (qt.conf).
cmp -s "$target/qt.conf" "$build/bin/qt.conf" || fail "the installed qt.conf is not the build's"

[ -f "$menu/Quillon.lnk" ] || fail "no Start-menu entry"
grep -qaF "$(windows_path "$target")\\quillon.exe" "$menu/Quillon.lnk" ||
    fail "the Start-menu entry does not start the installed quillon.exe"
entry=$XDG_DATA_HOME/applications/wine/Programs/Quillon/Quillon.desktop
eventually test -f "$entry" || fail "Wine made no menu entry of the Start-menu one"
icon=$(sed -n 's/^Icon=//p' "$entry")
[ -n "$icon" ] && compgen -G "$XDG_DATA_HOME/icons/hicolor/*/apps/$icon.png" >/dev/null ||
    fail "the Start-menu entry has no icon: $(cat "$entry")"

wine_run reg reg query "$key" /v UninstallString || fail "no uninstall key $key"
(cd "$target" && find . -type f ! -name Uninstall.exe | sort) >"$scratch/installed.list"

stays_up installed "$(windows_path "$target")\\quillon.exe"

wine_run uninstall "$(windows_path "$target")\\Uninstall.exe" /S || fail "the uninstaller failed"
# The uninstaller runs on as a copy of itself in the temporary folder, which
# Windows removes at the next start; here the test does.
eventually test ! -e "$target" || fail "left in $target: $(cd "$target" && find . | tr '\n' ' ')"
find "$drive_c"/users/*/Temp -maxdepth 1 -name '~nsu*.tmp' -newer "$scratch/before.files" \
    -exec rm -rf {} +
eventually test ! -e "$menu" || fail "the Start-menu folder is left"
snapshot after
diff "$scratch/before.files" "$scratch/after.files" >"$scratch/files.diff" ||
    fail "files changed: $(cat "$scratch/files.diff")"
diff "$scratch/before.keys" "$scratch/after.keys" >"$scratch/keys.diff" ||
    fail "registry changed: $(cat "$scratch/keys.diff")"
installed=

# The ZIP: the same files, and the program runs from wherever it is unpacked.
unpacked="$scratch/any folder"
mkdir -p "$unpacked"
(cd "$unpacked" && cmake -E tar xf "$zip") || fail "could not unpack the ZIP"
portable=$unpacked/Quillon-$version-win64
(cd "$portable" && find . -type f | sort) >"$scratch/zipped.list"
diff "$scratch/installed.list" "$scratch/zipped.list" >"$scratch/zip.diff" ||
    fail "the ZIP holds other files than the installer: $(cat "$scratch/zip.diff")"
stays_up portable "$(windows_path "$portable")\\quillon.exe"

echo "PASS: installer and ZIP ($(($(date +%s) - start)) s)"
