#!/usr/bin/env bash
# Starts the built program as a user would, on its own virtual display, runs
# the sample addresses through it with xdotool, closes it, and checks that it
# ended by itself and kept the wait time.
#   tst_smoke.sh QUILLON FAKE_NSLOOKUP SEND_CLOSE
set -uo pipefail
quillon=$1
fake=$2
send_close=$3
for tool in Xvfb xdotool; do
    if ! command -v "$tool" >/dev/null; then
        echo "SKIPPED: $tool not installed (scripts/deps.sh installs it)"
        exit 77
    fi
done
. "$(dirname "$0")/x_session.sh"

fail() {
    echo "FAIL: $*"
    [ -s "$SCRATCH/quillon.log" ] && sed 's/^/quillon: /' "$SCRATCH/quillon.log"
    exit 1
}

start_session "$quillon" "$fake" || fail "the program did not come up"
size=$(client_size "$WIN")
[ "$size" = "${QUILLON_WIDTH}x${QUILLON_HEIGHT}" ] ||
    fail "the window is $size, not ${QUILLON_WIDTH}x${QUILLON_HEIGHT}: the clicks would miss"
run_samples "$WIN" || fail "the run did not end in its box"

# Three samples, three lookups, each of the upper-cased domain.
lookups=$(tr '\0' ' ' <"$SCRATCH/lookups" 2>/dev/null)
[ "$lookups" = "$SAMPLE_LOOKUPS" ] || fail "lookups: [$lookups]"

"$send_close" "$WIN" || fail "could not ask the window to close"
wait_for_exit || fail "still running 10 s after the close"
[ "$EXIT_STATUS" -eq 0 ] || fail "ended with status $EXIT_STATUS"

conf=$XDG_CONFIG_HOME/Tarnwick/Quillon.conf
[ -f "$conf" ] || fail "no settings file $conf"
if ! grep -qx '\[Quillon\]' "$conf" || ! grep -qx 'Wait=0' "$conf"; then
    fail "settings: $(cat "$conf")"
fi
[ -f "$SCRATCH/opened" ] && echo "note: this start opened the home page (a fake opener took it)"
echo "PASS: smoke"
