#!/usr/bin/env bash
# Builds Quillon and runs every test twice: in a normal build, then in a
# build with AddressSanitizer and UndefinedBehaviorSanitizer; then the
# Windows build under Wine (scripts/test-windows.sh), skipped with one line
# where the Qt for Windows kit is missing (a failure when CI sets
# QUILLON_REQUIRE_WINDOWS=1).
# QUILLON_SKIP_SANITIZE=1 leaves out the sanitizer build,
# QUILLON_SKIP_WINDOWS=1 the Windows one. Each build has its own folder
# (build, build-sanitize, build-windows); scripts/start.sh uses build-release.
set -uo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh || exit 1

jobs=$(nproc)
status=0

run_suite() {
    local dir=$1; shift
    echo "== $dir: configure and build"
    cmake -S . -B "$dir" -G Ninja "$@" >/dev/null || return 1
    cmake --build "$dir" -j "$jobs" || return 1
    echo "== $dir: tests"
    (cd "$dir" && ctest --output-on-failure -j "$jobs")
}

run_suite build -DCMAKE_BUILD_TYPE=RelWithDebInfo || status=1
if [ "${QUILLON_SKIP_SANITIZE:-0}" != 1 ]; then
    export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1"
    export LSAN_OPTIONS="suppressions=$PWD/tests/lsan.supp:print_suppressions=0"
    export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
    # Built with clang where there is one, so the fuzz targets get a short run too.
    fuzz=()
    command -v clang++ >/dev/null && fuzz=(-DCMAKE_CXX_COMPILER=clang++ -DQUILLON_FUZZ=ON)
    run_suite build-sanitize -DCMAKE_BUILD_TYPE=Debug -DQUILLON_SANITIZE=ON -DQUILLON_BUILD_BENCH=OFF "${fuzz[@]}" || status=1
fi
if [ "${QUILLON_SKIP_WINDOWS:-0}" != 1 ]; then
    # 77: no Windows kit here; the script has said so, and the pass is skipped.
    scripts/test-windows.sh
    windows=$?
    [ $windows -eq 0 ] || [ $windows -eq 77 ] || status=1
fi
exit $status
