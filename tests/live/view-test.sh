#!/bin/bash
# The view beside the room: with the view on 127.0.0.1, /state.json names
# the pick, the round, the clock and the teams around it as the board does,
# from the title through picks, a step back over a round's start and a
# time-out to the draft's end, and after a resume the last picks of the run
# before; /screen.png is the simulator's screenshot
# after the same keys, pixel for pixel; the stream carries the tones.
#   view-test.sh PICKWATCH PICKWATCH-SIM SDL-FIXTURE LIVE-PROBE WORKDIR
set -u
pickwatch=$1 sim=$2 fixture=$3 probe=$4 work=$5
export XDG_STATE_HOME="$work/state"  # the program's journal stays in the test's own folder
. "$(dirname "$0")/lib.sh"
need xdotool compare
rm -rf "$work" && mkdir -p "$work/league" || fail "cannot make $work"

# ---------------------------------------------------------------- picks, back and the picture
# Three teams, three rounds, a snake order: 1 2 3, 3 2 1, 1 2 3.
"$fixture" "$work/league" 45 3 3 || fail "no fixture"
team() { echo "{\"team\":$1,\"name\":\"TEAM $1 THE $1S\""; }

startview PICKWATCH_WINDOWED=1
expectstate "the title" '"phase":"title"' '"running":false' '"pick":1,' '"round":1,' '"onclock":null' \
    "\"ondeck\":$(team 1)" "\"inhole\":$(team 2)" '"recent":[]' '"clock":"0:45"'

# A second program asked for the same port says so in one line and runs on
# without the view (without a journal too: the league is the first one's).
(cd "$work/league" && exec env PICKWATCH_LIVE="127.0.0.1:$port" PICKWATCH_WINDOWED=1 SDL_AUDIODRIVER=dummy PICKWATCH_JOURNAL=0 \
    PICKWATCH_TRACE="$work/second.log" "$pickwatch" >/dev/null 2>"$work/second.err") &
second=$!
waitfor "the second program's title" grep -q " present" "$work/second.log"
refusal="pickwatch: the live view cannot listen on http://127.0.0.1:$port/: the port is in use; the draft goes on without it"
[ "$(cat "$work/second.err")" = "$refusal" ] || fail "the second program said: $(cat "$work/second.err")"
kill "$second" && wait "$second"
[ $? -eq 143 ] || fail "the second program did not run on to SIGTERM"
echo "a port in use: one line, and the draft runs on"
xdotool windowfocus --sync "$wid" || fail "could not give the window the keyboard again"

typekeys 1 x
expectstate "the first pick" '"phase":"onclock"' '"running":false' '"pick":1,' '"inround":1,' \
    "\"onclock\":$(team 1)" "\"ondeck\":$(team 2)" "\"inhole\":$(team 3)"
typekeys 1 space
expectstate "the clock started" '"running":true' "\"onclock\":$(team 1)"
typekeys 1 Return
expectstate "Enter" '"running":false' '"pick":2,' '"clock":"0:45"' "\"onclock\":$(team 2)" \
    "\"ondeck\":$(team 3)" "\"inhole\":$(team 3)" "\"recent\":[{\"pick\":1,\"round\":1,\"team\":$(team 1)"
typekeys 2 Return Return
expectstate "the start of round 2" '"pick":4,' '"round":2,' '"inround":1,' "\"onclock\":$(team 3)" \
    "\"ondeck\":$(team 2)" "\"inhole\":$(team 1)" "\"recent\":[{\"pick\":3,\"round\":1,\"team\":$(team 3)"
typekeys 1 b
expectstate "B over the round's start" '"pick":3,' '"round":1,' '"inround":3,' "\"onclock\":$(team 3)" \
    "\"ondeck\":$(team 3)" '"running":false'

(cd "$work/league" && "$sim" --keys "x space enter enter enter b" --idle 0 --screenshot "$work/sim.png" \
    >/dev/null 2>&1)
[ $? -eq 3 ] || fail "the simulator did not stop after the script"
samepicture() {
    fetch "/screen.png?after=b" "$work/view.png"
    [ "$status" = 200 ] || return 1
    differing=$(compare -metric AE "$work/view.png" "$work/sim.png" null: 2>&1)
    lastnote="pixels that differ at the last comparison: $differing"
    [ "$differing" = "0" ]
}
waitfor "/screen.png to be the simulator's picture" samepicture
identify -format "%w %h" "$work/view.png" | grep -qx "640 350" || fail "/screen.png is not 640x350"
echo "/screen.png is the simulator's screenshot, pixel for pixel"
typekeys 1 Escape
expectstate "Esc" '"phase":"over"' '"finished":false' '"onclock":null' '"ondeck":null'
xdotool key x
expectexit 0

# Started again and resumed, the last picks hold the earlier run's stays
# from the journal: pick 3 ended by Esc, pick 4 by B before it.
startkept PICKWATCH_LIVE=127.0.0.1:0 SDL_AUDIODRIVER=dummy PICKWATCH_WINDOWED=1
waitfor "the view's address on stderr" viewport
typekeys 1 x
expectstate "the offer" '"phase":"offer"'
typekeys 1 y
expectstate "the draft resumed" '"phase":"onclock"' '"pick":3,' \
    '"lastpicks":[{"pick":3,"round":1,"inround":3,' '"ended":"Esc"},{"pick":4,"round":2,"inround":1,'
typekeys 1 Escape
xdotool key x
expectexit 0

# ---------------------------------------------------------------- time-outs to the end
# Two seconds a pick, two teams, one round: each start runs out.
rm -rf "$work/league" && mkdir -p "$work/league" && "$fixture" "$work/league" 2 2 1 || fail "no fixture"
: >"$work/trace.log"
startview PICKWATCH_WINDOWED=1
typekeys 1 x
expectstate "the first pick" '"pick":1,' "\"onclock\":$(team 1)" "\"ondeck\":$(team 2)" '"inhole":null'
"$probe" events "$port" 20 >"$work/events.txt" &
listener=$!
waitfor "the stream's first state" grep -q '^state ' "$work/events.txt" 2>/dev/null
typekeys 1 space
expectstate "after the time-out" '"phase":"onclock"' '"running":false' '"pick":2,' '"clock":"0:02"' \
    "\"onclock\":$(team 2)" '"ondeck":null' "\"recent\":[{\"pick\":1,\"round\":1,\"team\":$(team 1)"
typekeys 1 space
expectstate "the last time-out" '"phase":"over"' '"finished":true' '"pick":2,' '"onclock":null' \
    "\"recent\":[{\"pick\":2,\"round\":1,\"team\":$(team 2)"
xdotool key x
expectexit 0
kill "$listener" 2>/dev/null
wait "$listener" 2>/dev/null

# The stream saw the time-out's moment, and the speaker: beeps at 1000 Hz
# in the last second, then the 300 Hz tone, each ended by silence.
grep -q '"phase":"timeout"' "$work/events.txt" || fail "the stream never showed the time-out"
tones=$(sed -n 's/^tone .*"hz":\([0-9]*\)}$/\1/p' "$work/events.txt" | tr '\n' ' ')
case "$tones" in
    "1000 0 1000 0 1000 0 1000 0 300 0 "*) ;;
    *) fail "the stream's tones were: $tones" ;;
esac
grep -q '^board {"pictures":[0-9]*,"clear":true,' "$work/events.txt" || fail "the stream sent no board"
grep -q '^board {"pictures":[0-9]*,"clear":false,"palette":\[[0-9,]*\],"puts":\[\[[0-9]*,[0-9]*,"leds",[0-9]*\]' \
    "$work/events.txt" || fail "the stream sent no digit as it changed"
! grep -q '^screen ' "$work/events.txt" || fail "the stream sent a picture of a screen that its blocks make"
echo "the stream carried the time-out, its tones and the pictures"
