#!/bin/sh
# Runs one fuzz target for a fixed number of inputs, starting from its seed
# corpus. New inputs go to a fresh scratch folder; an input that fails is
# kept beside it as crash-*, leak-*, timeout-* or oom-*.
#   run_target.sh <target> <seed folder> <scratch folder> <runs> <max seconds>
set -eu
target=$1 seeds=$2 scratch=$3 runs=$4 seconds=$5

rm -rf "$scratch"
mkdir -p "$scratch"
# 1 KiB holds many lines, long addresses and block ends while keeping each
# run cheap; -timeout makes a hang a failure. A fixed seed makes the same
# inputs on every run and machine; long_run.sh draws new ones, and what it
# finds goes into the seed corpus.
exec "$target" -seed=1 -runs="$runs" -max_total_time="$seconds" -max_len=1024 -timeout=10 \
    -print_final_stats=1 -artifact_prefix="$(dirname "$scratch")/" "$scratch" "$seeds"
