// What the room sees: the teams' names on the board as the names file gives
// them, in the order of the pick file, the round row, and the screen itself.
#include <gtest/gtest.h>

#include "fixtures.h"
#include "png/png.h"
#include "simrun.h"

namespace {

// An EGA colour value as 0xRRGGBB: bits 4/2/1 give two thirds of red, green,
// blue, bits 32/16/8 one third.
uint32_t ega(uint8_t colour) {
    // Both bits of a colour together give 0xFF. Colour 20 is 4 + 16, red's high bit and green's
    // low one: 0xAA5500.
    auto level = [&](int high, int low) { return (colour & high ? 0xAAu : 0u) + (colour & low ? 0x55u : 0u); };
    return level(4, 32) << 16 | level(2, 16) << 8 | level(1, 8);
}

// Replays the trace as far as the farewell's first row, so that a test can read the rows the board
// was left with.
sim::view beforegoodbye(const sim::run& r) {
    return sim::replay(r.trace, sim::findshown(r.trace, 0, "   GOODBYE   "));
}

}  // namespace

TEST(Board, ShowsEachTeamsTwoLinesUpperCasedAndCentred) {
    struct namecase {
        fixture::team lines;
        const char* row0;
        const char* row1;
    };
    // An odd spare cell goes to the left: NEW YORK leaves 5 of 13 cells, 3 before it and 2 after.
    // A name of 13 letters fills its row, and an empty line gives a blank one.
    const namecase cases[] = {
        {{"Chicago", "bears"}, "   CHICAGO   ", "    BEARS    "},
        {{"ABCDEFGHIJKLM", "NEW YORK"}, "ABCDEFGHIJKLM", "   NEW YORK  "},
        {{"MIAMI", ""}, "    MIAMI    ", "             "},
        {{"", "O'NEIL-S.:!"}, "             ", " O'NEIL-S.:! "},
        {{"Z", "09"}, "      Z      ", "      09     "},
        {{"ab cd", "Xy"}, "    AB CD    ", "      XY     "},
    };
    std::vector<fixture::team> teams;
    for (const namecase& c : cases) teams.push_back(c.lines);
    fixture::folder dir;
    // One round in team order, so that pick i shows cases[i].
    fixture::writeleague(dir, fixture::namestext(30, teams), fixture::roundstext(1, fixture::inorder(6, 1)));
    std::string script = "x";
    // The x already brings up the first team, so one Enter fewer than there are teams reaches the
    // last, each a second after the one before.
    for (size_t i = 1; i < teams.size(); i++) script += " +1 enter";
    sim::run r = sim::runkeys(dir, script + " +1 esc +1 x");
    for (size_t i = 0; i < teams.size(); i++) {
        SCOPED_TRACE(cases[i].row0);
        int64_t ms = int64_t(i) * 1000;
        // 120 is the code of x: the search starts at that key, so nothing shown earlier can match.
        size_t at = sim::findshown(r.trace, 0, cases[i].row0, sim::find(r.trace, "key 120"));
        ASSERT_LT(at, r.trace.size());
        EXPECT_EQ(r.trace[at].ms, ms);
        // The entry found only vouches for the first row; the replay runs 26 entries further
        // before the second row is compared.
        EXPECT_EQ(sim::replay(r.trace, at + 26).rows[1], cases[i].row1);
    }
}

TEST(Board, FollowsThePickOrderNotTheNamesOrder) {
    fixture::folder dir;
    fixture::writeleague(dir, 30, 3, 2);
    // The first 2 is the number of rounds, then come six picks: 3, 1, 3, 2, 2, 1. The comment line
    // is no pick, and the text after a team's number is ignored.
    dir.write("ROUNDS.PKW", "2\n3\n* comment\n 1 first\n3\n2\n2\n1\n");
    sim::run r = sim::runkeys(dir, "x +1 enter +1 enter +1 enter +1 enter +1 enter +1 esc +1 x");
    const char* order[] = {"    TEAM 3   ", "    TEAM 1   ", "    TEAM 3   ",
                           "    TEAM 2   ", "    TEAM 2   ", "    TEAM 1   "};
    size_t at = 0;
    for (const char* team : order) {
        at = sim::findshown(r.trace, 0, team, at);
        ASSERT_LT(at, r.trace.size()) << team;
        // Searching on from the next entry makes the second TEAM 2 in a row a new showing, not the
        // same one found twice.
        at++;
    }
    EXPECT_EQ(beforegoodbye(r).rows[2], "   ROUND 2   ");
}

TEST(Board, CrLfAndLfNamesFilesShowTheSame) {
    fixture::folder lf, crlf;
    // Detroit's second line is empty, so in the other file it is a bare CR LF, where a CR taken as
    // text would show.
    const std::string names = "30\n2\nGreen Bay\nPackers\nDetroit\n\n";
    std::string crlfnames;
    for (char ch : names) crlfnames += ch == '\n' ? std::string("\r\n") : std::string(1, ch);
    fixture::writeleague(lf, names, "1\n2\n1\n");
    fixture::writeleague(crlf, crlfnames, "1\r\n2\r\n1\r\n");
    sim::run a = sim::runkeys(lf, "x +1 enter +1 esc +1 x"), b = sim::runkeys(crlf, "x +1 enter +1 esc +1 x");
    // Two runs that were wrong in the same way would still match, so one is held to the expected
    // text first. Team 2 picks first, hence Green Bay comes after one Enter.
    EXPECT_EQ(sim::replay(a.trace, sim::findshown(a.trace, 0, "  GREEN BAY  ") + 26).rows[1], "   PACKERS   ");
    // The loop indexes both traces by the length of the first, so the lengths must agree before it
    // runs.
    ASSERT_EQ(a.trace.size(), b.trace.size());
    for (size_t i = 0; i < a.trace.size(); i++) EXPECT_EQ(a.trace[i].what, b.trace[i].what) << i;
}

TEST(Board, TheRoundRowShowsItsFirstThirteenCharacters) {
    fixture::folder dir;
    // With one team each Enter moves on a round: 99 of them lead from round 1 to round 100, one
    // short of the last.
    fixture::writeleague(dir, 30, 1, 101);
    std::string script = "x";
    for (int i = 0; i < 99; i++) script += " enter";
    sim::run r = sim::runkeys(dir, script + " +1 b +1 esc +1 x");
    for (const char* round : {"   ROUND 9   ", "   ROUND 10  ", "   ROUND 99  ", "   ROUND 100 "})
        EXPECT_LT(sim::findshown(r.trace, 300, round), r.trace.size()) << round;
    // B from round 100 redraws the whole row: no digit of 100 is left over.
    EXPECT_EQ(beforegoodbye(r).rows[2], "   ROUND 99  ");
}

TEST(Board, TheLastRoundOfTheLongestDraftStillFits) {
    // One team, 32767 rounds: every pick is a round, the last is 32767.
    fixture::folder dir;
    fixture::writeleague(dir, 30, 1, 32767);
    // Starting from round 1, 32766 Enters reach round 32767.
    std::string script = "x";
    for (int i = 1; i < 32767; i++) script += " enter";
    dir.write("draft.keys", script + " +1 esc +1 x");
    sim::run r = sim::runkeys(dir, "@draft.keys");
    EXPECT_EQ(r.out, sim::loadingline() + sim::farewell());
    // Three spaces and "ROUND " take 9 of the 13 cells, which leaves four digits: 32767 loses its
    // last 7.
    EXPECT_EQ(beforegoodbye(r).rows[2], "   ROUND 3276");
    // 9999 is the last round shown whole. No five-digit round up to 32767 begins with 9999, so a
    // cut number cannot pass for it.
    EXPECT_LT(sim::findshown(r.trace, 300, "   ROUND 9999"), r.trace.size());
}

TEST(Screen, AShotShowsTheGlyphsInThePalettesColours) {
    fixture::folder dir;
    fixture::writeleague(dir, 30, 2, 1);
    // The first picture is taken while the board is up, the second is the one --screenshot writes.
    const std::string shot = (dir.path / "board.png").string(), end = (dir.path / "end.png").string();
    sim::run r = sim::runkeys(dir, "x shot:" + shot + " +1 esc +1 x", {"--screenshot", end});
    ASSERT_EQ(r.code, 0) << r.err;
    png::image board;
    ASSERT_EQ(png::read(shot.c_str(), board), "");
    ASSERT_EQ(board.width, 640u);
    ASSERT_EQ(board.height, 350u);
    auto rgb = [&](const png::image& p, int x, int y) {
        const uint8_t* px = &p.rgb[(size_t(y) * p.width + x) * 3];
        return uint32_t(px[0]) << 16 | px[1] << 8 | px[2];
    };
    // Cell 4 of row 0 shows the T of TEAM 1 (glyph 36), the units digit 0.
    struct image {
        fixture::bytes block;
        int x, y;
    };
    // The cells of a row are 48 pixels apart, the first at x 9, so cell 4 starts at 201.
    for (const image& im : {image{fixture::glyphblock('T' - '0'), 9 + 48 * 4, 0},
                            image{fixture::digitblock(0), 447, 125}, image{fixture::colonblock(), 219, 125}}) {
        // A block opens with its width and height, each less one, as 16-bit words with the low
        // byte first.
        int width = (im.block[0] | im.block[1] << 8) + 1, height = (im.block[2] | im.block[3] << 8) + 1;
        // Rows are padded to whole bytes: 33 pixels take 5.
        size_t b = size_t(width + 7) / 8;
        for (int y = 0; y < height; y++)
            for (int x = 0; x < width; x++) {
                int value = 0;
                // Each row holds its four planes one after another, plane 3 first, with the
                // leftmost pixel in a byte's top bit. A pixel set in planes 0 and 2 has the value
                // 5.
                for (int plane = 0; plane < 4; plane++)
                    if (im.block[4 + (y * 4 + (3 - plane)) * b + x / 8] & (0x80 >> (x % 8))) value |= 1 << plane;
                // The palette's colours for the 16 values start at entry 1, so value 0 is looked
                // up there.
                ASSERT_EQ(rgb(board, im.x + x, im.y + y), ega(fixture::lightpalette[1 + value]))
                    << "at " << im.x + x << "," << im.y + y;
            }
    }
    // Between the cells nothing is drawn: the mode's clear screen, value 0.
    EXPECT_EQ(rgb(board, 30, 5), ega(fixture::lightpalette[1]));
    png::image black;
    ASSERT_EQ(png::read(end.c_str(), black), "");
    // A step of 997 bytes is no multiple of 3, so the samples take red, green and blue in turn.
    for (size_t i = 0; i < black.rgb.size(); i += 997) ASSERT_EQ(black.rgb[i], 0) << i;
}
