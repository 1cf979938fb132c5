#!/bin/bash
# The speaker through SDL's disk audio driver: one pick of 21 seconds runs
# out, and the samples written must hold the chime at 20 seconds left, four
# beeps in each of the last ten seconds and the two-second time-out tone,
# each of its right pitch and length.
#   audio-test.sh PICKWATCH SDL-FIXTURE SDL-TONECHECK WORKDIR
set -u
pickwatch=$1 fixture=$2 tonecheck=$3 work=$4
. "$(dirname "$0")/lib.sh"
need xdotool
rm -rf "$work" && mkdir -p "$work/league" || fail "cannot make $work"
"$fixture" "$work/league" 21 1 1 || fail "no fixture"
timeout_seconds=$((timeout_seconds + 40))  # the pick itself takes 25 seconds

startprogram SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$work/sound.raw" PICKWATCH_VOLUME=100 \
    PICKWATCH_WINDOWED=1 PICKWATCH_SCALE=1
waitfor "the disk audio device to open" audioopened
rate=$(audiorate)
typekeys 2 x space

# The chime's, the 40 beeps' and the time-out's nosound; then the stream must
# have reached a little past the time-out's end before the program ends.
waitfor "the time-out tone to end" hastrace nosound 42
written() {
    streamhas "$(awk '$2 == "nosound" { t = $1 } END { print t }' "$work/trace.log")" 0.3
}
waitfor "the sound to be written" written
xdotool key x  # ends the farewell board
expectexit 0
"$tonecheck" "$work/sound.raw" "$rate" "$work/trace.log" || fail "the speaker's sound is wrong"
