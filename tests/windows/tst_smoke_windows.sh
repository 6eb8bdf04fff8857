#!/usr/bin/env bash
# The real window on Windows: the cross-built program under Wine with its
# own platform on a virtual display, driven by xdotool like the Linux smoke
# test. It adds an address in Japanese with an emoji, runs it and the samples
# through the Windows fake nslookup, closes the window, and checks the
# registry and that no console window showed while nslookup ran. Wine sees
# the fonts installed on the machine: with an emoji font among them, text
# that Arial cannot draw takes Qt's font fallback.
#   tst_smoke_windows.sh BIN_DIR FAKE_NSLOOKUP
# Runs in a copy of the build's Wine prefix (WINEPREFIX).
set -uo pipefail
bindir=$1
fake=$2
. "$(dirname "$0")/wine_tools.sh"
require_tools wine Xvfb xdotool xev xclip
. "$(dirname "$0")/../smoke/x_session.sh"

key='HKCU\Software\VB and VBA Program Settings\Tarnwick\Quillon'
SCRATCH=$(mktemp -d)
QUILLON_PID=
XEV_PID=
XCLIP_PID=
# Through a file: Wine's services, if this starts them, keep its output open.
wine_reg() {
    wine reg "$@" </dev/null >"$SCRATCH/reg.out" 2>/dev/null
    tr -d '\r' <"$SCRATCH/reg.out"
}
cleanup() {
    [ -n "$XEV_PID" ] && kill "$XEV_PID" 2>/dev/null
    [ -n "$XCLIP_PID" ] && kill "$XCLIP_PID" 2>/dev/null
    [ -n "$QUILLON_PID" ] && kill "$QUILLON_PID" 2>/dev/null
    # Only this test's own Wine session; the build's serves other tests.
    [ "$WINEPREFIX" = "$SCRATCH/wine" ] && wineserver -k 2>/dev/null
    end_session
}
trap cleanup EXIT

fail() {
    echo "FAIL: $*"
    [ -s "$SCRATCH/quillon.log" ] && sed 's/^/quillon: /' "$SCRATCH/quillon.log"
    exit 1
}

start_display "$SCRATCH" || fail "Xvfb did not start: $(cat "$SCRATCH/xvfb.log")"
# A Wine prefix of its own, a copy of the build's: Wine's desktop is made by
# the first program of a session, and in the build's, a test without a
# display made it, where no window can be shown.
# Other tests' Wine programs make and remove files in it meanwhile: one gone
# before cp reached it is no loss.
cp -a "$WINEPREFIX" "$SCRATCH/wine" 2>"$SCRATCH/cp.log"
if grep -v ': No such file or directory$' "$SCRATCH/cp.log" | grep -q . ||
    [ ! -f "$SCRATCH/wine/system.reg" ]; then
    fail "could not copy the Wine prefix: $(cat "$SCRATCH/cp.log")"
fi
export WINEPREFIX=$SCRATCH/wine
# A program folder with nothing beside the program but its DLLs, plugins and
# qt.conf, and the fake nslookup first on the Windows PATH.
mkdir -p "$SCRATCH/program" "$SCRATCH/bin"
cp "$bindir/quillon.exe" "$bindir"/*.dll "$bindir/qt.conf" "$SCRATCH/program/" &&
    cp -r "$bindir/platforms" "$bindir/imageformats" "$bindir/styles" "$SCRATCH/program/" &&
    cp "$fake" "$SCRATCH/bin/nslookup.exe" || fail "could not make the program folder"
export WINEPATH
WINEPATH=$(windows_path "$SCRATCH/bin")
export WINEQT_QPA_PLATFORM=windows
export FAKE_NSLOOKUP_MX=GMAIL.COM
# A line with a control character in every answer: the console pane shows
# it as its control picture, which Arial lacks.
export FAKE_NSLOOKUP_NOTE=$'bell \a'
FAKE_NSLOOKUP_LOG=$(windows_path "$SCRATCH/lookups")
export FAKE_NSLOOKUP_LOG
FAKE_NSLOOKUP_HANG_IF=$(windows_path "$SCRATCH/hang") # touched, lookups hang
export FAKE_NSLOOKUP_HANG_IF
wine_reg delete "$key" /f >/dev/null

# In a job of the tests' launcher: a crash prints its stack, and anything
# the program leaves running fails the test.
wine "$bindir/run_in_job.exe" "$(windows_path "$SCRATCH/program/quillon.exe")" \
    </dev/null >"$SCRATCH/quillon.log" 2>&1 &
QUILLON_PID=$!
WIN=$(wait_for_window) || fail "no window titled Quillon"
size=$(client_size "$WIN")
[ "$size" = "${QUILLON_WIDTH}x${QUILLON_HEIGHT}" ] ||
    fail "the window is $size, not ${QUILLON_WIDTH}x${QUILLON_HEIGHT}: the clicks would miss"

# paste_address WINDOW TEXT: "Add One Email", TEXT pasted into its box as a
# user would paste it (no key press types these characters), and Enter.
paste_address() {
    local win=$1 box
    printf '%s' "$2" | xclip -selection clipboard -quiet -i >/dev/null 2>&1 &
    XCLIP_PID=$!
    xdotool windowfocus --sync "$win"
    click_at "$win" 135 165 # "Add One Email"
    box=$(wait_for_window "$win") || return 1
    xdotool windowfocus --sync "$box" key ctrl+v Return
    for _ in $(seq 50); do
        quillon_windows | grep -qx "$box" || break
        sleep 0.1
    done
    kill "$XCLIP_PID"
    XCLIP_PID=
    ! quillon_windows | grep -qx "$box"
}
paste_address "$WIN" 'mail@例え.jp😀' || fail "the box of \"Add One Email\" did not close on Enter"

# Every window mapped on the display from here on; a console has one of its
# own (class conhost.exe), the "Done." box another.
xev -root -event substructure >"$SCRATCH/xev.log" 2>&1 &
XEV_PID=$!
sleep 0.3
run_samples "$WIN" || fail "the run did not end in its box"
kill "$XEV_PID"
wait "$XEV_PID" 2>/dev/null
XEV_PID=
mapped=$(sed -n 's/.* window \(0x[0-9a-f]*\), override NO.*/\1/p' "$SCRATCH/xev.log" | sort -u)
[ "$(echo "$mapped" | grep -c .)" -eq 1 ] ||
    fail "windows shown during the run, where only the box was expected: $(for w in $mapped; do
        echo "$w $(xprop -id "$w" WM_CLASS 2>/dev/null)"
    done)"

lookups=$(tr '\0' ' ' <"$SCRATCH/lookups" 2>/dev/null | tr -d '\r')
# The pasted domain reaches the fake in the ANSI code page, which has none
# of its characters but the Latin ones.
[ "$lookups" = "-type=MX ??.JP?? "$'\n'"$SAMPLE_LOOKUPS" ] || fail "lookups: [$lookups]"

# Alt+F4 is the close a Windows user gives; Wine turns it into the window's
# own close request. It comes while a lookup hangs (one is given a minute):
# the window goes at once and takes the lookup with it.
touch "$SCRATCH/hang"
click_at "$WIN" 400 199 # "Load Sample/Example Emails"
click_at "$WIN" 268 292 # "Start Validating"
wait_for_lookups 5 || fail "the hanging run started no lookup"
sleep 0.5
closed_at=$(date +%s%N)
xdotool windowfocus --sync "$WIN" key alt+F4
wait_for_unmapped "$WIN" || fail "the window still shows 10 s after Alt+F4 during a lookup"
gone=$((($(date +%s%N) - closed_at) / 1000000))
echo "the window went $gone ms after Alt+F4 during a lookup"
# Wine itself takes about 2 s to take a closed window off the display, with
# or without a lookup; a close held until the lookup's end takes a minute.
[ "$gone" -lt 5000 ] || fail "the window went $gone ms after Alt+F4 during a lookup"
wait_for_exit || fail "still running 10 s after the close"
[ "$EXIT_STATUS" -eq 0 ] || fail "ended with status $EXIT_STATUS"

wait_value=$(wine_reg query "$key" /v Wait)
echo "$wait_value" | grep -qE '^ +Wait +REG_SZ +0$' || fail "registry: $wait_value"
echo "PASS: the Windows window, under Wine"
