#!/usr/bin/env bash
# Runs every fuzz target for a long while, one after another with a single
# worker, and prints for each the inputs run, their speed and the failures.
#   tests/fuzz/long_run.sh [runs per target] [max seconds per target]
# Defaults: 10,000,000 runs, at most 720 s each. The targets come from the
# build folder in QUILLON_FUZZ_BUILD (default build-fuzz), configured with
#   -DCMAKE_CXX_COMPILER=clang++ -DQUILLON_FUZZ=ON -DQUILLON_SANITIZE=ON
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
build=${QUILLON_FUZZ_BUILD:-$root/build-fuzz}
runs=${1:-10000000}
seconds=${2:-720}

export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}
export LSAN_OPTIONS=${LSAN_OPTIONS:-suppressions=$root/tests/lsan.supp:print_suppressions=0}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}

summary=()
failed=0
for target in fuzz_list_file fuzz_wait_value fuzz_error_and_lookup fuzz_console_store; do
    binary=$build/tests/fuzz/$target
    if [ ! -x "$binary" ]; then
        echo "missing $binary: build the fuzz targets first" >&2
        exit 2
    fi
    name=${target#fuzz_}
    out=$build/tests/fuzz/long/$name # this run's log and failing inputs
    rm -rf "$out"
    mkdir -p "$out"
    echo "== $target: up to $runs runs, $seconds s"
    started=$(date +%s.%N)
    sh "$here/run_target.sh" "$binary" "$here/corpus/$name" "$out/corpus" "$runs" "$seconds" \
        > "$out/log" 2>&1
    status=$?
    finished=$(date +%s.%N)
    grep -E 'DONE|rule broken|ERROR|SUMMARY' "$out/log" | tail -n 5
    executed=$(sed -n 's/^stat::number_of_executed_units: *//p' "$out/log")
    speed=$(awk -v n="${executed:-0}" -v a="$started" -v b="$finished" \
        'BEGIN { printf "%d", n / (b - a) }')
    crashes=$(find "$out" -maxdepth 1 -type f \( -name 'crash-*' -o -name 'leak-*' \
        -o -name 'timeout-*' -o -name 'oom-*' \) | wc -l)
    [ "$status" -ne 0 ] || [ "$crashes" -ne 0 ] && failed=1
    summary+=("$(printf '%-24s %12s runs %8s exec/s %3s crashes (exit %s)  %s' \
        "$target" "${executed:-?}" "${speed:-?}" "$crashes" "$status" "$out")")
done

echo "== summary"
printf '%s\n' "${summary[@]}"
exit $failed
