// pkwtool league check: every problem with its line, the summary, and the
// same verdict as the program itself on files that are easy to get wrong.
#include <gtest/gtest.h>

#include <filesystem>
#include <cctype>
#include <set>
#include <string>

#include "tests/tools/helpers.h"

namespace {

std::string league(const std::string& names, const std::string& rounds) {
    std::string dir = scratch();
    writefile(dir + "/NAMES.PKW", names);
    writefile(dir + "/ROUNDS.PKW", rounds);
    return dir;
}

// "FILE:LINE" of a problem line: "NAMES.PKW:12: ..." or "ROUNDS.PKW:3: ...";
// empty for notes and for anything else.
std::string problemplace(const std::string& line) {
    size_t colon = line.find(':');
    std::string file = line.substr(0, colon);
    if (colon == std::string::npos || (file != "NAMES.PKW" && file != "ROUNDS.PKW")) return "";
    size_t digits = colon + 1, end = digits;
    while (end < line.size() && std::isdigit(static_cast<unsigned char>(line[end]))) end++;
    if (end == digits || line.compare(end, 2, ": ") != 0) return "";
    if (line.compare(end + 2, 5, "note:") == 0) return "";
    return line.substr(0, end);
}

// "FILE:LINE" of every problem (notes left out) that check reported.
std::set<std::string> problemlines(const std::string& err) {
    std::set<std::string> found;
    std::istringstream lines(err);
    for (std::string line; std::getline(lines, line);)
        if (std::string place = problemplace(line); !place.empty()) found.insert(place);
    return found;
}

TEST(LeagueCheck, AcceptsTheSampleLeagueAndSummarisesIt) {
    result r = pkwtool(EXAMPLES, "league check");
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.err, "");
    for (const char* line : {"Time per pick: 90 seconds (1:30)\n", "Teams: 12\n",
                             "    1  |COPPER VALLEY|  15 picks\n       |    FOXES    |\n",
                             "    4  | ASHFORD OWLS|  15 picks\n       |             |\n", "Rounds: 15\n",
                             "Round 1: 1 2 3 4 5 6 7 8 9 10 11 12\n", "Round 2: 12 11 10 9 8 7 6 5 4 3 2 1\n",
                             "Round 15: 1 2 3 4 5 6 7 8 9 10 11 12\n", "Pickwatch will accept these files.\n"})
        EXPECT_NE(r.out.find(line), std::string::npos) << "missing: " << line << "in:\n" << r.out;
}

TEST(LeagueCheck, FindsEveryProblemWithTheLineAPersonCounts) {
    std::string dir = league(
        "600\n"                    // 1: more than 9:59
        "3\n"                      // 2: three teams, but two and a half pairs below
        "Harbor Lamplighters\n"    // 3: too long
        "Gulls\n"
        "Ok Team\n"
        "Bad, Comma\n"             // 6: a comma
        "Third\n",                 // 7: no lower row follows
        "2\n"
        "* round 1\n"
        "1\n"
        "4\n"                      // 4: only three teams
        " * not a comment\n"       // 5: reads as team 0
        "\n"                       // 6: empty, team 0
        "3 traded\n"
        "2\n"
        "1\n");                    // 9: never read
    result r = pkwtool(dir, "league check");
    EXPECT_EQ(r.code, 1);
    std::set<std::string> expected = {"NAMES.PKW:1", "NAMES.PKW:2", "NAMES.PKW:3", "NAMES.PKW:6", "NAMES.PKW:7",
                                      "ROUNDS.PKW:4", "ROUNDS.PKW:5", "ROUNDS.PKW:6"};
    EXPECT_EQ(problemlines(r.err), expected) << r.err;
    for (const char* words : {"must be 1 to 599", "has 19 characters", "',' at column 4",
                              "the number of teams is 3, but the file has names for 2", "too large",
                              "must begin with '*' in its first column", "an empty line reads as team 0",
                              "ROUNDS.PKW:9: note:", "8 problems"})
        EXPECT_NE(r.err.find(words), std::string::npos) << "missing: " << words << "\n" << r.err;
}

TEST(LeagueCheck, ExplainsALineThatTheProgramReadsInTwo) {
    // Four characters on line 1: the program takes the line end that is left
    // as the team count.
    result r = pkwtool(league("  60\n1\nA\n\n", "1\n1\n"), "league check");
    EXPECT_EQ(r.code, 1);
    EXPECT_NE(r.err.find("NAMES.PKW:1: the number of teams is 0"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("longer than 3 characters"), std::string::npos) << r.err;

    std::string comment = "*" + std::string(60, '-') + "\n";
    r = pkwtool(league("60\n1\nA\n\n", "1\n" + comment + "1\n"), "league check");
    EXPECT_EQ(r.code, 1);
    EXPECT_NE(r.err.find("ROUNDS.PKW:2: team 0"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("longer than 48 characters"), std::string::npos) << r.err;
}

TEST(LeagueCheck, MissingFilesAndUsage) {
    std::string dir = scratch();
    result r = pkwtool(dir, "league check");
    EXPECT_EQ(r.code, 1);
    EXPECT_NE(r.err.find("NAMES.PKW:1: cannot be opened"), std::string::npos) << r.err;

    writefile(dir + "/NAMES.PKW", "60\n1\nA\n\n");
    r = pkwtool(dir, "league check");
    EXPECT_EQ(r.code, 1);
    EXPECT_NE(r.err.find("ROUNDS.PKW:1: cannot be opened"), std::string::npos) << r.err;

    EXPECT_EQ(pkwtool(dir, "league check a b").code, 2);
    EXPECT_EQ(pkwtool(dir, "league check --bogus").code, 2);
}

// ---------------------------------------------------------------- the program's verdict

std::string picturesdir() {
    static std::string dir;
    if (dir.empty()) {
        dir = scratch();
        EXPECT_EQ(pkwtool(dir, "pictures make .").code, 0);
    }
    return dir;
}

// The program starts the draft (and says goodbye) only if it accepts the files.
bool programaccepts(const std::string& dir) {
    for (const char* name : {"LIGHTS.PIC", "LEDNUMS.PIC"})
        std::filesystem::copy_file(picturesdir() + "/" + name, dir + "/" + name);
    result r = simulate(dir, "--keys \"x esc x\" --idle 5");
    return r.out.find("Thank you for using Pickwatch") != std::string::npos;
}

struct verdictcase {
    const char* what;
    std::string names, rounds;
    bool accepted;
};

std::string repeated(const std::string& text, int times) {
    std::string all;
    for (int i = 0; i < times; i++) all += text;
    return all;
}

std::string manypicks(int picks) {
    std::string text = std::to_string(picks / 2) + "\n";
    for (int p = 0; p < picks; p++) text += p % 2 ? "2\n" : "1\n";
    return text;
}

const std::string twoteams = "90\n2\nA\n\nB\n\n";
const std::string twopicks = "1\n1\n2\n";

const verdictcase verdicts[] = {
    {"a plain league", twoteams, twopicks, true},
    {"CR LF line ends and a Ctrl-Z before junk", "90\r\n2\r\nA\r\n\r\nB\r\n\r\n\x1a" "junk", "1\r\n1\r\n2\r\n\x1a", true},
    {"599 seconds", "599\n2\nA\n\nB\n\n", twopicks, true},
    {"600 seconds", "600\n2\nA\n\nB\n\n", twopicks, false},
    {"0 seconds", "0\n2\nA\n\nB\n\n", twopicks, false},
    {"negative seconds", "-5\n2\nA\n\nB\n\n", twopicks, false},
    {"four characters on line 1", "  60\n2\nA\n\nB\n\n", twopicks, false},
    {"the team count read from the rest of line 1", "0060 2\nA\n\nB\n\n", twopicks, true},
    {"a team count of 0", "90\n0\n", "1\n", false},
    {"a negative team count", "90\n-2\nA\n\nB\n\n", twopicks, false},
    {"more pairs than the count", "90\n1\nA\n\nB\n\n", "1\n1\n", false},
    {"fewer pairs than the count", "90\n3\nA\n\nB\n\n", "1\n1\n2\n3\n", false},
    {"the file ends after an upper row", "90\n2\nA\n\nB\n", twopicks, false},
    {"the last line without its line end", "90\n2\nA\n\nB\nC", twopicks, true},
    {"a name of 13 characters", "90\n2\nABCDEFGHIJKLM\n\nB\n\n", twopicks, true},
    {"a name of 14 characters", "90\n2\nABCDEFGHIJKLMN\n\nB\n\n", twopicks, false},
    {"lower case and every mark", "90\n2\nab'c-d.e:f!g\n\nB\n\n", twopicks, true},
    {"a tab in a name", "90\n2\nA\tB\n\nB\n\n", twopicks, false},
    {"a byte above 127 in a name", "90\n2\nCAF\xc9\n\nB\n\n", twopicks, false},
    {"a zero byte hides the rest of a name", std::string("90\n2\nAB\0,,,\n\nB\n\n", 16), twopicks, true},
    {"team equal to the count", twoteams, "1\n2\n2\n", true},
    {"team above the count", twoteams, "1\n1\n3\n", false},
    {"team 0", twoteams, "1\n0\n2\n", false},
    {"a negative team", twoteams, "1\n-1\n2\n", false},
    {"text after a team number", twoteams, "1\n 1 Ashford\n2 traded\n", true},
    {"comments anywhere", twoteams, "1\n* one\n1\n*\n2\n", true},
    {"a blank before '*'", twoteams, "1\n1\n *2\n", false},
    {"a comment line of 48 characters", twoteams, "1\n*" + std::string(47, '-') + "\n1\n2\n", true},
    {"a comment line of 49 characters", twoteams, "1\n*" + std::string(48, '-') + "\n1\n2\n", false},
    {"0 rounds", twoteams, "0\n", false},
    {"a comment as line 1", twoteams, "* rounds\n1\n2\n", false},
    {"rounds of 65537, read in 16 bits as 1", twoteams, "65537\n1\n2\n", true},
    {"a negative round count", twoteams, "-1\n1\n2\n", false},
    {"too few pick lines", twoteams, "2\n1\n2\n1\n", false},
    {"anything after the last pick", twoteams, "1\n1\n2\n99\nnot read\n", true},
    {"an empty ROUNDS.PKW", twoteams, "", false},
    {"an empty NAMES.PKW", "", twopicks, false},
    {"32767 picks", "90\n1\nA\n\n", "32767\n" + repeated("1\n", 32767), true},
    {"32768 picks", twoteams, manypicks(32768), false},
};

TEST(LeagueCheck, AcceptsExactlyWhatTheProgramAccepts) {
    if (!havesimulator()) GTEST_SKIP() << "pickwatch-sim is not built";
    for (const verdictcase& c : verdicts) {
        std::string dir = league(c.names, c.rounds);
        result check = pkwtool(dir, "league check");
        bool program = programaccepts(dir);
        EXPECT_EQ(program, c.accepted) << c.what << ": the program's verdict is not the one this case expects";
        EXPECT_EQ(check.code == 0, program) << c.what << ": check says " << check.code << "\n" << check.err;
        EXPECT_TRUE(check.code == 0 || check.code == 1) << c.what;
    }
}

}  // namespace
