#!/usr/bin/env bash
# Starts the built program as a user would, on its own virtual display, runs
# the sample addresses through it with xdotool, closes it during a lookup that
# hangs, and checks that it ended at once by itself, with no nslookup left,
# and kept the wait time.
#   tst_smoke.sh QUILLON FAKE_NSLOOKUP SEND_CLOSE [openbox DESKTOP_ENTRY]
# With openbox the display has a window manager, which frames the window
# after it appears: the window must end up centred with its frame, stay
# where the user moves it, and carry the class its desktop entry names.
set -uo pipefail
quillon=$1
fake=$2
send_close=$3
wm=${4:-}
entry=${5:-}
tools=(Xvfb xdotool)
[ -n "$wm" ] && tools+=("$wm" xprop xwininfo)
for tool in "${tools[@]}"; do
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

start_session "$quillon" "$fake" "$wm" || fail "the program did not come up"
size=$(client_size "$WIN")
[ "$size" = "${QUILLON_WIDTH}x${QUILLON_HEIGHT}" ] ||
    fail "the window is $size, not ${QUILLON_WIDTH}x${QUILLON_HEIGHT}: the clicks would miss"

if [ -n "$wm" ]; then
    # Centred with its frame once the frame is there (1280 x 1024 screen).
    centred=
    for _ in $(seq 50); do
        read -r left top width height <<<"$(outer_rect "$WIN")"
        if [ "$height" -gt "$QUILLON_HEIGHT" ] &&
            [ $((2 * left + width - 1280)) -ge -1 ] && [ $((2 * left + width - 1280)) -le 1 ] &&
            [ $((2 * top + height - 1024)) -ge -1 ] && [ $((2 * top + height - 1024)) -le 1 ]; then
            centred=yes
            break
        fi
        sleep 0.1
    done
    [ -n "$centred" ] || fail "not centred with its frame: $(outer_rect "$WIN")"

    # Moved by the user, it stays there.
    xdotool windowmove "$WIN" 40 50
    sleep 1.5
    read -r left top _ _ <<<"$(outer_rect "$WIN")"
    [ "$left" -le 45 ] && [ "$top" -le 55 ] ||
        fail "moved to 40,50, the window went back to $left,$top"

    # The class the desktop entry's StartupWMClass names.
    class=$(sed -n 's/^StartupWMClass=//p' "$entry")
    xprop -id "$WIN" WM_CLASS | grep -q ", \"$class\"\$" ||
        fail "$(xprop -id "$WIN" WM_CLASS) does not match StartupWMClass=$class"
fi
run_samples "$WIN" || fail "the run did not end in its box"

# Three samples, three lookups, each of the upper-cased domain.
lookups=$(tr '\0' ' ' <"$SCRATCH/lookups" 2>/dev/null)
[ "$lookups" = "$SAMPLE_LOOKUPS" ] || fail "lookups: [$lookups]"

# Again, with every lookup hanging (one is given a minute), and closed while
# the first one runs: the program ends at once and takes the lookup with it.
touch "$SCRATCH/hang"
click_at "$WIN" 400 199 # "Load Sample/Example Emails"
click_at "$WIN" 268 292 # "Start Validating"
wait_for_lookups 4 || fail "the second run started no lookup"
# Input during a lookup waits for its end: a click into the wait box and a
# digit typed there reach nothing, and the stored wait stays 0.
click_at "$WIN" 259 249
xdotool type 7
sleep 0.5
closed_at=$(date +%s%N)
if [ -n "$wm" ]; then
    # The keyboard's close, which the window manager turns into its request.
    xdotool windowfocus --sync "$WIN" key alt+F4 || fail "could not press Alt+F4"
else
    "$send_close" "$WIN" || fail "could not ask the window to close"
fi
wait_for_exit || fail "still running 10 s after a close during a lookup"
ended=$((($(date +%s%N) - closed_at) / 1000000))
echo "ended $ended ms after the close"
# What a user would notice: a close that takes its time.
[ "$ended" -lt 500 ] || fail "ended $ended ms after a close during a lookup"
[ "$EXIT_STATUS" -eq 0 ] || fail "ended with status $EXIT_STATUS"
for _ in $(seq 20); do
    [ -z "$(lookups_left)" ] && break
    sleep 0.1
done
[ -z "$(lookups_left)" ] || fail "nslookup still running after the program: $(lookups_left)"

conf=$XDG_CONFIG_HOME/Tarnwick/Quillon.conf
[ -f "$conf" ] || fail "no settings file $conf"
if ! grep -qx '\[Quillon\]' "$conf" || ! grep -qx 'Wait=0' "$conf"; then
    fail "settings: $(cat "$conf")"
fi
[ -f "$SCRATCH/opened" ] && echo "note: this start opened the home page (a fake opener took it)"
echo "PASS: smoke"
