#!/bin/bash
# The announcer through a real sound server: a private PulseAudio server
# with a null sink, whose monitor parec records. The title's key brings the
# first pick's announcement, Enter cuts it and the second pick's starts;
# Alt+V turns the announcer off (the voice cut at once) and on again; B and
# Enter are announced once more and heard to their end. Then the pick of 21
# seconds runs out: the recording holds the announcements, and after them
# the chime, 40 beeps and the time-out tone with their pitches and lengths.
#   voice-test.sh PICKWATCH SDL-FIXTURE SDL-TONECHECK WORKDIR
set -u
pickwatch=$1 fixture=$2 tonecheck=$3 work=$4
. "$(dirname "$0")/lib.sh"
. "$(dirname "$0")/pulse.sh"
need xdotool pulseaudio pactl parec
rm -rf "$work" && mkdir -p "$work/league" || fail "cannot make $work"
"$fixture" "$work/league" 21 2 1 || fail "no fixture"
timeout_seconds=$((timeout_seconds + 40))

recorder=""
cleanup() {
    [ -n "$recorder" ] && kill "$recorder" 2>/dev/null
    stoppulse
}
trap cleanup EXIT
startpulse || fail "no PulseAudio server"
startrecording

voices() { grep -cE " voice (start|end)" "$work/trace.log"; }
hasvoice() { [ "$(grep -c " voice $1" "$work/trace.log")" -ge "$2" ]; }

startprogram SDL_AUDIODRIVER=pulseaudio PICKWATCH_VOLUME=100 PICKWATCH_WINDOWED=1 PICKWATCH_SCALE=1 PICKWATCH_VOICE=1
waitfor "the audio device to open" audioopened
typekeys 1 x
waitfor "the first pick's announcement" hasvoice "start 1" 1
typekeys 1 Return
waitfor "the second pick's announcement" hasvoice "start 2" 1
xdotool key alt+v
waitfor "the announcer off" hastrace voice 1
hasvoice "off" 1 || fail "Alt+V did not turn the announcer off"
xdotool key alt+v
waitfor "the announcer on" hasvoice "on" 1
typekeys 1 b
waitfor "the first pick announced again" hasvoice "start 1" 2
waitfor "its end" hasvoice "end" 3
typekeys 1 Return
waitfor "the second pick announced again" hasvoice "start 2" 2
waitfor "its end" hasvoice "end" 4
# In order: each start's end (a cut, Alt+V, or its own end) before the next start.
sequence=$(awk '($2 == "voice" && $3 != "made") || ($2 == "key" && $3 == 13) { print $2 " " $3 " " $4 }' "$work/trace.log" |
    tr '\n' '|')
[ "$sequence" = "voice start 1|key 13 |voice end |voice start 2|voice off |voice end |voice on |voice start 1|voice end |key 13 |voice start 2|voice end |" ] ||
    [ "$sequence" = "voice start 1|key 13 |voice end |voice start 2|voice end |voice off |voice on |voice start 1|voice end |key 13 |voice start 2|voice end |" ] ||
    fail "the announcements came as: $sequence"
typekeys 1 space
waitfor "the time-out tone to end" hastrace nosound 42
sleep 0.5  # the tone's end through the server to the recording
xdotool key x
expectexit 0
kill "$recorder"
wait "$recorder" 2>/dev/null
recorder=""
"$tonecheck" "$work/sound.raw" 48000 "$work/trace.log" || fail "the recorded sound is wrong"
echo "the announcements were heard, cut by Enter and Alt+V, and the tones after them are exact"
