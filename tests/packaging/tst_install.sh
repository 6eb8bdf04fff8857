#!/usr/bin/env bash
# Installs the built tree into a scratch root and checks what lands there:
# the program, the menu entry, the icons, the AppStream data, the samples.
#   tst_install.sh BUILD_DIR APP_ID PROJECT_VERSION
set -uo pipefail
build=$1
APP_ID=$2
version=$3
. "$(dirname "$0")/installed_tree.sh"

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
if ! DESTDIR=$scratch/root cmake --install "$build" --prefix /usr >"$scratch/install.log" 2>&1; then
    cat "$scratch/install.log"
    echo "FAIL: cmake --install"
    exit 1
fi
usr=$scratch/root/usr
check_installed_tree "$usr"

# The release the metainfo names must be the one being built.
grep -q "<release version=\"$version\"" "$usr/share/metainfo/$APP_ID.metainfo.xml" ||
    fail "the metainfo has no release $version"

# The launcher shows that the program is starting until its window is up.
grep -qx 'StartupNotify=true' "$usr/share/applications/$APP_ID.desktop" ||
    fail "the desktop entry does not ask for startup notification"

missing=()
if command -v desktop-file-validate >/dev/null; then
    desktop-file-validate "$usr/share/applications/$APP_ID.desktop" || fail "desktop-file-validate"
else
    missing+=(desktop-file-validate)
fi
if command -v appstreamcli >/dev/null; then
    appstreamcli validate --no-net "$usr/share/metainfo/$APP_ID.metainfo.xml" ||
        fail "appstreamcli validate"
    # The tree as a whole: the metainfo with the menu entry it launches.
    appstreamcli validate-tree --no-net "$scratch/root" || fail "appstreamcli validate-tree"
else
    missing+=(appstreamcli)
fi

[ "$failures" -eq 0 ] || exit 1
if [ ${#missing[@]} -gt 0 ]; then
    echo "SKIPPED: ${missing[*]} not installed (scripts/deps.sh installs them)"
    exit 77
fi
echo "PASS: installed tree"
