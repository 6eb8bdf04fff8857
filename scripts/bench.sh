#!/usr/bin/env bash
# Builds the benchmarks in release mode and runs them all; each prints its
# figures. The real-DNS figures need root (a private network namespace).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh
cmake -S . -B build-bench -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build-bench
# Every benchmark runs, whatever one before it did; the build also leaves
# folders named bench_*, which are no programs.
ran=() failed=()
for bench in build-bench/bench/bench_*; do
    [ -f "$bench" ] && [ -x "$bench" ] || continue
    echo "== $(basename "$bench")"
    if "$bench"; then ran+=("$(basename "$bench")"); else failed+=("$(basename "$bench")"); fi
done
for script in bench/*_bench.sh; do
    [ -x "$script" ] || continue
    echo "== $(basename "$script")"
    if "$script" build-bench; then ran+=("$(basename "$script")"); else failed+=("$(basename "$script")"); fi
done
echo "== ran: ${ran[*]:-none}"
if [ ${#failed[@]} -gt 0 ]; then
    echo "== failed: ${failed[*]}"
    exit 1
fi
