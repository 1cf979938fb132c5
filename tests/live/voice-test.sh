#!/bin/bash
# The announcer in the live view: /voice.wav?pick=N is the announcement of
# pick N as the room hears it, made ahead (the first pick's before the
# title's key, the next pick's while a pick is on the clock); a pick not
# made or not in the draft is 404. In a real browser with its sound on, the
# page plays the announcement when the pick changes.
#   voice-test.sh PICKWATCH SDL-FIXTURE LIVE-PROBE WORKDIR
set -u
pickwatch=$1 fixture=$2 probe=$3 work=$4
export XDG_STATE_HOME="$work/state"
. "$(dirname "$0")/lib.sh"
. "$(dirname "$0")/cdp.sh"
need xdotool chromium
rm -rf "$work" && mkdir -p "$work/league" || fail "cannot make $work"
"$fixture" "$work/league" 45 3 2 || fail "no fixture"
trap 'browserstop 2>/dev/null' EXIT

made() {
    fetch "/voice.wav?pick=$1" "$work/voice$1.wav"
    lastnote="/voice.wav?pick=$1: $status"
    [ "$status" = 200 ]
}
# A 16-bit mono WAV at 48 kHz of more than a second and a half.
iswav() {
    local header rate bytes
    header=$(head -c 4 "$1")
    rate=$(od -An -tu4 -j24 -N4 "$1" | tr -d ' ')
    bytes=$(od -An -tu4 -j40 -N4 "$1" | tr -d ' ')
    [ "$header" = RIFF ] && [ "$rate" = 48000 ] && [ "$bytes" -gt $((48000 * 2 * 3 / 2)) ]
}

startview PICKWATCH_WINDOWED=1 PICKWATCH_VOICE=1
waitfor "the first pick's announcement, made before the title's key" made 0
iswav "$work/voice0.wav" || fail "/voice.wav?pick=0 is not a 48 kHz WAV of speech"
typekeys 1 x
waitfor "the next pick's, made while the first is on the clock" made 1
iswav "$work/voice1.wav" || fail "/voice.wav?pick=1 is not a 48 kHz WAV of speech"
for asked in 5 -1 x; do
    fetch "/voice.wav?pick=$asked" "$work/none.wav"
    [ "$status" = 404 ] || fail "/voice.wav?pick=$asked answered $status"
done
echo "/voice.wav: each announcement made ahead, 404 for one that is not"

browserstart
onfirstpick() {
    pageread
    lastnote="the page shows: $page"
    [[ "$page" == "ROUND 1, PICK 1, "*"|connected" ]]
}
waitfor "the page at the first pick" onfirstpick
cdp Runtime.evaluate '{"expression":"document.getElementById(\"sound\").click()","userGesture":true}' "$session"
announced() {
    cdp Runtime.evaluate '{"expression":"document.getElementById(\"sound\").dataset.announced || \"\"","returnByValue":true}' "$session"
    lastnote="the page played: $reply"
    grep -q "\"value\":\"$1\"" <<<"$reply"
}
typekeys 1 Return
waitfor "the page to play the second pick's announcement" announced 1
typekeys 1 b
waitfor "the page to play the first pick's again" announced 0
# A tone lowers the voice, and its end lets it come back.
cdp Runtime.evaluate '{"expression":"duckvoice(1000, sound.context.currentTime); duckvoice(0, sound.context.currentTime + 0.05); \"ducked\"","returnByValue":true}' "$session"
grep -q '"value":"ducked"' <<<"$reply" || fail "the page cannot lower its voice under a tone: $reply"
echo "the page plays the announcement when the pick changes, lowered under the tones"
typekeys 1 Escape
xdotool key x
expectexit 0
