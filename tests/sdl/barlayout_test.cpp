// The side bars: where they go on the screens a room has, how tall their
// letters are, and what they say in each phase of the draft.
#include <gtest/gtest.h>

#include "platform/sdl/barlayout.h"
#include "platform/sdl/geometry.h"

namespace {

// A shared edge counts as inside: x + w is the first column past the rectangle, so equal ends are
// allowed.
bool inside(const sdlgeometry::rect& inner, const sdlgeometry::rect& outer) {
    return inner.x >= outer.x && inner.y >= outer.y && inner.x + inner.w <= outer.x + outer.w &&
           inner.y + inner.h <= outer.y + outer.h;
}

// Rectangles that just touch are apart; one side clear of the other is enough.
bool apart(const sdlgeometry::rect& a, const sdlgeometry::rect& b) {
    return a.x + a.w <= b.x || b.x + b.w <= a.x || a.y + a.h <= b.y || b.y + b.h <= a.y;
}

}  // namespace

TEST(SideBars, BesideThePictureInsideTheMarginOrNowhere) {
    struct screen {
        const char* what;
        // The margin is a percentage taken off each edge, not a number of pixels.
        int w, h, margin;
        bool shown;
        // Lower bounds on the letter sizes. They are zero and go unread on the screens that show
        // no bars.
        int mainatleast, listatleast;
    };
    const screen screens[] = {
        {"a 16:9 TV at 1080p", 1920, 1080, 0, true, 32, 24},
        {"a 21:9 screen at 1080 rows", 2560, 1080, 0, true, 32, 24},
        {"a 16:9 TV at 2160p", 3840, 2160, 0, true, 64, 48},
        {"a 16:9 TV at 720p", 1280, 720, 0, true, 21, 16},
        {"a 16:9 TV that crops 5% of each edge", 1920, 1080, 5, true, 32, 24},
        {"a 16:10 laptop: too narrow for the letters", 1440, 900, 0, false, 0, 0},
        {"a 4:3 screen", 1024, 768, 0, false, 0, 0},
        {"a 5:4 screen: the picture's bars are above and below", 1280, 1024, 0, false, 0, 0},
        {"a window a little wider than 4:3", 700, 500, 0, false, 0, 0},
        {"a 16:9 TV that crops 10% of each edge", 1920, 1080, 10, true, 32, 24},
    };
    for (const screen& s : screens) {
        SCOPED_TRACE(s.what);
        // The picture and the bars are placed with the same margin. With different ones, the bars
        // could be measured against a picture that stands elsewhere.
        const sdlgeometry::layout fit = sdlgeometry::fitwithmargin(s.w, s.h, true, s.margin);
        const sdlbars::places bars = sdlbars::placebars(s.w, s.h, s.margin, fit.dest);
        EXPECT_EQ(bars.shown, s.shown);
        // A screen without bars has nothing more to check, as the rectangles and sizes matter just
        // when the bars are shown.
        if (!bars.shown) continue;
        // Whole-number division rounds the margin down: 5% of 1920 by 1080 is 96 and 54, which
        // leaves a kept area of 1728 by 972 at (96, 54).
        const int mx = s.w * s.margin / 100, my = s.h * s.margin / 100;
        const sdlgeometry::rect kept{mx, my, s.w - 2 * mx, s.h - 2 * my};
        for (const sdlgeometry::rect& bar : {bars.left, bars.right}) {
            EXPECT_TRUE(inside(bar, kept)) << "outside the margin";
            EXPECT_TRUE(apart(bar, fit.dest)) << "over the picture";
            EXPECT_GT(bar.w, 0);
        }
        // apart would also accept the two bars swapped or both on one side, so the sides are
        // checked by themselves.
        EXPECT_LT(bars.left.x, fit.dest.x);
        EXPECT_GE(bars.right.x, fit.dest.x + fit.dest.w);
        EXPECT_GE(bars.mainletters, s.mainatleast);
        EXPECT_GE(bars.listletters, s.listatleast);
        EXPECT_GT(bars.bigletters, bars.mainletters);
        // The reading rule: a two-hundredth of six screen heights.
        EXPECT_GE(bars.mainletters * 200, 6 * s.h);
    }
}

TEST(SideBars, ThePickAsItsNumberAndItsPlaceInTheRound) {
    struct pick {
        int index, teams;
        const char* text;
        const char* first;
        const char* second;
    };
    // The index counts from 0. For 16 with 12 teams, 16 / 12 + 1 is round 2 and 16 % 12 + 1 is
    // place 5, written 05. The rows at 11 and 12 stand on either side of a round's end. Places are
    // padded to two digits but never cut, as 1.120 shows, and the last row reaches 32767, the top
    // of a signed 16-bit number.
    const pick picks[] = {
        {0, 12, "PICK 1 \u00B7 1.01", "PICK 1", "1.01"},
        {16, 12, "PICK 17 \u00B7 2.05", "PICK 17", "2.05"},
        {11, 12, "PICK 12 \u00B7 1.12", "PICK 12", "1.12"},
        {12, 12, "PICK 13 \u00B7 2.01", "PICK 13", "2.01"},
        {9, 10, "PICK 10 \u00B7 1.10", "PICK 10", "1.10"},
        {250, 120, "PICK 251 \u00B7 3.11", "PICK 251", "3.11"},
        {119, 120, "PICK 120 \u00B7 1.120", "PICK 120", "1.120"},
        {32766, 1, "PICK 32767 \u00B7 32767.01", "PICK 32767", "32767.01"},
    };
    for (const pick& p : picks) {
        const sdlbars::line made = sdlbars::pickline(p.index, p.teams);
        EXPECT_EQ(made.text, p.text);
        // ASSERT stops the test before parts[0] and parts[1] would read past a shorter list. The
        // parts are the text without the dot between them.
        ASSERT_EQ(made.parts.size(), 2u) << p.text;
        EXPECT_EQ(made.parts[0], p.first);
        EXPECT_EQ(made.parts[1], p.second);
    }
}

TEST(SideBars, TheAddressInTheLettersASeatTypes) {
    struct address {
        const char* url;
        const char* text;
        std::vector<std::string> parts;
    };
    // The scheme and the closing slash go. The break comes before the port's colon, which stays
    // with the port; in the bracketed address the earlier colons must not split it. With no port
    // there is nothing to split, and parts is empty instead of holding the whole text once.
    const address addresses[] = {
        {"http://192.168.1.20:8080/", "192.168.1.20:8080", {"192.168.1.20", ":8080"}},
        {"http://[fe80::1]:8080/", "[fe80::1]:8080", {"[fe80::1]", ":8080"}},
        {"http://draft.example.org/", "draft.example.org", {}},
    };
    for (const address& a : addresses) {
        const sdlbars::line made = sdlbars::addressline(a.url);
        EXPECT_EQ(made.text, a.text);
        EXPECT_EQ(made.parts, a.parts) << a.url;
    }
}

TEST(SideBars, ThePickAndPausedOnlyWhileAPickIsShown) {
    using draft::phase;
    struct when {
        const char* what;
        phase at;
        bool running;
        bool pick, paused;
    };
    const when moments[] = {
        {"the title", phase::title, false, false, false},
        {"the resume offer", phase::offer, false, false, false},
        {"GOODBYE", phase::over, false, false, false},
        {"a pick on the stopped clock", phase::onclock, false, true, true},
        {"a pick on the running clock", phase::onclock, true, true, false},
        {"TIME'S UP", phase::timeout, false, true, false},
    };
    for (const when& w : moments) {
        SCOPED_TRACE(w.what);
        sdlbars::facts told;
        told.moment.phase = w.at;
        told.moment.running = w.running;
        // Index 4 among 3 teams is the fifth pick: 4 / 3 + 1 is round 2 and 4 % 3 + 1 is place 2,
        // hence the 2.02 looked for below.
        told.moment.pickindex = 4;
        told.numteams = 3;
        told.ondeck = "Team Ärger";
        told.inthehole = "The 2s";
        const std::vector<sdlbars::line> lines = sdlbars::leftlines(told);
        // A line counts when its whole text is equal, so a name with a label joined to it, or in
        // changed capitals, is not found.
        auto says = [&lines](const std::string& text) {
            for (const sdlbars::line& one : lines)
                if (one.text == text) return true;
            return false;
        };
        EXPECT_EQ(says("PICK 5 \u00B7 2.02"), w.pick);
        EXPECT_EQ(says("Team Ärger"), w.pick) << "on deck, as the league spelled it";
        EXPECT_EQ(says("The 2s"), w.pick);
        // PAUSED takes both the onclock phase and a stopped clock: at TIME'S UP the clock is
        // stopped too, yet the word must not appear.
        EXPECT_EQ(says("PAUSED"), w.paused);
    }
}

TEST(SideBars, OnDeckAndInTheHoleLeftOutPastTheLastPick) {
    sdlbars::facts told;
    told.moment.phase = draft::phase::onclock;
    // Index 8 among 3 teams is the ninth pick, 3.03. The loop looks for the headings, so one left
    // standing with no name under it fails.
    told.moment.pickindex = 8;
    told.numteams = 3;
    told.ondeck = "";
    told.inthehole = "";
    for (const sdlbars::line& one : sdlbars::leftlines(told)) {
        EXPECT_NE(one.text, "ON DECK");
        EXPECT_NE(one.text, "IN THE HOLE");
    }
}

TEST(SideBars, TheRightBarSaysTheAddressNoSoundAndTheWarnings) {
    sdlbars::facts told;
    // Facts as constructed have nothing to report, so the right bar starts without a line.
    EXPECT_TRUE(sdlbars::rightlines(told).empty());
    told.address = "http://10.0.0.2:8080/";
    told.nosound = true;
    told.warnings = {"PICKWATCH_VOLUM is not a setting of Pickwatch"};
    const std::vector<sdlbars::line> lines = sdlbars::rightlines(told);
    // The count is asserted first because the lines are then read by index. Their order is part of
    // the check: the address, the missing sound, then the warnings in their own words.
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0].text, "10.0.0.2:8080");
    EXPECT_EQ(lines[1].text, "NO SOUND");
    EXPECT_EQ(lines[1].style, sdlbars::style::alarm);
    EXPECT_EQ(lines[2].text, told.warnings[0]);
    EXPECT_EQ(lines[2].style, sdlbars::style::warning);
}

TEST(SideBars, TheLastPicksOnceThePickBookHasAPlayer) {
    sdlbars::facts told;
    told.moment.phase = draft::phase::onclock;
    told.moment.pickindex = 3;
    told.numteams = 3;
    // told is captured by reference, so each call builds the bar again from the facts as they
    // stand then. From the heading on, every line is collected to the end of the bar, so a line
    // added after the list would break the comparisons below.
    auto texts = [&told] {
        std::vector<std::string> said;
        bool listing = false;
        for (const sdlbars::line& one : sdlbars::leftlines(told)) {
            listing = listing || one.text == "LAST PICKS";
            if (listing) said.push_back(one.text);
        }
        return said;
    };
    // Both entries lack a player, and a time-out alone does not bring up the list.
    told.lastpicks = {{2, "Team Three", "", true, false}, {1, "Team Two", "", false, false}};
    EXPECT_TRUE(texts().empty()) << "no player in the pick book yet: no list";
    // Newest first. One player anywhere is enough for the list, and then picks without one are
    // listed too: index 2 shows its team and TIME'S UP with no line for a player. With 3 teams,
    // index 3 is 2.01 and index 2 is 1.03. The first flag gives TIME'S UP, the second CORRECTED,
    // each after the player.
    told.lastpicks = {{3, "Team One", "Bo Li", true, false},
                      {2, "Team Three", "", true, false},
                      {1, "Team Two", "Zoë Müller", false, true},
                      {0, "Team One", "Ann Lee", false, false}};
    const std::vector<std::string> expected = {"LAST PICKS", "2.01 Team One", "Bo Li", "TIME'S UP",
                                               "1.03 Team Three", "TIME'S UP", "1.02 Team Two", "Zoë Müller",
                                               "CORRECTED", "1.01 Team One", "Ann Lee"};
    EXPECT_EQ(texts(), expected);
    // Nothing but the phase changes, so a difference in the list could come from that alone.
    told.moment.phase = draft::phase::over;
    EXPECT_EQ(texts(), expected) << "under GOODBYE the list stays";
}

TEST(SideBars, TheDesksChangeOfTheTime) {
    struct change {
        int seconds;
        const char* text;
    };
    // The sign belongs to the whole time: -15 has 0 minutes, which could not carry a minus by
    // themselves. Minutes are not padded, seconds take two digits, so 65 is +1:05 and -599 is
    // -9:59, and zero gets a plus.
    const change changes[] = {{30, "TIME +0:30"}, {-15, "TIME -0:15"}, {65, "TIME +1:05"}, {-599, "TIME -9:59"},
                              {0, "TIME +0:00"}};
    for (const change& c : changes) EXPECT_EQ(sdlbars::deskline(c.seconds), c.text);
    sdlbars::facts told;
    told.moment.phase = draft::phase::onclock;
    told.moment.running = true;
    told.numteams = 2;
    // The seconds alone must not show the line; deskshown decides, which is why the same text is
    // looked for before and after it is set.
    told.deskseconds = 30;
    auto says = [&told](const std::string& text) {
        for (const sdlbars::line& one : sdlbars::leftlines(told))
            if (one.text == text) return true;
        return false;
    };
    EXPECT_FALSE(says("TIME +0:30"));
    told.deskshown = true;
    EXPECT_TRUE(says("TIME +0:30"));
}
