#!/usr/bin/env bash
# Builds the Debian package from the already built tree, unpacks it into a
# scratch root and checks its files and its run-time dependencies.
#   tst_debpackage.sh BUILD_DIR APP_ID
set -uo pipefail
build=$1
APP_ID=$2
. "$(dirname "$0")/installed_tree.sh"

for tool in cpack dpkg-deb dpkg-shlibdeps file; do
    if ! command -v "$tool" >/dev/null; then
        echo "SKIPPED: $tool not installed (scripts/deps.sh installs it)"
        exit 77
    fi
done

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
if ! cpack --config "$build/CPackConfig.cmake" -G DEB -B "$scratch/out" >"$scratch/cpack.log" 2>&1; then
    cat "$scratch/cpack.log"
    echo "FAIL: cpack -G DEB"
    exit 1
fi
debs=("$scratch"/out/*.deb)
if [ ${#debs[@]} -ne 1 ] || [ ! -f "${debs[0]}" ]; then
    echo "FAIL: expected one package, found: ${debs[*]}"
    exit 1
fi
deb=${debs[0]}
echo "Package: $(basename "$deb")"

dpkg -x "$deb" "$scratch/root" || fail "dpkg -x"
check_installed_tree "$scratch/root/usr"
outside=$(dpkg-deb -c "$deb" | awk '{ print $6 }' | grep -v '^\./$' | grep -v '^\./usr/')
[ -z "$outside" ] || fail "files outside /usr: $outside"

depends=$(dpkg-deb -f "$deb" Depends)
echo "Depends: $depends"
# nslookup and the font are run and named, not linked; the Qt libraries
# must come from the program's own links.
for needed in bind9-dnsutils fonts-liberation libqt6core6 libqt6gui6 libqt6widgets6 libqt6svg6 libqt6dbus6; do
    grep -qE "(^|, )$needed([ ,]|$)" <<<"$depends" || fail "Depends lacks $needed"
done
for field in Maintainer Description Section; do
    [ -n "$(dpkg-deb -f "$deb" "$field")" ] || fail "no $field"
done

[ "$failures" -eq 0 ] || exit 1
echo "PASS: Debian package"
