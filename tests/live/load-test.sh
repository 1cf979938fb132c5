#!/bin/bash
# Loads and faults on 127.0.0.1, bounded in count and time: 64 viewers (some
# of them stalled), one too many, 200 more connections (half-open ones,
# floods of headers, huge and malformed requests, every method but GET and
# HEAD); the program runs on, the clock keeps counting, the view answers
# correctly after, and its files, threads and viewer places are given back.
#   load-test.sh PICKWATCH SDL-FIXTURE LIVE-PROBE WORKDIR
set -u
pickwatch=$1 fixture=$2 probe=$3 work=$4
export XDG_STATE_HOME="$work/state"  # the program's journal stays in the test's own folder
. "$(dirname "$0")/lib.sh"
need xdotool
rm -rf "$work" && mkdir -p "$work/league" || fail "cannot make $work"
"$fixture" "$work/league" 599 4 2 || fail "no fixture"

startview PICKWATCH_WINDOWED=1
typekeys 2 x space
expectstate "the clock running" '"running":true'
"$probe" load "$port" "$pid" || fail "the view did not stand up to the load"
kill -0 "$pid" 2>/dev/null || fail "the program ended under the load"
counted() { hasstate '"running":true' && ! grep -qF '"remaining":599,' "$work/state.json"; }
expectstate "the clock after the load" '"running":true'
waitfor "the clock to have counted" counted
typekeys 1 Escape
expectstate "Esc" '"phase":"over"'
xdotool key x
expectexit 0
echo "the program ran through the load and ended as usual"
