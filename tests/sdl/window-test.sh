#!/bin/bash
# The real program in a window: keys typed with xdotool, the window's pixels
# compared with the simulator's screenshot after the same keys, then the
# farewell text and the exit code compared with the simulator's.
#   window-test.sh PICKWATCH PICKWATCH-SIM SDL-FIXTURE WORKDIR
set -u
pickwatch=$1 sim=$2 fixture=$3 work=$4
. "$(dirname "$0")/lib.sh"
need xdotool xwd convert compare
rm -rf "$work" && mkdir -p "$work/league" || fail "cannot make $work"
"$fixture" "$work/league" 45 3 2 || fail "no fixture"

# The title, four picks on (into round 2), one back over the round's start,
# start and stop, reset, and an extended key that does nothing.
simkeys="x enter enter enter enter b space space r up"
(cd "$work/league" && "$sim" --keys "$simkeys" --idle 0 --screenshot "$work/sim.png" >/dev/null 2>&1)
[ $? -eq 3 ] || fail "the simulator did not stop after the script"

startprogram PICKWATCH_WINDOWED=1 PICKWATCH_ASPECT=0 PICKWATCH_SCALE=1
typekeys 11 x Return Return Return Return b space space r Up

# The last key's drawing reaches the X server soon after; compare until the
# pictures agree or the time is up.
samepicture() {
    xwd -id "$wid" -silent >"$work/window.xwd" 2>/dev/null || return 1
    convert "$work/window.xwd" "$work/window.png" 2>/dev/null || return 1
    differing=$(compare -metric AE "$work/window.png" "$work/sim.png" null: 2>&1)
    lastnote="pixels that differ at the last comparison: $differing"
    [ "$differing" = "0" ]
}
waitfor "the window to show the simulator's picture" samepicture
lastnote=
echo "the window shows the simulator's picture, pixel for pixel"

# Esc shows the farewell board; any key ends the program.
presents=$(tracecount present)
typekeys 1 Escape
waitfor "the farewell board" hastrace present $((presents + 1))
xdotool key x
expectexit 0
(cd "$work/league" && "$sim" --keys "$simkeys esc x" >"$work/simout.txt" 2>/dev/null) || fail "the simulator's run failed"
cmp "$work/out.txt" "$work/simout.txt" || fail "the program's output differs from the simulator's"
grep -q "Thank you for using Pickwatch." "$work/out.txt" || fail "no farewell text"
grep -q " mode text" "$work/trace.log" || fail "the window was not closed before the farewell"
echo "exit code 0 and the same farewell text as the simulator"
