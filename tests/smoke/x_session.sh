# shellcheck shell=bash
# Drives Quillon on a private virtual display with xdotool. Sourced by the
# smoke test and by packaging/screenshot.sh.
#
# The window is fixed in size; at 96 DPI its client area is 536 x 658 pixels
# and the controls stand at fixed places in it (below, in client pixels).

QUILLON_WIDTH=536
QUILLON_HEIGHT=658
# What run_samples makes nslookup answer: three lookups, each of the
# upper-cased domain, as the fake logs them (arguments ended by spaces).
SAMPLE_LOOKUPS=$'-type=MX NOWHERE \n-type=MX GMAIL.COM \n-type=MX GMAIL.COM '

# start_display DIR: a new Xvfb on a display number it picks itself.
# Sets DISPLAY and XVFB_PID.
start_display() {
    local dir=$1
    Xvfb -displayfd 3 -screen 0 1280x1024x24 -dpi 96 -nolisten tcp \
        3>"$dir/display" >"$dir/xvfb.log" 2>&1 &
    XVFB_PID=$!
    for _ in $(seq 100); do
        [ -s "$dir/display" ] && break
        sleep 0.1
    done
    [ -s "$dir/display" ] || return 1
    DISPLAY=:$(head -n1 "$dir/display")
    export DISPLAY
}

# start_window_manager DIR: openbox on DISPLAY, which frames windows only
# once they are mapped. Sets WM_PID.
start_window_manager() {
    openbox --sm-disable >"$1/wm.log" 2>&1 &
    WM_PID=$!
    for _ in $(seq 100); do
        xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && return 0
        sleep 0.1
    done
    return 1
}

# prepare_program DIR QUILLON FAKE_NSLOOKUP: a program folder with nothing
# beside the program (no splash, skin or pointer), the fake nslookup first on
# PATH, a browser opener that only notes the page, and settings kept in DIR.
# Sets PROGRAM.
prepare_program() {
    local dir=$1 quillon=$2 fake
    fake=$(realpath "$3")
    mkdir -p "$dir/program" "$dir/bin" "$dir/config" "$dir/runtime"
    chmod 700 "$dir/runtime"
    cp "$quillon" "$dir/program/quillon"
    ln -sf "$fake" "$dir/bin/nslookup"
    printf '#!/bin/sh\necho "$*" >>"%s/opened"\n' "$dir" >"$dir/bin/xdg-open"
    chmod +x "$dir/bin/xdg-open"
    export PATH="$dir/bin:$PATH"
    export XDG_CONFIG_HOME=$dir/config XDG_RUNTIME_DIR=$dir/runtime
    export QT_QPA_PLATFORM=xcb
    # No session bus unless the test brings its own: without an address,
    # D-Bus would try to launch one.
    export DBUS_SESSION_BUS_ADDRESS=${SMOKE_SESSION_BUS:-unix:path=$dir/no-session-bus}
    export FAKE_NSLOOKUP_LOG=$dir/lookups FAKE_NSLOOKUP_MX=GMAIL.COM
    export FAKE_NSLOOKUP_HANG_IF=$dir/hang # touch it to make lookups hang
    unset QT_SCALE_FACTOR QT_SCREEN_SCALE_FACTORS QT_FONT_DPI XDG_CURRENT_DESKTOP
    PROGRAM=$dir/program/quillon
}

# start_session QUILLON FAKE_NSLOOKUP [openbox]: a scratch folder, a display
# (with a window manager if asked) and a clean program folder; starts the
# program and waits for its window. Sets SCRATCH, QUILLON_PID and WIN;
# end_session, run on exit, clears it all away.
start_session() {
    SCRATCH=$(mktemp -d)
    QUILLON_PID=
    WM_PID=
    trap end_session EXIT
    start_display "$SCRATCH" || {
        echo "Xvfb did not start: $(cat "$SCRATCH/xvfb.log")" >&2
        return 1
    }
    if [ "${3:-}" = openbox ]; then
        start_window_manager "$SCRATCH" || {
            echo "openbox did not start: $(cat "$SCRATCH/wm.log")" >&2
            return 1
        }
    fi
    prepare_program "$SCRATCH" "$1" "$2"
    "$PROGRAM" >"$SCRATCH/quillon.log" 2>&1 &
    QUILLON_PID=$!
    WIN=$(wait_for_window) || {
        echo "no window titled Quillon" >&2
        return 1
    }
}

end_session() {
    [ -n "$QUILLON_PID" ] && kill "$QUILLON_PID" 2>/dev/null
    [ -n "${WM_PID:-}" ] && kill "$WM_PID" 2>/dev/null
    [ -n "${XVFB_PID:-}" ] && kill "$XVFB_PID" 2>/dev/null
    [ -n "${SESSION_BUS_PIDS:-}" ] && kill $SESSION_BUS_PIDS 2>/dev/null
    wait 2>/dev/null
    rm -rf "$SCRATCH" ${BUS_DIR:+"$BUS_DIR"}
}

# wait_for_exit: after the close, waits up to 10 s for the program to end.
# Fails if it runs on; else sets EXIT_STATUS and clears QUILLON_PID.
wait_for_exit() {
    for _ in $(seq 500); do
        kill -0 "$QUILLON_PID" 2>/dev/null || break
        sleep 0.02
    done
    kill -0 "$QUILLON_PID" 2>/dev/null && return 1
    wait "$QUILLON_PID"
    EXIT_STATUS=$?
    QUILLON_PID=
}

# lookups_left: prints the fake nslookups of this session still running
# (this shell and its children share their environment, not their -type=MX).
lookups_left() {
    local file
    for file in $(grep -lsaF "FAKE_NSLOOKUP_LOG=$SCRATCH/lookups" /proc/[0-9]*/environ); do
        grep -qsaF -- -type=MX "${file%/environ}/cmdline" && echo "${file%/environ}"
    done
}

# wait_for_lookups N: waits up to 10 s for the Nth lookup to start.
wait_for_lookups() {
    for _ in $(seq 100); do
        [ "$(wc -l <"$SCRATCH/lookups" 2>/dev/null || echo 0)" -ge "$1" ] && return 0
        sleep 0.1
    done
    return 1
}

# wait_for_unmapped WINDOW: waits up to 10 s for WINDOW to leave the screen.
wait_for_unmapped() {
    for _ in $(seq 500); do
        xwininfo -id "$1" 2>/dev/null | grep -q 'Map State: IsViewable' || return 0
        sleep 0.02
    done
    return 1
}

# The visible windows titled "Quillon": the main window, and its boxes.
quillon_windows() {
    xdotool search --onlyvisible --name '^Quillon$' 2>/dev/null
}

# wait_for_window [NOT_THIS_ONE]: prints the first such window that is not
# NOT_THIS_ONE, waiting up to 15 s.
wait_for_window() {
    local other=${1:-} win
    for _ in $(seq 150); do
        for win in $(quillon_windows); do
            [ "$win" != "$other" ] && echo "$win" && return 0
        done
        sleep 0.1
    done
    return 1
}

# client_size WINDOW: prints WIDTHxHEIGHT.
client_size() {
    eval "$(xdotool getwindowgeometry --shell "$1")"
    echo "${WIDTH}x${HEIGHT}"
}

# outer_rect WINDOW: prints "LEFT TOP WIDTH HEIGHT" of the window with the
# frame its window manager gave it (_NET_FRAME_EXTENTS; none without one).
outer_rect() {
    local x y w h extents left=0 right=0 top=0 bottom=0
    x=$(xwininfo -id "$1" | sed -n 's/.*Absolute upper-left X: *//p')
    y=$(xwininfo -id "$1" | sed -n 's/.*Absolute upper-left Y: *//p')
    eval "$(xdotool getwindowgeometry --shell "$1")"
    w=$WIDTH h=$HEIGHT
    extents=$(xprop -id "$1" _NET_FRAME_EXTENTS 2>/dev/null | sed -n 's/.* = //p' | tr -d ,)
    [ -n "$extents" ] && read -r left right top bottom <<<"$extents"
    echo "$((x - left)) $((y - top)) $((w + left + right)) $((h + top + bottom))"
}

click_at() {
    xdotool mousemove --window "$1" "$2" "$3" click 1
}

# run_samples WINDOW: the user's journey up to the end of a run: the sample
# addresses, a wait of 0 seconds, "Start Validating", and Enter on "Done.".
run_samples() {
    local win=$1 box
    xdotool windowfocus --sync "$win"
    click_at "$win" 400 199 # "Load Sample/Example Emails"
    click_at "$win" 259 249 # the wait box
    xdotool key ctrl+a type 0
    click_at "$win" 268 292 # "Start Validating"
    box=$(wait_for_window "$win") || {
        echo "no box after the run" >&2
        return 1
    }
    xdotool windowfocus --sync "$box" key Return

    for _ in $(seq 50); do
        quillon_windows | grep -qx "$box" || return 0
        sleep 0.1
    done
    echo "the box did not go on Enter" >&2
    return 1
}
