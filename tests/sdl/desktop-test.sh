#!/bin/bash
# The program under a real window manager (openbox) on a virtual display:
# full screen covers the screen; Alt+Enter gives a window that, frame and
# all, fits the desktop's work area, and full screen again; the screen saver
# stays off while the program runs (with a saver timeout of 3 seconds that
# is seen to start without it); Alt+M, Alt+Up and Alt+Down change the sound
# and never reach the program; the window manager's close button ends it.
#   desktop-test.sh PICKWATCH SDL-FIXTURE SDL-SAVER WORKDIR
set -u
pickwatch=$1 fixture=$2 saver=$3 work=$4
. "$(dirname "$0")/lib.sh"
need openbox xdotool xprop wmctrl
rm -rf "$work" && mkdir -p "$work/league" || fail "cannot make $work"
"$fixture" "$work/league" 45 3 2 || fail "no fixture"

openbox --sm-disable >"$work/openbox.txt" 2>&1 &
wm=$!
trap 'kill "$wm" 2>/dev/null' EXIT
wmrunning() { xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id"; }
waitfor "the window manager" wmrunning

# ---------------------------------------------------------------- the screen saver, without the program

"$saver" set 3 || fail "cannot set the screen saver"
saveron() { [ "$("$saver" state)" = on ]; }
waitfor "the screen saver to start without the program" saveron
xdotool mousemove 5 5 mousemove 10 10  # ends it again
saveroff() { [ "$("$saver" state)" = off ]; }
waitfor "the screen saver to end" saveroff

# ---------------------------------------------------------------- full screen and a window

# X Y WIDTH HEIGHT of the window's inside, on the screen.
geometry() {
    eval "$(xdotool getwindowgeometry --shell "$wid")"
    echo "$X $Y $WIDTH $HEIGHT"
}
covers() { [ "$(geometry)" = "0 0 1280 1024" ]; }
# The window with its frame lies inside the work area.
fits() {
    local x y w h l r t b wx wy ww wh
    read -r x y w h < <(geometry)
    read -r l r t b < <(xprop -id "$wid" _NET_FRAME_EXTENTS | sed 's/.*= //; s/,//g')
    read -r wx wy ww wh < <(xprop -root _NET_WORKAREA | sed 's/.*= //; s/,//g')
    lastnote="window $x $y ${w}x$h, frame $l $r $t $b, work area $wx $wy ${ww}x$wh"
    [ -n "$b" ] && [ "$w" -ge 640 ] && [ "$h" -ge 480 ] && [ $((x - l)) -ge "$wx" ] && [ $((y - t)) -ge "$wy" ] &&
        [ $((x + w + r)) -le $((wx + ww)) ] && [ $((y + h + b)) -le $((wy + wh)) ]
}

startprogram SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$work/sound.raw"
waitfor "the window to cover the screen" covers
echo "full screen: the window covers the screen"
typekeys 1 x
xdotool key alt+Return
waitfor "a window that fits the work area" fits
echo "after Alt+Enter: $lastnote"
lastnote=
xdotool key alt+Return
waitfor "full screen again" covers
echo "after Alt+Enter again: full screen"

sleep 4.5  # past the saver's timeout
[ "$("$saver" state)" = off ] || fail "the screen saver started while the program ran ($("$saver" state))"
echo "the screen saver stayed off"

# ---------------------------------------------------------------- the sound keys

keys=$(tracecount key)
xdotool key --delay 30 alt+m alt+m alt+Up alt+Down alt+Down
soundkeys() { hastrace "volume 40" 1; }
waitfor "the sound keys" soundkeys
hastrace "mute" 1 && hastrace "unmute" 1 && hastrace "volume 60" 1 || fail "the sound keys did not all act"
typekeys 1 space  # a key after them: the first the program reads since
[ "$(tracecount key)" -eq $((keys + 1)) ] || fail "a sound key reached the program"
echo "Alt+M, Alt+Up and Alt+Down changed the sound and never reached the program"

# ---------------------------------------------------------------- the close button

wmctrl -c Pickwatch || fail "the window manager could not close the window"
expectexit 130
endsline || fail "the console's last line was left without its line end"
echo "the window manager's close button: exit code 130"
