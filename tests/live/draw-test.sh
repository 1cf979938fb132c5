#!/bin/bash
# The page draws the board itself: headless Chromium's canvas, read back at
# its own 640x350, is the simulator's screenshot of the same moment pixel for
# pixel, on the title, a running pick, TIME'S UP!!, the resume offer and
# GOODBYE; a page that lost the program greys its board and says so.
#   draw-test.sh PICKWATCH PICKWATCH-SIM SDL-FIXTURE LIVE-PROBE WORKDIR
set -u
pickwatch=$1 sim=$2 fixture=$3 probe=$4 work=$5
. "$(dirname "$0")/lib.sh"
. "$(dirname "$0")/cdp.sh"
need xdotool chromium compare base64
rm -rf "$work" && mkdir -p "$work/league" || fail "cannot make $work"
trap 'browserstop 2>/dev/null' EXIT

# shoot NAME KEYS [JOURNAL]: the simulator's screenshot after the keys.
shoot() {
    (cd "$work/league" && "$sim" --keys "$2 shot:$work/$1.sim.png" --idle 0 ${3:+--journal "$3"} \
        >/dev/null 2>&1)
    [ -f "$work/$1.sim.png" ] || fail "the simulator took no screenshot of $1"
}

# The canvas now is the simulator's picture.
drawnas() {
    pagecanvas "$work/$1.page.png" || return 1
    differing=$(compare -metric AE "$work/$1.page.png" "$work/$1.sim.png" null: 2>&1)
    lastnote="the page's drawing differs in $differing pixels"
    [ "$differing" = 0 ]
}

expectdrawn() {
    waitfor "the page to draw $1 as the room sees it" drawnas "$1"
    lastnote=
    echo "$1: the page's drawing is the simulator's screenshot, pixel for pixel"
}

# ---------------------------------------------------------------- title, running, offer, goodbye
"$fixture" "$work/league" 45 3 3 || fail "no fixture"
shoot title ""
shoot running "x space +10"
shoot first "x space enter" "$work/sim.journal"  # the run ends with no GOODBYE: as a crash
shoot offer "x" "$work/sim.journal"
cp "$work/sim.journal" "$work/afresh.journal"
shoot goodbye "x n esc" "$work/afresh.journal"

kept=$work/kept  # the program's journal, kept across its two runs
startview PICKWATCH_WINDOWED=1 XDG_STATE_HOME="$kept"
browserstart
expectdrawn title
typekeys 2 x space
expectdrawn running  # the clock passes 0:35 on the way down
typekeys 1 Return
expectstate "the second pick" '"pick":2,' '"running":false'
kill "$pid"  # SIGTERM: no GOODBYE, so the journal keeps the draft unfinished
wait "$pid" 2>/dev/null
pid=
waitfor "the page to see the program gone" pageshows \
    "ROUND 1, PICK 2, #2 of 9|Clock stopped, 0:45|On deck: TEAM 3 THE 3S|In the hole: TEAM 3 THE 3S|1|lost"
stale() {
    cdp Runtime.evaluate '{"expression":"document.documentElement.classList.contains(\"stale\")","returnByValue":true}' "$session"
    grep -q '"value":true' <<<"$reply"
}
stale || fail "the page still shows the board of a lost program as live"
echo "a lost program: the page says so and greys its board"
browserstop

startprogram PICKWATCH_LIVE=127.0.0.1:0 SDL_AUDIODRIVER=dummy PICKWATCH_WINDOWED=1 XDG_STATE_HOME="$kept"
waitfor "the view's address on stderr" viewport
browserstart
typekeys 1 x
expectstate "the offer" '"phase":"offer"'
expectdrawn offer
typekeys 2 n Escape
expectstate "Esc" '"phase":"over"'
expectdrawn goodbye
! stale || fail "the page greys a board that is live"
xdotool key x
expectexit 0
browserstop

# ---------------------------------------------------------------- TIME'S UP!!
# Two seconds a pick: the tone for two seconds, then TIME'S UP!! for two.
rm -rf "$work/league" && mkdir -p "$work/league" && "$fixture" "$work/league" 2 2 1 || fail "no fixture"
shoot timesup "x space +5"
startview PICKWATCH_WINDOWED=1
browserstart
typekeys 2 x space
expectdrawn timesup
