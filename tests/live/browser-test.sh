#!/bin/bash
# A real browser on the live view: headless Chromium opens the page from the
# running program with our pictures and the sample league; its screenshot
# shows the board as /screen.png has it, at the 4:3 shape, the page names the
# pick and the team on deck, and it follows three more picks as they are
# made, listing each with its time on the clock as /state.json gives it.
#   browser-test.sh PICKWATCH SHARE-DIR LIVE-PROBE WORKDIR
set -u
pickwatch=$1 share=$2 probe=$3 work=$4
export XDG_STATE_HOME="$work/state"  # the program's journal stays in the test's own folder
. "$(dirname "$0")/lib.sh"
. "$(dirname "$0")/cdp.sh"
need xdotool chromium convert compare base64
rm -rf "$work" && mkdir -p "$work/league" || fail "cannot make $work"
cp "$share"/NAMES.PKW "$share"/ROUNDS.PKW "$share"/LIGHTS.PIC "$share"/LEDNUMS.PIC "$work/league/" ||
    fail "no sample league in $share"
trap 'browserstop 2>/dev/null' EXIT

teamfield() { sed -n "s|.*\"$1\":{\"team\":[0-9]*,\"name\":\"\([^\"]*\)\".*|\1|p" "$work/state.json"; }
# The seconds on the clock of the newest of /state.json's last picks.
newestclock() { sed -n 's|.*"lastpicks":\[{[^{]*{[^}]*},"clockseconds":\([0-9]*\),.*|\1|p' "$work/state.json"; }

# The page's last picks, a line each: round.pick, the team, its time, a mark.
picklines() {
    cdp Runtime.evaluate "{\"expression\":\"[...document.querySelectorAll('#lastpicks li')].map(l => l.textContent).join('|')\",\"returnByValue\":true}" "$session"
    page=$(sed -n 's/.*"value":"\([^"]*\)".*/\1/p' <<<"$reply")
    lastnote="the page lists: $page"
    [ "$page" = "$1" ]
}

startview PICKWATCH_WINDOWED=1
typekeys 1 x
expectstate "the first pick" '"pick":1,' '"phase":"onclock"'
first=("$(teamfield onclock)" "$(teamfield ondeck)" "$(teamfield inhole)")
browserstart
waitfor "the page at the first pick" pageshows \
    "ROUND 1, PICK 1, #1 of 180|Clock stopped, 1:30|On deck: ${first[1]}|In the hole: ${first[2]}||connected"
echo "the page names the pick, the clock and the teams on deck and in the hole"

# The board: 800 pixels wide, so 600 tall; each pixel sharp, as a
# nearest-neighbour enlargement of /screen.png has it (a row or column at a
# pixel's edge may fall the other way).
pagescreenshot "$work/page.png"
fetch /screen.png "$work/screen.png"
[ "$status" = 200 ] || fail "/screen.png: $status"
convert "$work/page.png" -crop 800x600+0+0 +repage "$work/board.png" || fail "cannot crop the screenshot"
convert "$work/screen.png" -sample '800x600!' "$work/expected.png" || fail "cannot enlarge /screen.png"
differing=$(compare -metric AE -fuzz 10% "$work/board.png" "$work/expected.png" null: 2>&1)
[ "${differing%% *}" -lt 12000 ] 2>/dev/null ||
    fail "the page's board differs from /screen.png in $differing of 480000 pixels"
[ "$(identify -format "%w" "$work/page.png")" = 800 ] || fail "the screenshot is not 800 pixels wide"
echo "the screenshot shows the board at 4:3, sharp ($differing pixels at edges differ)"

# Two picks while the page is open.
typekeys 2 Return Return
expectstate "two picks on" '"pick":3,'
waitfor "the page two picks on" pageshows \
    "ROUND 1, PICK 3, #3 of 180|Clock stopped, 1:30|On deck: $(teamfield ondeck)|In the hole: $(teamfield inhole)|2,1|connected"
pagescreenshot "$work/following.png"
echo "the page followed two picks as they were made"
waitfor "the page to list the two picks" picklines "1.2 ${first[1]} 0:00|1.1 ${first[0]} 0:00"
third=$(teamfield onclock)

# The third pick on a running clock: its time as /state.json has it.
typekeys 1 space
expectstate "the clock running" '"running":true' '"remaining":88,'
typekeys 1 Return
expectstate "the third pick made" '"pick":4,' '"lastpicks":[{"pick":3,'
seconds=$(newestclock)
[ -n "$seconds" ] && [ "$seconds" -ge 1 ] && [ "$seconds" -lt 60 ] || fail "the third pick's time: $(cat "$work/state.json")"
waitfor "the page to list the third pick" picklines \
    "1.3 $third 0:$(printf %02d "$seconds")|1.2 ${first[1]} 0:00|1.1 ${first[0]} 0:00"
pagescreenshot "$work/picks.png"
echo "the page lists the last picks with their times on the clock"

# A line of each kind as the page writes it.
lineof() {
    cdp Runtime.evaluate "{\"expression\":\"pickline($1).textContent\",\"returnByValue\":true}" "$session"
    sed -n 's/.*"value":"\([^"]*\)".*/\1/p' <<<"$reply"
}
while IFS='#' read -r made expected; do
    [ "$(lineof "$made")" = "$expected" ] || fail "the line of $made: $(lineof "$made"), not $expected"
done <<'EOF2'
{round:2,inround:5,pick:17,team:{name:'OWLS'},clockseconds:90,ended:'time-out'}#2.5 OWLS 1:30 time-out
{round:1,inround:2,pick:2,team:{name:'GULLS'},clockseconds:5,ended:'B'}#1.2 GULLS 0:05 taken back
{round:3,inround:1,pick:25,team:{name:'FOXES'},clockseconds:3725,ended:'Esc'}#3.1 FOXES 1:02:05 stopped by Esc
{round:1,inround:1,pick:1,team:{name:'FOXES'},clockseconds:0,ended:'Enter'}#1.1 FOXES 0:00
EOF2
echo "a time-out, B and Esc are marked, a pick made by Enter is not"

# On screens of other shapes: nothing is wider than the page, and the pick,
# the teams on deck and the newest of the last picks show without scrolling
# (at 1366x768 the board once filled the screen and pushed them below it).
# inview: sets seen (not in a subshell: cdp counts its messages).
inview() {
    local script="((fits) => [document.documentElement.scrollWidth <= document.documentElement.clientWidth,"
    script+=" fits('pick'), fits('ondeck'), fits('inhole'),"
    script+=" document.querySelector('#lastpicks li').getBoundingClientRect().bottom <= innerHeight].join(','))"
    script+="((id) => document.getElementById(id).getBoundingClientRect().bottom <= innerHeight)"
    cdp Runtime.evaluate "{\"expression\":\"$script\",\"returnByValue\":true}" "$session"
    seen=$(sed -n 's/.*"value":"\([^"]*\)".*/\1/p' <<<"$reply")
}
# size: no overflow, pick, on deck, in the hole, the newest last pick in view
# (on a screen no wider than 16:10 the last picks may be below the board).
while read -r size expected <&3; do
    cdp Emulation.setDeviceMetricsOverride "{\"width\":${size%x*},\"height\":${size#*x},\"deviceScaleFactor\":1,\"mobile\":false}" "$session"
    inview
    [[ $seen == $expected ]] || fail "at $size: $seen (no overflow, pick, on deck, in the hole, last pick in view), not $expected"
done 3<<'SIZES'
1366x768    true,true,true,true,true
1920x1080   true,true,true,true,true
1280x720    true,true,true,true,true
1280x1024   true,true,true,true,*
1024x768    true,true,true,true,*
390x844     true,true,true,true,*
SIZES
echo "at 1366x768 and other sizes the pick, the teams on deck and the last pick show beside or below the board"

# The board of the night of a 12-team, 16-round snake draft, a player at
# every pick, alone in the window at 1366x768: all of it in view, nothing
# to scroll, in the page or in the board.
script="(() => { const teams = [...Array(12).keys()].map((i) => 'TEAM NUMBER ' + (i + 1)); const order = [];"
script+=" for (let r = 0; r < 16; r++) for (let i = 0; i < 12; i++) order.push(r % 2 ? 12 - i : i + 1);"
script+=" takebook({league: {teams, order}, book: order.map((_, p) => ({pick: p, player: 'Player Number ' + p, position: 'WR'}))});"
script+=" document.getElementById('nightonly').click();"
script+=" const wrap = document.getElementById('nightwrap'), table = document.getElementById('nighttable'), root = document.documentElement;"
script+=" return [table.rows.length, root.scrollWidth <= root.clientWidth, root.scrollHeight <= innerHeight,"
script+=" wrap.scrollWidth <= wrap.clientWidth, table.getBoundingClientRect().bottom <= innerHeight].join(','); })()"
cdp Emulation.setDeviceMetricsOverride '{"width":1366,"height":768,"deviceScaleFactor":1,"mobile":false}' "$session"
cdp Runtime.evaluate "{\"expression\":\"$script\",\"returnByValue\":true}" "$session"
seen=$(sed -n 's/.*"value":"\([^"]*\)".*/\1/p' <<<"$reply")
[ "$seen" = "17,true,true,true,true" ] ||
    fail "the board of the night alone at 1366x768: $seen (rows, the page, its height, the board, its bottom), not 17,true,true,true,true"
pagescreenshot "$work/night.png"
cdp Runtime.evaluate '{"expression":"document.getElementById(\"nightonly\").click()","returnByValue":true}' "$session"
cdp Emulation.clearDeviceMetricsOverride "{}" "$session"
echo "the board of the night of 12 teams and 16 rounds fits 1366x768 alone, with no scrolling"

# The program ends: the page says so, and keeps trying. (The browser's
# answer writes the dash of "no team" as \u2014.)
typekeys 1 Escape
xdotool key x
expectexit 0
waitfor "the page to see the connection lost" pageshows \
    "ROUND 1, PICK 4, #4 of 180|The draft was stopped with Esc|On deck: \\u2014|In the hole: \\u2014|4,3,2,1|lost"
echo "the page shows \"connection lost\" once the program has gone"
