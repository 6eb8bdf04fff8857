#!/usr/bin/env bash
# Builds the benchmarks in release mode and runs them all; each prints its
# figures. The real-DNS figures need root (a private network namespace).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh
cmake -S . -B build-bench -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build-bench
for bench in build-bench/bench/bench_*; do
    [ -x "$bench" ] || continue
    echo "== $(basename "$bench")"
    "$bench"
done
for script in bench/*_bench.sh; do
    [ -x "$script" ] || continue
    echo "== $(basename "$script")"
    "$script" build-bench
done
