#!/usr/bin/env bash
# Starts the built program as a user would, on its own virtual display, runs
# the sample addresses through it with xdotool, pastes the console pane's
# output elsewhere with xclip, closes it during a lookup that
# hangs, and checks that it ended at once by itself, with no nslookup left,
# and kept the wait time.
#   tst_smoke.sh QUILLON FAKE_NSLOOKUP SEND_CLOSE [openbox DESKTOP_ENTRY]
# Without a window manager the program has a private session bus, on which
# a dock hears the run's progress (read here with dbus-monitor).
# With openbox the display has a window manager, which frames the window
# after it appears: the window must end up centred with its frame, stay
# where the user moves it, and carry the class its desktop entry names.
# There is no session bus then, and the program must not say so.
set -uo pipefail
quillon=$1
fake=$2
send_close=$3
wm=${4:-}
entry=${5:-}
dock=
[ -z "$wm" ] && dock=yes
tools=(Xvfb xdotool xclip)
[ -n "$wm" ] && tools+=("$wm" xprop xwininfo)
[ -n "$dock" ] && tools+=(dbus-daemon dbus-monitor)
for tool in "${tools[@]}"; do
    if ! command -v "$tool" >/dev/null; then
        echo "SKIPPED: $tool not installed (scripts/deps.sh installs it)"
        exit 77
    fi
done
. "$(dirname "$0")/x_session.sh"

if [ -n "$dock" ]; then
    BUS_DIR=$(mktemp -d)
    dbus-daemon --session --nofork --address="unix:path=$BUS_DIR/bus" --print-address=3 \
        3>"$BUS_DIR/address" >/dev/null 2>&1 &
    SESSION_BUS_PIDS=$!
    for _ in $(seq 100); do
        [ -s "$BUS_DIR/address" ] && break
        sleep 0.1
    done
    SMOKE_SESSION_BUS=$(head -n1 "$BUS_DIR/address")
    [ -n "$SMOKE_SESSION_BUS" ] || { echo "FAIL: no session bus"; exit 1; }
    dbus-monitor --address "$SMOKE_SESSION_BUS" \
        "type='signal',interface='com.canonical.Unity.LauncherEntry'" >"$BUS_DIR/monitor" 2>&1 &
    SESSION_BUS_PIDS="$SESSION_BUS_PIDS $!"
    # The monitor is listening once the bus has named it.
    for _ in $(seq 100); do
        grep -q NameAcquired "$BUS_DIR/monitor" 2>/dev/null && break
        sleep 0.1
    done
    export SMOKE_SESSION_BUS
fi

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

# The console pane's output, Ctrl+A and Ctrl+C, as another program pastes it
# (`sed l` shows a CR as \r): the three lookups' separators with LF line ends,
# and the same from the middle button's selection.
click_at "$WIN" 200 580 # the console pane
xdotool key ctrl+a ctrl+c
for _ in $(seq 50); do
    clipboard=$(timeout 10 xclip -o -selection clipboard 2>/dev/null | sed -n l)
    [ "$(grep -c '^=\{43\}\$$' <<<"$clipboard")" -eq 3 ] && break
    sleep 0.2
done
[ "$(grep -c '^=\{43\}\$$' <<<"$clipboard")" -eq 3 ] || fail "pasted from the console pane: [$clipboard]"
[ "$(timeout 10 xclip -o -selection primary | sed -n l)" = "$clipboard" ] ||
    fail "the middle button pastes other text than the clipboard"
if [ -n "$dock" ]; then
    # Each Update of the program's entry as "PROGRESS VISIBLE": the progress
    # rises to at most 1 while visible, and the last one hides it.
    updates=$(awk '/member=Update/ { n++ } /application:\/\/example.tarnwick.Quillon.desktop/ { app[n] = 1 }
        /"progress"/ { key = "p" } /"progress-visible"/ { key = "v" } /"urgent"/ { key = "u" }
        /variant/ { if (key == "p") p[n] = $NF; if (key == "v") v[n] = $NF; key = "" }
        END { for (i = 1; i <= n; i++) if (app[i]) print p[i], v[i] }' "$BUS_DIR/monitor")
    echo "dock updates:" $updates
    [ -n "$updates" ] || fail "no Update signal for the launcher entry"
    awk 'NR == 1 && !($2 == "true" && $1 > 0.3 && $1 < 0.34) { exit 1 }
         $2 == "true" && ($1 < last || $1 > 1) { exit 1 } { last = $1 }
         END { if ($2 != "false") exit 1 }' <<<"$updates" ||
        fail "the dock heard: $updates"
fi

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
# A user who started it from a terminal saw nothing there: no warning from
# Qt, the session bus (the dock's progress, where there is none) or the run.
[ -s "$SCRATCH/quillon.log" ] && fail "the program printed"
[ -f "$SCRATCH/opened" ] && echo "note: this start opened the home page (a fake opener took it)"
echo "PASS: smoke"
