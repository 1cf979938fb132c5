// pkwtool draft report: the night's record, from journals the simulator
// keeps on its virtual clock, so that every time is known to the second.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "helpers.h"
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
    // TIME'S UP counts in the whole (77 s), neither on the clock nor paused
    EXPECT_NE(table.out.find("Draft: 1:17 in all, 0:57 on the running clock, 0:16 paused.\n"), std::string::npos)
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
