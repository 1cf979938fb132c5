#!/bin/bash
# Where to look: with the view on, the window wider than the 4:3 picture
# shows a QR code of the view's address in the bar beside it; zbarimg reads
# the code off the window's own pixels as the address printed on the
# console, which serves the page; the console's code in text blocks reads
# the same. A 4:3 window has no room and
# shows no code, and PICKWATCH_LIVE_CODE=0 turns it off.
#   code-test.sh PICKWATCH SDL-FIXTURE LIVE-PROBE WORKDIR
set -u
pickwatch=$1 fixture=$2 probe=$3 work=$4
export XDG_STATE_HOME="$work/state"
. "$(dirname "$0")/lib.sh"
need xdotool xwd convert zbarimg python3
rm -rf "$work" && mkdir -p "$work/league" || fail "cannot make $work"
"$fixture" "$work/league" 45 3 3 || fail "no fixture"

windowpicture() {
    xwd -id "$wid" -silent >"$work/window.xwd" 2>/dev/null && convert "$work/window.xwd" "$work/$1" 2>/dev/null
}

# The codes zbarimg finds in the window now, one a line.
windowcodes() {
    windowpicture window.png || return 1
    zbarimg --quiet --raw "$work/window.png" 2>/dev/null
}

sized() {
    local size
    size=$(xdotool getwindowgeometry "$wid" | sed -n 's/.*Geometry: //p')
    lastnote="the window is $size"
    [ "$size" = "$1" ]
}

# resize W H: the window takes the size and has drawn itself again.
resize() {
    local before
    before=$(tracecount present)
    xdotool windowsize "$wid" "$1" "$2" || fail "cannot resize the window"
    waitfor "the window at $1x$2" sized "$1x$2"
    waitfor "a frame at the new size" hastrace present $((before + 1))
}

readsaddress() {
    codes=$(windowcodes)
    lastnote="zbarimg read: ${codes:-nothing}"
    [ "$codes" = "$address" ]
}

startview PICKWATCH_WINDOWED=1
address=$(sed -n 's|^  \(http://127\.0\.0\.1:[0-9]*/\)$|\1|p' "$work/err.txt" | head -n 1)
[ -n "$address" ] || fail "no address on the console: $(cat "$work/err.txt")"

# The console: the address, then its code in half blocks (light modules
# drawn), which read back as a picture give the address.
sed -n '/^  or scan the code for /,$p' "$work/err.txt" | tail -n +2 | sed 's/^  //' >"$work/console.txt"
[ -s "$work/console.txt" ] || fail "no code on the console: $(cat "$work/err.txt")"
python3 - "$work/console.txt" "$work/console.pbm" <<'PY' || fail "cannot read the console's code"
import sys
lines = open(sys.argv[1], encoding="utf-8").read().splitlines()
rows = []
for line in lines:
    top = [c in "\u2588\u2580" for c in line]
    bottom = [c in "\u2588\u2584" for c in line]
    rows += [top, bottom]
width = max(len(r) for r in rows)
scale = 4
with open(sys.argv[2], "w") as out:
    out.write("P1\n%d %d\n" % (width * scale, len(rows) * scale))
    for r in rows:
        line = " ".join("0" if (i < len(r) and r[i]) else "1" for i in range(width) for _ in range(scale))
        for _ in range(scale): out.write(line + "\n")
PY
[ "$(zbarimg --quiet --raw "$work/console.pbm" 2>/dev/null)" = "$address" ] ||
    fail "the console's code does not read as $address"
echo "the console prints the address and its code, which reads as $address"

# A wide window: the code in the bar, read off the window's pixels.
resize 1200 500
waitfor "the code beside the picture to read as the address" readsaddress
lastnote=
echo "a 1200x500 window shows the code beside the picture, and it reads as $address"
port=${address##*:}
port=${port%/}
fetch / "$work/page.html"
[ "$status" = 200 ] && grep -q '<canvas id="board"' "$work/page.html" || fail "the address does not serve the page"
echo "the address read off the screen serves the page"

# A 4:3 window: no room beside the picture, no code.
resize 800 600
windowcodes >"$work/codes.txt"
[ ! -s "$work/codes.txt" ] || fail "a 4:3 window shows a code: $(cat "$work/codes.txt")"
echo "a 4:3 window shows no code"
typekeys 2 x Escape
xdotool key x
expectexit 0

# Turned off: a wide window shows no code.
startview PICKWATCH_WINDOWED=1 PICKWATCH_LIVE_CODE=0
resize 1200 500
windowcodes >"$work/codes.txt"
[ ! -s "$work/codes.txt" ] || fail "PICKWATCH_LIVE_CODE=0 still shows a code: $(cat "$work/codes.txt")"
echo "PICKWATCH_LIVE_CODE=0: no code"
typekeys 2 x Escape
xdotool key x
expectexit 0
