#!/bin/bash
# pickwatch.exe in a window under Wine: keys typed with xdotool, the window's
# picture compared with the Linux simulator's screenshot after the same keys,
# pixel for pixel, then the farewell text and the exit code compared with
# the simulator's; then the live view and Ctrl+C in the console. Runs on a display of its own
# (tests/sdl/xvfb.sh), in the Wine prefix that wine-env.sh sets up.
#   window-test.sh PICKWATCH.EXE PICKWATCH-SIM SDL-FIXTURE MIRROR-PROBE|none WORKDIR
set -u
exe=$(realpath "$1") sim=$2 fixture=$3 probe=$4 work=$5
here=$(cd "$(dirname "$0")" && pwd)
. "$here/../sdl/lib.sh"
need xdotool xwd convert compare wine
rm -rf "$work" && mkdir -p "$work/league" || fail "cannot make $work"
"$fixture" "$work/league" 45 3 2 || fail "no fixture"

# The program as lib.sh starts it: the .exe under Wine, with no sound card.
pickwatch=$work/pickwatch
# Each run starts without the journal of an earlier one (SDL's pref path,
# in the Wine prefix).
printf '#!/bin/sh\nrm -rf "$WINEPREFIX"/drive_c/users/*/AppData/Roaming/Pickwatch\nexec wine "%s"\n' "$exe" >"$pickwatch" &&
    chmod +x "$pickwatch"
export SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$work/sound.raw"

# The title, four picks on (into round 2), one back over the round's start,
# start and stop, reset, and an extended key that does nothing.
simkeys="x enter enter enter enter b space space r up"
(cd "$work/league" && "$sim" --keys "$simkeys" --idle 0 --screenshot "$work/sim.png" >/dev/null 2>&1)
[ $? -eq 3 ] || fail "the simulator did not stop after the script"

startprogram PICKWATCH_WINDOWED=1 PICKWATCH_ASPECT=0 PICKWATCH_SCALE=1
typekeys 11 x Return Return Return Return b space space r Up

# Wine draws the window's frame itself: the picture is the 640x350 client
# area, inside a frame as wide at the left, right and bottom.
samepicture() {
    xwd -id "$wid" -silent >"$work/window.xwd" 2>/dev/null || return 1
    convert "$work/window.xwd" "$work/window.png" 2>/dev/null || return 1
    local size width height side top differing
    size=$(identify -format '%w %h' "$work/window.png") || return 1
    read -r width height <<<"$size"
    side=$(( (width - 640) / 2 )) top=$(( height - 350 - (width - 640) / 2 ))
    convert "$work/window.png" -crop "640x350+$side+$top" +repage "$work/client.png" 2>/dev/null || return 1
    differing=$(compare -metric AE "$work/client.png" "$work/sim.png" null: 2>&1)
    lastnote="window ${width}x$height; pixels that differ at the last comparison: $differing"
    [ "$differing" = "0" ]
}
waitfor "the window to show the simulator's picture" samepicture
lastnote=
echo "pickwatch.exe's window shows the simulator's picture, pixel for pixel"

# Esc shows the farewell board; any key ends the program.
presents=$(tracecount present)
typekeys 1 Escape
waitfor "the farewell board" hastrace present $((presents + 1))
xdotool key x
expectexit 0
(cd "$work/league" && "$sim" --keys "$simkeys esc x" >"$work/simout.txt" 2>/dev/null) || fail "the simulator's run failed"
sed 's/\r$//' "$work/out.txt" >"$work/out-lf.txt"
cmp "$work/out-lf.txt" "$work/simout.txt" || fail "the program's output differs from the simulator's"
grep -q "Thank you for using Pickwatch." "$work/out.txt" || fail "no farewell text"
grep -q " mode text" "$work/trace.log" || fail "the window was not closed before the farewell"
echo "pickwatch.exe: exit code 0 and the same farewell text as the simulator"

# The live view on 127.0.0.1 through Windows sockets: the page's state at the
# title, fetched by the Linux probe.
if [ "$probe" != none ]; then
    rm -f "$work/trace.log"
    startprogram PICKWATCH_WINDOWED=1 PICKWATCH_MIRROR=127.0.0.1:0
    viewport() {
        port=$(sed -n 's|^  http://127\.0\.0\.1:\([0-9]*\)/.*|\1|p' "$work/err.txt" | head -n 1)
        [ -n "$port" ]
    }
    waitfor "the view's address on stderr" viewport
    titlestate() {
        [ "$("$probe" get "$port" /state.json "$work/state.json")" = 200 ] && grep -q '"phase":"title"' "$work/state.json"
    }
    waitfor "the view's state at the title" titlestate
    typekeys 2 x Escape
    xdotool key x
    expectexit 0
    echo "pickwatch.exe: the live view answers on 127.0.0.1:$port"
fi

# Ctrl+C in the console ends the program at once, silently, as SIGINT does on
# Linux: Wine hands the SIGINT it gets to the program as the console's Ctrl+C.
rm -f "$work/trace.log"
startprogram PICKWATCH_WINDOWED=1 PICKWATCH_ASPECT=0 PICKWATCH_SCALE=1
kill -INT "$pid"
expectexit 130
grep -q " exit 130" "$work/trace.log" || fail "the trace does not end with exit 130"
grep -q " window closed" "$work/trace.log" || fail "the window was not closed before the end"
echo "pickwatch.exe: Ctrl+C in the console ends it with exit code 130"
