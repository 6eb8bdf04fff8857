#!/usr/bin/env bash
# A clone without the Qt for Windows kit: scripts/test.sh runs the Linux
# suites, says in one line why the Windows pass was skipped and ends with
# their result; under QUILLON_REQUIRE_WINDOWS=1 (as in CI) it fails.
# The scripts run in a copy of the tree's scripts with nothing beside it,
# with stand-ins for the package check, cmake and ctest.
# Usage: tst_windowskit.sh SOURCE_DIR
set -uo pipefail
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/clone/scripts" "$work/bin"
cp "$1/scripts/test.sh" "$1/scripts/test-windows.sh" "$work/clone/scripts/"
printf '#!/bin/sh\n[ "$1" = --windows ] && echo "installed Windows packages" >>"%s/installs"\nexit 0\n' \
    "$work" >"$work/clone/scripts/deps.sh"
printf '#!/bin/sh\nwhile [ $# -gt 0 ]; do [ "$1" = -B ] && mkdir -p "$2"; shift; done\n' >"$work/bin/cmake"
printf '#!/bin/sh\nexit "${FAKE_CTEST_STATUS:-0}"\n' >"$work/bin/ctest"
chmod +x "$work/clone/scripts/deps.sh" "$work/bin/cmake" "$work/bin/ctest"
status=0

# expect NAME STATUS LINES [VARIABLE=VALUE ...]: test.sh's exit status and
# how many lines it prints about the Windows pass.
expect() {
    local name=$1 want=$2 lines=$3; shift 3
    local out got said
    out=$(cd "$work/clone" && env -u QUILLON_SKIP_WINDOWS -u QUILLON_REQUIRE_WINDOWS \
        PATH="$work/bin:$PATH" "$@" scripts/test.sh 2>&1)
    got=$?
    said=$(grep -ci 'windows pass' <<<"$out")
    if [ "$got" != "$want" ] || [ "$said" != "$lines" ]; then
        echo "FAIL: $name: status $got (want $want), $said lines on the Windows pass (want $lines)"
        sed 's/^/    /' <<<"$out"
        status=1
    else
        echo "PASS: $name"
    fi
}

expect "no kit, suites pass" 0 1
expect "no kit, a suite fails" 1 1 FAKE_CTEST_STATUS=8
expect "no kit, CI requires it" 1 1 QUILLON_REQUIRE_WINDOWS=1
expect "Windows pass left out" 0 0 QUILLON_SKIP_WINDOWS=1

# The line says why, and the Windows script alone tells the skip by its status.
out=$(cd "$work/clone" && env -u QUILLON_REQUIRE_WINDOWS scripts/test-windows.sh 2>&1)
got=$?
if [ $got != 77 ] || [ "$out" != "== Windows pass skipped: no Qt for Windows kit (qt6.4.2-mingw64.tar.xz and mingw64-toolchain.cmake) in ../shared/windows beside the tree" ]; then
    echo "FAIL: test-windows.sh without the kit: status $got, said: $out"
    status=1
fi
if [ -e "$work/installs" ]; then
    echo "FAIL: the Windows packages were installed without the kit"
    status=1
fi
exit $status
