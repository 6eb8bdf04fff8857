#!/usr/bin/env bash
# Builds Quillon and starts it. Without a display it starts on a virtual one.
# The release build has a folder of its own, build-release, so that this and
# scripts/test.sh (build, with tests) never rebuild each other's.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh
cmake -S . -B build-release -G Ninja -DCMAKE_BUILD_TYPE=Release -DQUILLON_BUILD_TESTS=OFF -DQUILLON_BUILD_BENCH=OFF >/dev/null
cmake --build build-release --target quillon
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
    echo "No display found: starting Quillon on a virtual display (Xvfb)."
    exec xvfb-run -a -s "-screen 0 1280x1024x24" build-release/src/quillon "$@"
fi
exec build-release/src/quillon "$@"
