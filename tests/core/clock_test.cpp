// The clock loop on the simulated PC: the count and its alerts at their
// virtual times, the operator's commands, the walk through the draft order
// and its two endings.
#include <gtest/gtest.h>

#include "fixtures.h"
#include "simrun.h"

using sim::count;
using sim::find;
using sim::findprefix;
using sim::findshown;

namespace {

// The speaker's events with their times, as "ms what" words.
std::vector<std::string> sounds(const sim::run& r) {
    std::vector<std::string> got;
    // rfind from position 0 matches at the start alone, so "nosound" needs its own test. Trace
    // order is kept, which lets a test compare the complete list and so catch extra sounds as well
    // as missing ones.
    for (const sim::event& e : r.trace)
        if (e.what.rfind("sound", 0) == 0 || e.what == "nosound") got.push_back(std::to_string(e.ms) + " " + e.what);
    return got;
}

// Four beeps of 50 ms with 50 ms between them. The last one ends at ms + 350, well inside the
// second it belongs to.
void beeps(std::vector<std::string>& into, int64_t ms) {
    for (int i = 0; i < 4; i++) {
        into.push_back(std::to_string(ms + 100 * i) + " sound 1000");
        into.push_back(std::to_string(ms + 100 * i + 50) + " nosound");
    }
}

// Two notes of 200 ms with no silence between them: the second tone replaces the first, and one
// nosound ends both.
void chime(std::vector<std::string>& into, int64_t ms) {
    into.push_back(std::to_string(ms) + " sound 1000");
    into.push_back(std::to_string(ms + 200) + " sound 500");
    into.push_back(std::to_string(ms + 400) + " nosound");
}

// The digit puts made at one instant.
std::string putsat(const sim::run& r, int64_t ms) {
    // The trace size stands for "not found yet". If nothing happened at ms, both ends stay there
    // and the range is empty, which gives the empty text that tests expect when no digit is drawn.
    size_t from = r.trace.size(), to = r.trace.size();
    for (size_t i = 0; i < r.trace.size(); i++)
        if (r.trace[i].ms == ms) {
            if (from == r.trace.size()) from = i;
            to = i + 1;
        }
    return sim::digitputs(r.trace, from, to);
}

// Board puts (of any row) between two events.
int boardputs(const sim::run& r, size_t from, size_t to) {
    int n = 0;
    for (size_t i = from; i < to && i < r.trace.size(); i++) {
        sim::put p;
        // The clock's digits and colon are put at y 125, and the board rows at 0, 50 and 300, so y
        // alone tells them apart.
        if (sim::parseput(r.trace[i].what, p) && p.y != 125) n++;
    }
    return n;
}

size_t goodbyeat(const sim::run& r) { return findshown(r.trace, 0, "   GOODBYE   "); }

// GOODBYE overwrites the board, so what a pick left on the screen has to be read by replaying the
// events before its first put.
sim::view beforegoodbye(const sim::run& r) { return sim::replay(r.trace, goodbyeat(r)); }

}  // namespace

// ---------------------------------------------------------------- alerts

TEST(Alerts, ChimeAtTwentyBeepsFromTenTheLongToneAtZero) {
    fixture::folder dir;
    fixture::writeleague(dir, 30, 2, 2);
    // The first x is pressed at 0 and space at 1 s, so with a 30 second clock a count of n is
    // reached at 31 - n seconds. The last x ends the goodbye screen.
    sim::run r = sim::runkeys(dir, "x +1 space +40 esc +1 x");
    std::vector<std::string> expect;
    chime(expect, 11000);  // 20 left; 30 is never counted: it is only the start
    // Ten left falls at 21 s and one left at 30 s.
    for (int left = 10; left >= 1; left--) beeps(expect, (31 - left) * 1000);
    // Zero has no beeps of its own: it gets one tone that lasts 2 seconds.
    expect.push_back("31000 sound 300");
    expect.push_back("33000 nosound");
    EXPECT_EQ(sounds(r), expect);

    // Each alert sounds with the new count already on the face.
    EXPECT_EQ(sim::viewbefore(r, "sound 1000").face, "020");
    // The team is still on the board while the tone sounds; TIME'S UP!! replaces it once the tone
    // has ended.
    sim::view tone = sim::viewbefore(r, "sound 300");
    EXPECT_EQ(tone.face, "000");
    EXPECT_EQ(tone.rows[0], "    TEAM 1   ");

    size_t timesup = findshown(r.trace, 0, "    TIME'S   ");
    ASSERT_LT(timesup, r.trace.size());
    EXPECT_EQ(r.trace[timesup].ms, 33000);
    // The announcement fills two rows of 13 cells, so its second row is complete 26 puts after the
    // first.
    EXPECT_EQ(sim::replay(r.trace, timesup + 26).rows[1], "     UP!!    ");
    size_t next = findshown(r.trace, 0, "    TEAM 2   ", timesup);
    ASSERT_LT(next, r.trace.size());
    EXPECT_EQ(r.trace[next].ms, 35000);
    // The next pick begins stopped at its full time: nothing moves until Esc.
    EXPECT_EQ(putsat(r, 35000), "0:0 1:3 2:0");
    // Counting from the first put of the new team, the refill is the one set of digits up to the
    // end, so the clock is filled after the team begins to appear.
    EXPECT_EQ(sim::digitputs(r.trace, next, goodbyeat(r)), "0:0 1:3 2:0");
    EXPECT_EQ(beforegoodbye(r).face, "030");
}

TEST(Alerts, AChimeSoundsAtThirtyOnlyWhenTheCountReachesIt) {
    fixture::folder dir;
    fixture::writeleague(dir, 32, 2, 2);
    // Space at 1 s makes it 31 at 2 s and 30 at 3 s, where the chime is due. Esc comes at 6 s with
    // 27 left, before the next alert.
    sim::run r = sim::runkeys(dir, "x +1 space +5 esc +1 x");
    std::vector<std::string> expect;
    chime(expect, 3000);
    EXPECT_EQ(sounds(r), expect);
}

TEST(Alerts, SecondsLostDuringAnAlertAreCountedAtTheNextTick) {
    // With 31 seconds the count reaches 30 at 2 s; the chime's 400 ms end
    // inside that second, so 29 follows at 3 s, not later.
    fixture::folder dir;
    fixture::writeleague(dir, 31, 2, 2);
    sim::run r = sim::runkeys(dir, "x +1 space +3 esc +1 x");
    EXPECT_EQ(putsat(r, 2000), "2:0");
    EXPECT_EQ(putsat(r, 3000), "1:2 2:9");
    // Esc falls at 4 s, exactly on a tick, and the tick is counted first: 30, 29 and 28 at 2, 3
    // and 4 s.
    EXPECT_EQ(beforegoodbye(r).face, "028");
}

// ---------------------------------------------------------------- the count

TEST(Count, RedrawsEachDigitWhoseCharacterChanged) {
    fixture::folder dir;
    fixture::writeleague(dir, 101, 2, 2);
    sim::run r = sim::runkeys(dir, "x +1 space +43 esc +1 x");
    // The texts read "place:character", with place 0 for the minutes, 1 for the tens and 2 for the
    // units. A count of n is reached at 102 - n seconds.
    EXPECT_EQ(putsat(r, 2000), "2:0");          // 1:41 -> 1:40
    EXPECT_EQ(putsat(r, 3000), "1:3 2:9");      // 1:40 -> 1:39: the tens change too
    EXPECT_EQ(putsat(r, 4000), "2:8");          // 1:39 -> 1:38
    EXPECT_EQ(putsat(r, 42000), "2:0");         // 1:01 -> 1:00
    EXPECT_EQ(putsat(r, 43000), "0:0 1:5 2:9"); // 1:00 -> 0:59: all three
    EXPECT_EQ(beforegoodbye(r).face, "058");
}

TEST(Count, TheFirstSecondEndsAtTheNextChangeOfTheSecond) {
    fixture::folder dir;
    fixture::writeleague(dir, 30, 2, 2);
    // Ticks follow the seconds of the PC's clock, not the moment of the key. Space comes at 1.7 s
    // past the hour, so the first tick is 0.3 s later, and Esc at 4.2 s has seen three ticks: 29,
    // 28, 27.
    sim::run r = sim::runkeys(dir, "x +1 space +2.5 esc +1 x", {"--start", "10:00:00.700"});
    // Trace times count from midnight, so ten o'clock is 36,000,000 ms. Runs without a start time
    // begin at 0, and their times equal the offsets in the script.
    const int64_t start = 36000 * 1000;
    ASSERT_EQ(r.trace[find(r.trace, "key 32")].ms, start + 1700);
    EXPECT_EQ(putsat(r, start + 2000), "1:2 2:9");  // 0.3 s after the key
    EXPECT_EQ(putsat(r, start + 3000), "2:8");
    EXPECT_EQ(putsat(r, start + 4000), "2:7");
    EXPECT_EQ(beforegoodbye(r).face, "027");
}

TEST(Count, SpaceTwiceInOneSecondLosesNoSecond) {
    fixture::folder dir;
    fixture::writeleague(dir, 30, 2, 2);
    // Space starts the clock at 1 s, stops it at 1.5 s before a second has changed, and starts it
    // again at 5 s. The full 30 must still be there.
    sim::run r = sim::runkeys(dir, "x +1 space +0.5 space +3.5 space +10 esc +1 x");
    size_t started = find(r.trace, "key 32");
    // The inner search finds the second space, the outer one the third; each begins one event
    // later so as not to find the same key again.
    size_t again = find(r.trace, "key 32", find(r.trace, "key 32", started + 1) + 1);
    ASSERT_LT(again, r.trace.size());
    EXPECT_EQ(r.trace[again].ms, 5000);
    EXPECT_EQ(sim::digitputs(r.trace, started, again), "");  // space draws nothing
    EXPECT_EQ(putsat(r, 6000), "1:2 2:9");
    // Ten ticks from 6 s to 15 s, with the one at the moment of Esc included.
    EXPECT_EQ(beforegoodbye(r).face, "020");
}

TEST(Count, StoppingKeepsTheCount) {
    fixture::folder dir;
    fixture::writeleague(dir, 30, 2, 2);
    // The clock runs from 1 s to 6 s and stops at 25, the tick at 6 s being counted before the
    // space. It goes on at 16 s, so 17 s shows 24 and Esc at 19 s finds 22.
    sim::run r = sim::runkeys(dir, "x +1 space +5 space +10 space +3 esc +1 x");
    for (int64_t ms = 7000; ms < 17000; ms += 1000) EXPECT_EQ(putsat(r, ms), "") << ms;
    EXPECT_EQ(putsat(r, 17000), "2:4");
    EXPECT_EQ(beforegoodbye(r).face, "022");  // Esc shows the count as it stood
}

// ---------------------------------------------------------------- commands

TEST(Commands, ResetAndBackAtPickZeroStopAndRefillTheClockOnly) {
    fixture::folder dir;
    fixture::writeleague(dir, 30, 2, 2);
    for (const char* key : {"r", "R", "b", "B"}) {
        SCOPED_TRACE(key);
        sim::run r = sim::runkeys(dir, std::string("x +1 space +3.5 ") + key + " +3 esc +1 x");
        // The trace holds the key's character code, so 'r' and 'R' are searched for as 114 and 82.
        size_t at = findprefix(r.trace, "key " + std::to_string(int(key[0])));
        ASSERT_LT(at, r.trace.size());
        EXPECT_EQ(putsat(r, 4500), "0:0 1:3 2:0");
        EXPECT_EQ(boardputs(r, at, goodbyeat(r)), 0);  // team and round stay
        // The key and its three digit puts fill events at to at + 3. Any digit after them would
        // mean that the clock still ran in the 3 seconds before Esc.
        EXPECT_EQ(sim::digitputs(r.trace, at + 4, goodbyeat(r)), "");  // stopped
        sim::view v = beforegoodbye(r);
        EXPECT_EQ(v.rows[0], "    TEAM 1   ");
        EXPECT_EQ(v.rows[2], "   ROUND 1   ");
        EXPECT_EQ(v.face, "030");
    }
}

TEST(Commands, EnterStopsTheClockAndShowsTheNextTeam) {
    fixture::folder dir;
    // Three teams keep the second pick inside round 1, so Enter has no reason to redraw the bottom
    // row.
    fixture::writeleague(dir, 30, 3, 2);
    sim::run r = sim::runkeys(dir, "x +1 space +3.5 enter +3 esc +1 x");
    size_t at = find(r.trace, "key 13");
    ASSERT_LT(at, r.trace.size());
    EXPECT_EQ(sim::digitputs(r.trace, at, at + 4), "0:0 1:3 2:0");  // the clock first, then the board
    EXPECT_EQ(boardputs(r, at, goodbyeat(r)), 26);  // the team only: the round is the same
    EXPECT_EQ(sim::digitputs(r.trace, at + 4, goodbyeat(r)), "");
    sim::view v = beforegoodbye(r);
    EXPECT_EQ(v.rows[0], "    TEAM 2   ");
    EXPECT_EQ(v.rows[1], "    CITY 2   ");
    EXPECT_EQ(v.rows[2], "   ROUND 1   ");
}

TEST(Commands, TheRoundChangesAtEachMultipleOfTheTeamCountBothWays) {
    struct step {
        const char* key;
        const char* team;
        const char* round;  // nullptr: the bottom row is not redrawn
    };
    // With two teams the round is pick / 2 + 1, counting picks from 0. The keys walk through picks
    // 1, 2, 3, 2, 1, 0, 0: the round changes from 1 to 2 going forward and from 2 to 1 going back,
    // and the last B has nowhere to go. Three rounds give six picks, so Enter does not end the
    // draft here.
    const std::vector<step> steps = {
        {"enter", "    TEAM 2   ", nullptr},       {"enter", "    TEAM 1   ", "   ROUND 2   "},
        {"enter", "    TEAM 2   ", nullptr},       {"b", "    TEAM 1   ", nullptr},
        {"b", "    TEAM 2   ", "   ROUND 1   "}, {"b", "    TEAM 1   ", nullptr},
        {"b", nullptr, nullptr},
    };
    fixture::folder dir;
    fixture::writeleague(dir, 30, 2, 3);
    std::string script = "x";
    for (const step& s : steps) script += std::string(" +1 ") + s.key;
    sim::run r = sim::runkeys(dir, script + " +1 esc +1 x");
    for (size_t i = 0; i < steps.size(); i++) {
        SCOPED_TRACE("step " + std::to_string(i + 1) + ": " + steps[i].key);
        // The keys are 1 second apart from 1 s on, and the clock is not started, so the events at
        // that instant belong to this step.
        int64_t ms = int64_t(i + 1) * 1000;
        size_t from = r.trace.size(), to = r.trace.size();
        for (size_t e = 0; e < r.trace.size(); e++)
            if (r.trace[e].ms == ms) {
                if (from == r.trace.size()) from = e;
                to = e + 1;
            }
        if (steps[i].round) {
            // findshown searches to the end of the trace, so the result is compared with the
            // step's end; otherwise a later step's round could be taken for this one.
            EXPECT_LT(findshown(r.trace, 300, steps[i].round, from), to);
        }
        // A team takes two rows of 13 puts and a round one. The exact sum also catches a redraw
        // that was not needed.
        EXPECT_EQ(boardputs(r, from, to), (steps[i].team ? 26 : 0) + (steps[i].round ? 13 : 0));
        if (steps[i].team) {
            EXPECT_EQ(sim::replay(r.trace, to).rows[0], steps[i].team);
        }
    }
}

TEST(Commands, WithOneTeamEveryPickIsANewRound) {
    fixture::folder dir;
    fixture::writeleague(dir, 30, 1, 3);
    sim::run r = sim::runkeys(dir, "x +1 enter +1 enter +1 b +1 b +1 b +1 esc +1 x");
    const char* rounds[] = {"   ROUND 2   ", "   ROUND 3   ", "   ROUND 2   ", "   ROUND 1   "};
    size_t at = findshown(r.trace, 300, "   ROUND 1   ");
    for (const char* round : rounds) {
        // Each search starts after the previous hit, so the order of the rounds is checked and the
        // second ROUND 2 is not confused with the first.
        at = findshown(r.trace, 300, round, at + 1);
        ASSERT_LT(at, r.trace.size()) << round;
    }
    EXPECT_EQ(r.trace[at].ms, 4000);
    // The 39 events left out make room for the 13 puts of the round row and the 26 of the team.
    // What follows includes the third B, pressed at 5 s.
    EXPECT_EQ(boardputs(r, at + 13 + 26, goodbyeat(r)), 0);  // B at pick 0 redraws no board
}

TEST(Commands, ExtendedKeysAndOtherKeysDoNothing) {
    // f8 reads 0 then 66 ('B'), ins 0 then 82 ('R'), del 0 then 83, up 0 then 72.
    fixture::folder dir;
    fixture::writeleague(dir, 30, 2, 2);
    // Enter first moves to the second pick. At pick zero B redraws no board, so a 66 wrongly taken
    // as a command would be harder to notice there.
    sim::run r = sim::runkeys(dir, "x enter +1 space +0.5 f8 +1 ins +1 del +1 up +1 tab +1 bs +1 x +1 f12 +1 esc +1 x");
    size_t started = find(r.trace, "key 32");
    EXPECT_EQ(boardputs(r, started, goodbyeat(r)), 0);
    for (int64_t ms = 2000; ms <= 9000; ms += 1000) EXPECT_NE(putsat(r, ms), "") << ms;  // still counting
    // Esc comes at 9.5 s after eight ticks, so no key stopped or refilled the clock on the way.
    EXPECT_EQ(beforegoodbye(r).face, "022");
    EXPECT_EQ(beforegoodbye(r).rows[0], "    TEAM 2   ");
    // Checks that the second codes were really read. Without this the test would also pass if the
    // keys had not reached the program.
    for (const char* read : {"key 66", "key 82", "key 83", "key 72", "key 9", "key 8", "key 134"})
        EXPECT_LT(find(r.trace, read), r.trace.size()) << read;
}

// ---------------------------------------------------------------- the end of the draft

TEST(LastPick, EnterEndsTheDraftWithTheFullTimeOnTheFace) {
    fixture::folder dir;
    // Two teams and one round make two picks, so the Enter at 0 s already leads to the last one.
    // The second Enter, at 4.5 s, has no pick to go to.
    fixture::writeleague(dir, 30, 2, 1);
    sim::run r = sim::runkeys(dir, "x enter +1 space +3.5 enter +1 x");
    EXPECT_EQ(r.code, 0);
    EXPECT_EQ(r.out, sim::loadingline() + sim::farewell());
    // The first Enter is skipped to find the one that ends the draft.
    size_t at = find(r.trace, "key 13", find(r.trace, "key 13") + 1);
    ASSERT_LT(at, r.trace.size());
    EXPECT_EQ(r.trace[goodbyeat(r)].ms, 4500);
    // Enter refills the clock before the goodbye, even though no pick follows.
    EXPECT_EQ(sim::digitputs(r.trace, at, goodbyeat(r)), "0:0 1:3 2:0");
    EXPECT_EQ(boardputs(r, at, goodbyeat(r)), 0);  // no round row, no TIME'S UP
    // A search that finds nothing returns the trace size, so this says the tone did not sound.
    EXPECT_EQ(findprefix(r.trace, "sound 300"), r.trace.size());
    sim::view end = sim::finalview(r);
    EXPECT_EQ(end.face, "030");
    EXPECT_EQ(end.rows[0], "   GOODBYE   ");
    EXPECT_EQ(end.rows[1], "     AND     ");
    EXPECT_EQ(end.rows[2], "  GOOD LUCK  ");
}

TEST(LastPick, ATimeOutEndsTheDraftAfterTheAnnouncementWithZeroOnTheFace) {
    fixture::folder dir;
    fixture::writeleague(dir, 30, 2, 1);
    sim::run r = sim::runkeys(dir, "x enter +1 space +40 x");
    EXPECT_EQ(r.code, 0);
    EXPECT_EQ(r.out, sim::loadingline() + sim::farewell());
    size_t timesup = findshown(r.trace, 0, "    TIME'S   ");
    ASSERT_LT(timesup, r.trace.size());
    EXPECT_EQ(r.trace[find(r.trace, "sound 300")].ms, 31000);
    EXPECT_EQ(r.trace[timesup].ms, 33000);
    // The tone takes 2 seconds from 31 s and the announcement another 2. The goodbye then waits
    // for the x at 41 s before text mode returns.
    EXPECT_EQ(r.trace[goodbyeat(r)].ms, 35000);
    EXPECT_EQ(boardputs(r, timesup + 26, goodbyeat(r)), 0);  // straight from TIME'S UP!! to GOODBYE
    // Unlike Enter, a time-out on the last pick does not refill the clock.
    EXPECT_EQ(sim::finalview(r).face, "000");
    EXPECT_EQ(r.trace[find(r.trace, "mode text")].ms, 41000);
}

TEST(LastPick, EnterDuringTheTimeOutIsTakenAfterItAdvanced) {
    fixture::folder dir;
    fixture::writeleague(dir, 30, 2, 2);
    // Space is at 1 s, so Enter is pressed at 31.5 s or 33.5 s. Neither the tone nor the
    // announcement reads keys: both times it waits until 35 s.
    for (const char* when : {"+30.5", "+32.5"}) {  // during the tone, during the announcement
        SCOPED_TRACE(when);
        sim::run r = sim::runkeys(dir, std::string("x +1 space ") + when + " enter +10 esc +1 x");
        size_t enter = find(r.trace, "key 13");
        ASSERT_LT(enter, r.trace.size());
        EXPECT_EQ(r.trace[enter].ms, 35000);
        // The time-out has moved to TEAM 2 before the key is read, so Enter acts on that pick and
        // moves on again, to TEAM 1 in round 2. One press and one time-out make two steps.
        size_t second = findshown(r.trace, 0, "    TEAM 2   ", findshown(r.trace, 0, "    TIME'S   "));
        EXPECT_LT(second, enter);
        size_t round = findshown(r.trace, 300, "   ROUND 2   ", enter);
        ASSERT_LT(round, r.trace.size());
        EXPECT_EQ(r.trace[round].ms, 35000);
        sim::view v = beforegoodbye(r);
        EXPECT_EQ(v.rows[0], "    TEAM 1   ");
        EXPECT_EQ(v.rows[2], "   ROUND 2   ");
        EXPECT_EQ(v.face, "030");
    }
}

TEST(LastPick, ATimeOutAdvancesAcrossARound) {
    fixture::folder dir;
    // With one team each pick starts a round, so a single time-out has to redraw the bottom row.
    fixture::writeleague(dir, 5, 1, 2);
    sim::run r = sim::runkeys(dir, "x +1 space +10 esc +1 x");
    size_t round = findshown(r.trace, 300, "   ROUND 2   ");
    ASSERT_LT(round, r.trace.size());
    // Zero is reached at 6 s; the tone and the announcement take 2 seconds each.
    EXPECT_EQ(r.trace[round].ms, 6000 + 4000);
    EXPECT_EQ(beforegoodbye(r).face, "005");
}
