// pkwtool league check: every problem with its line, the summary, and the
// same verdict as the program itself on files that are easy to get wrong.
#include <gtest/gtest.h>

#include <cctype>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <vector>
#include <set>
#include <string>

#include "tests/tools/helpers.h"

namespace {

// Builds the pictures once per test process, on the first call, and hands out the same folder
// after that. The static string doubles as the "done" flag. It is set before pkwtool runs, so a
// failed run is reported once and not retried. The folder comes from scratch(), so it lives until
// the program ends.
std::string picturesdir() {
    static std::string dir;
    if (dir.empty()) {
        dir = scratch();
        EXPECT_EQ(pkwtool(dir, "pictures make .").code, 0);
    }
    return dir;
}

// Gives dir its own copies, so a test may cut, change or remove them without spoiling the shared
// ones in picturesdir(). copy_file without options throws if the target is already there, so call
// this once per folder.
void copypictures(const std::string& dir) {
    for (const char* name : {"LIGHTS.PIC", "LEDNUMS.PIC"})
        std::filesystem::copy_file(picturesdir() + "/" + name, dir + "/" + name);
}

// A folder with the two league files and our pictures.
std::string league(const std::string& names, const std::string& rounds) {
    std::string dir = scratch();
    writefile(dir + "/NAMES.PKW", names);
    writefile(dir + "/ROUNDS.PKW", rounds);
    copypictures(dir);
    return dir;
}

// "FILE:LINE" of a problem line: "NAMES.PKW:12: ..." or "ROUNDS.PKW:3: ...";
// empty for notes and for anything else.
std::string problemplace(const std::string& line) {
    // For "NAMES.PKW:12: text" the colon is at 9, the digits start at 10 and end stops at 12, so
    // the result is "NAMES.PKW:12". Without a colon, substr takes the whole line and the test
    // below turns it away.
    size_t colon = line.find(':');
    std::string file = line.substr(0, colon);
    if (colon == std::string::npos || (file != "NAMES.PKW" && file != "ROUNDS.PKW")) return "";
    size_t digits = colon + 1, end = digits;
    while (end < line.size() && std::isdigit(static_cast<unsigned char>(line[end]))) end++;
    // A message about a whole file, such as "NAMES.PKW: cannot be opened", has no digits after its
    // colon and names no line, so it gives "". end is at most line.size(), which compare accepts
    // as a start.
    if (end == digits || line.compare(end, 2, ": ") != 0) return "";
    // The ": " has just been matched, so end + 2 still lies within the line or at its end, and
    // this compare cannot throw.
    if (line.compare(end + 2, 5, "note:") == 0) return "";
    return line.substr(0, end);
}

// "FILE:LINE" of every problem (notes left out) that check reported.
std::set<std::string> problemlines(const std::string& err) {
    // A set, so two problems on one line count once here. A test that cares how many problems
    // there were must also look at the count in the summary line.
    std::set<std::string> found;
    std::istringstream lines(err);
    for (std::string line; std::getline(lines, line);)
        if (std::string place = problemplace(line); !place.empty()) found.insert(place);
    return found;
}

// The good case from end to end: the sample league must give exit code 0, nothing on stderr and
// the expected summary. The summary lines are searched for one by one, so their order is not
// tested. Rounds 1 and 2 together show that the pick order is printed as the file has it, forwards
// and then backwards.
TEST(LeagueCheck, AcceptsTheSampleLeagueAndSummarisesIt) {
    std::string dir = scratch();
    for (const char* name : {"NAMES.PKW", "ROUNDS.PKW"})
        std::filesystem::copy_file(std::string(EXAMPLES) + "/" + name, dir + "/" + name);
    copypictures(dir);
    result r = pkwtool(dir, "league check");
    // Fatal, unlike the checks after it: if the files are refused, the summary lines below would
    // only add a row of failures that follow from this one.
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.err, "");
    for (const char* line : {"Time per pick: 90 seconds (1:30)\n", "Teams: 12\n",
                             "    1  |    COPPER   |  15 picks\n       | VALLEY FOXES|\n",
                             "    4  | ASHFORD OWLS|  15 picks\n       |             |\n", "Rounds: 15\n",
                             "Round 1: 1 2 3 4 5 6 7 8 9 10 11 12\n", "Round 2: 12 11 10 9 8 7 6 5 4 3 2 1\n",
                             "Round 15: 1 2 3 4 5 6 7 8 9 10 11 12\n",
                             "Pictures: LIGHTS.PIC (43 glyphs of ", "Pickwatch will accept these files.\n"})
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
        "1\n"                      // 9: never read
        "x\n");
    result r = pkwtool(dir, "league check");
    EXPECT_EQ(r.code, 1);
    // Five lines of NAMES.PKW and three of ROUNDS.PKW, which agrees with the "8 problems" looked
    // for below. Comparing whole sets also catches a problem reported on a line that has none.
    std::set<std::string> expected = {"NAMES.PKW:1", "NAMES.PKW:2", "NAMES.PKW:3", "NAMES.PKW:6", "NAMES.PKW:7",
                                      "ROUNDS.PKW:4", "ROUNDS.PKW:5", "ROUNDS.PKW:6"};
    EXPECT_EQ(problemlines(r.err), expected) << r.err;
    for (const char* words : {"must be 1 to 599", "has 19 characters", "',' at column 4",
                              "the number of teams is 3, but the file has names for 2", "too large",
                              "must begin with '*' in its first column", "an empty line reads as team 0",
                              "8 problems"})
        EXPECT_NE(r.err.find(words), std::string::npos) << "missing: " << words << "\n" << r.err;
    // Lines after the last pick are never read, by the program or by check.
    EXPECT_EQ(r.err.find("ROUNDS.PKW:9"), std::string::npos) << r.err;
    EXPECT_EQ(r.err.find("ROUNDS.PKW:10"), std::string::npos) << r.err;
}

TEST(LeagueCheck, ExplainsALineThatTheProgramReadsInTwo) {
    // Four characters on line 1: the program takes the line end that is left
    // as the team count.
    result r = pkwtool(league("  60\n1\nA\n\n", "1\n1\n"), "league check");
    EXPECT_EQ(r.code, 1);
    EXPECT_NE(r.err.find("NAMES.PKW:1: the number of teams is 0"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("longer than 3 characters"), std::string::npos) << r.err;

    // A '*' and 60 dashes make 61 characters, past the 48 a line may have. What is left over is
    // read as a line of its own; it begins with a dash and not with '*', so it is taken for a pick
    // and reads as team 0.
    std::string comment = "*" + std::string(60, '-') + "\n";
    r = pkwtool(league("60\n1\nA\n\n", "1\n" + comment + "1\n"), "league check");
    EXPECT_EQ(r.code, 1);
    EXPECT_NE(r.err.find("ROUNDS.PKW:2: team 0"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("longer than 48 characters"), std::string::npos) << r.err;
}

// A file that is not there has no line to name: the message gives the
// system's reason instead.
TEST(LeagueCheck, MissingFilesAndUsage) {
    // strerror gives the wording of the system the test runs on, so the expected messages do not
    // depend on one C library's text.
    std::string dir = scratch(), missing = std::strerror(ENOENT);
    result r = pkwtool(dir, "league check");
    EXPECT_EQ(r.code, 1);
    EXPECT_NE(r.err.find("NAMES.PKW: cannot be opened (" + missing + ")\n"), std::string::npos) << r.err;
    // The folder holds no file at all, and the missing picture is reported in the same run as the
    // missing NAMES.PKW: one missing file does not hide the next.
    EXPECT_NE(r.err.find("LIGHTS.PIC: cannot be opened (" + missing + "): Pickwatch needs it beside the league files"),
              std::string::npos) << r.err;

    writefile(dir + "/NAMES.PKW", "60\n1\nA\n\n");
    r = pkwtool(dir, "league check");
    EXPECT_EQ(r.code, 1);
    EXPECT_NE(r.err.find("ROUNDS.PKW: cannot be opened (" + missing + ")\n"), std::string::npos) << r.err;
    // NAMES.PKW is sound now and ROUNDS.PKW is not there, so neither may be blamed with a line
    // number.
    EXPECT_EQ(r.err.find(".PKW:1:"), std::string::npos) << r.err;

    // Found in any case, as the program finds it.
    writefile(dir + "/rounds.pkw", "1\n1\n");
    // The exit code is not checked here, because the picture files are still missing from this
    // folder. Only the silence about ROUNDS.PKW and the printed round show that rounds.pkw was
    // found and read.
    r = pkwtool(dir, "league check");
    EXPECT_EQ(r.err.find("ROUNDS.PKW"), std::string::npos) << r.err;
    EXPECT_NE(r.out.find("Round 1: 1\n"), std::string::npos) << r.out;

    // Wrong usage gives 2, apart from the 1 that means problems in the files. The verdict tests
    // further down rely on this difference.
    EXPECT_EQ(pkwtool(dir, "league check a b").code, 2);
    EXPECT_EQ(pkwtool(dir, "league check --bogus").code, 2);
}

TEST(LeagueCheck, ReadsBothPictureFiles) {
    std::string dir = league("60\n1\nA\n\n", "1\n1\n");
    std::filesystem::remove(dir + "/LEDNUMS.PIC");
    result r = pkwtool(dir, "league check");
    EXPECT_EQ(r.code, 1);
    EXPECT_NE(r.err.find("LEDNUMS.PIC: cannot be opened"), std::string::npos) << r.err;
    // The sentence of acceptance must not appear on stdout when the exit code says the files are
    // refused.
    EXPECT_EQ(r.out.find("will accept"), std::string::npos) << r.out;

    std::vector<uint8_t> lights = readfile(dir + "/LIGHTS.PIC");
    // One byte less cuts into the last glyph. LIGHTS.PIC has 43 glyphs and they are counted from
    // 0, so the last is number 42, as the message below says.
    lights.resize(lights.size() - 1);
    writefile(dir + "/LIGHTS.PIC", lights);
    r = pkwtool(dir, "league check");
    EXPECT_EQ(r.code, 1);
    EXPECT_NE(r.err.find("LIGHTS.PIC: the file ends inside glyph 42 (Z)"), std::string::npos) << r.err;
    // LEDNUMS.PIC is still missing from the first half of the test, so the shortened LIGHTS.PIC
    // makes the second problem.
    EXPECT_NE(r.err.find("2 problems"), std::string::npos) << r.err;
}

// Notes tell what a person cannot see in an editor. Some come with a problem they explain: a byte
// order mark makes the number after it read as 0, and with CR alone as line end "60" and "1" run
// together into 601. The 16-bit cut keeps the remainder by 65536, so 65537 becomes 1, 65538
// becomes 2 and 65539 becomes 3, which is too large for two teams.
TEST(LeagueCheck, NotesWhatTheTextModeAndThe16BitCutHide) {
    // In the cases, the byte order mark is a literal of its own because a \x escape takes in as
    // many hex digits as follow: joined to "60", the last byte would swallow the 6 and the 0.
    struct notecase {
        const char* what;
        std::string names, rounds;
        std::vector<const char*> words;
    } cases[] = {
        {"a UTF-8 byte order mark on NAMES.PKW", "\xEF\xBB\xBF" "60\n1\nA\n\n", "1\n1\n",
         {"NAMES.PKW:1: note: the file begins with a UTF-8 byte order mark",
          "NAMES.PKW:1: the seconds per pick are 0"}},
        {"a UTF-8 byte order mark on ROUNDS.PKW", "60\n1\nA\n\n", "\xEF\xBB\xBF" "1\n1\n",
         {"ROUNDS.PKW:1: note: the file begins with a UTF-8 byte order mark",
          "ROUNDS.PKW:1: the number of rounds is 0"}},
        {"NAMES.PKW with lines that end in CR alone", "60\r1\rA\r\r", "1\n1\n",
         {"NAMES.PKW:1: note: lines end in CR alone", "NAMES.PKW:1: the seconds per pick are 601"}},
        {"ROUNDS.PKW with lines that end in CR alone", "60\n1\nA\n\n", "2\r1\r1\r",
         {"ROUNDS.PKW:1: note: lines end in CR alone", "ROUNDS.PKW:1: the file ends after 0 picks"}},
        {"numbers that the 16-bit cut changes", "60\n2\nA\n\nB\n\n", "65537\n65538\n65539\n",
         {"ROUNDS.PKW:1: note: 65537 rounds are read as 1", "ROUNDS.PKW:2: note: team 65538 is read as team 2",
          "ROUNDS.PKW:3: team 3 (written 65539) is too large"}},
        {"a number written with a sign or leading zeros", "060\n2\nA\n\nB\n\n", "1\n+0\n002\n",
         {"ROUNDS.PKW:2: team 0 (written +0): team numbers start at 1"}},
    };
    for (const notecase& c : cases) {
        result r = pkwtool(league(c.names, c.rounds), "league check");
        for (const char* words : c.words)
            EXPECT_NE(r.err.find(words), std::string::npos) << c.what << ": missing " << words << "\n" << r.err;
    }
    // The counterpart of the cases above: ordinary DOS files must pass with stderr quite empty, so
    // a note is not given for what is usual.
    result plain = pkwtool(league("60\r\n1\r\nA\r\n\r\n\x1a", "1\r\n1\r\n"), "league check");
    EXPECT_EQ(plain.code, 0) << plain.err;
    EXPECT_EQ(plain.err, "") << "CR LF line ends and a Ctrl-Z are nothing to note";
}

// Declared ahead of its definition because WhatIsNoRegularFileIsRefusedAsTheProgramRefusesIt,
// above that definition, calls it.
bool programaccepts(const std::string& dir);

// The old files' messages count their lines from after the header lines:
// for the fault the program will report, check says the line its message
// names beside the line a person counts, and the two are the program's own.
TEST(LeagueCheck, SaysWhichLineTheProgramsMessageWillName) {
    if (!havesimulator()) GTEST_SKIP() << "pickwatch-sim is not built";
    struct linecase {
        const char* what;
        const char* names;
        const char* rounds;
        const char* place;  // the line a person counts
        const char* named;  // the line the program's message names
    } const cases[] = {
        {"a name too long", "90\n2\nOWLS\n\nABCDEFGHIJKLMNOP\n\n", "1\n1\n2\n", "NAMES.PKW:5:", "4"},
        {"a comma in a name", "90\n2\nOWLS\n\nBAY, GULLS\n\n", "1\n1\n2\n", "NAMES.PKW:5:", "4"},
        {"a team too large", "90\n2\nOWLS\n\nGULLS\n\n", "1\n1\n3\n", "ROUNDS.PKW:3:", "2"},
        {"a team below 1 after a comment", "90\n2\nOWLS\n\nGULLS\n\n", "1\n* round 1\n1\n0\n", "ROUNDS.PKW:4:",
         "3"},
    };
    for (const linecase& c : cases) {
        std::string dir = league(c.names, c.rounds);
        result check = pkwtool(dir, "league check");
        std::string said = std::string("(Pickwatch's own message calls it line ") + c.named + ")\n";
        size_t at = check.err.find(c.place);
        ASSERT_NE(at, std::string::npos) << c.what << "\n" << check.err;
        // Takes the end of the very line that c.place was found in: from at on to its line end,
        // then back by the length of said. The words must close that message, so finding them in
        // some other message does not count.
        EXPECT_EQ(check.err.substr(check.err.find('\n', at) + 1 - said.size(), said.size()), said)
            << c.what << "\n" << check.err;
        result program = simulate(dir, "--keys \"x esc x\" --idle 5");
        // "ine " fits both "Line" and "line". The blank or full stop after the number keeps a 4
        // from matching the start of 40.
        EXPECT_TRUE(program.out.find(std::string("ine ") + c.named + " ") != std::string::npos ||
                    program.out.find(std::string("ine ") + c.named + ".") != std::string::npos)
            << c.what << ": the program says\n" << program.out;
    }
    // A line the program counts as check does gets no such words.
    std::string dir = league("90\n1\nOWLS\n\n", "1\n1\n");
    writefile(dir + "/TIMES.PKW", "90\n0\n");
    EXPECT_EQ(pkwtool(dir, "league check").err.find("own message"), std::string::npos);
}

// A FIFO, a device or a folder named like a league file is no file the
// program opens: check says so, as the program refuses it, and never opens it
// (a FIFO without a writer would hold it for ever; timeout guards the test).
TEST(LeagueCheck, WhatIsNoRegularFileIsRefusedAsTheProgramRefusesIt) {
    struct othercase {
        const char* file;
        const char* make;  // shell words that put something else in its place
    } cases[] = {
        {"NAMES.PKW", "mkfifo NAMES.PKW"},
        {"ROUNDS.PKW", "mkfifo ROUNDS.PKW"},
        {"LIGHTS.PIC", "ln -s /dev/zero LIGHTS.PIC"},
        {"LEDNUMS.PIC", "mkdir LEDNUMS.PIC"},
    };
    for (const othercase& c : cases) {
        // A new folder per case, since the command replaces one of its files. The league is sound
        // otherwise, so a refusal can only come from the replaced file.
        std::string dir = league("60\n1\nA\n\n", "1\n1\n");
        // The steps are joined with &&, so pkwtool runs only once the file has been replaced.
        // run() has already changed to dir, so the bare names are enough. If check hung, timeout
        // would end it with 124, and the test for exit code 1 would fail instead of waiting.
        std::string command = std::string("rm ") + c.file + " && " + c.make + " && timeout 60 '" + PKWTOOL + "' league check";
        result r = run(dir, command);
        EXPECT_EQ(r.code, 1) << c.file << "\n" << r.err;
        EXPECT_NE(r.err.find(std::string(c.file) + ": is not a regular file (a folder, a FIFO or a device), and "
                                                   "Pickwatch opens only a file"),
                  std::string::npos)
            << c.file << "\n" << r.err;
        // Without the simulator the half about check still runs, so the test is not skipped as a
        // whole.
        if (havesimulator()) {
            EXPECT_FALSE(programaccepts(dir)) << c.file;
        }
    }
}

// ---------------------------------------------------------------- the program's verdict

// The program starts the draft (and says goodbye) only if it accepts the files.
bool programaccepts(const std::string& dir) {
    // The verdict is read from the text on stdout and not from the exit code. A run that ends
    // without the goodbye, for whatever reason, therefore counts as a refusal.
    result r = simulate(dir, "--keys \"x esc x\" --idle 5");
    return r.out.find("Thank you for using Pickwatch") != std::string::npos;
}

// names and rounds are std::string and not const char*, because one case has a zero byte inside a
// name and a C string would end there. what only labels failures.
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

// A ROUNDS.PKW for two teams: picks / 2 rounds, then the teams 1 and 2 in turn. picks must be
// even, or the last line would lie beyond the rounds: 5 gives 2 rounds, which need 4 lines.
std::string manypicks(int picks) {
    std::string text = std::to_string(picks / 2) + "\n";
    for (int p = 0; p < picks; p++) text += p % 2 ? "2\n" : "1\n";
    return text;
}

// Two teams with empty lower rows and 90 seconds. twoteams and twopicks are set up when the
// program starts, in the order they stand in, and the tables below copy them, so both must stay
// above those tables.
const std::string twoteams = "90\n2\nA\n\nB\n\n";
const std::string twopicks = "1\n1\n2\n";

// Limits are tested from both sides: 599 and 600 seconds, names of 13 and 14 characters, comments
// of 48 and 49, 32767 and 32768 picks. The first pick limit needs a single team, since two teams
// give an even number; 16384 rounds of two give 32768. In "0060 2" the first four characters are
// the seconds, 60, and the 2 left over is the team count. The 16 is the full length of a text with
// a zero byte, where a plain literal would stop.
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
        // Two separate questions: whether the simulator still does what the table says, and, on
        // the next line, whether check agrees with the simulator. When one fails, it is clear
        // which of the two has moved.
        EXPECT_EQ(program, c.accepted) << c.what << ": the program's verdict is not the one this case expects";
        EXPECT_EQ(check.code == 0, program) << c.what << ": check says " << check.code << "\n" << check.err;
        // Rules out 2 for wrong usage and the -1 that run() gives for a command that did not exit
        // normally. Either would otherwise pass as a refusal in the cases where one is expected.
        EXPECT_TRUE(check.code == 0 || check.code == 1) << c.what;
    }
}

// A picture file changed after our pictures were written into the folder.
struct picturecase {
    const char* what;
    const char* file;
    void (*change)(std::vector<uint8_t>& bytes);  // null: the file is removed
    bool accepted;
};

// Writes a 16-bit value low byte first: 300 is 0x012C and becomes 2C 01. Nothing checks the range,
// so at + 1 must lie inside bytes.
void setword(std::vector<uint8_t>& bytes, size_t at, uint16_t value) {
    bytes[at] = uint8_t(value), bytes[at + 1] = uint8_t(value >> 8);
}

// The glyph header case finds its place from the file itself: it takes the word at byte 19, low
// byte first, skips that many four-byte entries from byte 21 on, and overwrites the second word
// after them. With a word of 100 that would be 21 + 400 + 2 = 423. Bytes added after the end and a
// changed first byte are accepted, so check must not be stricter than the program there.
const picturecase picturecases[] = {
    {"no LIGHTS.PIC", "LIGHTS.PIC", nullptr, false},
    {"no LEDNUMS.PIC", "LEDNUMS.PIC", nullptr, false},
    {"LIGHTS.PIC a byte short", "LIGHTS.PIC", [](std::vector<uint8_t>& b) { b.pop_back(); }, false},
    {"bytes after the colon", "LEDNUMS.PIC", [](std::vector<uint8_t>& b) { b.insert(b.end(), 9, 0xFF); }, true},
    {"42 glyphs", "LIGHTS.PIC", [](std::vector<uint8_t>& b) { setword(b, 17, 42); }, false},
    {"a digit size of 0", "LEDNUMS.PIC", [](std::vector<uint8_t>& b) { setword(b, 17, 0); }, false},
    {"a glyph whose header asks for more than its block",
     "LIGHTS.PIC", [](std::vector<uint8_t>& b) { setword(b, 21 + 4 * (b[19] | b[20] << 8) + 2, 300); }, false},
    {"a palette record of size 255", "LIGHTS.PIC", [](std::vector<uint8_t>& b) { b[0] = 255; }, true},
};

TEST(LeagueCheck, AcceptsExactlyThePicturesTheProgramAccepts) {
    if (!havesimulator()) GTEST_SKIP() << "pickwatch-sim is not built";
    for (const picturecase& c : picturecases) {
        // A sound league, freshly copied, so the one changed picture file decides the verdict and
        // no change carries over to the next case.
        std::string dir = league(twoteams, twopicks);
        std::string path = dir + "/" + c.file;
        if (c.change) {
            std::vector<uint8_t> bytes = readfile(path);
            c.change(bytes);
            writefile(path, bytes);
        } else {
            std::filesystem::remove(path);
        }
        result check = pkwtool(dir, "league check");
        result program = simulate(dir, "--keys \"x esc x\" --idle 5");
        bool accepted = program.out.find("Thank you for using Pickwatch") != std::string::npos;
        EXPECT_EQ(accepted, c.accepted) << c.what << ": the program's verdict is not the one this case expects";
        EXPECT_EQ(check.code == 0, accepted) << c.what << ": check says " << check.code << "\n" << check.err;
        // The sentence on stdout must agree with the exit code, so that a person reading it and a
        // script testing the code learn the same.
        EXPECT_EQ(check.out.find("Pickwatch will accept these files") != std::string::npos, accepted) << c.what;
    }
}

}  // namespace

// ---------------------------------------------------------------- TIMES.PKW

namespace {

// Two teams of NAMES.PKW (90 s a pick), rounds of two picks, and TIMES.PKW.
std::string timedleague(int rounds, const std::string& times) {
    // For 2 rounds this is "2", then 1, 2, 1, 2 on lines of their own. league and repeated come
    // from the unnamed namespace above; within one source file its parts are one namespace.
    std::string order = std::to_string(rounds) + "\n" + repeated("1\n2\n", rounds);
    std::string dir = league("90\n2\nA\n\nB\n\n", order);
    writefile(dir + "/TIMES.PKW", times);
    return dir;
}

}  // namespace

TEST(LeagueCheck, ShowsEachRoundsTimeAndSaysWhenTheLastLineHoldsForTheRest) {
    result r = pkwtool(timedleague(4, "* early\n40\n30\n"), "league check");
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_NE(r.out.find("Time per pick, by round, from TIMES.PKW (NAMES.PKW's 90 seconds are not used):\n"
                         "  Round 1: 40 seconds (0:40)\n"
                         "  Round 2: 30 seconds (0:30)\n"
                         "  Rounds 3-4: 30 seconds (0:30), the last line's\n"
                         "Teams: 2\n"),
              std::string::npos)
        << r.out;
    EXPECT_EQ(r.out.find("Time per pick: 90"), std::string::npos) << r.out;
    // Compared as a whole, so this note must be the only thing on stderr. It is not a problem: the
    // exit code stays 0.
    EXPECT_EQ(r.err, "TIMES.PKW:3: note: the file has times for 2 of the 4 rounds; the last line's time, 30 seconds, "
                     "holds for rounds 3-4\n");

    // One round left over is written "round 3" and not as a range.
    r = pkwtool(timedleague(3, "40\n30\n"), "league check");
    EXPECT_NE(r.out.find("  Round 3: 30 seconds (0:30), the last line's\n"), std::string::npos) << r.out;
    EXPECT_NE(r.err.find("holds for round 3\n"), std::string::npos) << r.err;

    // As many times as rounds: no note, and the team count follows straight after the last round,
    // with no line for rounds left over.
    r = pkwtool(timedleague(2, "40\n599\n"), "league check");
    EXPECT_EQ(r.err, "");
    EXPECT_NE(r.out.find("  Round 1: 40 seconds (0:40)\n  Round 2: 599 seconds (9:59)\nTeams"), std::string::npos) << r.out;
}

TEST(LeagueCheck, FindsEveryProblemOfTimesPkwWithItsLine) {
    result r = pkwtool(timedleague(4, "40\n* fine\n5:00\n0\n600\n12\n9\n"), "league check");
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(r.err,
              "TIMES.PKW:3: \"5:00\" is not a number of seconds: each line holds the seconds per pick of one round "
              "(1 to 599), or is a comment beginning with '*' (5:00 is written 300)\n"
              "TIMES.PKW:4: round 3 has 0 seconds a pick; they must be 1 to 599 (the face shows at most 9:59)\n"
              "TIMES.PKW:5: round 4 has 600 seconds a pick; they must be 1 to 599 (the face shows at most 9:59)\n"
              "TIMES.PKW:6: this line would be the time of round 5, but ROUNDS.PKW has 4 rounds (one line a round; "
              "the last line's time holds for the rounds after it)\n"
              "4 problems: Pickwatch would refuse these files.\n");
    // With TIMES.PKW refused, the summary falls back to the one time from NAMES.PKW.
    EXPECT_NE(r.out.find("Time per pick: 90 seconds (1:30)\n"), std::string::npos) << r.out;

    r = pkwtool(timedleague(2, "* nothing yet\n"), "league check");
    EXPECT_EQ(r.code, 1);
    EXPECT_NE(r.err.find("TIMES.PKW: holds no time; put each round's seconds per pick on a line of its own, or "
                         "remove the file to give every round the time in NAMES.PKW\n"),
              std::string::npos)
        << r.err;

    // The empty file that timedleague writes has to go first, so that a folder can take its name.
    std::string folder = timedleague(2, "");
    std::filesystem::remove(folder + "/TIMES.PKW");
    std::filesystem::create_directory(folder + "/TIMES.PKW");
    r = pkwtool(folder, "league check");
    EXPECT_EQ(r.code, 1);
    EXPECT_NE(r.err.find("TIMES.PKW: cannot be opened as a file (Pickwatch says \"Could not open TIMES.PKW\")"),
              std::string::npos)
        << r.err;

    // With 0 rounds there is nothing to measure the times against, so check says that it left
    // TIMES.PKW alone instead of calling its line one too many.
    std::string norounds = league("90\n2\nA\n\nB\n\n", "0\n");
    writefile(norounds + "/TIMES.PKW", "40\n");
    r = pkwtool(norounds, "league check");
    EXPECT_NE(r.err.find("TIMES.PKW: not checked: it needs the number of rounds from ROUNDS.PKW\n"), std::string::npos)
        << r.err;
}

TEST(LeagueCheck, FindsTimesPkwWhateverTheCaseOfItsName) {
    std::string dir = timedleague(2, "");
    // Removed first so that only the lower-case name is there. The summary then shows the name as
    // it was found in the folder, times.pkw. The single time holds for both rounds, which is a
    // note and leaves the exit code at 0.
    std::filesystem::remove(dir + "/TIMES.PKW");
    writefile(dir + "/times.pkw", "20\n");
    result r = pkwtool(dir, "league check");
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_NE(r.out.find("Time per pick, by round, from times.pkw"), std::string::npos) << r.out;
}

// The same comparison as for the league files, here with three rounds, so three times fit exactly
// and a fourth is refused. "-" has to differ from "": no file at all is accepted, but an empty one
// is refused.
TEST(LeagueCheck, AcceptsExactlyTheTimesTheProgramAccepts) {
    if (!havesimulator()) GTEST_SKIP() << "pickwatch-sim is not built";
    struct timescase {
        const char* what;
        std::string times;  // "-": no TIMES.PKW
        bool accepted;
    } const cases[] = {
        {"no file", "-", true},
        {"a time a round", "40\n30\n12\n", true},
        {"fewer lines than rounds", "40\n", true},
        {"more lines than rounds", "40\n30\n12\n9\n", false},
        {"comments after the last round", "40\n30\n12\n* done\n*\n", true},
        {"0", "0\n", false},
        {"600", "600\n", false},
        {"599", "599\n", true},
        {"minutes and seconds", "5:00\n", false},
        {"text after the number", "40 s\n", false},
        {"an empty line", "40\n\n", false},
        {"CR LF and a Ctrl-Z before junk", "40\r\n30\r\n\x1a" "junk\n", true},
        {"lines ending in CR alone", "40\r30\r", false},
        {"a byte order mark", "\xEF\xBB\xBF" "40\n", false},
        {"a zero byte hides the rest of a line", std::string("40\0junk\n", 8), true},
        {"an empty file", "", false},
        {"only comments", "* none\n", false},
    };
    for (const timescase& c : cases) {
        std::string dir = timedleague(3, c.times);
        // timedleague has already written "-" into the file as its text, so the file is removed
        // again before anything reads it.
        if (c.times == "-") std::filesystem::remove(dir + "/TIMES.PKW");
        result check = pkwtool(dir, "league check");
        bool program = programaccepts(dir);
        EXPECT_EQ(program, c.accepted) << c.what << ": the program's verdict is not the one this case expects";
        EXPECT_EQ(check.code == 0, program) << c.what << ": check says " << check.code << "\n" << check.err;
    }
}

// A league file past 16 MiB is refused as the program refuses it, read no
// further: a comment or a line of any length costs no more than that.
TEST(LeagueCheck, RefusesAFilePastTheLeaguesSizeLimit) {
    // 16 << 20 is 16777216 bytes, exactly 16 MiB, so the few lines around it push each file past
    // the limit. Where it stands in ROUNDS.PKW and TIMES.PKW it is part of a comment, which would
    // be fine at a normal length: size alone is the fault.
    const std::string huge(size_t(16) << 20, '*');
    struct sizecase {
        const char* file;
        std::string names, rounds, times;
    } const cases[] = {
        {"NAMES.PKW", "90\n2\nA\n\nB\n\n" + huge + "\n", "1\n1\n2\n", "-"},
        {"ROUNDS.PKW", "90\n2\nA\n\nB\n\n", "1\n*" + huge + "\n1\n2\n", "-"},
        {"TIMES.PKW", "90\n2\nA\n\nB\n\n", "1\n1\n2\n", "40\n*" + huge + "\n"},
    };
    for (const sizecase& c : cases) {
        std::string dir = league(c.names, c.rounds);
        if (c.times != "-") writefile(dir + "/TIMES.PKW", c.times);
        result r = pkwtool(dir, "league check");
        EXPECT_EQ(r.code, 1) << c.file;
        EXPECT_NE(r.err.find(std::string(c.file) + ": is larger than 16 MiB, more than any league's file"),
                  std::string::npos)
            << c.file << "\n" << r.err;
        // Exactly one problem: a file given up for its size must not bring further complaints
        // about its lines or about the other files.
        EXPECT_NE(r.err.find("1 problem: Pickwatch would refuse these files."), std::string::npos) << c.file;
    }
}
