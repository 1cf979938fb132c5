#!/bin/bash
# The program's end while the live view is busy: with /voice.wav and
# /events asked again and again from many threads, Esc (then x) ends it
# with 0 and SIGTERM with 143, each several times: the view stops serving
# before the announcer and the journal let their data go, so no request
# reads what is freed (run under the sanitizers too).
#   exitflood-test.sh PICKWATCH SDL-FIXTURE LIVE-PROBE WORKDIR
set -u
pickwatch=$1 fixture=$2 probe=$3 work=$4
export XDG_STATE_HOME="$work/state"
. "$(dirname "$0")/lib.sh"
need xdotool
rm -rf "$work" && mkdir -p "$work/league" || fail "cannot make $work"
"$fixture" "$work/league" 45 3 2 || fail "no fixture"
flooder=""
trap '[ -n "$flooder" ] && kill "$flooder" 2>/dev/null' EXIT

made() {
    fetch "/voice.wav?pick=$1" "$work/voice.wav"
    lastnote="/voice.wav?pick=$1: $status"
    [ "$status" = 200 ]
}

endunderflood() {
    local how=$1 code=$2
    startview PICKWATCH_WINDOWED=1 PICKWATCH_VOICE=1
    waitfor "the first pick's announcement" made 0
    typekeys 1 x  # the clock runs
    "$probe" flood "$port" 60 >"$work/flood.txt" &
    flooder=$!
    sleep 1  # the requests are in flight
    case $how in
        Escape) xdotool key Escape; sleep 0.2; xdotool key x ;;
        *) kill "-$how" "$pid" ;;
    esac
    expectexit "$code"
    wait "$flooder"
    flooder=""
    grep -q "exit $code" "$work/trace.log" || fail "$how: the program did not end through its own exit"
    [ "$(cat "$work/flood.txt")" -gt 0 ] || fail "$how: the flood had no answer"
}
for round in 1 2 3; do
    endunderflood Escape 0
    endunderflood TERM 143
done
echo "Esc and SIGTERM under a flood of /voice.wav and /events end with 0 and 143"
