#!/bin/bash
# The operator's desk in a real browser: headless Chromium opens /desk on
# the running program with the desk on, pairs with the PIN, presses each
# button, and the room's state (/state.json, what the room's screen shows)
# follows each press; the desk's own page says at once whether the clock
# runs. The PIN is on the console only, never on the viewers' page. Then a
# kill -9 and a restart with the resume: the paired desk goes on without
# the PIN. On the resumed draft the pick book from the desk's search box:
# a pick, a second take refused then insisted, free text, a correction, the
# book read back from /state.json; then go to a pick, confirmed.
#   desk-browser-test.sh PICKWATCH SHARE-DIR LIVE-PROBE WORKDIR
set -u
pickwatch=$1 share=$2 probe=$3 work=$4
export XDG_STATE_HOME="$work/state"  # the journal and the desk's sessions stay in the test's own folder
. "$(dirname "$0")/lib.sh"
. "$(dirname "$0")/cdp.sh"
need xdotool chromium
rm -rf "$work" && mkdir -p "$work/league" || fail "cannot make $work"
cp "$share"/NAMES.PKW "$share"/ROUNDS.PKW "$share"/LIGHTS.PIC "$share"/LEDNUMS.PIC "$work/league/" ||
    fail "no sample league in $share"
printf '# name\tposition\tpro team\nJos\xc3\xa9 N\xc3\xba\xc3\xb1ez\tRB\tMIA\nJalen Hurts\tQB\tPHI\nHurtado Ruiz\tTE\tLV\n' \
    >"$work/league/PLAYERS.TXT"
trap 'browserstop 2>/dev/null; rm -rf "$work"' EXIT
pin=314159

# desk EXPRESSION: the desk page's answer to a script, in $seen.
desk() {
    cdp Runtime.evaluate "{\"expression\":\"$1\",\"returnByValue\":true}" "$session"
    seen=$(sed -n 's/.*"value":"\{0,1\}\([^"]*\)"\{0,1\}}.*/\1/p' <<<"$reply")
}
deskshows() {
    desk "[document.getElementById('state').textContent, document.getElementById('clock').textContent, document.getElementById('desk').hidden ? 'unpaired' : 'paired'].join('|')"
    lastnote="the desk shows: $seen"
    [ "$seen" = "$1" ]
}
messageis() {
    desk "document.getElementById('message').textContent"
    lastnote="the desk says: $seen"
    [ "$seen" = "$1" ]
}
# deskis STATE: the desk paired, saying STATE (RUNNING or STOPPED), whatever the clock.
deskis() {
    deskshows x
    [[ $seen == "$1|"*"|paired" ]]
}
press() { desk "document.getElementById('$1').click(), 'pressed'"; }
presstime() { desk "[...document.querySelectorAll('button[data-seconds]')].find(b => b.dataset.seconds === '$1').click(), 'pressed'"; }
opendesk() {
    cdp Page.navigate "{\"url\":\"http://127.0.0.1:$port/desk\"}" "$session"
}

startview PICKWATCH_WINDOWED=1 PICKWATCH_DESK=1 PICKWATCH_DESK_PIN=$pin
grep -q "pair with the PIN $pin" "$work/err.txt" || fail "the console does not give the PIN: $(cat "$work/err.txt")"
typekeys 1 x
expectstate "the first pick" '"pick":1,' '"phase":"onclock"'
fetch / "$work/view.html"
! grep -q "$pin" "$work/view.html" || fail "the viewers' page holds the PIN"

browserstart
opendesk
waitfor "the pairing form" deskshows "STOPPED|1:30|unpaired"
desk "document.getElementById('pin').value = '000000', document.getElementById('pair').requestSubmit(), 'sent'"
waitfor "a wrong PIN said" messageis "wrong PIN"
desk "document.getElementById('pin').value = '$pin', document.getElementById('pair').requestSubmit(), 'sent'"
waitfor "the desk paired" deskshows "STOPPED|1:30|paired"
echo "the desk paired with the PIN after a wrong one"

# Each button, and the room's state after it.
press startstop
expectstate "start" '"running":true'
waitfor "the desk to say running" deskis RUNNING
press startstop
expectstate "stop" '"running":false'
waitfor "the desk to say stopped" deskis STOPPED
# The second may turn between start and stop: the changes count from
# where the stopped clock stands.
left=$(sed -n 's/.*"remaining":\([0-9]*\).*/\1/p' "$work/state.json")
clockat() { printf '"clock":"%d:%02d"' $(($1 / 60)) $(($1 % 60)); }
presstime 60
expectstate "a minute more" "$(clockat $((left + 60)))"
presstime -30
expectstate "thirty seconds less" "$(clockat $((left + 30)))"
press restart
expectstate "the pick restarted" '"clock":"1:30"' '"pick":1,'
press next
expectstate "the pick in" '"pick":2,'
press back
expectstate "back a pick" '"pick":1,'
waitfor "the desk at the first pick" deskshows "STOPPED|1:30|paired"
echo "start, stop, time, restart, next and back reach the room"

# kill -9 and a restart: the draft is offered, Y resumes it, and the desk
# paired before goes on without the PIN.
press startstop
expectstate "running before the kill" '"running":true'
kill -9 "$pid"
wait "$pid" 2>/dev/null
startkept PICKWATCH_LIVE=127.0.0.1:0 SDL_AUDIODRIVER=dummy PICKWATCH_WINDOWED=1 PICKWATCH_DESK=1 PICKWATCH_DESK_PIN=$pin
waitfor "the view's address on stderr after the restart" viewport
typekeys 1 x
expectstate "the offer" '"phase":"offer"'
typekeys 1 y
expectstate "resumed" '"phase":"onclock"' '"pick":1,'
opendesk
waitfor "the desk paired after the restart" deskis STOPPED
press startstop
expectstate "started from the desk after the resume" '"running":true'
echo "after kill -9 and the resume the desk goes on, paired"

# (The page's words come back from Chromium JSON-escaped.)
# The pick book from the desk: a few letters find the player (accents and
# case ignored), the pick is said recorded once the desk answers, a second
# take is refused and marked until the operator insists, free text is taken.
search() { desk "document.getElementById('search').value = '$1', document.getElementById('search').dispatchEvent(new Event('input')), 'typed'"; }
firstfound() {
    desk "(document.querySelector('#found button') || {}).textContent || 'none'"
    lastnote="the desk found: $seen"
    [[ $seen == "$1"* ]]
}
insistshown() { desk "document.getElementById('insist').hidden ? 'hidden' : 'shown'"; [ "$seen" = shown ]; }
waitfor "the search box" desk "document.getElementById('find').hidden ? 'x' : 'shown'"
search NUN
waitfor "NUN to find the player" firstfound 'Jos\u00e9 N\u00fa\u00f1ez RB, MIA'
desk "document.querySelector('#found button').click(), 'chosen'"
press next
expectstate "the first player recorded" '"pick":2,' '"player":"Jos'
waitfor "the desk to say it recorded" messageis 'The pick is in: Jos\u00e9 N\u00fa\u00f1ez at pick #1 (recorded)'
search 'jos nu'
waitfor "the player marked taken" firstfound 'Jos\u00e9 N\u00fa\u00f1ez RB, MIA taken, pick 1'
desk "document.querySelector('#found button').click(), 'chosen'"
press next
waitfor "a second take refused" messageis 'Jos\u00e9 N\u00fa\u00f1ez is taken already, by pick 1'
waitfor "take anyway offered" insistshown
expectstate "no pick made by the refusal" '"pick":2,'
press insist
expectstate "the insisted take" '"pick":3,'
waitfor "the insisted take said recorded" messageis 'The pick is in: Jos\u00e9 N\u00fa\u00f1ez at pick #2 (recorded)'
search 'Some Rookie'
press next
expectstate "a free-text player" '"pick":4,' '"player":"Some Rookie"'
# A correction through the API, from the paired page (its cookie): pick 2's
# second take becomes another player, the picks after it left alone.
desk "post('/desk/command', { do: 'fix', seconds: '2', player: 'Hurtado Ruiz' }), 'sent'"
expectstate "pick 2 corrected" '{"pick":1,"player":"Hurtado Ruiz","position":"TE","team":"LV"}' \
    '{"pick":2,"player":"Some Rookie"' '"pick":4,'
search hurta
waitfor "the corrected player marked taken" firstfound 'Hurtado Ruiz TE, LV taken, pick 2'
# A correction from the page: the player typed as free text for pick 1.
search 'Lamar Page'
desk "document.getElementById('fixpick').value = '1', document.getElementById('fix').requestSubmit(), 'sent'"
expectstate "pick 1 corrected from the page" '{"pick":0,"player":"Lamar Page",' '"pick":4,'
waitfor "the desk to say it corrected" messageis "Pick #1 is now Lamar Page (recorded)"
# Undo from the page: pick 1's first player back; a second undo finds no
# correction left to take back.
desk "document.getElementById('fixpick').value = '1', document.getElementById('undo').click(), 'sent'"
expectstate "pick 1's correction taken back" '{"pick":0,"player":"Jos' '"pick":4,'
waitfor "the desk to say it took it back" messageis "Pick #1: the last correction taken back (recorded)"
desk "document.getElementById('undo').click(), 'sent'"
waitfor "a second undo refused" messageis "pick 1 has no correction to take back"
echo "the desk's search, a pick, a refused second take then insisted, free text"

# Go to a pick, confirmed: the clock there, stopped at full time; a pick
# outside the draft refused with its reason.
desk "window.confirm = () => true, 'ok'"
desk "document.getElementById('gotopick').value = '2', document.getElementById('goto').requestSubmit(), 'sent'"
expectstate "gone to pick 2" '"pick":2,' '"running":false' '"clock":"1:30"'
waitfor "the desk to say where" messageis "The clock is at pick #2"
picks=$(grep -o '"picks":[0-9]*' "$work/state.json" | head -1 | cut -d: -f2)
desk "document.getElementById('gotopick').value = '999', document.getElementById('goto').requestSubmit(), 'sent'"
waitfor "a pick outside the draft refused" messageis "pick 999 is not in the draft: its picks are from 1 to $picks"
echo "go to a pick from the desk, confirmed; one outside the draft refused"

# The end asks to confirm (answered yes here), then GOODBYE.
desk "window.confirm = () => true, 'ok'"
press end
expectstate "the end" '"phase":"over"'
xdotool key x
expectexit 0
echo "the end from the desk, confirmed, ends the draft"
