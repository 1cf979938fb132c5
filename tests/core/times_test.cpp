// TIMES.PKW: every message of the round times file, byte for byte, the files
// it accepts, and the clock that gives each round its own time: the faces,
// the chime and the beeps across round changes, B and R.
#include <gtest/gtest.h>

#include <filesystem>

#include "fixtures.h"
#include "simrun.h"

namespace {

std::string badtime(int line, const std::string& what) {
    return "\n\nThe time on line " + std::to_string(line) + " in the TIMES.PKW file\n" + what +
           "  Please correct this and try again.\n";
}
std::string notnumber(int line) { return badtime(line, "is not a number of seconds."); }
std::string belowone(int line) { return badtime(line, "is less than 1."); }
std::string above599(int line) { return badtime(line, "is greater than 599."); }

std::string beyond(int line, int round, int rounds) {
    return "\n\nLine " + std::to_string(line) + " of the TIMES.PKW file would be the time of round " +
           std::to_string(round) + ",\nbut the ROUNDS.PKW file says there are " + std::to_string(rounds) +
           " rounds.\nPlease correct the file and try again.\n";
}

const std::string notime =
    "\n\nThe TIMES.PKW file has no time in it.\nPlease correct the file, or remove it to give\nevery round the time "
    "in NAMES.PKW.\n";

// Two teams, three rounds in order, 45 s a pick in NAMES.PKW, and TIMES.PKW
// as given ("-": none).
void writeleague(const fixture::folder& dir, const std::string& times, int teams = 2) {
    fixture::writeleague(dir, 45, teams, 3);
    if (times != "-") dir.write("TIMES.PKW", times);
}

// Where the nth key of that code was read.
size_t keyat(const sim::run& r, int key, int nth) {
    size_t at = 0;
    for (int i = 0; i < nth; i++) at = sim::find(r.trace, "key " + std::to_string(key), i ? at + 1 : 0);
    return at;
}

// What the board and face show just before the nth key of that code was
// read, and once it was (everything drawn for it comes before the next key).
sim::view beforekey(const sim::run& r, int key, int nth = 1) { return sim::replay(r.trace, keyat(r, key, nth)); }
sim::view afterkey(const sim::run& r, int key, int nth = 1) {
    return sim::replay(r.trace, sim::findprefix(r.trace, "key ", keyat(r, key, nth) + 1));
}

// The speaker's events with their times, as "ms what" words.
std::vector<std::string> sounds(const sim::run& r) {
    std::vector<std::string> got;
    for (const sim::event& e : r.trace)
        if (e.what.rfind("sound", 0) == 0 || e.what == "nosound") got.push_back(std::to_string(e.ms) + " " + e.what);
    return got;
}

void chime(std::vector<std::string>& into, int64_t ms) {
    into.push_back(std::to_string(ms) + " sound 1000");
    into.push_back(std::to_string(ms + 200) + " sound 500");
    into.push_back(std::to_string(ms + 400) + " nosound");
}

// The four short beeps of each of the last ten seconds, the count reaching
// 10 at from ms, then the long tone at 0.
void lastten(std::vector<std::string>& into, int64_t from) {
    for (int64_t second = 0; second < 10; second++)
        for (int i = 0; i < 4; i++) {
            into.push_back(std::to_string(from + 1000 * second + 100 * i) + " sound 1000");
            into.push_back(std::to_string(from + 1000 * second + 100 * i + 50) + " nosound");
        }
    into.push_back(std::to_string(from + 10000) + " sound 300");
    into.push_back(std::to_string(from + 12000) + " nosound");
}

const std::string round1 = "   ROUND 1   ", round2 = "   ROUND 2   ", round3 = "   ROUND 3   ";
const std::string team1 = "    TEAM 1   ", team2 = "    TEAM 2   ";

}  // namespace

// ---------------------------------------------------------------- the file

TEST(TimesFile, EachFaultHasItsMessageAndStopsBeforeThePictures) {
    struct timescase {
        const char* what;
        std::string times;
        std::string message;
    } const cases[] = {
        {"more lines than rounds", "40\n30\n12\n9\n", beyond(4, 4, 3)},
        {"more lines, counted past comments", "* early\n40\n30\n*\n12\n* late\n9\n", beyond(7, 4, 3)},
        {"a fourth line that is no number is still one too many", "40\n30\n12\nrubbish\n", beyond(4, 4, 3)},
        {"0", "40\n0\n", belowone(2)},
        {"negative", "-5\n", belowone(1)},
        {"600", "40\n30\n600\n", above599(3)},
        {"a long run of digits", "0000000000000000000099999999999\n", above599(1)},
        {"minutes and seconds", "5:00\n", notnumber(1)},
        {"text after the number", "90 seconds\n", notnumber(1)},
        {"a decimal point", "1.5\n", notnumber(1)},
        {"an empty line among the times", "40\n\n12\n", notnumber(2)},
        {"a blank before '*'", " *40\n", notnumber(1)},
        {"a sign alone", "+\n", notnumber(1)},
        {"a line of 258 characters", std::string(256, ' ') + "40\n", notnumber(1)},
        {"a byte order mark", "\xEF\xBB\xBF" "40\n", notnumber(1)},
        {"the first fault is named", "40\nx\n0\n", notnumber(2)},
        {"CR LF: the line of the fault", "40\r\n30\r\nx\r\n", notnumber(3)},
        {"lines ending in CR alone make one line: 4030", "40\r30\r", above599(1)},
        {"an empty file", "", notime},
        {"only comments", "* none\n*\n", notime},
        {"Ctrl-Z before the first time", "\x1a" "40\n", notime},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        fixture::folder dir;
        writeleague(dir, c.times);
        dir.remove("LIGHTS.PIC");  // never opened: its message would show if it were
        sim::run r = sim::runkeys(dir, "x esc x");
        EXPECT_EQ(r.out, sim::loadingline(0) + c.message);
        EXPECT_EQ(r.code, 1);  // a fault the program reports
        EXPECT_EQ(sim::find(r.trace, "mode graphics"), r.trace.size());
    }
}

TEST(TimesFile, IsReadAfterRoundsAndWhatIsThereButNoFileCannotBeOpened) {
    fixture::folder dir;
    writeleague(dir, "0\n");
    dir.write("ROUNDS.PKW", "0\n");
    EXPECT_EQ(sim::runkeys(dir, "x esc x").out, sim::loadingline(0) + "\nNot enough memory for number of rounds specified.\n");

    fixture::folder folder;
    writeleague(folder, "-");
    std::filesystem::create_directory(folder.path / "TIMES.PKW");
    sim::run r = sim::runkeys(folder, "x esc x");
    EXPECT_EQ(r.out, sim::loadingline(0) + "\nCould not open TIMES.PKW\n");
    EXPECT_EQ(sim::find(r.trace, "mode graphics"), r.trace.size());
}

// The face at the title (before the key), at each pick as Enter shows it,
// and under GOODBYE after Enter on the last pick.
TEST(TimesFile, EachRoundShowsItsTime) {
    struct timescase {
        const char* what;
        std::string times;
        std::vector<std::string> faces;  // title, picks 1-6, GOODBYE
    } const cases[] = {
        {"no file: NAMES.PKW's time for every round", "-", {"045", "045", "045", "045", "045", "045", "045", "045"}},
        {"a time for every round", "40\n30\n12\n", {"040", "040", "040", "030", "030", "012", "012", "012"}},
        {"fewer lines: the last holds for the rest", "40\n30\n", {"040", "040", "040", "030", "030", "030", "030", "030"}},
        {"one line for every round", "100\n", {"140", "140", "140", "140", "140", "140", "140", "140"}},
        {"comments, blanks and a sign", "* early\n 40 \n*\n\t+30\t\n* late\n012\n* after the last\n",
         {"040", "040", "040", "030", "030", "012", "012", "012"}},
        {"CR LF", "40\r\n30\r\n12\r\n", {"040", "040", "040", "030", "030", "012", "012", "012"}},
        {"Ctrl-Z ends the text", "40\r\n30\r\n\x1a" "rubbish\n9\n7\n", {"040", "040", "040", "030", "030", "030", "030", "030"}},
        {"no line end after the last time", "40\n30", {"040", "040", "040", "030", "030", "030", "030", "030"}},
        {"a zero byte hides the rest of its line", std::string("40\0 and more\n30\n", 16),
         {"040", "040", "040", "030", "030", "030", "030", "030"}},
        {"599 and 1", "599\n1\n", {"959", "959", "959", "001", "001", "001", "001", "001"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        fixture::folder dir;
        writeleague(dir, c.times);
        sim::run r = sim::runkeys(dir, "x enter enter enter enter enter enter x");
        EXPECT_EQ(r.out, sim::loadingline() + sim::farewell());
        EXPECT_EQ(r.code, 0);
        std::vector<std::string> faces = {beforekey(r, 'x').face, afterkey(r, 'x').face};
        for (int enter = 1; enter <= 6; enter++) faces.push_back(afterkey(r, '\r', enter).face);
        EXPECT_EQ(faces, c.faces);
    }
}

TEST(TimesFile, ANameInAnotherCaseIsFound) {
    fixture::folder dir;
    writeleague(dir, "-");
    dir.write("times.pkw", "20\n");
    sim::run r = sim::runkeys(dir, "x space +3 esc x");
    EXPECT_EQ(beforekey(r, 27).face, "017");
}

// ---------------------------------------------------------------- the clock

// One team: every pick is a round of its own, 40 s, then 30 s, then 12 s.
// Each time-out leads into the next round at that round's full time; the
// chime sounds at 30 and 20 of the count that the round's time starts.
TEST(RoundTimes, ChimeAndBeepsFollowEachRoundsTime) {
    fixture::folder dir;
    writeleague(dir, "40\n30\n12\n", 1);
    sim::run r = sim::runkeys(dir, "x space +45 space +35 space +20 x");
    std::vector<std::string> expect;
    chime(expect, 10000);  // round 1: 30 left
    chime(expect, 20000);
    lastten(expect, 30000);
    chime(expect, 55000);  // round 2 starts at 30, so 20 is its only chime
    lastten(expect, 65000);
    lastten(expect, 82000);  // round 3: 12 s, no chime at all
    EXPECT_EQ(sounds(r), expect);

    // Each time-out left the next round's full time on the face, stopped.
    EXPECT_EQ(beforekey(r, ' ', 2).face, "030");
    EXPECT_EQ(beforekey(r, ' ', 2).rows[2], round2);
    EXPECT_EQ(beforekey(r, ' ', 3).face, "012");
    EXPECT_EQ(beforekey(r, ' ', 3).rows[2], round3);
    EXPECT_EQ(r.out, sim::loadingline() + sim::farewell());
}

// Enter, B and R each show the full time of the pick they leave on the
// clock: B into the round before shows that round's time, R the round's own.
TEST(RoundTimes, EnterBAndRShowTheTimeOfThePickTheyShow) {
    fixture::folder dir;
    writeleague(dir, "40\n30\n12\n");
    sim::run r = sim::runkeys(dir, "x enter enter b b b enter enter space +5 r space +3 enter enter b enter enter enter x");
    struct step {
        char key;
        int nth;
        std::string team, round, face;
    } const steps[] = {
        {'x', 1, team1, round1, "040"},
        {'\r', 2, team1, round2, "030"},   // into round 2
        {'b', 1, team2, round1, "040"},    // back across the round
        {'b', 2, team1, round1, "040"},
        {'b', 3, team1, round1, "040"},    // at the first pick: only a reset
        {'\r', 4, team1, round2, "030"},
        {'r', 1, team1, round2, "030"},    // after 5 s running: the round's time
        {'\r', 5, team2, round2, "030"},   // Enter while running: the next pick, stopped
        {'\r', 6, team1, round3, "012"},
        {'b', 4, team2, round2, "030"},
        {'\r', 7, team1, round3, "012"},
        {'\r', 8, team2, round3, "012"},
    };
    for (const step& s : steps) {
        sim::view v = afterkey(r, s.key, s.nth);
        std::string where = std::string(1, s.key) + " #" + std::to_string(s.nth);
        EXPECT_EQ(v.rows[0], s.team) << where;
        EXPECT_EQ(v.rows[2], s.round) << where;
        EXPECT_EQ(v.face, s.face) << where;
    }
    // Enter on the last pick: GOODBYE over the last round's full time.
    sim::view last = afterkey(r, '\r', 9);
    EXPECT_EQ(last.rows[0], "   GOODBYE   ");
    EXPECT_EQ(last.face, "012");
    EXPECT_EQ(r.out, sim::loadingline() + sim::farewell());
}

// Each league file is read no further than 16 MiB, a sixteenth of which
// holds the largest league: a larger one is refused there, with its name,
// before its reading could take long (a line of a gigabyte) or fill the
// memory. Each file here is a sound one but for a comment, a line or name
// pairs past the limit, which the program would otherwise read to their end.
TEST(LeagueFiles, EachIsRefusedPastItsSizeLimit) {
    const std::string huge(size_t(16) << 20, '*');
    std::string pairs;  // name pairs past the team count, which the program reads on
    for (size_t i = 0; i < (size_t(16) << 20) / 4; i++) pairs += "A\nB\n";
    auto toolarge = [](const std::string& name) {
        return "\nError: " + name + " is larger than 16 MiB, more than any league's file\n";
    };
    struct sizecase {
        const char* file;
        std::string text;
        int dots;  // the loading line's dots before the message
    } const cases[] = {
        {"NAMES.PKW", fixture::namestext(45, fixture::numberedteams(2)) + pairs, 0},
        {"ROUNDS.PKW", "3\n*" + huge + "\n1\n2\n1\n2\n1\n2\n", 0},
        {"TIMES.PKW", "40\n" + huge + "\n", 0},
    };
    for (const sizecase& c : cases) {
        SCOPED_TRACE(c.file);
        fixture::folder dir;
        writeleague(dir, "-");
        dir.write(c.file, c.text);
        sim::run r = sim::runkeys(dir, "x esc x");
        EXPECT_EQ(r.out, sim::loadingline(c.dots) + toolarge(c.file));
        EXPECT_EQ(r.code, 1);
    }
}
