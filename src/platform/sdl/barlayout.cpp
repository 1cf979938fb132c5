// The side bars' places, letter sizes and lines.
#include "platform/sdl/barlayout.h"

#include <algorithm>
#include <cstdio>

namespace sdlbars {

// ---------------------------------------------------------------- where

static int ceildiv(int64_t a, int64_t b) { return int((a + b - 1) / b); }

// A bar narrower than this many main letters' heights is none: a team on
// deck could not be read in it.
static constexpr int narrowestbar = 5;

// For a 1920x1080 output, no margin and a 1440x1080 picture at x 240, the gap is 12, the letters
// are 33, 24 and 66 pixels tall, and each bar is 216 wide and 1056 high. The narrowest bar allowed
// is then 5 * 33 = 165, so the bars are shown.
places placebars(int outw, int outh, int margin, rect picture) {
    places bars;
    if (outw < 1 || outh < 1) return bars;
    margin = std::clamp(margin, 0, sdlgeometry::maxmargin);
    // Widened to 64 bits before multiplying, so that a large output cannot overflow the product.
    const int mx = int(int64_t(outw) * margin / 100), my = int(int64_t(outh) * margin / 100);
    const int gap = std::max(2, outh / 90);  // from the picture, from the edge
    // Rounded up, so that a letter is never smaller than its share of the height: 32.4 becomes 33.
    bars.mainletters = ceildiv(int64_t(outh) * mainpermille, 1000);
    bars.listletters = ceildiv(int64_t(outh) * listper1080, 1080);
    bars.bigletters = bigpermain * bars.mainletters;
    const int top = my + gap, height = outh - 2 * my - 2 * gap;
    // Where the picture leaves no room at the side, the width comes out negative. The rectangles
    // are filled in all the same, so they mean something only when shown is true.
    bars.left = {mx + gap, top, picture.x - mx - 2 * gap, height};
    const int rightstart = picture.x + picture.w;
    bars.right = {rightstart + gap, top, outw - mx - rightstart - 2 * gap, height};
    const int narrowest = narrowestbar * bars.mainletters;
    // The bars come as a pair: one that is too narrow hides both, and so does a height under four
    // PAUSED letters.
    bars.shown = bars.left.w >= narrowest && bars.right.w >= narrowest && height >= 4 * bars.bigletters;
    return bars;
}

// ---------------------------------------------------------------- what they say

std::string roundpick(int pickindex, int numteams) {
    // Pick index 16 with 12 teams gives round 16 / 12 + 1 = 2 and place 16 % 12 + 1 = 5, hence
    // "2.05". Without teams there is nothing to divide by, so everything counts as round 1.
    const int round = numteams > 0 ? pickindex / numteams + 1 : 1;
    const int inround = numteams > 0 ? pickindex % numteams + 1 : pickindex + 1;
    char place[24];
    std::snprintf(place, sizeof place, "%d.%02d", round, inround);
    return place;
}

line pickline(int pickindex, int numteams) {
    const std::string number = "PICK " + std::to_string(pickindex + 1), place = roundpick(pickindex, numteams);
    // The parts leave out the dot between them, which has no use once each stands on its own line.
    return {number + " \u00B7 " + place, style::main, {number, place}};
}

line addressline(const std::string& address) {
    std::string letters = address;
    constexpr std::string_view scheme = "http://";
    // Compare stops at the end of a shorter text, so an address with fewer letters than the scheme
    // is simply unequal.
    if (letters.compare(0, scheme.size(), scheme) == 0) letters.erase(0, scheme.size());
    if (!letters.empty() && letters.back() == '/') letters.pop_back();
    // The last colon is the one before the port, so colons within the host stay with it.
    // "host:8080" splits into "host" and ":8080"; with no colon, or nothing before it, the line
    // has no parts.
    const size_t colon = letters.rfind(':');
    if (colon == std::string::npos || colon == 0) return {letters, style::list, {}};
    return {letters, style::list, {letters.substr(0, colon), letters.substr(colon)}};
}

std::string deskline(int seconds) {
    // The sign is printed by itself and the division done on the size, as -65 would otherwise give
    // a minus in both minutes and seconds. It comes out as "TIME -1:05"; zero takes the plus.
    const int size = seconds < 0 ? -seconds : seconds;
    char text[32];
    std::snprintf(text, sizeof text, "TIME %c%d:%02d", seconds < 0 ? '-' : '+', size / 60, size % 60);
    return text;
}

// A pick is on the clock, as the picture shows it: not the title, the offer
// or GOODBYE.
static bool pickshown(const draft::moment& m) {
    return m.phase == draft::phase::onclock || m.phase == draft::phase::timeout;
}

// The last picks, once the pick book has a player for any of them.
static void lastpicklines(const facts& told, std::vector<line>& lines) {
    // One known player is enough to list every pick, including those that have none yet; with no
    // player at all even the heading is left out.
    if (std::none_of(told.lastpicks.begin(), told.lastpicks.end(), [](const made& one) { return !one.player.empty(); }))
        return;
    lines.push_back({"LAST PICKS", style::label, {}});
    // Raised before its first use, so the groups count from 1 and none of them gets 0, which marks
    // a line without a group.
    int group = 0;
    for (const made& one : told.lastpicks) {
        const std::string place = roundpick(one.pick, told.numteams);
        group++;
        lines.push_back({place + " " + one.team, style::list, {place, one.team}, group});
        if (!one.player.empty()) lines.push_back({one.player, style::player, {}, group});
        if (one.timedout) lines.push_back({"TIME'S UP", style::mark, {}, group});
        if (one.corrected) lines.push_back({"CORRECTED", style::mark, {}, group});
    }
}

std::vector<line> leftlines(const facts& told) {
    std::vector<line> lines;
    const draft::moment& m = told.moment;
    if (!pickshown(m)) {
        lastpicklines(told, lines);
        return lines;
    }
    lines.push_back(pickline(m.pickindex, told.numteams));
    if (!told.ondeck.empty()) {
        lines.push_back({"ON DECK", style::label, {}});
        lines.push_back({told.ondeck, style::main, {}});
    }
    if (!told.inthehole.empty()) {
        lines.push_back({"IN THE HOLE", style::label, {}});
        lines.push_back({told.inthehole, style::main, {}});
    }
    // Tied to the onclock phase, so that a pick whose time ran out is not called paused although
    // its clock may have stopped.
    if (m.phase == draft::phase::onclock && !m.running) lines.push_back({"PAUSED", style::big, {}});
    if (told.deskshown) lines.push_back({deskline(told.deskseconds), style::note, {}});
    lastpicklines(told, lines);
    return lines;
}

std::vector<line> rightlines(const facts& told) {
    std::vector<line> lines;
    if (!told.address.empty()) lines.push_back(addressline(told.address));
    if (told.nosound) lines.push_back({"NO SOUND", style::alarm, {}});
    for (const std::string& warning : told.warnings) lines.push_back({warning, style::warning, {}});
    return lines;
}

}  // namespace sdlbars
