#!/bin/bash
# The side bars on the real window, each screen size on an X server of its
# own: the picture between the bars is the simulator's, pixel for pixel, and
# the same as with the bars off; the bars' letters read back by OCR say the
# pick, on deck and in the hole; PAUSED comes and goes with Space; zbarimg
# still reads the live view's code; a misspelled setting is shown, and NO
# SOUND without a sound device; the desk's players and change of the time
# show, never its PIN; a 5:4 screen shows nothing new.
#   sidebars-test.sh PICKWATCH PICKWATCH-SIM SDL-FIXTURE WORKDIR
set -u
pickwatch=$1 sim=$2 fixture=$3 work=$4
. "$(dirname "$0")/lib.sh"
need Xvfb xdotool xwd convert compare zbarimg tesseract

rm -rf "$work" && mkdir -p "$work/league" || fail "cannot make $work"
"$fixture" "$work/league" 45 3 3 || fail "no fixture"

# ---------------------------------------------------------------- X servers

. "$(dirname "$0")/xserver.sh"
cleanup() {
    [ -n "${pid:-}" ] && kill "$pid" 2>/dev/null
    stopxserver
}
trap cleanup EXIT

# startx WxH: a server of that size in place of the one before.
startx() {
    stopxserver
    startxserver "$work/x" "${1}x24" || fail "no X server of $1"
}

# ---------------------------------------------------------------- pictures

shoot() {
    xwd -id "$wid" -silent >"$work/window.xwd" 2>/dev/null && convert "$work/window.xwd" "$work/$1" 2>/dev/null
}

# read PICTURE GEOMETRY: the letters OCR finds in that part of it, on one line.
readtext() {
    convert "$work/$1" -crop "$2" +repage -negate "$work/ocr.png" 2>/dev/null || return 1
    tesseract "$work/ocr.png" - --psm 4 2>/dev/null | tr -s '\n' ' '
}

# saysall PICTURE GEOMETRY TEXT...: OCR finds every one of the texts there.
saysall() {
    local picture=$1 area=$2 found
    shift 2
    found=$(readtext "$picture" "$area")
    lastnote="OCR read: $found"
    for text in "$@"; do
        [[ "$found" == *"$text"* ]] || return 1
    done
}

# Waits until the window's left bar says the texts (and, with PAUSED
# absent given as -PAUSED, does not say it).
leftbarsays() {
    local area=$1 not=""
    shift
    [ "${1:-}" = "-PAUSED" ] && { not=PAUSED; shift; }
    shoot window.png || return 1
    saysall window.png "$area" "$@" || return 1
    [ -z "$not" ] || [[ "$(readtext window.png "$area")" != *"$not"* ]]
}

samepictures() {
    local differing
    differing=$(compare -metric AE "$work/$1" "$work/$2" null: 2>&1)
    [ "$differing" = 0 ] || fail "$3: $differing pixels differ ($1 against $2)"
}

# crop PICTURE GEOMETRY OUT
crop() { convert "$work/$1" -crop "$2" +repage "$work/$3" || fail "cannot crop $1"; }

# Esc shows the farewell board, any key then ends the program.
quit() {
    local presents
    presents=$(tracecount present)
    typekeys 1 Escape
    waitfor "the farewell board" hastrace present $((presents + 1))
    xdotool key x
    expectexit 0
}

# The keys to pick 3 of 9 (three teams, three rounds), its clock stopped.
simkeys="x enter enter"
xkeys=(x Return Return)

# ---------------------------------------------------------------- the simulator's picture, exactly

# A window of two picture widths at scale 1 with square pixels: the picture
# in the middle unscaled, a bar of half its width on each side.
startx 1920x1080
(cd "$work/league" && "$sim" --keys "$simkeys" --idle 0 --screenshot "$work/sim.png" >/dev/null 2>"$work/sim.err")
[ $? -eq 3 ] || fail "the simulator did not stop after the script: $(cat "$work/sim.err")"
startprogram SDL_AUDIODRIVER=dummy PICKWATCH_WINDOWED=1 PICKWATCH_ASPECT=0 PICKWATCH_SCALE=1
typekeys 3 "${xkeys[@]}"
xdotool windowsize "$wid" 1280 350 || fail "cannot resize the window"
barsdrawn() { shoot small.png && [ "$(identify -format %w "$work/small.png")" = 1280 ] && hastrace bars 1; }
waitfor "the window at 1280x350 with its bars" barsdrawn
picturematches() {
    shoot small.png && crop small.png 640x350+320+0 middle.png &&
        [ "$(compare -metric AE "$work/middle.png" "$work/sim.png" null: 2>&1)" = 0 ]
}
waitfor "the picture between the bars to be the simulator's" picturematches
quit
echo "between the bars the picture is the simulator's, pixel for pixel"

# ---------------------------------------------------------------- full screen on wide screens

# fullscreen WxH PICTUREX: the bars at that size, the picture at PICTUREX.
fullscreen() {
    local size=$1 px=$2 w=${1%x*} h=${1#*x}
    local pw=$((w - 2 * px)) barw=$px
    startx "$size"
    startprogram SDL_AUDIODRIVER=dummy PICKWATCH_LIVE=127.0.0.1:0 PICKWATCH_VOLUM=40
    typekeys 3 "${xkeys[@]}"
    local left="${barw}x${h}+0+0"
    waitfor "the left bar at $size to say the pick" leftbarsays "$left" "PICK 3" "1.03" "ON DECK" "TEAM 3" "IN THE" \
        "TEAM 2" "PAUSED"
    echo "$size: the left bar reads: $(readtext window.png "$left")"
    cp "$work/window.png" "$work/bars-$size.png"
    local address
    address=$(sed -n 's|^  \(http://127\.0\.0\.1:[0-9]*/\)$|\1|p' "$work/err.txt" | head -n 1)
    [ -n "$address" ] || fail "no address on the console"
    [ "$(zbarimg --quiet --raw "$work/bars-$size.png" 2>/dev/null)" = "$address" ] ||
        fail "$size: the code beside the picture does not read as $address"
    local port=${address##*:}
    port=${port%/}
    # Under the code: from the first black row after the code's light square.
    local codeend
    codeend=$(convert "$work/bars-$size.png" -crop "${barw}x${h}+$((w - barw))+0" +repage -colorspace gray \
        -scale "1x${h}!" -depth 8 txt:- |
        awk -F'[ ,:()]+' 'NR > 1 { if ($4 > 100) incode = 1; else if (incode && $4 == 0) { print $2; exit } }')
    [ -n "$codeend" ] || fail "$size: no code at the right bar's top"
    local under="${barw}x$((h - codeend))+$((w - barw))+$codeend"
    saysall "bars-$size.png" "$under" "127.0.0.1" "$port" "setting of Pickwatch" ||
        fail "$size: the right bar does not say the address and the warning"
    echo "$size: the code reads as $address; under it the right bar reads: $(readtext "bars-$size.png" "$under")"
    typekeys 1 space
    waitfor "PAUSED to go with Space" leftbarsays "$left" -PAUSED "PICK 3"
    typekeys 1 space
    waitfor "PAUSED to come back with Space" leftbarsays "$left" "PAUSED"
    echo "$size: PAUSED goes and comes with Space"
    quit

    # The same picture with the bars off.
    startprogram SDL_AUDIODRIVER=dummy PICKWATCH_LIVE=127.0.0.1:0 PICKWATCH_SIDEBARS=0
    typekeys 3 "${xkeys[@]}"
    crop "bars-$size.png" "${pw}x${h}+${px}+0" bars-picture.png
    plainmatches() {
        shoot "plain-$size.png" && crop "plain-$size.png" "${pw}x${h}+${px}+0" plain-picture.png &&
            [ "$(compare -metric AE "$work/bars-picture.png" "$work/plain-picture.png" null: 2>&1)" = 0 ]
    }
    waitfor "$size: the picture without the bars to be the one with them" plainmatches
    readtext "plain-$size.png" "$left" | grep -q PICK && fail "$size: PICKWATCH_SIDEBARS=0 still shows the pick"
    quit
    echo "$size: the picture is the same without the bars; PICKWATCH_SIDEBARS=0 shows none"
}

fullscreen 1920x1080 240

# No sound device: NO SOUND in the right bar, and one line on stderr.
startprogram SDL_AUDIODRIVER=none
nosoundshown() { shoot window.png && saysall window.png 240x1080+1680+0 "NO SOUND"; }
waitfor "NO SOUND in the right bar" nosoundshown
nosoundsaid() {
    grep -q "^pickwatch: no sound device (.*): the draft goes on without the tones and the announcer$" "$work/err.txt"
}
waitfor "the line on stderr of the missing sound device" nosoundsaid
[ "$(grep -c "no sound device" "$work/err.txt")" = 1 ] || fail "the missing sound device is said more than once"
typekeys 1 x
quit
echo "no sound device: NO SOUND in the right bar, and on stderr: $(grep "no sound device" "$work/err.txt")"
fullscreen 2560x1080 560

# The desk on this machine: the players it records come into the list of
# the last picks, its change of the time shows a moment, and its PIN never
# shows on the room's screen.
need curl
pin=314159
startprogram SDL_AUDIODRIVER=dummy PICKWATCH_LIVE=127.0.0.1:0 PICKWATCH_DESK=local PICKWATCH_DESK_PIN=$pin
port=$(sed -n 's|^  http://127\.0\.0\.1:\([0-9]*\)/$|\1|p' "$work/err.txt" | head -n 1)
[ -n "$port" ] || fail "no live view's address on the console: $(cat "$work/err.txt")"
desk() {
    curl -s -b "$work/jar" -c "$work/jar" -H "Origin: http://127.0.0.1:$port" "$@" >"$work/desk.json" ||
        fail "the desk did not answer"
}
desk -d pin=$pin "http://127.0.0.1:$port/desk/session"
grep -q '"paired":true' "$work/desk.json" || fail "the desk did not pair: $(cat "$work/desk.json")"
typekeys 1 x
desk -d do=pick --data-urlencode "player=Jalen Hurts" "http://127.0.0.1:$port/desk/command"
grep -q '"took":true' "$work/desk.json" || fail "the desk's pick was not taken: $(cat "$work/desk.json")"
desk -d do=time -d seconds=30 "http://127.0.0.1:$port/desk/command"
# The change of the time shows for five seconds from the frame that drew
# it: the pictures are taken then and read after, however slow the reading.
changedrawn() { awk '/ key 240$/ { seen = 1 } seen && / bars$/ { drawn = 1 } END { exit !drawn }' "$work/trace.log"; }
waitfor "the bars drawn with the desk's change of the time" changedrawn
for shot in 1 2 3; do shoot "change-$shot.png" || fail "no picture"; sleep 0.2; done
waitfor "the last pick's player" leftbarsays 560x1080+0+0 "LAST PICKS" "1.01" "Jalen Hurts"
changeshown() {
    for shot in 1 2 3; do saysall "change-$shot.png" 560x1080+0+0 "TIME +0:30" && return 0; done
    return 1
}
changeshown || fail "the desk's change of the time is not in the left bar ($lastnote)"
shoot desk.png || fail "no picture"
! readtext desk.png 560x1080+2000+0 | grep -q "$pin" || fail "the room's screen shows the desk's PIN"
echo "the desk: the left bar reads: $(readtext desk.png 560x1080+0+0); no PIN on the screen"
quit

# ---------------------------------------------------------------- a 5:4 screen

# The picture with the bars off is the one to wait for with them on.
startx 1280x1024
startprogram SDL_AUDIODRIVER=dummy PICKWATCH_LIVE=127.0.0.1:0 PICKWATCH_SIDEBARS=0
typekeys 3 "${xkeys[@]}"
# The program has presented the frame after pick 3 came on the clock.
pickpresented() {
    awk '/ draft onclock pick 2 / { seen = 1 } seen && / present$/ { shown = 1 } END { exit !shown }' "$work/trace.log"
}
waitfor "the picture of pick 3 at 1280x1024" pickpresented
shoot square-0.png || fail "no picture"
quit
startprogram SDL_AUDIODRIVER=dummy PICKWATCH_LIVE=127.0.0.1:0
typekeys 3 "${xkeys[@]}"
squarematches() {
    shoot square-1.png && [ "$(compare -metric AE "$work/square-1.png" "$work/square-0.png" null: 2>&1)" = 0 ]
}
waitfor "a 5:4 screen to show nothing new" squarematches
quit
echo "1280x1024: the screen is the same with the bars on and off"
stopxserver
rm -rf "$work"
