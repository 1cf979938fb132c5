// The operator's desk played from the simulator's script: its keys are the
// keyboard's, judged when the program comes to them, so a double tap never
// stops a running clock and keys from both keep their order; its change of
// the time is drawn as any count, kept within the face, and kept in a
// version 3 journal.
#include <gtest/gtest.h>

#include "fixtures.h"
#include "simrun.h"

namespace {

// The characters the program read, in order.
std::vector<int> keysread(const sim::run& r) {
    std::vector<int> keys;
    for (const sim::event& e : r.trace)
        if (e.what.starts_with("key ")) keys.push_back(std::stoi(e.what.substr(4)));
    return keys;
}

TEST(Desk, KeysFromTheDeskAndTheKeyboardAreReadInOrderAsJudgedWhenReached) {
    fixture::folder dir;
    fixture::writeleague(dir, 60, 3, 2);
    struct deskcase {
        const char* name;
        const char* script;
        std::vector<int> keys;
    } const cases[] = {
        {"start on a stopped clock types Space", "x +1 desk:start", {'x', ' '}},
        {"a second start on the running clock is dropped", "x +1 desk:start +1 desk:start", {'x', ' '}},
        {"stop on a stopped clock is dropped", "x +1 desk:stop", {'x'}},
        {"start behind a Space that starts the clock is dropped", "x +1 space desk:start", {'x', ' '}},
        {"start behind a Space that stops the clock starts it again", "x +1 space +1 space desk:start",
         {'x', ' ', ' ', ' '}},
        {"desk and keyboard interleaved keep their order", "x +1 desk:start r desk:time:30 b desk:next",
         {'x', ' ', 'r', 0, 240, 'b', 13}},
        {"the desk does nothing at the title screen", "desk:next desk:start +1 x", {'x'}},
        {"end is Esc", "x +1 desk:end", {'x', 27}},
    };
    for (const deskcase& c : cases) {
        SCOPED_TRACE(c.name);
        sim::run r = sim::runkeys(dir, c.script, {"--idle", "1"});
        EXPECT_EQ(keysread(r), c.keys);
    }
}

TEST(Desk, TimeIsDrawnAsAnyCountAndStaysWithinTheFace) {
    fixture::folder dir;
    fixture::writeleague(dir, 60, 3, 2);
    struct timecase {
        const char* name;
        const char* script;
        const char* face;
        const char* puts;  // the digits redrawn by the last change
    } const cases[] = {
        {"thirty seconds more: one digit changes", "x +1 desk:time:30", "130", "1:3"},
        {"a minute less of a stopped pick", "x +1 desk:time:-59", "001", "0:0 2:1"},
        {"never past 9:59", "x +1 desk:time:599", "959", "0:9 1:5 2:9"},
        {"never below 0:01: the time-out is the clock's", "x +1 desk:time:-599", "001", "0:0 2:1"},
        {"ten seconds from the running pick", "x +1 space +5 desk:time:-10", "045", "1:4"},
    };
    for (const timecase& c : cases) {
        SCOPED_TRACE(c.name);
        sim::run r = sim::runkeys(dir, c.script, {"--idle", "0.5"});
        size_t change = sim::find(r.trace, "key 240");
        ASSERT_LT(change, r.trace.size());
        size_t after = sim::findprefix(r.trace, "draft onclock", change);
        EXPECT_EQ(sim::digitputs(r.trace, change, after), c.puts);
        EXPECT_EQ(sim::replay(r.trace, after + 1).face, c.face);
    }
}

// goto types the keys the operator would: Enter or B as often as the pick
// on the clock is away, taken only while still short or past (keys before it
// count), then Space if the clock runs and R, so the pick asked for is on the
// clock, stopped, at its full time; a pick outside the draft types nothing.
TEST(Desk, GotoMovesTheClockToThePickByTheKeysOfTheKeyboard) {
    fixture::folder dir;
    fixture::writeleague(dir, 60, 3, 2);
    struct gotocase {
        const char* name;
        const char* script;
        std::vector<int> keys;
        const char* shown;  // the room's screen at the end, two seconds after: team, round, clock
    } const cases[] = {
        {"forward from a stopped pick", "x +1 desk:goto:4", {'x', 13, 13, 13, 'r'}, "TEAM 1|ROUND 2|100"},
        {"forward from a running pick", "x +1 space +5 desk:goto:4", {'x', ' ', 13, 13, 13, 'r'},
         "TEAM 1|ROUND 2|100"},
        {"back", "x +1 enter enter enter enter +2 desk:goto:2", {'x', 13, 13, 13, 13, 'b', 'b', 'b', 'r'},
         "TEAM 2|ROUND 1|100"},
        {"to the pick on the clock, running: stopped and restarted", "x +1 space +5 desk:goto:1",
         {'x', ' ', ' ', 'r'}, "TEAM 1|ROUND 1|100"},
        {"the last pick", "x +1 desk:goto:6", {'x', 13, 13, 13, 13, 13, 'r'}, "TEAM 3|ROUND 2|100"},
        {"keys typed before it count: never past the pick", "x +1 desk:next desk:goto:3",
         {'x', 13, 13, 'r'}, "TEAM 3|ROUND 1|100"},
        {"outside the draft: refused, nothing typed", "x +1 desk:goto:7", {'x'}, "TEAM 1|ROUND 1|100"},
        {"at the title: nothing typed", "desk:goto:3 +1 x", {'x'}, "TEAM 1|ROUND 1|100"},
    };
    for (const gotocase& c : cases) {
        SCOPED_TRACE(c.name);
        sim::run r = sim::runkeys(dir, c.script, {"--idle", "2"});
        EXPECT_EQ(keysread(r), c.keys);
        sim::view v = sim::finalview(r);
        auto trimmed = [](const std::string& row) {
            size_t from = row.find_first_not_of(' '), to = row.find_last_not_of(' ');
            return from == std::string::npos ? std::string() : row.substr(from, to - from + 1);
        };
        EXPECT_EQ(trimmed(v.rows[0]) + "|" + trimmed(v.rows[2]) + "|" + v.face, c.shown);
    }
    sim::run refused = sim::runkeys(dir, "x +1 desk:goto:7", {"--idle", "0.5"});
    EXPECT_NE(refused.err.find("pick 7 is not in the draft: its picks are from 1 to 6"), std::string::npos) << refused.err;
}

TEST(Desk, BadDeskWordsAreUsageErrors) {
    fixture::folder dir;
    fixture::writeleague(dir, 60, 3, 2);
    for (const char* word : {"desk:", "desk:jump", "desk:time", "desk:time:0", "desk:time:600", "desk:time:-600",
                             "desk:time:1.5", "desk:time:+-3", "desk:start:5x",
                             "desk:goto", "desk:goto:0", "desk:goto:-1", "desk:goto:2x"}) {
        SCOPED_TRACE(word);
        sim::run r = sim::runkeys(dir, std::string("x ") + word);
        EXPECT_EQ(r.code, 2);
        EXPECT_NE(r.err.find("script word 2"), std::string::npos) << r.err;
    }
}

// A fresh journal is of version 3 with the desk on, of version 2 without:
// with the desk off every journal byte is as it was.
TEST(Desk, AFreshJournalIsOfVersionThreeOnlyWithTheDesk) {
    struct versioncase {
        const char* script;
        char version;
    } const cases[] = {{"x +1 space +2 esc", 2}, {"x +1 desk:start +2 desk:time:10 +1 esc", 3}};
    for (const versioncase& c : cases) {
        SCOPED_TRACE(c.script);
        fixture::folder dir;
        fixture::writeleague(dir, 60, 3, 2);
        sim::runkeys(dir, c.script, {"--journal", "draft.journal"});
        std::string journal = dir.read("draft.journal");
        ASSERT_GT(journal.size(), 6u);
        EXPECT_EQ(journal.substr(0, 4), "PKWJ");
        EXPECT_EQ(journal[4], c.version);
    }
}

}  // namespace
