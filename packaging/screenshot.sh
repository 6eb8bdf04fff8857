#!/usr/bin/env bash
# Takes docs/screenshot.png: the main window after a run of the sample
# addresses, on a virtual display of its own. A stand-in answers for
# nslookup, so no query leaves the machine.
#   packaging/screenshot.sh [BUILD_DIR]      (default: build-screenshot)
# Installs what it needs (ImageMagick's `import` included) when missing.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build-screenshot}
scripts/deps.sh
if ! command -v import >/dev/null; then
    SUDO=""
    [ "$(id -u)" -eq 0 ] || SUDO="sudo"
    $SUDO apt-get install -y -qq --no-install-recommends imagemagick
fi
[ -f "$build/CMakeCache.txt" ] ||
    cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DQUILLON_BUILD_BENCH=OFF >/dev/null
cmake --build "$build" --target quillon fake_nslookup

. tests/smoke/x_session.sh
start_session "$build/src/quillon" "$build/tests/support/fake_nslookup"
run_samples "$WIN"
xdotool mousemove 0 0 # no button under the pointer
sleep 0.5
mkdir -p docs
import -window "$WIN" -strip docs/screenshot.png
echo "Wrote docs/screenshot.png"
