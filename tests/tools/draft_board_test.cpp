// The pick book posted: draft report with the players, and draft board's
// entry sheets and printable board, from a night the simulator kept with
// the players recorded in its journal.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "helpers.h"
#include "journal/format.h"
#include "journal/journal.h"

namespace {

using bytes = std::vector<uint8_t>;
namespace flag = draft::bookflag;

// Three teams (FOXES, GULLS, OWLS), 30 s a pick, two rounds in snake order
// (1 2 3 3 2 1), and a night of four picks made: 10 s, 4 s, 6 s and 3 s on
// the running clock.
std::string nightfolder() {
    std::string dir = scratch();
    result made = pkwtool(dir, "league new . --seconds 30 --rounds 2", "Foxes\nGulls\nOwls\n");
    EXPECT_EQ(made.code, 0) << made.err;
    result r = simulate(dir, "--journal j --start 19:00:00 --keys 'x space +10 enter space +4 enter space +6 enter "
                             "space +3 enter esc'");
    EXPECT_EQ(r.code, 3) << r.err;
    return dir;
}

// The night's journal as version 3 keeps it, with the recordings after its moments.
void addbook(const std::string& dir, const std::vector<draft::bookentry>& recordings) {
    bytes journal = readfile(dir + "/j");
    journal::put16(&journal[4], journal::version3);
    journal::put32(&journal[journal::checkedbytes], journal::checksum(journal.data(), journal::checkedbytes));
    for (const draft::bookentry& entry : recordings) {
        bytes group = journal::makebookrecords(entry);
        journal.insert(journal.end(), group.begin(), group.end());
    }
    writefile(dir + "/j", journal);
}

const std::vector<draft::bookentry> recordings = {
    {0, "Jalen Hurts", "QB", "PHI", flag::listed, 0, 0},
    {1, "Jos\xC3\xA9 Ram\xC3\xADrez", "3B", "CLE", flag::listed, 0, 0},
    {2, "=HYPERLINK(\"x\")", "", "", 0, 0, 0},  // typed freely: text, never a formula
    {0, "Josh Allen", "QB", "BUF", flag::listed | flag::correction, 0, 0},
    {2, "<b>Bo & Co</b>", "WR", "", flag::correction, 0, 0},
};

// One run of the simulator with the desk's keys on the night's journal,
// resumed from the run before: stderr holds refused (nothing refused when it
// is ""), and the report's picks CSV after it, without the header, is picks.
void playstep(const std::string& dir, const char* keys, const char* refused, const std::string& picks) {
    result r = simulate(dir, std::string("--journal j --start 19:00:00 --idle 0 --keys '") + keys + "'");
    EXPECT_NE(r.err.find(refused), std::string::npos) << keys << "\n" << r.err;
    if (!*refused) {
        EXPECT_EQ(r.err.find("refused"), std::string::npos) << keys << "\n" << r.err;
    }
    result report = pkwtool(dir, "draft report --journal j --csv --picks");
    ASSERT_EQ(report.code, 0) << report.err;
    EXPECT_EQ(report.out.substr(report.out.find("\r\n") + 2), picks) << keys;
}

}  // namespace

TEST(DraftReportPlayers, EachPickAsItFinallyStands) {
    std::string dir = nightfolder();
    addbook(dir, recordings);
    result csv = pkwtool(dir, "draft report --journal j --csv --picks");
    ASSERT_EQ(csv.code, 0) << csv.err;
    EXPECT_EQ(csv.out,
              "overall,round,pick,team,team_name,player,position,pro_team,clock_seconds,corrected\r\n"
              "1,1,1,1,FOXES,Josh Allen,QB,BUF,10,yes\r\n"
              "2,1,2,2,GULLS,Jos\xC3\xA9 Ram\xC3\xADrez,3B,CLE,4,no\r\n"
              "3,1,3,3,OWLS,<b>Bo & Co</b>,WR,,6,yes\r\n"
              "4,2,1,3,OWLS,,,,3,no\r\n");
    result table = pkwtool(dir, "draft report --journal j");
    ASSERT_EQ(table.code, 0) << table.err;
    EXPECT_NE(table.out.find("      1      1     1  FOXES                         Josh Allen                      QB         "
                             "0:10  (corrected)\n"),
              std::string::npos)
        << table.out;
    // The accented name takes its characters' room, not its bytes'.
    EXPECT_NE(table.out.find("Jos\xC3\xA9 Ram\xC3\xADrez                    3B"), std::string::npos) << table.out;
    // The stays follow, as they always were.
    EXPECT_NE(table.out.find("Round  Pick  Team"), std::string::npos);
    // The stays' CSV is what it was.
    result stays = pkwtool(dir, "draft report --journal j --csv");
    EXPECT_EQ(stays.out.rfind("round,pick,team,name,clock_seconds,", 0), 0u) << stays.out;
    EXPECT_EQ(pkwtool(dir, "draft report --journal j --picks").code, 2);
    std::filesystem::remove_all(dir);
}

TEST(DraftReportPlayers, AJournalWithoutPlayersReportsAsBefore) {
    std::string dir = nightfolder();
    result before = pkwtool(dir, "draft report --journal j");
    addbook(dir, {});
    result after = pkwtool(dir, "draft report --journal j");
    EXPECT_EQ(after.out, before.out);
    EXPECT_EQ(after.out.find("Player"), std::string::npos);
    std::filesystem::remove_all(dir);
}

TEST(DraftBoard, WritesTheEntrySheetsAndTheBoard) {
    std::string dir = nightfolder();
    addbook(dir, recordings);
    result r = pkwtool(dir, "draft board posted --league . --journal j");
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_NE(r.out.find("4 picks, 3 with a player"), std::string::npos) << r.out;
    EXPECT_EQ(entries(dir + "/posted"),
              (std::vector<std::string>{"board.html", "by-round.csv", "by-round.txt", "by-team.csv", "by-team.txt"}));
    EXPECT_EQ(readtext(dir + "/posted/by-team.csv"),
              "overall,round,pick,team,team_name,player,position,pro_team\r\n"
              "1,1,1,1,FOXES,Josh Allen,QB,BUF\r\n"
              "2,1,2,2,GULLS,Jos\xC3\xA9 Ram\xC3\xADrez,3B,CLE\r\n"
              "3,1,3,3,OWLS,<b>Bo & Co</b>,WR,\r\n"
              "4,2,1,3,OWLS,,,\r\n");
    EXPECT_EQ(readtext(dir + "/posted/by-team.txt"),
              "FOXES\n"
              "  Round 1   pick 1   (1)  Josh Allen, QB, BUF\n"
              "\nGULLS\n"
              "  Round 1   pick 2   (2)  Jos\xC3\xA9 Ram\xC3\xADrez, 3B, CLE\n"
              "\nOWLS\n"
              "  Round 1   pick 3   (3)  <b>Bo & Co</b>, WR\n"
              "  Round 2   pick 1   (4)  -\n");
    std::string byround = readtext(dir + "/posted/by-round.txt");
    EXPECT_EQ(byround.rfind("Round 1\n  1.   (1)  FOXES", 0), 0u) << byround;
    EXPECT_NE(byround.find("\nRound 2\n  1.   (4)  OWLS                          -\n"), std::string::npos) << byround;
    std::string html = readtext(dir + "/posted/board.html");
    EXPECT_NE(html.find("&lt;b&gt;Bo &amp; Co&lt;/b&gt;"), std::string::npos);
    EXPECT_EQ(html.find("<b>Bo"), std::string::npos);
    EXPECT_NE(html.find("Jos\xC3\xA9 Ram\xC3\xADrez"), std::string::npos);
    EXPECT_NE(html.find("<meta charset=\"utf-8\">"), std::string::npos);
    // Made again after a correction, the board is replaced whole.
    addbook(dir, {{1, "", "", "", flag::correction, 0, 0}});
    ASSERT_EQ(pkwtool(dir, "draft board posted --journal j").code, 0);
    EXPECT_EQ(readtext(dir + "/posted/by-team.csv").find("Ram"), std::string::npos);
    std::filesystem::remove_all(dir);
}

TEST(DraftBoard, RefusesWhatItCannotPost) {
    std::string dir = nightfolder();
    struct refusal {
        const char* args;
        int code;
        const char* message;
    };
    const refusal cases[] = {
        {"draft board", 2, "one folder"},
        {"draft board a b --journal j", 2, "one folder"},
        {"draft board out --journal", 2, "needs a value"},
        {"draft board out --journal missing", 1, "no journal"},
    };
    for (const refusal& c : cases) {
        result r = pkwtool(dir, c.args);
        EXPECT_EQ(r.code, c.code) << c.args;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << c.args << "\n" << r.err;
    }
    EXPECT_FALSE(std::filesystem::exists(dir + "/out"));
    std::filesystem::remove_all(dir);
}

// A draft typed through the desk in the simulator's script: picks from the
// players list and typed freely, a second take refused and then insisted on,
// a correction; the program stopped without Esc after each run (as a crash)
// and resumed, with the book whole at every resume; the report and the board
// read back what was recorded.
TEST(PickBookNight, TypedThroughTheDeskAndResumedWhole) {
    std::string dir = scratch();
    ASSERT_EQ(pkwtool(dir, "league new . --seconds 30 --rounds 2", "Foxes\nGulls\nOwls\n").code, 0);
    writefile(dir + "/PLAYERS.TXT", "Jalen Hurts\tQB\tPHI\nJos\xC3\xA9 Ram\xC3\xADrez\t3B\tCLE\n");
    struct step {
        const char* keys;
        const char* refused;   // a piece of stderr, or ""
        const char* picks;     // the report's picks CSV after it, without the header
    };
    const step steps[] = {
        {"x desk:start +5 desk:pick:Jalen_Hurts", "", "1,1,1,1,FOXES,Jalen Hurts,QB,PHI,5,no\r\n"},
        {"x y desk:start +3 desk:pick:Jalen_Hurts +1 desk:pick:Jos\xC3\xA9_Ram\xC3\xADrez", "Jalen Hurts is taken already, by pick 1",
         "1,1,1,1,FOXES,Jalen Hurts,QB,PHI,5,no\r\n2,1,2,2,GULLS,Jos\xC3\xA9 Ram\xC3\xADrez,3B,CLE,4,no\r\n"},
        {"x y desk:pick!:Jalen_Hurts +1 desk:fix:1:Josh_Allen", "",
         "1,1,1,1,FOXES,Josh Allen,,,5,yes\r\n2,1,2,2,GULLS,Jos\xC3\xA9 Ram\xC3\xADrez,3B,CLE,4,no\r\n"
         "3,1,3,3,OWLS,Jalen Hurts,QB,PHI,0,no\r\n"},
        {"x y desk:fix:2: +1 desk:pick:Free_Agent", "",
         "1,1,1,1,FOXES,Josh Allen,,,5,yes\r\n2,1,2,2,GULLS,,,,4,yes\r\n3,1,3,3,OWLS,Jalen Hurts,QB,PHI,0,no\r\n"
         "4,2,1,3,OWLS,Free Agent,,,0,no\r\n"},
    };
    for (const step& s : steps) playstep(dir, s.keys, s.refused, s.picks);
    ASSERT_EQ(pkwtool(dir, "draft board posted --journal j").code, 0);
    EXPECT_NE(readtext(dir + "/posted/by-round.txt").find("Free Agent"), std::string::npos);
    std::filesystem::remove_all(dir);
}

// Undo takes back a pick's latest correction: the pick's recordings are a
// stack, each fix pushed, each undo popping one and recording again the
// player under it; the first recording stays. Each step is a run of its own,
// resumed from the journal the one before left, so every undo is read back
// from the journal too.
TEST(PickBookNight, UndoTakesBackTheLatestCorrection) {
    std::string dir = scratch();
    ASSERT_EQ(pkwtool(dir, "league new . --seconds 30 --rounds 2", "Foxes\nGulls\nOwls\n").code, 0);
    writefile(dir + "/PLAYERS.TXT", "Jalen Hurts\tQB\tPHI\nJosh Allen\tQB\tBUF\n");
    struct step {
        const char* keys;
        const char* refused;  // a piece of stderr, or ""
        std::string picks;    // the report's picks CSV after it, without the header
    };
    const std::string hurts = "1,1,1,1,FOXES,Jalen Hurts,QB,PHI,5,", allen = "1,1,1,1,FOXES,Josh Allen,QB,BUF,5,yes\r\n",
                      both = allen + "2,1,2,2,GULLS,Jalen Hurts,QB,PHI,2,no\r\n";
    const step steps[] = {
        {"x desk:start +5 desk:pick:Jalen_Hurts +1 desk:undo:1", "pick 1 has no correction to take back", hurts + "no\r\n"},
        {"x y desk:fix:1:Josh_Allen +1 desk:undo:1", "", hurts + "yes\r\n"},
        {"x y desk:fix:1:Josh_Allen +1 desk:fix:1:Tom_Brady +1 desk:undo:1", "", allen},
        {"x y desk:undo:1 +1 desk:undo:1", "pick 1 has no correction to take back", hurts + "yes\r\n"},
        {"x y desk:fix:4:Free_Agent", "", hurts + "yes\r\n2,1,2,2,GULLS,,,,0,no\r\n3,1,3,3,OWLS,,,,0,no\r\n4,2,1,3,OWLS,Free Agent,,,0,yes\r\n"},
        {"x y desk:undo:4 +1 desk:undo:4", "pick 4 has no correction to take back", hurts + "yes\r\n"},
        {"x y desk:fix:1:Josh_Allen +1 desk:start +2 desk:pick:Jalen_Hurts +1 desk:undo:1",
         "Jalen Hurts is taken already, by pick 2", both},
        {"x y desk:undo:0", "undo needs the pick's number, from 1", both},
        {"x y desk:undo:99", "no such pick", both},
    };
    for (const step& s : steps) playstep(dir, s.keys, s.refused, s.picks);
    std::filesystem::remove_all(dir);
}
