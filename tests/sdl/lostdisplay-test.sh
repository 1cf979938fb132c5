#!/bin/bash
# The display server going away while the time-out tone sounds: the tone is
# faded out and the audio closed, one line on stderr says what happened, the
# console's line is ended, and the exit code is 69. The test runs a display
# server of its own, so that it can end it.
#   lostdisplay-test.sh PICKWATCH SDL-FIXTURE SDL-ENDCHECK WORKDIR
set -u
pickwatch=$1 fixture=$2 endcheck=$3 work=$4
. "$(dirname "$0")/lib.sh"
. "$(dirname "$0")/xserver.sh"
need Xvfb xdotool
rm -rf "$work" && mkdir -p "$work/league" || fail "cannot make $work"
"$fixture" "$work/league" 2 1 1 || fail "no fixture"

startxserver "$work/x" || fail "no display server"
trap stopxserver EXIT

startprogram SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$work/sound.raw" PICKWATCH_VOLUME=100 \
    PICKWATCH_WINDOWED=1 PICKWATCH_SCALE=1
waitfor "the audio device" audioopened
rate=$(audiorate)
typekeys 2 x space
waitfor "the time-out tone" intone 300 0.3
kill "$xserverpid"
expectexit 69
[ "$(wc -l <"$work/err.txt")" -eq 1 ] && grep -q "^pickwatch: the display went away" "$work/err.txt" ||
    fail "stderr is not the one line that says what happened: $(cat "$work/err.txt")"
[ "$(tail -n 1 "$work/trace.log" | cut -d' ' -f2-)" = "exit 69" ] || fail "the trace does not end with exit 69"
grep -q " audio closed" "$work/trace.log" || fail "the audio was not closed"
endsline || fail "the console's last line was left without its line end"
"$endcheck" "$work/sound.raw" "$rate" 300 || fail "the tone was not faded out"
echo "the display went away: exit code 69, one line on stderr: $(cat "$work/err.txt")"
