// pkwtool draft report: the night's record, from journals the simulator
// keeps on its virtual clock, so that every time is known to the second.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <limits>

#include "fixtures.h"
#include "helpers.h"
#include "journal/format.h"
#include "journal/journal.h"

namespace {

// Three teams (FOXES, GULLS, OWLS), 30 s a pick, two rounds in snake order.
std::string league() {
    std::string dir = scratch();
    result made = pkwtool(dir, "league new . --seconds 30 --rounds 2", "Foxes\nGulls\nOwls\n");
    EXPECT_EQ(made.code, 0) << made.err;
    return dir;
}

// A run of the script on the journal j, its virtual clock starting at start.
void night(const std::string& dir, const std::string& script, const std::string& start = "19:00:00",
           const std::string& more = "") {
    result r = simulate(dir, "--journal j --start " + start + " " + more + " --keys '" + script + "'");
    EXPECT_EQ(r.code, 3) << script << "\n" << r.err;
}

std::string csvheader = "round,pick,team,name,clock_seconds,paused_seconds,ended,time_of_day\r\n";

// The checksum of the 24 bytes at at made right.
void reseal(uint8_t* at) { journal::put32(at + journal::checkedbytes, journal::checksum(at, journal::checkedbytes)); }

// A version 2 journal as version 1 keeps the same night: without the steady
// times, the runs' starts and the causes.
std::vector<uint8_t> asversion1(std::vector<uint8_t> bytes) {
    journal::put16(&bytes[4], journal::version1);
    reseal(&bytes[0]);
    for (size_t at = journal::headerbytes; at + journal::recordbytes <= bytes.size(); at += journal::recordbytes) {
        bytes[at + 3] &= journal::runningflag | journal::finishedflag;
        journal::put32(&bytes[at + 16], 0);
        reseal(&bytes[at]);
    }
    return bytes;
}

// A version 1 journal of the three teams' league in snake order: each
// moment a pick on the stopped clock at its full time, at a wall time.
std::vector<uint8_t> handwritten(const std::vector<std::pair<int16_t, int64_t>>& moments) {
    static const std::vector<int16_t> snake = {1, 2, 3, 3, 2, 1};
    const draft::league shape{3, 2, 30, snake, {}};
    journal::header h = journal::makeheader(shape, journal::version1);
    std::vector<uint8_t> bytes(h.begin(), h.end());
    for (const auto& [pick, at] : moments) {
        journal::record r = journal::makerecord({fixture::moment(pick, 30), at, 0, false, false}, journal::version1);
        bytes.insert(bytes.end(), r.begin(), r.end());
    }
    return bytes;
}

}  // namespace

// Every way a pick ends, pauses apart from the running clock, B bringing a
// pick back (both visits shown, the team's time their sum) and a time-out.
TEST(DraftReport, EveryPickAsTheNightWent) {
    if (!havesimulator()) GTEST_SKIP() << "no simulator in this build";
    std::string dir = league();
    night(dir, "x +3 space +10 enter space +4 space +7 space +2 enter b space +5 enter space +40 space +6 enter esc");
    result csv = pkwtool(dir, "draft report --journal j --csv");
    ASSERT_EQ(csv.code, 0) << csv.err;
    EXPECT_EQ(csv.out, csvheader +
                           "1,1,1,FOXES,10,3,Enter,19:00:13\r\n"
                           "1,2,2,GULLS,6,7,Enter,19:00:26\r\n"
                           "1,3,3,OWLS,0,0,B,19:00:26\r\n"
                           "1,2,2,GULLS,5,0,Enter,19:00:31\r\n"
                           "1,3,3,OWLS,30,0,time-out,19:01:01\r\n"
                           "2,1,3,OWLS,6,6,Enter,19:01:17\r\n"
                           "2,2,2,GULLS,0,0,Esc,19:01:17\r\n");
    result table = pkwtool(dir, "draft report --journal j");
    ASSERT_EQ(table.code, 0) << table.err;
    EXPECT_NE(table.out.find("  2 GULLS                            1    0:11     0:11     0:11          0\n"),
              std::string::npos) << table.out;
    EXPECT_NE(table.out.find("  3 OWLS                             2    0:36     0:18     0:30          1\n"),
              std::string::npos) << table.out;
    // TIME'S UP counts in the whole (77 s), neither on the clock nor paused:
    // the line names those seconds, so that its parts add up.
    EXPECT_NE(table.out.find("Draft: 1:17 in all, 0:57 on the running clock, 0:16 paused, 0:04 between picks "
                             "(TIME'S UP, the title, the offer to resume).\n"),
              std::string::npos)
        << table.out;
}

// A crash while the clock ran, resumed half an hour later: the pick's time
// goes on from where it stood, and the half hour is left out of the whole.
// N sets the draft aside as j.1, which still reports the earlier night.
TEST(DraftReport, CrashAndResumeLeaveNoGapAndASetAsideDraftReports) {
    if (!havesimulator()) GTEST_SKIP() << "no simulator in this build";
    std::string dir = league();
    night(dir, "x space +10", "19:00:00", "--idle 0");
    night(dir, "x y +2 space +5 enter esc", "19:30:00");
    result table = pkwtool(dir, "draft report --journal j");
    ASSERT_EQ(table.code, 0) << table.err;
    EXPECT_NE(table.out.find("FOXES                             0:15    0:02  Enter         19:30:07\n"),
              std::string::npos) << table.out;
    EXPECT_NE(table.out.find("Draft: 0:17 in all, 0:15 on the running clock, 0:02 paused; 29:50 with the program "
                             "not running, left out.\n"),
              std::string::npos) << table.out;
    night(dir, "x n space +7 enter esc", "20:00:00");
    ASSERT_TRUE(std::filesystem::exists(dir + "/j.1"));
    EXPECT_EQ(pkwtool(dir, "draft report --journal j.1 --csv").out,
              csvheader + "1,1,1,FOXES,15,2,Enter,19:30:07\r\n1,2,2,GULLS,0,0,Esc,19:30:07\r\n");
    EXPECT_EQ(pkwtool(dir, "draft report --journal j --csv").out,
              csvheader + "1,1,1,FOXES,7,0,Enter,20:00:07\r\n1,2,2,GULLS,0,0,Esc,20:00:07\r\n");
}

// The CSV is RFC 4180 as a spreadsheet reads it: Python's csv module gives
// back the same rows.
TEST(DraftReport, CsvReadsBackInPython) {
    if (!havesimulator()) GTEST_SKIP() << "no simulator in this build";
    if (std::system("python3 -c 'import csv' >/dev/null 2>&1") != 0) GTEST_SKIP() << "no python3";
    std::string dir = league();
    night(dir, "x space +12 enter space +3 space +1 enter esc");
    result csv = pkwtool(dir, "draft report --journal j --csv");
    ASSERT_EQ(csv.code, 0) << csv.err;
    writefile(dir + "/night.csv", csv.out);
    result back = run(dir, "python3 -c \"import csv,sys; [print('|'.join(r)) for r in csv.reader(open('night.csv', "
                           "newline=''))]\"");
    EXPECT_EQ(back.out,
              "round|pick|team|name|clock_seconds|paused_seconds|ended|time_of_day\n"
              "1|1|1|FOXES|12|0|Enter|19:00:12\n"
              "1|2|2|GULLS|3|1|Enter|19:00:16\n"
              "1|3|3|OWLS|0|0|Esc|19:00:16\n")
        << back.err;
}

// The league folder's own journal is found in the state folder as pickwatch
// names it; without one, the message says so.
TEST(DraftReport, FindsTheLeagueFoldersJournal) {
    if (!havesimulator()) GTEST_SKIP() << "no simulator in this build";
    std::string dir = league();
    night(dir, "x space +4 enter esc");
    std::string state = scratch();
    std::string kept = state + "/pickwatch/" + journal::filename(std::filesystem::canonical(dir).string());
    std::string env = "XDG_STATE_HOME='" + state + "' '" + PKWTOOL + "' draft report --csv";
    result none = run(dir, env);
    EXPECT_EQ(none.code, 1);
    EXPECT_EQ(none.err, "pkwtool: " + kept + ": no journal: pickwatch has kept no draft there (name one with --journal FILE)\n");
    std::filesystem::create_directories(state + "/pickwatch");
    std::filesystem::copy_file(dir + "/j", kept);
    result found = run(dir, env);
    EXPECT_EQ(found.code, 0) << found.err;
    EXPECT_EQ(found.out, csvheader + "1,1,1,FOXES,4,0,Enter,19:00:04\r\n1,2,2,GULLS,0,0,Esc,19:00:04\r\n");
}

// A journal compacted in a long draft holds only its last moments: the
// report says from when, and never makes up the time before. A damaged
// record ends the report there, said so; bytes that are no journal are refused.
TEST(DraftReport, CompactedAndDamagedJournals) {
    if (!havesimulator()) GTEST_SKIP() << "no simulator in this build";
    std::string dir = league();
    night(dir, "x space +10 enter space +6 enter esc");
    std::vector<uint8_t> whole = readfile(dir + "/j");
    const size_t head = journal::headerbytes, rec = journal::recordbytes;
    ASSERT_GT(whole.size(), head + 12 * rec);
    // header + the moments from Gulls' pick 4 s into it
    size_t from = whole.size() - 4 * rec;
    std::vector<uint8_t> compacted = whole;
    compacted.erase(compacted.begin() + long(head), compacted.begin() + long(from));
    writefile(dir + "/compacted", compacted);
    result c = pkwtool(dir, "draft report --journal compacted");
    ASSERT_EQ(c.code, 0) << c.err;
    EXPECT_EQ(c.out.rfind("The journal holds the night from ", 0), 0u) << c.out;
    EXPECT_NE(c.out.find("(from the journal's first moment)"), std::string::npos) << c.out;

    std::vector<uint8_t> damaged = whole;
    damaged[head + 5 * rec + 4] ^= 0xff;  // the sixth record: the first five are the pick shown, started, and 3 s run
    writefile(dir + "/damaged", damaged);
    result d = pkwtool(dir, "draft report --journal damaged --csv");
    EXPECT_EQ(d.code, 0) << d.err;
    EXPECT_EQ(d.out, csvheader + "1,1,1,FOXES,3,0,on the clock,19:00:03\r\n");
    result t = pkwtool(dir, "draft report --journal damaged");
    EXPECT_NE(t.out.find("The journal is damaged after its record 5 ("), std::string::npos) << t.out;

    writefile(dir + "/other", std::string("not a journal at all, nothing like one"));
    result o = pkwtool(dir, "draft report --journal other");
    EXPECT_EQ(o.code, 1);
    EXPECT_EQ(o.out, "");
    EXPECT_EQ(o.err.rfind("pkwtool: other: no report: ", 0), 0u) << o.err;
}

// What each version of the journal tells of the runs: version 2 marks where
// the program started again, so a crash while the clock stood is time it
// did not run, and says how often that was; version 1 says what it cannot
// tell (the same night read as version 1: the crash counts as paused).
TEST(DraftReport, WhatEachVersionTellsOfTheRuns) {
    if (!havesimulator()) GTEST_SKIP() << "no simulator in this build";
    const std::string once = "The program stopped without Esc once and the draft was resumed.\n";
    const std::string v1line =
        "The journal is of version 1: its times are the wall clock's, so a clock set during the night shows in "
        "them, and it does not mark where the program started again, so a crash while the clock stood counts as "
        "paused.\n";
    struct versioncase {
        const char* name;
        std::vector<std::pair<std::string, std::string>> runs;  // start, script; all but the last crash (the
                                                                // time after a crash's last record is lost too)
        bool asversion1;
        std::string note;  // the line before Draft:
        std::string draftline, csvrow;
    } const cases[] = {
        {"a crash while the clock stood",
         {{"19:00:00", "x space +3 space +2"}, {"19:10:00", "x y +4 space +3 enter esc"}}, false, once,
         "Draft: 0:10 in all, 0:06 on the running clock, 0:04 paused; 9:57 with the program not running, left out.\n",
         "1,1,1,FOXES,6,4,Enter,19:10:07\r\n"},
        {"the same night read as version 1",
         {{"19:00:00", "x space +3 space +2"}, {"19:10:00", "x y +4 space +3 enter esc"}}, true, v1line,
         "Draft: 10:07 in all, 0:06 on the running clock, 10:01 paused.\n", "1,1,1,FOXES,6,601,Enter,19:10:07\r\n"},
        {"two crashes",
         {{"19:00:00", "x space +3 space +2"}, {"19:10:00", "x y +4"}, {"19:20:00", "x y space +3 enter esc"}},
         false,
         "The program stopped without Esc twice and the draft was resumed each time.\n",
         "Draft: 0:06 in all, 0:06 on the running clock, 0:00 paused; 19:57 with the program not running, left "
         "out.\n",
         "1,1,1,FOXES,6,0,Enter,19:20:03\r\n"},
        {"Esc and a resume: no restart",
         {{"19:00:00", "x space +3 esc"}, {"19:10:00", "x y space +3 enter esc"}}, false, "",
         "Draft: 0:06 in all, 0:06 on the running clock, 0:00 paused; 9:57 with the program not running, left "
         "out.\n",
         "1,1,1,FOXES,3,0,Esc,19:00:03\r\n"},
    };
    for (const versioncase& c : cases) {
        std::string dir = league();
        for (size_t i = 0; i < c.runs.size(); i++) {
            bool last = i + 1 == c.runs.size();
            result r = simulate(dir, "--journal j --start " + c.runs[i].first + (last ? "" : " --idle 0") +
                                         " --keys '" + c.runs[i].second + (last ? " x'" : "'"));
            EXPECT_EQ(r.code, last ? 0 : 3) << c.name << ", run " << i << "\n" << r.err;
        }
        if (c.asversion1) writefile(dir + "/j", asversion1(readfile(dir + "/j")));
        result table = pkwtool(dir, "draft report --journal j");
        ASSERT_EQ(table.code, 0) << c.name << "\n" << table.err;
        EXPECT_NE(table.out.find("\n\n" + c.note + c.draftline), std::string::npos) << c.name << "\n" << table.out;
        EXPECT_EQ(table.out.find("stopped without Esc") != std::string::npos, !c.note.empty() && !c.asversion1)
            << c.name;
        result csv = pkwtool(dir, "draft report --journal j --csv");
        EXPECT_EQ(csv.out.substr(0, csvheader.size() + c.csvrow.size()), csvheader + c.csvrow) << c.name;
        EXPECT_EQ(csv.out.find("journal"), std::string::npos) << c.name << ": the CSV holds the rows alone";
    }
}

// A league with TIMES.PKW: the first pick's full time is its round's, so
// a journal from the draft's start is read as one (not as compacted). The
// file is found as the program finds it; one the program would refuse
// ends the report, said why.
TEST(DraftReport, TheRoundsTimesFromTimesPkw) {
    if (!havesimulator()) GTEST_SKIP() << "no simulator in this build";
    struct timescase {
        const char* name;
        const char* file;     // its name
        std::string text;     // what it holds; empty: a folder of that name
        bool reported;
        std::string said;     // on stderr
    } const cases[] = {
        {"round 1 at 20 s", "TIMES.PKW", "20\n40\n", true, ""},
        {"found without case", "times.pkw", "20\n", true, ""},
        {"refused", "TIMES.PKW", "0\n",
         false, "pkwtool: TIMES.PKW: Pickwatch refuses it (pkwtool league check . says why)\n"},
        {"a folder", "TIMES.PKW", "", false, "pkwtool: TIMES.PKW: cannot be opened; the report needs the league's files\n"},
    };
    for (const timescase& c : cases) {
        std::string dir = league();
        writefile(dir + "/" + c.file, std::string("20\n"));
        night(dir, "x space +5 enter esc");
        std::filesystem::remove(dir + "/" + c.file);
        if (c.text.empty()) std::filesystem::create_directory(dir + "/" + c.file);
        else writefile(dir + "/" + c.file, c.text);
        result table = pkwtool(dir, "draft report --journal j");
        EXPECT_EQ(table.err, c.said) << c.name;
        if (!c.reported) {
            EXPECT_EQ(table.code, 1) << c.name;
            EXPECT_EQ(table.out, "") << c.name;
            continue;
        }
        EXPECT_EQ(table.code, 0) << c.name;
        EXPECT_EQ(table.out.rfind("Round  Pick", 0), 0u) << c.name << ": the night from its start\n" << table.out;
        EXPECT_EQ(pkwtool(dir, "draft report --journal j --csv").out, csvheader + "1,1,1,FOXES,5,0,Enter,19:00:05\r\n"
                                                                                  "1,2,2,GULLS,0,0,Esc,19:00:05\r\n")
            << c.name;
    }
}

// A journal's wall times may be anything (written by hand, or damaged and
// resealed): the night's sums never wrap round. A span is from an earlier
// time to a later one, never negative, and a sum too large to hold is the
// largest time there is, shown as it is.
TEST(DraftReport, CraftedWallTimesNeverWrapTheSums) {
    constexpr int64_t most = std::numeric_limits<int64_t>::max(), least = std::numeric_limits<int64_t>::min();
    const std::string longest = "2562047788015:12:55";  // the largest time in ms, in whole seconds
    struct craftedcase {
        const char* name;
        std::vector<int64_t> ats;  // the first pick's moments, the clock stopped, at these wall times
        std::string paused;        // the table's total paused
    } const cases[] = {
        {"a span past the largest difference", {least + 10, 10}, longest},
        {"two spans whose sum is past the largest", {0, most / 4 * 3, most}, longest},
        {"time going back, then forward", {most, 0, 5000}, "0:05"},
    };
    for (const craftedcase& c : cases) {
        std::string dir = league();
        std::vector<std::pair<int16_t, int64_t>> moments;
        for (int64_t at : c.ats) moments.push_back({0, at});
        writefile(dir + "/j", handwritten(moments));
        result table = pkwtool(dir, "draft report --journal j");
        ASSERT_EQ(table.code, 0) << c.name << "\n" << table.err;
        EXPECT_NE(table.out.find(" in all, 0:00 on the running clock, " + c.paused + " paused.\n"), std::string::npos)
            << c.name << "\n" << table.out;
        auto negative = [](const std::string& text) {
            for (size_t at = text.find('-'); at != std::string::npos; at = text.find('-', at + 1))
                if (at + 1 < text.size() && text[at + 1] >= '0' && text[at + 1] <= '9') return true;
            return false;
        };
        EXPECT_FALSE(negative(table.out)) << c.name << ": no time is negative\n" << table.out;
        result csv = pkwtool(dir, "draft report --journal j --csv");
        EXPECT_FALSE(negative(csv.out)) << c.name << "\n" << csv.out;
    }
}

// A journal larger than any the program writes is refused by its size,
// before it is read: the report's memory stays small (held here under a
// limit on the data the process may have, which an unsanitized build
// keeps; a sanitizer's own maps are larger than any such limit).
TEST(DraftReport, AnOversizeJournalIsRefusedBeforeItIsRead) {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    const std::string limit = "";
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer) || __has_feature(memory_sanitizer)
    const std::string limit = "";
#else
    const std::string limit = "ulimit -d 65536 && ";
#endif
#else
    const std::string limit = "ulimit -d 65536 && ";  // 64 MiB, half the largest journal
#endif
    std::string dir = league();
    writefile(dir + "/big", std::string());
    std::filesystem::resize_file(dir + "/big", uint64_t(1) << 30);  // sparse: no disk taken
    result r = run(dir, limit + "'" + PKWTOOL + "' draft report --journal big");
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(r.err, "pkwtool: big: is larger than 128 MiB, more than any such file pkwtool reads\n");
}

// A night on pickwatch's wall clock says its date (the day it began, in
// local time); the simulator's virtual clock has none to say.
TEST(DraftReport, TheDraftLineSaysTheDate) {
    std::string dir = league();
    const char* oldzone = std::getenv("TZ");
    std::string kept = oldzone ? oldzone : "";
    setenv("TZ", "UTC", 1);
    struct datecase {
        int64_t start;  // the first moment, ms from 1970 (or from midnight)
        const char* says;
    } const cases[] = {
        {1797274800000, "Draft on 14 December 2026: 2:00 in all, 0:00 on the running clock, 2:00 paused.\n"},
        {1797292740000, "Draft on 14 December 2026: 2:00 in all"},  // past midnight by its end
        {68400000, "Draft: 2:00 in all"},                       // 19:00 on a virtual clock
    };
    for (const datecase& c : cases) {
        writefile(dir + "/j", handwritten({{0, c.start}, {1, c.start + 90000}, {2, c.start + 120000}}));
        result table = pkwtool(dir, "draft report --journal j");
        EXPECT_EQ(table.code, 0) << table.err;
        EXPECT_NE(table.out.find(c.says), std::string::npos) << c.start << "\n" << table.out;
    }
    if (oldzone) setenv("TZ", kept.c_str(), 1);
    else unsetenv("TZ");
}

// A team's name that a spreadsheet would run as a formula is written as
// text in the CSV; the table shows it as the board does.
TEST(DraftReport, TeamNamesNeverBecomeFormulasInTheCsv) {
    std::string dir = scratch();
    result made = pkwtool(dir, "league new . --seconds 30 --rounds 2", "-1-1\n-A1\nOwls\n");
    ASSERT_EQ(made.code, 0) << made.err;
    writefile(dir + "/j", handwritten({{0, 1000}, {1, 6000}, {2, 9000}}));
    result csv = pkwtool(dir, "draft report --journal j --csv");
    ASSERT_EQ(csv.code, 0) << csv.err;
    EXPECT_EQ(csv.out, csvheader +
                           "1,1,1,\"'-1-1\",0,5,Enter,00:00:06\r\n"
                           "1,2,2,\"'-A1\",0,3,Enter,00:00:09\r\n"
                           "1,3,3,OWLS,0,0,on the clock,00:00:09\r\n");
    EXPECT_NE(pkwtool(dir, "draft report --journal j").out.find("  1 -1-1  "), std::string::npos);
}

// A draft resumed after a trade: the note beside its journal keeps the
// order the picks before the trade were made in, and the report names each
// pick's team by the order it was made in. A note of another order than
// the league's now is not this journal's: the order now names every pick.
TEST(DraftReport, PicksMadeBeforeATradeKeepTheirTeams) {
    std::string dir = league();  // snake order: 1 2 3 3 2 1
    writefile(dir + "/j", handwritten({{0, 1000}, {1, 2000}, {2, 3000}, {3, 4000}, {4, 5000}}));
    struct notecase {
        const char* name;
        std::string note;
        std::string teams;  // of the five picks' rows
    } const cases[] = {
        {"no note", "", "FOXES GULLS OWLS OWLS GULLS"},
        {"traded at pick 2 (from 0): picks 1 and 2 made in order 2 1 3 ...",
         "pickwatch league 1\nteam FOXES\nteam GULLS\nteam OWLS\nbefore 2 2 1 3 3 1 2\norder 1 2 3 3 2 1\n",
         "GULLS FOXES OWLS OWLS GULLS"},
        {"a note of another order",
         "pickwatch league 1\nteam FOXES\nteam GULLS\nteam OWLS\nbefore 2 2 1 3 3 1 2\norder 1 2 3 1 2 3\n",
         "FOXES GULLS OWLS OWLS GULLS"},
    };
    for (const notecase& c : cases) {
        std::filesystem::remove(dir + "/j.league");
        if (!c.note.empty()) writefile(dir + "/j.league", c.note);
        result csv = pkwtool(dir, "draft report --journal j --csv");
        ASSERT_EQ(csv.code, 0) << c.name << "\n" << csv.err;
        std::string teams;
        for (size_t at = csv.out.find("\r\n"); at + 2 < csv.out.size(); at = csv.out.find("\r\n", at + 2)) {
            size_t name = csv.out.find(',', csv.out.find(',', csv.out.find(',', at + 2) + 1) + 1) + 1;
            teams += (teams.empty() ? "" : " ") + csv.out.substr(name, csv.out.find(',', name) - name);
        }
        EXPECT_EQ(teams, c.teams) << c.name << "\n" << csv.out;
    }
}
