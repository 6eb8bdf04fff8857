#!/usr/bin/env bash
# Builds Quillon and starts it. Without a display it starts on a virtual one.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release -DQUILLON_BUILD_TESTS=OFF -DQUILLON_BUILD_BENCH=OFF >/dev/null
cmake --build build --target quillon
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
    echo "No display found: starting Quillon on a virtual display (Xvfb)."
    exec xvfb-run -a -s "-screen 0 1280x1024x24" build/src/quillon "$@"
fi
exec build/src/quillon "$@"
