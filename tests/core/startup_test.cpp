// The program from start to end: the loading line, graphics start-up, the
// blank board and the title, the farewell and the exit codes.
#include <gtest/gtest.h>

#include "fixtures.h"
#include "simrun.h"

using sim::count;
using sim::find;
using sim::findprefix;

namespace {

// Builds the trace line of a palette call, to compare whole lines. Byte 0 of the record is left
// out; the 16 values after it are written in order, each after a blank.
std::string paletteline(const std::array<uint8_t, 17>& record) {
    std::string line = "palette";
    for (int i = 1; i <= 16; i++) line += " " + std::to_string(record[i]);
    return line;
}

}  // namespace

// ---------------------------------------------------------------- a whole run

TEST(Startup, ANormalRunPrintsTheLoadingLineItsDotsAndTheFarewell) {
    fixture::folder dir;
    fixture::writeleague(dir, 30, 2, 1);
    sim::run r = sim::runkeys(dir, "x +1 esc +1 x");
    EXPECT_EQ(r.out, sim::loadingline() + sim::farewell());
    EXPECT_EQ(r.code, 0);
    // back() needs at least one entry, so an empty trace has to stop the test here.
    ASSERT_FALSE(r.trace.empty());
    EXPECT_EQ(r.trace.back().what, "exit 0");
    size_t graphics = find(r.trace, "mode graphics");
    // The exit is the last entry, so once graphics mode is found there is also an entry after it
    // to look at.
    ASSERT_LT(graphics, r.trace.size());
    // LIGHTS.PIC's palette colours the screen; LEDNUMS.PIC's is never loaded.
    EXPECT_EQ(r.trace[graphics + 1].what, paletteline(fixture::lightpalette));
    EXPECT_EQ(count(r.trace, paletteline(fixture::ledpalette)), 0);
    EXPECT_LT(find(r.trace, "mode text"), r.trace.size());
}

TEST(Startup, TheBoardIsBlankedThenTheTitleShown) {
    fixture::folder dir;
    // A timer of 125 seconds is 2:05, three different digits, so a digit put in the wrong place
    // would show.
    fixture::writeleague(dir, 125, 2, 1);
    sim::run r = sim::runkeys(dir, "+1 x +1 esc +1 x");
    size_t first = findprefix(r.trace, "put");
    // The board has 3 rows of 13 cells, so blanking it takes 39 puts. The entries from first + 39
    // on belong to the clock face and the title.
    ASSERT_LT(first + 39, r.trace.size());
    sim::view blank = sim::replay(r.trace, first + 39);
    for (const std::string& row : blank.rows) EXPECT_EQ(row, std::string(13, ' '));
    // Every one of the 39 cells was put, and only board cells.
    EXPECT_EQ(sim::digitputs(r.trace, first, first + 39), "");

    // The face in full, the colon between the minutes and the tens.
    EXPECT_EQ(sim::digitputs(r.trace, first + 39, first + 43), "0:2 1:0 2:5");
    // The face takes four puts: minutes, colon, tens and units. The colon is therefore the second,
    // at first + 40.
    sim::put colon;
    ASSERT_TRUE(sim::parseput(r.trace[first + 40].what, colon));
    EXPECT_EQ(colon.x, 219);
    EXPECT_EQ(colon.y, 125);

    // The x comes only after a second, so the view just before the first key read is the finished
    // title.
    sim::view title = sim::viewbefore(r, "key");
    EXPECT_EQ(title.rows[0], "     PKW     ");
    EXPECT_EQ(title.rows[1], " DRAFT TIMER ");
    EXPECT_EQ(title.rows[2], "VERSION 1.00 ");
    EXPECT_EQ(title.face, "205");
    EXPECT_EQ(title.colonputs, 1);
    // The colon is put once in the whole run.
    EXPECT_EQ(sim::finalview(r).colonputs, 1);
}

// ---------------------------------------------------------------- graphics start-up

TEST(Startup, OnlyAnEgaOrVgaIsAccepted) {
    fixture::folder dir;
    fixture::writeleague(dir, 30, 2, 1);
    for (const char* adapter : {"vga", "ega"}) {
        sim::run r = sim::runkeys(dir, "x esc x", {"--adapter", adapter});
        EXPECT_EQ(r.out, sim::loadingline() + sim::farewell()) << adapter;
        EXPECT_EQ(r.code, 0) << adapter;
    }
    // The refusal comes after the full loading line with its dots: the league files are read
    // before the adapter is looked at. Nothing may be drawn and no mode set, hence the two
    // searches that must find nothing.
    for (const char* adapter : {"ega64", "egamono", "cga", "herc", "none"}) {
        sim::run r = sim::runkeys(dir, "x esc x", {"--adapter", adapter});
        EXPECT_EQ(r.out, sim::loadingline() + "\n\nError: Must have EGA or VGA!\n") << adapter;
        EXPECT_EQ(r.code, 1) << adapter;
        EXPECT_EQ(find(r.trace, "mode graphics"), r.trace.size()) << adapter;
        EXPECT_EQ(findprefix(r.trace, "put"), r.trace.size()) << adapter;
    }
}

// The failed mode change prints nothing by itself. The program goes on until it first draws, and
// there the graphics library ends it with its own message and code 255, not the 1 of the program's
// own faults.
TEST(Startup, AModeThatCannotBeSetEndsAtTheFirstDrawing) {
    fixture::folder dir;
    fixture::writeleague(dir, 30, 2, 1);
    sim::run r = sim::runkeys(dir, "x esc x", {"--no-graphics-mode"});
    EXPECT_EQ(r.out, sim::loadingline() + "\r\nBGI Error: Graphics not initialized (use 'initgraph')\r\n\r\n");
    EXPECT_EQ(r.code, 255);
    EXPECT_EQ(findprefix(r.trace, "palette"), r.trace.size());  // the palette call does nothing
    EXPECT_EQ(find(r.trace, "mode graphics"), r.trace.size());
}

// ---------------------------------------------------------------- the title screen

TEST(Title, AnyKeyEndsItAndStartsNothing) {
    struct keycase {
        const char* key;
        // A function key is read as two codes, 0 and then its own number. The title has to take
        // both, or the second would be left for the board to read as a key.
        const char* read;  // the characters the title takes
    };
    fixture::folder dir;
    fixture::writeleague(dir, 30, 2, 2);
    for (const keycase& k : {keycase{"esc", "key 27"}, keycase{"enter", "key 13"}, keycase{"space", "key 32"},
                             keycase{"b", "key 98"}, keycase{"R", "key 82"}, keycase{"f1", "key 0 key 59"},
                             keycase{"f8", "key 0 key 66"}}) {
        SCOPED_TRACE(k.key);
        // The key under test comes at 1 s, Esc at 11 s and the last x at 12 s. The ten seconds
        // between give a clock started by mistake time to move its digits.
        sim::run r = sim::runkeys(dir, std::string("+1 ") + k.key + " +10 esc +1 x");
        EXPECT_EQ(r.out, sim::loadingline() + sim::farewell());
        size_t title = findprefix(r.trace, "key");
        ASSERT_LT(title, r.trace.size());
        EXPECT_EQ(r.trace[title].ms, 1000);
        std::string read;
        // Joins the key entries that follow each other at 1000 ms and stops at the first entry of
        // another kind or time. F1 gives "key 0 key 59".
        for (size_t i = title; i < r.trace.size() && r.trace[i].what.rfind("key", 0) == 0 && r.trace[i].ms == 1000; i++)
            read += (read.empty() ? "" : " ") + r.trace[i].what;
        EXPECT_EQ(read, k.read);
        // Had the title's own Esc also quit the program, the farewell would stand at 1000 ms
        // instead of 11000.
        size_t goodbye = sim::findshown(r.trace, 0, "   GOODBYE   ");
        ASSERT_LT(goodbye, r.trace.size());
        EXPECT_EQ(r.trace[goodbye].ms, 11000);  // the title's Esc did not quit
        sim::view before = sim::replay(r.trace, goodbye);
        EXPECT_EQ(before.rows[0], "    TEAM 1   ");
        EXPECT_EQ(before.rows[1], "    CITY 1   ");
        EXPECT_EQ(before.rows[2], "   ROUND 1   ");
        // No digit moved: the clock did not start, no pick was taken.
        EXPECT_EQ(sim::digitputs(r.trace, title, goodbye), "");
        // The timer of 30 seconds still shows as 0:30, as it was put before the title ended.
        EXPECT_EQ(before.face, "030");
    }
}

TEST(Title, AKeyTypedWhileLoadingEndsItAtOnce) {
    fixture::folder dir;
    fixture::writeleague(dir, 30, 2, 1);
    // The x is there from the start, with no wait before it. The title is still drawn, but it
    // gives way to the first team without any time passing.
    sim::run r = sim::runkeys(dir, "x +5 esc +1 x");
    size_t title = sim::findshown(r.trace, 0, "     PKW     ");
    size_t team = sim::findshown(r.trace, 0, "    TEAM 1   ");
    // Together with the next check this proves that both texts were found, as a text that is
    // missing gives the length of the trace.
    ASSERT_LT(title, team);
    ASSERT_LT(team, r.trace.size());
    EXPECT_EQ(r.trace[title].ms, 0);
    EXPECT_EQ(r.trace[team].ms, 0);
    EXPECT_EQ(r.trace[find(r.trace, "key 120")].ms, 0);
}

// ---------------------------------------------------------------- the farewell

TEST(Farewell, WaitsForAKeyAndLeavesItUnread) {
    fixture::folder dir;
    fixture::writeleague(dir, 30, 2, 1);
    // The x comes at 1 s, Esc at 3 s and the y at 6 s, so the times below tell which key caused
    // what.
    sim::run r = sim::runkeys(dir, "+1 x +2 esc +3 y");
    EXPECT_EQ(r.code, 0);
    EXPECT_EQ(r.out, sim::loadingline() + sim::farewell());
    size_t goodbye = sim::findshown(r.trace, 0, "   GOODBYE   ");
    size_t luck = sim::findshown(r.trace, 300, "  GOOD LUCK  ");
    ASSERT_LT(goodbye, r.trace.size());
    EXPECT_LT(goodbye, luck);
    EXPECT_EQ(r.trace[goodbye].ms, 3000);
    sim::view farewell = sim::finalview(r);
    EXPECT_EQ(farewell.rows[0], "   GOODBYE   ");
    EXPECT_EQ(farewell.rows[1], "     AND     ");
    EXPECT_EQ(farewell.rows[2], "  GOOD LUCK  ");
    size_t text = find(r.trace, "mode text");
    ASSERT_LT(text, r.trace.size());
    // Text mode returns at the moment the y is typed, so the key ends the wait although the trace
    // shows no read of it.
    EXPECT_EQ(r.trace[text].ms, 6000);
    EXPECT_EQ(find(r.trace, "key 121"), r.trace.size());  // the y is never read
}

TEST(Farewell, WithoutAKeyTheProgramNeverEnds) {
    fixture::folder dir;
    fixture::writeleague(dir, 30, 2, 1);
    // No key follows Esc, so only the idle limit of 30 seconds can end this run.
    sim::run r = sim::runkeys(dir, "+1 x +2 esc", {"--idle", "30"});
    EXPECT_EQ(r.code, 3);  // the simulator stopped it
    // The farewell text is printed only after the wait for a key, so the output stops at the
    // loading line while GOODBYE stays on the board.
    EXPECT_EQ(r.out, sim::loadingline());
    EXPECT_EQ(find(r.trace, "mode text"), r.trace.size());
    EXPECT_EQ(sim::finalview(r).rows[0], "   GOODBYE   ");
}
