#!/bin/bash
# A real browser on the live view: headless Chromium opens the page from the
# running program with our pictures and the sample league; its screenshot
# shows the board as /screen.png has it, at the 4:3 shape, the page names the
# pick and the team on deck, and it follows two more picks as they are made.
#   browser-test.sh PICKWATCH SHARE-DIR MIRROR-PROBE WORKDIR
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

startview PICKWATCH_WINDOWED=1
typekeys 1 x
expectstate "the first pick" '"pick":1,' '"phase":"onclock"'
first=("$(teamfield ondeck)" "$(teamfield inhole)")
browserstart
waitfor "the page at the first pick" pageshows \
    "ROUND 1, PICK 1, #1 of 180|Clock stopped, 1:30|On deck: ${first[0]}|In the hole: ${first[1]}||connected"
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

# The program ends: the page says so, and keeps trying. (The browser's
# answer writes the dash of "no team" as \u2014.)
typekeys 1 Escape
xdotool key x
expectexit 0
waitfor "the page to see the connection lost" pageshows \
    "ROUND 1, PICK 3, #3 of 180|The draft was ended|On deck: \\u2014|In the hole: \\u2014|2,1|lost"
echo "the page shows \"connection lost\" once the program has gone"
