// The players list: PLAYERS.TXT as the readers take it, pkwtool league
// players making it from a rankings CSV, league check reporting it, and the
// program running its draft whatever the list holds.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "formats/players.h"
#include "tests/tools/helpers.h"

namespace {

// Tries the players list from three sides: the reader called directly on raw bytes, pkwtool run on
// files in a scratch folder, and, where a simulator is there, the draft itself. The helpers reduce
// a parsed list and a written file to plain text, so a table row can state its whole expectation
// as one string. What the command writes goes back through the same reader, which ties the
// writer's rules to the reader's. Each run of the tool on a table row has a folder of its own, so
// no case sees another's files.
std::string listed(const formats::playerslist& list) {
    std::string text;
    for (const formats::player& p : list.players) text += p.name + "|" + p.position + "|" + p.team + "\n";
    return text;
}

formats::playerslist readlist(const std::string& text) {
    return formats::readplayers({reinterpret_cast<const uint8_t*>(text.data()), text.size()});
}

// Drops one leading comment line at most. A comment with no line end comes back whole: find gives
// npos, and npos + 1 wraps to 0.
std::string withoutcomment(const std::string& text) {
    return text.starts_with("#") ? text.substr(text.find('\n') + 1) : text;
}

}  // namespace

// ---------------------------------------------------------------- PLAYERS.TXT

TEST(PlayersList, ReadsEachLineOrSaysWhyNot) {
    struct readcase {
        const char* what;
        std::string file;
        std::string players;           // name|position|team a line
        std::vector<int64_t> refused;  // the lines refused (0: the whole file)
        const char* message = "";      // a piece of the first refusal's message
    };
    // One character over the limit; the refusal must tell the 61.
    const std::string longname(61, 'n');
    std::string sixty;
    // This character takes two bytes in UTF-8, so the name is 60 characters in 120 bytes: it is
    // accepted only if the limit counts characters.
    for (int i = 0; i < 60; i++) sixty += "\xC3\xA9";
    const readcase cases[] = {
        {"fields, comments and blanks", "# players\nJalen Hurts\tQB\tPHI\n\n  \t \nA. J. Brown \t WR \tPHI\n",
         "Jalen Hurts|QB|PHI\nA. J. Brown|WR|PHI\n", {}},
        {"a name alone, extra fields ignored", "Free Agent\nRanked\tRB\tNYJ\t12\tnote\n",
         "Free Agent||\nRanked|RB|NYJ\n", {}},
        {"a byte order mark, CR LF and CR alone", "\xEF\xBB\xBFOne\tQB\r\nTwo\tK\rThree\n",
         "One|QB|\nTwo|K|\nThree||\n", {}},
        {"names as the league typed them", "Jos\xC3\xA9 Ram\xC3\xADrez\t3B\tCLE\n\xE5\xA4\xA7\xE8\xB0\xB7\tDH\tLAD\n",
         "Jos\xC3\xA9 Ram\xC3\xADrez|3B|CLE\n\xE5\xA4\xA7\xE8\xB0\xB7|DH|LAD\n", {}},
        {"no name before the tab", "\tQB\tPHI\nKept\n", "Kept||\n", {1}, "has no name"},
        {"Latin-1 bytes", "Caf\xE9\tQB\nKept\n", "Kept||\n", {1}, "not UTF-8"},
        {"an overlong form", "\xC0\xAF\tQB\n", "", {1}, "not UTF-8"},
        {"a surrogate", "\xED\xA0\x80\n", "", {1}, "not UTF-8"},
        {"a control character", "Bell\x07\tQB\n", "", {1}, "control character (byte 0x07)"},
        {"a NUL byte", std::string("Nul\0x\tQB\n", 9), "", {1}, "NUL"},
        {"a name too long", longname + "\tQB\n", "", {1}, "61 characters"},
        {"sixty characters of accents fit", sixty + "\n", sixty + "||\n", {}},
        {"a position too long", "P\tQB/RB/WR/TE/K/DEF\n", "", {1}, "position"},
        {"a repeated player", "Same\tQB\tX\nSame\tQB\tY\nSame\tQB\tX\n", "Same|QB|X\nSame|QB|Y\n", {3},
         "again, as line 1 does"},
        {"UTF-16", std::string("\xFF\xFEO\0n\0e\0", 8), "", {0}, "UTF-16"},
    };
    for (const readcase& c : cases) {
        formats::playerslist list = readlist(c.file);
        EXPECT_EQ(listed(list), c.players) << c.what;
        // The line numbers are compared as a whole list, so a refusal too many or too few fails as
        // a wrong number does; of the messages only the first is looked at.
        std::vector<int64_t> lines;
        for (const formats::playersfault& f : list.faults) lines.push_back(f.line);
        EXPECT_EQ(lines, c.refused) << c.what;
        // EXPECT goes on after a failure, so a case that wrongly gives no fault gets this far, and
        // faults[0] would then be out of bounds.
        if (!list.faults.empty()) {
            EXPECT_NE(list.faults[0].message.find(c.message), std::string::npos) << c.what << ": " << list.faults[0].message;
        }
    }
}

TEST(PlayersList, HoldsItsLimits) {
    std::string many;
    // The bound is inclusive, so there are maxplayers + 201 names: the first maxplayers fill the
    // list and 201 are left to be refused. Numbering them keeps the rule on repeats out of the
    // count.
    for (size_t i = 0; i <= formats::maxplayers + 200; i++) many += "P" + std::to_string(i) + "\n";
    formats::playerslist list = readlist(many);
    EXPECT_EQ(list.players.size(), formats::maxplayers);
    EXPECT_EQ(list.refused, 201);
    EXPECT_EQ(list.faults.size(), formats::maxplayersfaults);  // each told up to the cap, the rest counted
    // Lines count from 1, so the first name over the limit stands on line maxplayers + 1.
    EXPECT_EQ(list.faults[0].line, int64_t(formats::maxplayers) + 1);

    std::string large(formats::playersfilelimit + 1, 'a');
    list = readlist(large);
    EXPECT_TRUE(list.players.empty());
    ASSERT_EQ(list.faults.size(), 1u);
    EXPECT_EQ(list.faults[0].line, 0);
}

// ---------------------------------------------------------------- league players

TEST(LeaguePlayers, FindsTheColumnsOfARankingsFile) {
    struct csvcase {
        const char* what;
        std::string csv;
        std::string list;  // PLAYERS.TXT's lines after its comment
        const char* err = "";  // a piece of stderr
    };
    const csvcase cases[] = {
        {"a site's overall rankings, position ranks cut",
         "\"RK\",TIERS,\"PLAYER NAME\",TEAM,\"POS\",\"BYE WEEK\"\n\"1\",1,\"Christian McCaffrey\",SF,\"RB1\",\"9\"\n"
         "2,1,\"Ja'Marr Chase\",CIN,WR12,12\n3,2,\"D/ST Bears\",CHI,DST,7\n",
         "Christian McCaffrey\tRB\tSF\nJa'Marr Chase\tWR\tCIN\nD/ST Bears\tDST\tCHI\n", "(WR12)"},
        {"any order, any case, semicolons", "team;position;name\r\nPHI;QB;Jalen Hurts\r\n;;\r\nDET;WR;Amon-Ra St. Brown\r\n",
         "Jalen Hurts\tQB\tPHI\nAmon-Ra St. Brown\tWR\tDET\n"},
        {"TABs, first and last names", "Rank\tFirst Name\tLast Name\tTm\tPos\n1\tJosh\tAllen\tBUF\tQB\n",
         "Josh Allen\tQB\tBUF\n"},
        {"quoted commas, quotes and line ends", "Player,Pos\n\"Smith, Jr., \"\"Bo\"\"\",RB\n\"Two\nLines\",K\n",
         "Smith, Jr., \"Bo\"\tRB\t\nTwo Lines\tK\t\n", "no Team column"},
        {"a title row above the headers", "2027 Draft Rankings\n\nName,Team\nA,X\nA,X\nB,Y\n",
         "A\t\tX\nB\t\tY\n", "1 row repeating"},
        {"a spreadsheet's Windows-1252", "Player,Pos,Team\nJos\xE9 Ram\xEDrez,3B,CLE\nD\x92" "Andre Swift,RB,CHI\n",
         "Jos\xC3\xA9 Ram\xC3\xADrez\t3B\tCLE\nD\xE2\x80\x99" "Andre Swift\tRB\tCHI\n", "Windows-1252"},
        {"UTF-8 with a byte order mark", "\xEF\xBB\xBFPlayer,Team\n\xC3\x89mile,MTL\n", "\xC3\x89mile\t\tMTL\n"},
        {"a row that cannot be used", "Player,Pos\nGood,QB\n\"" + std::string(61, 'x') + "\",RB\nBell\x07,K\n",
         "Good\tQB\t\n", "line 3: the name"},
    };
    for (const csvcase& c : cases) {
        std::string dir = scratch();
        writefile(dir + "/rankings.csv", c.csv);
        result r = pkwtool(dir, "league players rankings.csv -o PLAYERS.TXT");
        // A row left out, repeated or converted is told on stderr, yet the run counts as a
        // success.
        EXPECT_EQ(r.code, 0) << c.what << "\n" << r.err;
        std::string written = readtext(dir + "/PLAYERS.TXT");
        EXPECT_EQ(withoutcomment(written), c.list) << c.what;
        EXPECT_NE(r.err.find(c.err), std::string::npos) << c.what << "\n" << r.err;
        // What it writes is a list the readers take whole.
        formats::playerslist back = readlist(written);
        // The text read back still has any comment line at its top, so the reader must pass over
        // that too.
        EXPECT_TRUE(back.faults.empty()) << c.what;
        std::filesystem::remove_all(dir);
    }
}

TEST(LeaguePlayers, WritesNothingFromWhatItCannotRead) {
    struct failcase {
        const char* what;
        std::string csv;
        const char* message;
    };
    const failcase cases[] = {
        {"no name column", "Rank,Team,Pos\n1,PHI,QB\n", "has no column of player names"},
        {"headers only", "Player,Team\n", "lists no player"},
        {"empty", "", "holds no rows"},
        {"UTF-16", std::string("\xFF\xFEP\0l\0", 6), "UTF-16"},
        {"every row refused", "Player\n\"a\x01\"\n", "lists no player"},
    };
    for (const failcase& c : cases) {
        std::string dir = scratch();
        writefile(dir + "/rankings.csv", c.csv);
        result r = pkwtool(dir, "league players rankings.csv -o PLAYERS.TXT");
        // Code 1 is for a CSV that gives no list; a wrong command line gives 2, as the end of this
        // test shows.
        EXPECT_EQ(r.code, 1) << c.what;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << c.what << "\n" << r.err;
        EXPECT_NE(r.err.find("nothing was written"), std::string::npos) << c.what;
        EXPECT_FALSE(std::filesystem::exists(dir + "/PLAYERS.TXT")) << c.what;
        std::filesystem::remove_all(dir);
    }
    // No CSV named is a usage error, a named one that is not there a failure of the run.
    std::string dir = scratch();
    EXPECT_EQ(pkwtool(dir, "league players").code, 2);
    EXPECT_EQ(pkwtool(dir, "league players missing.csv").code, 1);
    std::filesystem::remove_all(dir);
}

// ---------------------------------------------------------------- the night

// league check tells the list's players and its refused lines, and the
// program runs the draft whatever the list holds, saying what it leaves out.
TEST(LeaguePlayers, CheckedAndNeverStoppingTheDraft) {
    struct nightcase {
        const char* what;
        std::string file;
        const char* summary;
        const char* said;  // a piece of what check and the program say on stderr
    };
    const nightcase cases[] = {
        {"a sound list", "A\tQB\tX\nB\tRB\tY\n", "Players: 2 in PLAYERS.TXT\n", ""},
        {"a refused line", "A\tQB\nBad\x01\nB\n", "Players: 2 in PLAYERS.TXT, 1 line left out\n", "PLAYERS.TXT:2:"},
        {"UTF-16", std::string("\xFF\xFE" "A\0", 4), "Players: 0 in PLAYERS.TXT\n", "UTF-16"},
    };
    for (const nightcase& c : cases) {
        std::string dir = scratch();
        ASSERT_EQ(pkwtool(dir, "pictures make .").code, 0);
        // 90 seconds a pick, 2 teams, then two rows a team, the lower one blank for both.
        // ROUNDS.PKW below has one round with the picks of teams 1 and 2.
        writefile(dir + "/NAMES.PKW", "90\n2\nA\n\nB\n\n");
        writefile(dir + "/ROUNDS.PKW", "1\n1\n2\n");
        writefile(dir + "/PLAYERS.TXT", c.file);
        result check = pkwtool(dir, "league check");
        // Code 0 even for a list refused whole: the players list does not decide whether the
        // league is accepted.
        EXPECT_EQ(check.code, 0) << c.what << "\n" << check.err;
        EXPECT_NE(check.out.find(c.summary), std::string::npos) << c.what << "\n" << check.out;
        EXPECT_NE(check.err.find(c.said), std::string::npos) << c.what << "\n" << check.err;
        // An if instead of GTEST_SKIP, so that the league check half still runs without a
        // simulator.
        if (havesimulator()) {
            result program = simulate(dir, "--keys \"x esc x\" --idle 5");
            // The farewell shows that the program went on to its own ending, past the list it
            // complained of.
            EXPECT_NE(program.out.find("Thank you for using Pickwatch"), std::string::npos) << c.what;
            EXPECT_NE(program.err.find(c.said), std::string::npos) << c.what << "\n" << program.err;
        }
        std::filesystem::remove_all(dir);
    }
}
