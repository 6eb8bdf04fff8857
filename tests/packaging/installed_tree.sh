# shellcheck shell=bash
# What an installed Quillon must hold, checked alike after `cmake --install`
# and in the Debian package. Sourced; the caller sets APP_ID.

failures=0
fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}

# Width x height from a PNG's header.
png_size() {
    od -An -tu1 -j16 -N8 "$1" |
        awk '{ print $1*16777216 + $2*65536 + $3*256 + $4 "x" $5*16777216 + $6*65536 + $7*256 + $8 }'
}

# check_installed_tree USR: USR is the installed prefix, e.g. ROOT/usr.
check_installed_tree() {
    local usr=$1
    local desktop=$usr/share/applications/$APP_ID.desktop
    local metainfo=$usr/share/metainfo/$APP_ID.metainfo.xml
    local samples=$usr/share/quillon/samples

    [ -x "$usr/bin/quillon" ] || fail "no executable bin/quillon"
    # The program reads its optional files from its own folder: anything
    # beside it would be switched on for every user.
    local beside
    beside=$(ls -A "$usr/bin" | grep -vx quillon)
    [ -z "$beside" ] || fail "bin/ holds more than the program: $beside"

    [ -f "$desktop" ] || fail "no $desktop"
    [ -f "$metainfo" ] || fail "no $metainfo"
    local exec icon
    exec=$(sed -n 's/^Exec=\([^ ]*\).*/\1/p' "$desktop")
    icon=$(sed -n 's/^Icon=//p' "$desktop")
    [ -x "$usr/bin/$exec" ] || fail "Exec=$exec is not the installed program"
    grep -q "<launchable type=\"desktop-id\">$APP_ID.desktop</launchable>" "$metainfo" ||
        fail "the metainfo does not launch $APP_ID.desktop"

    local size file
    for size in 32 48 128 256; do
        file=$usr/share/icons/hicolor/${size}x${size}/apps/$icon.png
        if [ ! -f "$file" ]; then
            fail "no icon $file"
        elif [ "$(png_size "$file")" != "${size}x${size}" ]; then
            fail "$file is $(png_size "$file"), not ${size}x${size}"
        fi
    done
    grep -q "<svg" "$usr/share/icons/hicolor/scalable/apps/$icon.svg" 2>/dev/null ||
        fail "no scalable icon $icon.svg"

    # A pointer file starts with 0, 2 (type cursor) and its image count.
    [ "$(od -An -tx1 -N6 "$samples/HAND-M.CUR" 2>/dev/null | tr -d ' ')" = 000002000100 ] ||
        fail "no sample pointer $samples/HAND-M.CUR"
    grep -q "QPushButton" "$samples/x/o.cjs" 2>/dev/null || fail "no sample skin $samples/x/o.cjs"
}
