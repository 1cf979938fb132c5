// The side bars of a screen wider than the 4:3 picture: where they go, how
// tall their letters are, and what they say. The bars tell the room what the
// picture does not: the pick's number, who is on deck and in the hole, a
// stopped clock, the live view's address, a missing sound device and the
// start-up's warnings. Never over the picture, nor in the edge that
// PICKWATCH_MARGIN keeps free; a 4:3 or 5:4 screen has none.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "draft/moment.h"
#include "platform/sdl/geometry.h"

namespace sdlbars {

using sdlgeometry::rect;

// Letters by the reading rule for screens: a letter at least a two-hundredth
// of the farthest viewer's distance tall, the farthest viewer six picture
// heights away; so the main lines' capitals are 3% of the picture's height
// (33 px at 1080 rows), a list's 24 px at 1080 rows and in proportion.
inline constexpr int mainpermille = 30;
inline constexpr int listper1080 = 24;
inline constexpr int bigpermain = 2;  // PAUSED, twice a main line

struct places {
    bool shown = false;
    rect left{}, right{};  // each bar's area for text, its gaps already left out
    int mainletters = 0;   // the capitals' height of a main line, output pixels
    int listletters = 0;   // of a list's line
    int bigletters = 0;    // of PAUSED
};

// The bars for an output of outw x outh with the picture at picture and
// margin percent of each edge kept free: none where a bar would be narrower
// than a few main letters.
places placebars(int outw, int outh, int margin, rect picture);

// ---------------------------------------------------------------- what they say

enum class style : uint8_t {
    main,     // the pick, a team on deck
    label,    // "ON DECK", in grey at a list's size
    list,     // a list's line: an address, a warning
    big,      // PAUSED
    alarm,    // NO SOUND, in red at a main line's size
    warning,  // a start-up warning, in yellow at a list's size
    note,     // the desk's change of the time, in yellow at a main line's size
    player,   // a last pick's player, in grey at a list's size
    mark,     // TIME'S UP, CORRECTED: in red at a list's size
};

struct line {
    std::string text;  // UTF-8
    sdlbars::style style = style::main;
    // Parts the bar may set on lines of their own when the whole is too
    // wide for it, each then wrapped at its spaces ("PICK 17" and "2.05").
    std::vector<std::string> parts;
    // Lines of one group (a last pick's) go up whole or not at all; 0: none.
    int group = 0;
    bool operator==(const line&) const = default;
};

// A pick made, as the list of the last picks shows it.
struct made {
    int pick = 0;            // from 0
    std::string team;        // as the league typed it
    std::string player;      // from the pick book; empty for none yet
    bool timedout = false;   // TIME'S UP
    bool corrected = false;  // made again after B
};

// What the bars are told of the room. Team names as the league typed them.
struct facts {
    draft::moment moment;
    int numteams = 0;
    int totalpicks = 0;       // numteams * numrounds
    std::string ondeck;       // the team of the pick after the one on the clock, empty for none
    std::string inthehole;    // of the pick after that
    std::string address;      // the live view's, empty for none
    bool nosound = false;     // the program has no audio device
    std::vector<std::string> warnings;  // shown for the first half minute
    std::vector<made> lastpicks;        // newest first
    bool deskshown = false;             // the desk changed the time a moment ago
    int deskseconds = 0;                // by this many seconds (below 0: taken)
};

// The desk's change of the time stays up this long.
inline constexpr double deskchangeseconds = 5;

// "TIME +0:30", "TIME -1:05": the desk's change of the time.
std::string deskline(int seconds);

// "PICK 17 · 2.05": the overall number and the round's pick, two digits.
line pickline(int pickindex, int numteams);
// "2.05": the round and its pick.
std::string roundpick(int pickindex, int numteams);
// The letters of the live view's address a seat types: without "http://"
// and the last "/", the host and the port as parts.
line addressline(const std::string& address);

// The left bar: the pick, on deck, in the hole, PAUSED, the desk's change
// of the time; nothing of the pick
// on the title, the resume offer or GOODBYE. Then the last picks, newest
// first, once the pick book holds a player for any: each pick's round.pick
// and team, then its player, TIME'S UP and CORRECTED; as many as fit.
std::vector<line> leftlines(const facts& told);
// The right bar's lines under the code: the address, NO SOUND, the warnings.
std::vector<line> rightlines(const facts& told);

// The start-up's warnings stay up this long.
inline constexpr double warningseconds = 30;

}  // namespace sdlbars
