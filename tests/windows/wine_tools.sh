# shellcheck shell=bash
# What the Windows build's test scripts share; sourced. They run in the
# build's Wine prefix, WINEPREFIX.

# require_tools TOOL...: skips the test when one of them is not installed.
require_tools() {
    local tool
    for tool in "$@"; do
        if ! command -v "$tool" >/dev/null; then
            echo "SKIPPED: $tool not installed (scripts/deps.sh --windows installs it)"
            exit 77
        fi
    done
    : "${WINEPREFIX:?the Wine prefix of the build}"
}

# windows_path PATH: the Linux path as Windows programs see it, on drive Z:.
windows_path() {
    echo "Z:${1//\//\\}"
}
