// A resumed draft in a league with a time per round (TIMES.PKW): the seconds
// left are kept, never above the round's time, whatever the file says now.
// A run stopped after its script stands for a crash at that moment.
#include <gtest/gtest.h>

#include "fixtures.h"
#include "simrun.h"

namespace {

const std::string journalname = "draft.journal";

// Two teams, three rounds in order, 45 s a pick in NAMES.PKW, and TIMES.PKW
// as given ("-": none).
void writeleague(const fixture::folder& dir, const std::string& times, int seconds = 45) {
    fixture::writeleague(dir, seconds, 2, 3);
    dir.remove("TIMES.PKW");
    if (times != "-") dir.write("TIMES.PKW", times);
}

void crashafter(const fixture::folder& dir, const std::string& script) {
    sim::run r = sim::runkeys(dir, script, {"--journal", journalname, "--idle", "0"});
    EXPECT_EQ(r.code, 3) << script << "\n" << r.err;
}

// The board and face once the key was read, in a run with the journal.
sim::view afterkey(const sim::run& r, int key) {
    size_t at = sim::find(r.trace, "key " + std::to_string(key));
    return sim::replay(r.trace, sim::findprefix(r.trace, "key ", at + 1));
}

const std::string round1 = "   ROUND 1   ", round2 = "   ROUND 2   ";
const std::string team1 = "    TEAM 1   ";

}  // namespace

TEST(RoundTimesResume, KeepsTheSecondsLeftNeverAboveTheRoundsTime) {
    struct resumecase {
        const char* what;
        std::string timesnow;  // TIMES.PKW when the draft is resumed
        int secondsnow;        // NAMES.PKW's time then
        std::string face;      // what Y brings back at the first pick of round 2
    } const cases[] = {
        {"the same file", "40\n30\n12\n", 45, "026"},
        {"round 2 longer now", "40\n50\n12\n", 45, "026"},
        {"round 2 shorter now than the seconds left", "40\n20\n", 45, "020"},
        {"the file removed: NAMES.PKW's time", "-", 45, "026"},
        {"the file removed, NAMES.PKW's time below the seconds left", "-", 15, "015"},
    };
    for (const resumecase& c : cases) {
        SCOPED_TRACE(c.what);
        fixture::folder dir;
        writeleague(dir, "40\n30\n12\n");
        crashafter(dir, "x enter enter space +4");  // round 2, 26 of its 30 s left
        writeleague(dir, c.timesnow, c.secondsnow);
        sim::run r = sim::runkeys(dir, "x y +5 esc x", {"--journal", journalname});
        EXPECT_EQ(r.code, 0);
        const std::string left = c.face.substr(0, 1) + ":" + c.face.substr(1) + " left";
        EXPECT_NE(r.err.find("round 2, pick 1, TEAM 1 CITY 1, " + left), std::string::npos) << r.err;
        sim::view offer = afterkey(r, 'x');
        EXPECT_EQ(offer.rows[0], " RESUME DRAFT");
        EXPECT_EQ(offer.rows[2], round2);
        EXPECT_EQ(offer.face, c.face) << "the offer shows what Y brings back";
        sim::view resumed = afterkey(r, 'y');
        EXPECT_EQ(resumed.rows[0], team1);
        EXPECT_EQ(resumed.rows[2], round2);
        EXPECT_EQ(resumed.face, c.face);
    }
}

TEST(RoundTimesResume, TheOfferShowsTheSecondsLeftAndAnUntouchedFirstPickOffersNothing) {
    fixture::folder dir;
    writeleague(dir, "40\n30\n12\n");
    crashafter(dir, "x +3");  // the first pick at its full 40 s, never started
    sim::run r = sim::runkeys(dir, "x +1 esc x", {"--journal", journalname});
    sim::view after = afterkey(r, 'x');
    EXPECT_EQ(after.rows[0], team1) << "nothing is offered";
    EXPECT_EQ(after.face, "040");

    crashafter(dir, "x enter space +2");
    sim::run offered = sim::runkeys(dir, "x y +1 esc x", {"--journal", journalname});
    EXPECT_EQ(afterkey(offered, 'x').face, "038") << "the offer shows the seconds that were left";
    EXPECT_EQ(afterkey(offered, 'y').face, "038");
}

// The room heard the tone at the end of round 1: the draft resumes at the
// first pick of round 2, at round 2's full time.
TEST(RoundTimesResume, ATimeOutUnderWayResumesAtTheNextRoundsTime) {
    fixture::folder dir;
    writeleague(dir, "40\n30\n12\n");
    crashafter(dir, "x enter space +41");  // the last pick of round 1 ran out at 40 s
    sim::run r = sim::runkeys(dir, "x y +1 esc x", {"--journal", journalname});
    sim::view resumed = afterkey(r, 'y');
    EXPECT_EQ(resumed.rows[0], team1);
    EXPECT_EQ(resumed.rows[2], round2);
    EXPECT_EQ(resumed.face, "030");
}
