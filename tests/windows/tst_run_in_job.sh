#!/usr/bin/env bash
# The launcher every Windows test runs in (run_in_job): a test's status comes
# through, a crash fails at once with its stack, a process left behind fails
# the test and is ended, and killing the launcher (CTest's time limit) ends
# everything the test started.
#   tst_run_in_job.sh RUN_IN_JOB MISBEHAVE
set -uo pipefail
launcher=$1
misbehave=$2
. "$(dirname "$0")/wine_tools.sh"
require_tools wine
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
failed=0
fail() {
    echo "FAIL: $*"
    sed 's/^/  output: /' "$scratch/out" | head -n 40
    failed=1
}

# Running copies of misbehave.exe in this Wine prefix, zombies aside.
still_running() {
    local pid
    for pid in $(pgrep -f '^[^ ]*misbehave\.exe'); do
        [ "$(awk '{print $3}' "/proc/$pid/stat" 2>/dev/null)" = Z ] && continue
        tr '\0' '\n' <"/proc/$pid/environ" 2>/dev/null | grep -qxF "WINEPREFIX=$WINEPREFIX" &&
            return 0
    done
    return 1
}

# ARGUMENTS | the launcher's status | a pattern its output must match
rows=(
    "exit 3|3|"
    "exit 0|0|"
    # Linux keeps only the low byte: 256 failing checks must not pass.
    "exit 256|1|"
    "leave|1|left running by the test: .*misbehave\.exe"
    # More than a job's first answer holds (64 processes) are still counted.
    "leave 70|1|left running by the test: .*misbehave\.exe"
    # 0xC0000005 (an access violation), of which Linux keeps the low byte,
    # and the stack that Wine's debugger prints.
    "crash|5|crashed \(exception 0xC0000005\)|^Backtrace:"
)
for row in "${rows[@]}"; do
    IFS='|' read -r arguments status patterns <<<"$row"
    start=$(date +%s)
    # shellcheck disable=SC2086 # the arguments are words
    wine "$launcher" "$misbehave" $arguments </dev/null >"$scratch/out" 2>&1
    got=$?
    took=$(($(date +%s) - start))
    [ "$got" = "$status" ] || fail "$arguments: status $got, not $status"
    if [ "$got" != "$status" ] && [ ! -s "$scratch/out" ]; then
        # Seen once in some hundred crashes: status 1 and not a word. Once
        # more with Wine's own errors and exceptions, to tell what it was.
        # shellcheck disable=SC2086 # the arguments are words
        WINEDEBUG=err+all,+seh wine "$launcher" "$misbehave" $arguments </dev/null 2>&1 |
            tail -n 30 | sed 's/^/  again: /'
    fi
    IFS='|' read -ra expected <<<"$patterns"
    for pattern in "${expected[@]}"; do
        grep -qE "$pattern" "$scratch/out" || fail "$arguments: no /$pattern/"
    done
    [ "$took" -le 20 ] || fail "$arguments: took $took s"
    ! still_running || fail "$arguments: misbehave.exe still runs"
done

# An empty program name is refused with a word, not read past its end.
wine "$launcher" "" </dev/null >"$scratch/out" 2>&1
got=$?
[ "$got" = 2 ] || fail "empty name: status $got, not 2"
grep -q "the program's name is empty" "$scratch/out" || fail "empty name: no message"

# The launcher killed, as CTest kills a test that runs out of time.
wine "$launcher" "$misbehave" hang </dev/null >"$scratch/out" 2>&1 &
launched=$!
for _ in $(seq 100); do
    still_running && break
    sleep 0.1
done
still_running || fail "hang: never ran"
kill -9 "$launched"
wait "$launched" 2>/dev/null
for _ in $(seq 50); do
    still_running || break
    sleep 0.1
done
! still_running || fail "hang: runs on after its launcher was killed"

[ "$failed" = 0 ] && echo "PASS: run_in_job"
exit "$failed"
