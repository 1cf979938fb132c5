#!/bin/bash
# The speaker through a real sound server on a busy machine: a private
# PulseAudio server with a null sink, whose monitor parec records, while as
# many spinning processes as the machine has cores keep it busy. One pick of
# 21 seconds runs out; the recording must hold the chime, 40 beeps and the
# time-out tone with their pitches and lengths, and no gap inside a tone.
#   pulse-test.sh PICKWATCH SDL-FIXTURE SDL-TONECHECK WORKDIR
set -u
pickwatch=$1 fixture=$2 tonecheck=$3 work=$4
. "$(dirname "$0")/lib.sh"
. "$(dirname "$0")/pulse.sh"
need xdotool pulseaudio pactl parec
rm -rf "$work" && mkdir -p "$work/league" || fail "cannot make $work"
"$fixture" "$work/league" 21 1 1 || fail "no fixture"
timeout_seconds=$((timeout_seconds + 40))  # the pick itself takes 25 seconds

recorder=""
cleanup() {
    stopload
    [ -n "$recorder" ] && kill "$recorder" 2>/dev/null
    stoppulse
}
trap cleanup EXIT
startpulse || fail "no PulseAudio server"
startrecording
startload "$(nproc)" 90

startprogram SDL_AUDIODRIVER=pulseaudio PICKWATCH_VOLUME=100 PICKWATCH_WINDOWED=1 PICKWATCH_SCALE=1
waitfor "the audio device to open" audioopened
typekeys 2 x space
waitfor "the time-out tone to end" hastrace nosound 42
sleep 0.5  # the tone's end through the server to the recording
xdotool key x
expectexit 0
stopload
kill "$recorder"
wait "$recorder" 2>/dev/null
recorder=""
"$tonecheck" "$work/sound.raw" 48000 "$work/trace.log" || fail "the recorded sound is wrong"
