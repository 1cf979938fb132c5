// The journal through the simulator: a run stopped after its script stands
// for a crash at that moment, and a second run with the same journal offers
// to resume the draft where the first one left it.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>

#include "fixtures.h"
#include "journal/journal.h"
#include "simrun.h"

namespace {

const std::string journalname = "draft.journal";

// A run of the script with the folder's journal; a script that ends before
// the program does is the crash (--idle 0: the moment the script ends).
sim::run crashafter(const fixture::folder& dir, const std::string& script) {
    sim::run r = sim::runkeys(dir, script, {"--journal", journalname, "--idle", "0"});
    EXPECT_EQ(r.code, 3) << script << "\n" << r.err;
    return r;
}

sim::run withjournal(const fixture::folder& dir, const std::string& script) {
    return sim::runkeys(dir, script, {"--journal", journalname});
}

bool exists(const fixture::folder& dir, const std::string& name) {
    return std::filesystem::exists(dir.path / name);
}

// What the board and face show once a key was read (key C is the trace's
// line for it), and just before the farewell.
sim::view afterkey(const sim::run& r, int key, int nth = 1) {
    size_t at = 0;
    for (int i = 0; i < nth; i++) at = sim::find(r.trace, "key " + std::to_string(key), i ? at + 1 : 0);
    // everything the program drew for that key comes before the next key
    return sim::replay(r.trace, sim::findprefix(r.trace, "key ", at + 1));
}

sim::view beforegoodbye(const sim::run& r) {
    return sim::replay(r.trace, sim::findshown(r.trace, 0, "   GOODBYE   "));
}

struct shown {
    std::string team, round, face;
};

void expectshown(const sim::view& v, const shown& want, const std::string& where) {
    EXPECT_EQ(v.rows[0], want.team) << where;
    EXPECT_EQ(v.rows[2], want.round) << where;
    EXPECT_EQ(v.face, want.face) << where;
}

const std::string round1 = "   ROUND 1   ", round2 = "   ROUND 2   ";
const std::string team1 = "    TEAM 1   ", team2 = "    TEAM 2   ", team3 = "    TEAM 3   ";

}  // namespace

// ---------------------------------------------------------------- crash points

// The offer's line on stderr for what the journal kept: when, then where
// the draft stood (round, pick in it, team, time left).
std::string offerline(const std::string& when, const std::string& where) {
    return "pickwatch-sim: a draft was kept at " + when + ": " + where +
           "; Y resumes it, N starts afresh at round 1, pick 1\n";
}

// A league of 30 s a pick, 3 teams, 2 rounds: the chime at 20 left, the
// beeps from 10, the tone at 0, TIME'S UP for two seconds, then the next pick.
TEST(Resume, EveryCrashPointResumesAtItsPickStopped) {
    struct crashpoint {
        const char* name;
        const char* script;  // the first run, cut off where it ends
        const char* pick;    // the offer's second row
        shown after;         // what Y brings back
        const char* when;    // the last record's time
        const char* where;   // the offer in words
    } const cases[] = {
        {"mid-pick, running", "x +1 space +7", "PICK 1", {team1, round1, "023"}, "00:00:08.000",
         "round 1, pick 1, TEAM 1 CITY 1, 0:23 left"},
        {"stopped", "x +1 space +5 space +3", "PICK 1", {team1, round1, "025"}, "00:00:06.000",
         "round 1, pick 1, TEAM 1 CITY 1, 0:25 left"},
        {"during the chime", "x +1 space +10.2", "PICK 1", {team1, round1, "020"}, "00:00:11.000",
         "round 1, pick 1, TEAM 1 CITY 1, 0:20 left"},
        {"during the beeps", "x +1 space +20.15", "PICK 1", {team1, round1, "010"}, "00:00:21.000",
         "round 1, pick 1, TEAM 1 CITY 1, 0:10 left"},
        {"during the time-out tone", "x +1 space +31", "PICK 2", {team2, round1, "030"}, "00:00:31.000",
         "round 1, pick 2, TEAM 2 CITY 2, 0:30 left"},
        {"during TIME'S UP", "x +1 space +33.5", "PICK 2", {team2, round1, "030"}, "00:00:31.000",
         "round 1, pick 2, TEAM 2 CITY 2, 0:30 left"},
        {"right after Enter", "x +1 space +3 enter", "PICK 2", {team2, round1, "030"}, "00:00:04.000",
         "round 1, pick 2, TEAM 2 CITY 2, 0:30 left"},
        {"into round 2, running", "x enter enter enter space +4", "PICK 1", {team1, round2, "026"}, "00:00:04.000",
         "round 2, pick 1, TEAM 1 CITY 1, 0:26 left"},
        {"after B across a round", "x enter enter enter b", "PICK 3", {team3, round1, "030"}, "00:00:00.000",
         "round 1, pick 3, TEAM 3 CITY 3, 0:30 left"},
        {"at the last pick", "x enter enter enter enter enter space +2", "PICK 3", {team3, round2, "028"},
         "00:00:02.000", "round 2, pick 3, TEAM 3 CITY 3, 0:28 left"},
    };
    for (const crashpoint& c : cases) {
        fixture::folder dir;
        fixture::writeleague(dir, 30, 3, 2);
        crashafter(dir, c.script);
        std::string kept = dir.read(journalname);

        sim::run r = withjournal(dir, "x y +5 esc x");
        EXPECT_EQ(r.code, 0) << c.name;
        EXPECT_EQ(r.err, offerline(c.when, c.where)) << c.name;
        sim::view offer = afterkey(r, 'x');
        EXPECT_EQ(offer.rows[0], " RESUME DRAFT") << c.name;
        EXPECT_EQ(offer.rows[1], std::string("    ") + c.pick + "   ") << c.name;
        EXPECT_EQ(offer.rows[2], c.after.round) << c.name;
        EXPECT_EQ(offer.face, c.after.face) << c.name << ": the offer shows the seconds that were left";
        expectshown(afterkey(r, 'y'), c.after, std::string(c.name) + ", resumed");
        // Five seconds later nothing has moved: the clock is stopped.
        expectshown(beforegoodbye(r), c.after, std::string(c.name) + ", five seconds on");
        EXPECT_FALSE(exists(dir, journalname + ".1")) << c.name << ": a resumed journal is gone on with";
        EXPECT_EQ(dir.read(journalname).substr(0, kept.size()), kept) << c.name;
    }
}

// What the room sees at a moment of the run's virtual clock.
sim::view viewat(const sim::run& r, int64_t ms) {
    size_t end = 0;
    while (end < r.trace.size() && r.trace[end].ms <= ms) end++;
    return sim::replay(r.trace, end);
}

// 90 s a pick, left on the third pick with 1:26 left: the offer shows
// 1:26, not the title's 1:30, and its upper board takes turns with the
// keys, the team whose pick it is (on the board, not only on the console
// behind the full-screen window) and how the run ended: by Esc, or stopped
// without one (a crash).
TEST(Resume, TheOfferShowsTheSecondsLeftItsKeysTheTeamAndHowTheRunEndedInTurn) {
    struct night {
        const char* name;
        const char* script;
        const char* ending;
    } const nights[] = {
        {"a crash", "x enter enter space +4", "ENDED: NO ESC"},
        {"Esc", "x enter enter space +4 esc x", " ENDED BY ESC"},
    };
    for (const night& n : nights) {
        fixture::folder dir;
        fixture::writeleague(dir, 90, 3, 2);
        sim::runkeys(dir, n.script, {"--journal", journalname, "--idle", "0"});
        sim::run r = withjournal(dir, "x +9 y +1 esc x");
        EXPECT_EQ(r.err, offerline("00:00:04.000", "round 1, pick 3, TEAM 3 CITY 3, 1:26 left")) << n.name;
        struct frame {
            int64_t ms;
            std::string upper, lower;
        } const frames[] = {
            {0, " RESUME DRAFT", "    PICK 3   "},
            {1999, " RESUME DRAFT", "    PICK 3   "},
            {2000, "  Y: RESUME  ", "N: START OVER"},
            {3999, "  Y: RESUME  ", "N: START OVER"},
            {4000, team3, "    CITY 3   "},
            {6000, "   LAST RUN  ", n.ending},
            {8000, " RESUME DRAFT", "    PICK 3   "},
        };
        for (const frame& f : frames) {
            sim::view v = viewat(r, f.ms);
            EXPECT_EQ(v.rows[0], f.upper) << n.name << ", " << f.ms << " ms";
            EXPECT_EQ(v.rows[1], f.lower) << n.name << ", " << f.ms << " ms";
            EXPECT_EQ(v.rows[2], round1) << n.name << ", " << f.ms << " ms";
            EXPECT_EQ(v.face, "126") << n.name << ", " << f.ms << " ms";
        }
        expectshown(afterkey(r, 'y'), {team3, round1, "126"}, std::string(n.name) + ", resumed");
    }
}

// The time per pick changed between the runs: a resumed pick never gets
// more than the new time, and keeps what was left under a longer one.
TEST(Resume, AChangedTimePerPickResumesNoMoreThanItsNewTime) {
    struct change {
        int seconds;
        const char* face;
        const char* words;
    } const cases[] = {
        {10, "010", "0:10 left"},
        {64, "104", "1:04 left"},
        {120, "104", "1:04 left"},
    };
    for (const change& c : cases) {
        fixture::folder dir;
        fixture::writeleague(dir, 90, 3, 2);
        crashafter(dir, "x enter space +26");  // the second pick with 1:04 left
        dir.write("NAMES.PKW", fixture::namestext(c.seconds, fixture::numberedteams(3)));
        sim::run r = withjournal(dir, "x y +1 esc x");
        EXPECT_EQ(r.err, offerline("00:00:26.000", std::string("round 1, pick 2, TEAM 2 CITY 2, ") + c.words))
            << c.seconds;
        EXPECT_EQ(afterkey(r, 'x').face, c.face) << c.seconds << " s a pick: the offer";
        expectshown(afterkey(r, 'y'), {team2, round1, c.face}, std::to_string(c.seconds) + " s a pick");
    }
}

TEST(Resume, SpaceStartsTheResumedClockFromTheSecondsLeft) {
    fixture::folder dir;
    fixture::writeleague(dir, 30, 3, 2);
    crashafter(dir, "x enter space +6");
    sim::run r = withjournal(dir, "x y +1 space +3 esc x");
    expectshown(beforegoodbye(r), {team2, round1, "021"}, "three seconds after Space");
}

TEST(Resume, AResumedRunCrashedAgainResumesWhereItStopped) {
    fixture::folder dir;
    fixture::writeleague(dir, 30, 3, 2);
    crashafter(dir, "x enter space +6");
    crashafter(dir, "x y enter space +2");
    sim::run r = withjournal(dir, "x y +1 esc x");
    expectshown(afterkey(r, 'y'), {team3, round1, "028"}, "after two crashes");
}

TEST(Resume, EscOnAPickIsResumedToo) {
    fixture::folder dir;
    fixture::writeleague(dir, 30, 3, 2);
    sim::run first = withjournal(dir, "x enter enter enter enter space +3 esc x");
    EXPECT_EQ(first.code, 0);
    sim::run r = withjournal(dir, "x y +1 esc x");
    expectshown(afterkey(r, 'y'), {team2, round2, "027"}, "after Esc");
}

// ---------------------------------------------------------------- the answer

TEST(Resume, NStartsAfreshAndKeepsTheOldJournal) {
    fixture::folder dir;
    fixture::writeleague(dir, 30, 3, 2);
    crashafter(dir, "x enter enter space +4");
    std::string old = dir.read(journalname);
    sim::run r = withjournal(dir, "x n +2 esc x");
    expectshown(afterkey(r, 'n'), {team1, round1, "030"}, "after N");
    ASSERT_TRUE(exists(dir, journalname + ".1"));
    EXPECT_EQ(dir.read(journalname + ".1"), old);
    EXPECT_EQ(r.err, offerline("00:00:04.000", "round 1, pick 3, TEAM 3 CITY 3, 0:26 left"));
    // The new journal is the new draft's: pick 1, untouched, then Esc; a
    // second N sets it aside beside the first, never over it.
    crashafter(dir, "x enter space +2");
    withjournal(dir, "x N +1 esc x");
    EXPECT_TRUE(exists(dir, journalname + ".2"));
    EXPECT_EQ(dir.read(journalname + ".1"), old);
}

TEST(Resume, OtherKeysDoNothingWhileTheOfferStands) {
    fixture::folder dir;
    fixture::writeleague(dir, 30, 3, 2);
    crashafter(dir, "x enter space +4");
    // The keys are read at once; Y comes nine seconds later, when the board
    // has shown the keys (at 2 s), the team (4 s), how the run ended (6 s)
    // and the offer again (8 s).
    sim::run r = withjournal(dir, "x space enter r b f1 up 7 q +9 Y +1 esc x");
    sim::view offer = afterkey(r, 'x');
    EXPECT_EQ(sim::replay(r.trace, sim::find(r.trace, "key 89")).rows, offer.rows);
    EXPECT_EQ(sim::replay(r.trace, sim::find(r.trace, "key 89")).face, "026");
    expectshown(afterkey(r, 'Y'), {team2, round1, "026"}, "Y after other keys");
}

TEST(Resume, EscDuringTheOfferEndsTheProgramAndKeepsTheJournal) {
    fixture::folder dir;
    fixture::writeleague(dir, 30, 3, 2);
    crashafter(dir, "x enter space +4");
    std::string kept = dir.read(journalname);
    sim::run r = withjournal(dir, "x esc x");
    EXPECT_EQ(r.code, 0);
    EXPECT_EQ(r.out, sim::loadingline() + sim::farewell());
    EXPECT_EQ(dir.read(journalname), kept);
    EXPECT_FALSE(exists(dir, journalname + ".1"));
    expectshown(afterkey(withjournal(dir, "x y +1 esc x"), 'y'), {team2, round1, "026"}, "offered again");
}

// ---------------------------------------------------------------- nothing to offer

TEST(Resume, NothingIsOfferedAfterAFinishedDraft) {
    struct ending {
        const char* name;
        const char* script;
    } const cases[] = {
        {"Enter on the last pick", "x enter enter enter enter enter enter x"},
        {"the last pick's time-out", "x enter enter enter enter enter space +40 x"},
        {"a crash in the last pick's time-out", "x enter enter enter enter enter space +32"},
    };
    for (const ending& c : cases) {
        fixture::folder dir;
        fixture::writeleague(dir, 30, 3, 2);
        sim::runkeys(dir, c.script, {"--journal", journalname, "--idle", "0"});
        sim::run r = withjournal(dir, "x +1 esc x");
        expectshown(afterkey(r, 'x'), {team1, round1, "030"}, c.name);
        EXPECT_EQ(r.err, "") << c.name;
        // The finished draft's journal is kept, beside the new one.
        EXPECT_TRUE(exists(dir, journalname + ".1")) << c.name;
    }
}

TEST(Resume, AnUntouchedFirstPickOffersNothing) {
    fixture::folder dir;
    fixture::writeleague(dir, 30, 3, 2);
    crashafter(dir, "x +3");  // on the clock, never started
    sim::run r = withjournal(dir, "x +1 esc x");
    expectshown(afterkey(r, 'x'), {team1, round1, "030"}, "an untouched first pick");
    EXPECT_FALSE(exists(dir, journalname + ".1")) << "nothing worth keeping is written over";
    // A first pick whose clock was started is offered.
    crashafter(dir, "x space +2 space");
    expectshown(afterkey(withjournal(dir, "x y +1 esc x"), 'y'), {team1, round1, "028"}, "a started first pick");
}

TEST(Resume, WithoutAJournalOrWithAnEmptyOneTheRunIsTheProgramsOwn) {
    fixture::folder dir;
    fixture::writeleague(dir, 30, 3, 2);
    const std::string script = "x +1 space +25 enter b enter enter space +40 esc x";
    sim::run plain = sim::runkeys(dir, script);
    sim::run journalled = withjournal(dir, script);
    EXPECT_EQ(journalled.out, plain.out);
    EXPECT_EQ(journalled.err, plain.err);
    ASSERT_EQ(journalled.trace.size(), plain.trace.size());
    for (size_t i = 0; i < plain.trace.size(); i++) {
        EXPECT_EQ(journalled.trace[i].ms, plain.trace[i].ms);
        EXPECT_EQ(journalled.trace[i].what, plain.trace[i].what);
    }
}

TEST(Resume, ANewTeamNameDoesNotLoseTheDraft) {
    fixture::folder dir;
    fixture::writeleague(dir, 30, 3, 2);
    crashafter(dir, "x enter space +4");
    std::vector<fixture::team> renamed = fixture::numberedteams(3);
    renamed[1].upper = "NEW NAME";
    dir.write("NAMES.PKW", fixture::namestext(30, renamed));
    sim::run r = withjournal(dir, "x y +1 esc x");
    expectshown(afterkey(r, 'y'), {"   NEW NAME  ", round1, "026"}, "a renamed team");
}

// ---------------------------------------------------------------- journals set aside

TEST(Resume, AJournalThatCannotBeUsedIsSetAsideWithItsMessage) {
    fixture::folder source;
    fixture::writeleague(source, 30, 3, 2);
    crashafter(source, "x enter enter space +4");
    const std::string good = source.read(journalname);
    const size_t header = 24, record = 24;
    ASSERT_GE(good.size(), header + 3 * record);

    auto flipped = [&](size_t at) {
        std::string bytes = good;
        bytes[at] = char(bytes[at] ^ 0x10);
        return bytes;
    };
    struct damaged {
        const char* name;
        std::string bytes;
        std::string says;
        fixture::bytes league = {};  // another ROUNDS.PKW, when not empty
    } const cases[] = {
        {"cut inside the header", good.substr(0, 10), "it is cut short"},
        {"the header damaged", flipped(9), "its header has a bad checksum"},
        {"a record before the last damaged", flipped(header + record + 5), "record 2 has a bad checksum"},
    };
    for (const damaged& c : cases) {
        fixture::folder dir;
        fixture::writeleague(dir, 30, 3, 2);
        dir.write(journalname, c.bytes);
        sim::run r = withjournal(dir, "x +1 esc x");
        EXPECT_EQ(r.err, "pickwatch-sim: the journal \"" + journalname + "\" was set aside as \"" + journalname +
                             ".1\": " + c.says + "; the draft starts at round 1, pick 1\n")
            << c.name;
        expectshown(afterkey(r, 'x'), {team1, round1, "030"}, c.name);
        EXPECT_EQ(dir.read(journalname + ".1"), c.bytes) << c.name;
        EXPECT_EQ(r.code, 0);
    }
}

TEST(Resume, AJournalOfAnotherLeagueIsSetAside) {
    struct change {
        const char* name;
        int seconds, teams, rounds;
        std::vector<int> order;  // empty: in order
    } const cases[] = {
        {"another team count", 30, 4, 2, {}},
        {"another round count", 30, 3, 3, {}},
        {"another pick order", 30, 3, 2, {1, 2, 3, 3, 2, 1}},
    };
    for (const change& c : cases) {
        fixture::folder dir;
        fixture::writeleague(dir, 30, 3, 2);
        crashafter(dir, "x enter space +4");
        std::vector<int> order = c.order.empty() ? fixture::inorder(c.teams, c.rounds) : c.order;
        fixture::writeleague(dir, fixture::namestext(c.seconds, fixture::numberedteams(c.teams)),
                             fixture::roundstext(c.rounds, order));
        sim::run r = withjournal(dir, "x +1 esc x");
        EXPECT_NE(r.err.find("it belongs to another league (the teams, rounds or pick order differ)"),
                  std::string::npos)
            << c.name << ": " << r.err;
        EXPECT_TRUE(exists(dir, journalname + ".1")) << c.name;
        EXPECT_EQ(afterkey(r, 'x').rows[0], team1) << c.name;
    }
}

// A journal cut at any byte resumes at the last record it holds whole (as
// the reader finds it), or, cut inside its header, is set aside: never a
// crash, never a wrong pick.
TEST(Resume, AJournalCutAtAnyByteResumesAtItsLastWholeRecordOrIsSetAside) {
    fixture::folder source;
    fixture::writeleague(source, 30, 3, 2);
    crashafter(source, "x space +2 enter space +1 enter b");
    const std::string good = source.read(journalname);
    const draft::league league = fixture::journalleague();
    const auto& order = fixture::journalorder;
    int offers = 0;
    for (size_t cut = 0; cut <= good.size(); cut++) {
        fixture::folder dir;
        fixture::writeleague(dir, 30, 3, 2);
        const std::string bytes = good.substr(0, cut);
        dir.write(journalname, bytes);
        journal::reading found =
            journal::readbytes({reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()}, league);
        sim::run r = withjournal(dir, "x y +1 esc x");
        ASSERT_EQ(r.code, 0) << "cut at " << cut;
        if (cut > 0 && cut < journal::headerbytes) {
            EXPECT_NE(r.err.find("it is cut short"), std::string::npos) << "cut at " << cut << ": " << r.err;
        } else if (found.resume) {
            EXPECT_EQ(r.err.rfind("pickwatch-sim: a draft was kept at ", 0), 0u) << "cut at " << cut << ": " << r.err;
        } else {
            EXPECT_EQ(r.err, "") << "cut at " << cut;
        }
        sim::view v = afterkey(r, 'x');
        ASSERT_EQ(v.rows[0] == " RESUME DRAFT", found.resume.has_value()) << "cut at " << cut;
        if (!found.resume) {
            EXPECT_EQ(v.rows[0], team1) << "cut at " << cut;
            continue;
        }
        offers++;
        char face[16];
        std::snprintf(face, sizeof face, "%d%02d", found.resume->remaining / 60, found.resume->remaining % 60);
        const std::string teams[] = {team1, team2, team3};
        expectshown(afterkey(r, 'y'), {teams[order[found.resume->pickindex] - 1],
                                       found.resume->pickindex < 3 ? round1 : round2, face},
                    "cut at " + std::to_string(cut));
    }
    EXPECT_GT(offers, int(good.size()) / 2);
}

// ---------------------------------------------------------------- versions

namespace {


journal::reading readjournal(const fixture::folder& dir, std::vector<draft::stamped>& moments) {
    std::string text = dir.read(journalname);
    std::vector<uint8_t> bytes(text.begin(), text.end());
    return journal::readmoments(bytes, fixture::journalleague(), &moments);
}

}  // namespace

// A journal an older Pickwatch kept (version 1) is offered and resumed as
// ever, and goes on in version 1 to its end; N begins a version 2 one.
TEST(ResumeVersions, AVersion1JournalIsResumedAndStaysVersion1) {
    fixture::folder dir;
    fixture::writeleague(dir, 30, 3, 2);
    auto stopped = [](int16_t pick, int32_t left) {
        draft::moment m;
        m.phase = draft::phase::onclock, m.pickindex = pick, m.remaining = left;
        return m;
    };
    const std::vector<uint8_t> old = fixture::journalbytes(fixture::journalleague(), {stopped(0, 30), stopped(1, 30), stopped(1, 24)},
                                                           journal::version1);
    dir.write(journalname, old);
    sim::run r = withjournal(dir, "x y +1 space +2 enter esc x");
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.err, offerline("00:00:03.000", "round 1, pick 2, TEAM 2 CITY 2, 0:24 left"));
    expectshown(afterkey(r, 'y'), {team2, round1, "024"}, "resumed");
    std::vector<draft::stamped> moments;
    journal::reading found = readjournal(dir, moments);
    ASSERT_EQ(found.problem, journal::fault::none);
    EXPECT_EQ(found.version, journal::version1);
    EXPECT_EQ(dir.read(journalname).substr(0, old.size()), std::string(old.begin(), old.end()));
    ASSERT_GT(moments.size(), 3u);
    for (const draft::stamped& m : moments) EXPECT_FALSE(m.timed || m.runstart);
    EXPECT_EQ(moments.back().moment.phase, draft::phase::over);

    sim::run afresh = withjournal(dir, "x n space +2 esc x");
    EXPECT_EQ(afresh.code, 0) << afresh.err;
    EXPECT_EQ(readjournal(dir, moments).version, journal::version2);
    EXPECT_TRUE(exists(dir, journalname + ".1"));
}

// What made each moment, and each run's first, as a night's keys leave
// them in a version 2 journal: Space, a reset, Enter, B, a time-out and the
// next pick it brings, a crash, the resume, Esc. The seconds counted
// between are ticks.
TEST(ResumeVersions, EachRecordKeepsWhatMadeItAndEachRunsFirst) {
    using draft::cause, draft::phase;
    fixture::folder dir;
    fixture::writeleague(dir, 30, 3, 2);
    crashafter(dir, "x space +2 r space +1 space enter b enter space +36");
    sim::run r = withjournal(dir, "x y +1 esc x");
    EXPECT_EQ(r.code, 0) << r.err;
    std::vector<draft::stamped> moments;
    journal::reading found = readjournal(dir, moments);
    ASSERT_EQ(found.problem, journal::fault::none);
    EXPECT_EQ(found.version, journal::version2);
    struct kept {
        cause made;
        phase at;
        int16_t pick;
        bool running, runstart;
    } const want[] = {
        {cause::shown, phase::onclock, 0, false, true},    {cause::startstop, phase::onclock, 0, true, false},
        {cause::reset, phase::onclock, 0, false, false},   {cause::startstop, phase::onclock, 0, true, false},
        {cause::startstop, phase::onclock, 0, false, false}, {cause::enter, phase::onclock, 1, false, false},
        {cause::back, phase::onclock, 0, false, false},    {cause::enter, phase::onclock, 1, false, false},
        {cause::startstop, phase::onclock, 1, true, false}, {cause::timeout, phase::timeout, 1, true, false},
        {cause::timeout, phase::onclock, 2, false, false}, {cause::shown, phase::onclock, 2, false, true},
        {cause::esc, phase::over, 2, false, false},
    };
    std::vector<draft::stamped> keys;
    int ticks = 0;
    for (const draft::stamped& m : moments) {
        EXPECT_TRUE(m.timed);
        if (m.moment.cause != cause::tick) {
            keys.push_back(m);
            continue;
        }
        ticks++;
        EXPECT_TRUE(m.moment.running && m.moment.phase == phase::onclock && !m.runstart) << ticks;
    }
    EXPECT_EQ(ticks, 2 + 1 + 29) << "a tick a second the clock ran, to 1 left";
    ASSERT_EQ(keys.size(), std::size(want));
    for (size_t i = 0; i < keys.size(); i++) {
        EXPECT_EQ(keys[i].moment.cause, want[i].made) << i;
        EXPECT_EQ(keys[i].moment.phase, want[i].at) << i;
        EXPECT_EQ(keys[i].moment.pickindex, want[i].pick) << i;
        EXPECT_EQ(keys[i].moment.running, want[i].running) << i;
        EXPECT_EQ(keys[i].runstart, want[i].runstart) << i;
    }
}
