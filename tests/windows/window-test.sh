#!/bin/bash
# pickwatch.exe in a window under Wine: keys typed with xdotool, the window's
# picture compared with the Linux simulator's screenshot after the same keys,
# pixel for pixel, then the farewell text and the exit code compared with
# the simulator's; then the live view, the side bars full screen on a 16:9
# screen, Ctrl+C in the console, and a fault at start-up shown in a message
# box. Runs on a display of its own
# (tests/sdl/xvfb.sh), in the Wine prefix that wine-env.sh sets up.
#   window-test.sh PICKWATCH.EXE PICKWATCH-SIM SDL-FIXTURE LIVE-PROBE|none WORKDIR
set -u
exe=$(realpath "$1") sim=$2 fixture=$3 probe=$4 work=$5
here=$(cd "$(dirname "$0")" && pwd)
. "$here/../sdl/lib.sh"
. "$here/../sdl/window-draft.sh"
need xdotool xwd xwininfo convert compare identify wine

# The program as lib.sh starts it: the .exe under Wine, with no sound card.
pickwatch=$work/pickwatch
export SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$work/sound.raw"

# Wine draws the window's frame itself: the picture is the 640x350 client
# area, inside a frame as wide at the left, right and bottom.
clientpicture() {
    local size width height side top
    size=$(identify -format '%w %h' "$work/window.png") || return 1
    read -r width height <<<"$size"
    side=$(( (width - 640) / 2 )) top=$(( height - 350 - (width - 640) / 2 ))
    windownote="window ${width}x$height; "
    convert "$work/window.png" -crop "640x350+$side+$top" +repage "$1" 2>/dev/null
}

preparedraft
# Each run starts without the journal of an earlier one (SDL's pref path,
# in the Wine prefix).
printf '#!/bin/sh\nrm -rf "$WINEPREFIX"/drive_c/users/*/AppData/Roaming/Pickwatch\nexec wine "%s"\n' "$exe" >"$pickwatch" &&
    chmod +x "$pickwatch"
playdraft
echo "pickwatch.exe's window shows the simulator's picture, pixel for pixel"
enddraft
echo "pickwatch.exe: exit code 0 and the same farewell text as the simulator"

# pkwtool.exe's report finds the draft's journal where pickwatch.exe keeps it
# (in AppData, not in a state folder of Linux's).
(cd "$work/league" && wine "$(dirname "$exe")/pkwtool.exe" draft report >"$work/report.txt" 2>"$work/report.err") ||
    fail "pkwtool.exe draft report does not find pickwatch.exe's journal: $(cat "$work/report.err")"
grep -q " TEAM 1 THE 1S " "$work/report.txt" || fail "pkwtool.exe draft report: $(cat "$work/report.txt")"
echo "pkwtool.exe draft report reads the journal pickwatch.exe kept"

# The live view on 127.0.0.1 through Windows sockets: the page's state at the
# title, fetched by the Linux probe.
if [ "$probe" != none ]; then
    rm -f "$work/trace.log"
    startprogram PICKWATCH_WINDOWED=1 PICKWATCH_LIVE=127.0.0.1:0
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

# The side bars full screen on a 16:9 screen of its own, in the font of the
# zip's fonts folder: the pick, on deck and PAUSED read back by OCR. Wine's
# session is begun afresh on each display.
if [ -f "$(dirname "$exe")/fonts/DejaVuSans-Bold.ttf" ] && command -v tesseract >/dev/null 2>&1; then
    . "$here/../sdl/xserver.sh"
    narrow=$DISPLAY
    wineserver -k 2>/dev/null
    wineserver -w
    startxserver "$work/wide" 1920x1080x24 || fail "no 1920x1080 X server"
    rm -f "$work/trace.log"
    startprogram
    typekeys 1 x
    barsays() {
        xwd -root -silent >"$work/wide.xwd" 2>/dev/null &&
            convert "$work/wide.xwd" -crop 240x1080+0+0 +repage -negate "$work/bar.png" 2>/dev/null || return 1
        found=$(tesseract "$work/bar.png" - --psm 4 2>/dev/null | tr -s '\n' ' ')
        lastnote="OCR read: $found"
        [[ $found == *"PICK 1"* && $found == *"ON DECK"* && $found == *PAUSED* ]]
    }
    waitfor "the side bar to say the pick" barsays
    presents=$(tracecount present)
    typekeys 1 Escape
    waitfor "the farewell board" hastrace present $((presents + 1))
    xdotool key x
    expectexit 0
    wineserver -k 2>/dev/null
    wineserver -w
    stopxserver
    export DISPLAY=$narrow
    echo "pickwatch.exe full screen at 1920x1080: the side bar reads: $found"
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

# A fault at start-up in a message box (asked for: whether Wine's console
# counts as a terminal is Wine's own), which the program waits on; Return
# closes it, and the program ends with the fault's exit code.
mkdir -p "$work/empty"
(cd "$work/empty" && exec env PICKWATCH_MESSAGEBOX=1 PICKWATCH_TRACE="$work/box.log" wine "$exe" </dev/null \
    >"$work/out.txt" 2>"$work/err.txt") &
pid=$!
boxwindow() { box=$(xwininfo -root -tree | awk '/"Pickwatch": \(/ { print $1; exit }'); [ -n "$box" ]; }
waitfor "the message box" boxwindow
grep -q " message box$" "$work/box.log" || fail "the trace does not say a box was shown"
# Wine names the box a moment before it can take the keyboard (focusing it
# then is refused): Return is given again until the box has closed.
boxclosed() { ! kill -0 "$pid" 2>/dev/null; }
pressreturn() {
    boxclosed && return 0
    timeout 5 xdotool windowfocus --sync "$box" 2>/dev/null && xdotool key Return 2>/dev/null
    sleep 0.2
    boxclosed
}
waitfor "the box to close on Return" pressreturn
expectexit 1
grep -q "Could not open NAMES.PKW" "$work/out.txt" || fail "no message on stdout: $(cat "$work/out.txt")"
grep -q "^pickwatch: no NAMES.PKW in " "$work/err.txt" || fail "no advice on stderr: $(cat "$work/err.txt")"
echo "pickwatch.exe: a fault at start-up in a message box, then exit code 1"
