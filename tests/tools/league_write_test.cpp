// pkwtool league names and league order: what they write, what they refuse,
// and that the program reads their files back as intended.
#include <gtest/gtest.h>
#include <zlib.h>

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>

#include "tests/tools/helpers.h"

namespace {

namespace fs = std::filesystem;

// Runs pkwtool's names, order and new commands, mostly from tables of cases, and compares exit
// code, output and messages, often to the letter. Code 2 stands for a wrong command line, code 1
// for input or files that cannot be used. The runs work in scratch folders, so what lies there
// afterwards tells what was written, and a refusal must leave the folder as it was. Two checks go
// beyond text: the files of league new are held against those of the single commands, and
// teamsshown plays a draft in the simulator and knows the teams by the checksums of their letters'
// pictures.
std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> all;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) all.push_back(line);
    return all;
}

// ---------------------------------------------------------------- league names

struct namecase {
    const char* given;
    // The two rows of the board. One of them is empty when the name fits a single row, or when its
    // '|' stands first.
    const char* upper;
    const char* lower;
};

// Of the splits that fit, the one with the least difference in length wins. Copper Valley Foxes
// can be 6 and 12 or 13 and 5: 6 apart beats 8 apart, so COPPER stands alone. Kettle Creek Otters
// can be 12 and 6 or 6 and 12, a tie, and the longer row goes on top. The split uses up the space
// it falls on, which is how 27 characters fill two rows of 13.
const namecase splits[] = {
    {"Ashford Owls", "ASHFORD OWLS", ""},                 // fits one row
    {"Ironwood Elks", "IRONWOOD ELKS", ""},               // exactly 13
    {"Copper Valley Foxes", "COPPER", "VALLEY FOXES"},    // the rows as near in length as may be
    {"Kettle Creek Otters", "KETTLE CREEK", "OTTERS"},    // a tie: the upper row is the longer
    {"Lantern Bay Gulls", "LANTERN", "BAY GULLS"},
    {"Juniper Hollow Moths", "JUNIPER", "HOLLOW MOTHS"},  // the first two words are 14
    {"A B C D E F G H I J K L M N", "A B C D E F G", "H I J K L M N"},  // 27: both rows full
    {"Harbor Lamplighters", "HARBOR", "LAMPLIGHTERS"},
    {"Lantern|Bay Gulls", "LANTERN", "BAY GULLS"},        // the split chosen
    {"|Lower Only", "", "LOWER ONLY"},
    {"  spaced \t  out  ", "SPACED OUT", ""},             // blanks tidied
    {"o'neil's mile.club:x!", "O'NEIL'S", "MILE.CLUB:X!"},
    {"Bay Gulls\r", "BAY GULLS", ""},                     // a CR LF line end
};

TEST(LeagueNames, SplitsLongNamesAtAWordAndWritesCapitals) {
    std::string input;
    for (const namecase& c : splits) input += std::string(c.given) + "\n\n";  // blank lines are skipped
    result r = pkwtool(scratch(), "league names 75", input);
    ASSERT_EQ(r.code, 0) << r.err;
    std::vector<std::string> file = lines(r.out);
    // Two lines of head, then two lines a team: team t, counted from 0, has its upper row at 2 +
    // 2t and its lower at 3 + 2t. An empty row must still be written as a line, or the teams after
    // it would shift. ASSERT, because the loop below indexes by this size.
    ASSERT_EQ(file.size(), 2 + 2 * std::size(splits));
    EXPECT_EQ(file[0], "75");
    EXPECT_EQ(file[1], std::to_string(std::size(splits)));
    for (size_t t = 0; t < std::size(splits); t++) {
        EXPECT_EQ(file[2 + 2 * t], splits[t].upper) << splits[t].given;
        EXPECT_EQ(file[3 + 2 * t], splits[t].lower) << splits[t].given;
    }
}

// Serves two tables. For team names, given is a line of input and why a piece of the message; for
// trades, given is the arguments and why the message between "pkwtool: " and the pointer to the
// help.
struct refusal {
    const char* given;
    const char* why;
};

// A plain spelling is offered only when the whole name then passes: the accent of "Café, Bar"
// could go, but its comma could not, so the message lists the allowed characters instead. The
// first character at fault is the one named. Control characters and bytes that are not UTF-8 are
// told as escapes such as \x07. Literals are cut in two where a letter after a hex escape, such as
// the b of "bra", would be read as one more digit.
const refusal refusals[] = {
    {"Unsplittablenames", "\"Unsplittablenames\" does not fit on the board: it has 17 characters, but no space "
                          "splits it into two rows of at most 13 (a '|' in the name chooses the split)"},
    {"Thirteenchars Fourteenchars!", "it has 28 characters, and two rows of 13 hold 27"},
    {"Bay, Gulls", "\"Bay, Gulls\" has ',', which the board lacks; a name may use letters, digits, space and ! ' - . :"},
    {"Bj\xc3\xb6rk's Bombers", "\"Bj\xc3\xb6rk's Bombers\" has '\xc3\xb6', which the board lacks: use \"BJORK'S BOMBERS\""},
    {"\xc3\x86sir \xc5\x81\xc3\xb3" "d\xc5\xba \xe2\x80\x98Stars\xe2\x80\x99", "use \"AESIR LODZ 'STARS'\""},
    {"Caf\xc3\xa9, Bar", "has '\xc3\xa9', which the board lacks; a name may use"},  // no plain form fits
    {"\xe5\xad\x97 Team", "has '\xe5\xad\x97', which the board lacks; a name may use"},
    {"Z\xe9" "bra", "\"Z\\xE9bra\" is not UTF-8 text: byte 0xE9 begins no UTF-8 character; save the team names as "
                 "UTF-8 (this looks like Latin-1 or Windows-1252)"},
    {"Over\xc0\xaflong", "byte 0xC0 begins no UTF-8 character"},
    {"Bell\x07", "has '\\x07', which the board lacks"},
    {"Fourteen chars|x", "of 14 characters"},
    {"a|b|c", "more than one '|'"},
};

TEST(LeagueNames, RefusesWhatTheBoardCannotShowAndWritesNothing) {
    for (const refusal& c : refusals) {
        std::string dir = scratch();
        // An older file stands at the output path, so the test sees that a refusal leaves it
        // untouched.
        writefile(dir + "/NAMES.PKW", "old file\n");
        result r = pkwtool(dir, "league names 60 -o NAMES.PKW", std::string("Good Name\n") + c.given + "\n");
        EXPECT_EQ(r.code, 1) << c.given;
        EXPECT_NE(r.err.find("stdin:2:"), std::string::npos) << c.given << "\n" << r.err;
        EXPECT_NE(r.err.find(c.why), std::string::npos) << c.given << "\n" << r.err;
        EXPECT_EQ(readtext(dir + "/NAMES.PKW"), "old file\n") << c.given;
    }
    // Blank lines are skipped, so this input has no team at all; it is refused instead of making a
    // league of 0 teams.
    result none = pkwtool(scratch(), "league names 60", "\n  \n");
    EXPECT_EQ(none.code, 1);
    EXPECT_NE(none.err.find("no team names"), std::string::npos) << none.err;
}

// --plain takes the spelling a refusal offers; what has no plain form stays refused.
TEST(LeagueNames, PlainWritesThePlainSpellingsTheRefusalsOffer) {
    // The rows expected once the plain spelling is taken. AESIR LODZ 'STARS' splits as 10 and 7,
    // nearer in length than the 5 and 12 of its other space.
    const namecase plainly[] = {
        {"Bj\xc3\xb6rk's Bombers", "BJORK'S", "BOMBERS"},
        {"\xc3\x86sir \xc5\x81\xc3\xb3" "d\xc5\xba \xe2\x80\x98Stars\xe2\x80\x99", "AESIR LODZ", "'STARS'"},
        {"Zo\xc3\xab|Quinn", "ZOE", "QUINN"},  // the split chosen stays
        {"Ashford Owls", "ASHFORD OWLS", ""},   // nothing to change, nothing noted
    };
    std::string input;
    for (const namecase& c : plainly) input += std::string(c.given) + "\n";
    // Without the option three of the four names are refused, and the message offers --plain
    // because it would help all three.
    result refused = pkwtool(scratch(), "league names 60", input);
    EXPECT_EQ(refused.code, 1);
    EXPECT_NE(refused.err.find("pkwtool: 3 names refused; nothing written (--plain writes the plain spellings offered)\n"),
              std::string::npos) << refused.err;

    result r = pkwtool(scratch(), "league names 60 --plain", input);
    ASSERT_EQ(r.code, 0) << r.err;
    std::vector<std::string> file = lines(r.out);
    ASSERT_EQ(file.size(), 2 + 2 * std::size(plainly));
    for (size_t t = 0; t < std::size(plainly); t++) {
        EXPECT_EQ(file[2 + 2 * t], plainly[t].upper) << plainly[t].given;
        EXPECT_EQ(file[3 + 2 * t], plainly[t].lower) << plainly[t].given;
    }
    // The whole of stderr is compared, so a note on the fourth name, which needs no change, would
    // fail here. The third note keeps the '|', since it is part of how the name was given.
    EXPECT_EQ(r.err,
              "pkwtool: note: stdin:1: \"Bj\xc3\xb6rk's Bombers\" is written as \"BJORK'S BOMBERS\"\n"
              "pkwtool: note: stdin:2: \"\xc3\x86sir \xc5\x81\xc3\xb3" "d\xc5\xba \xe2\x80\x98Stars\xe2\x80\x99\" is written as "
              "\"AESIR LODZ 'STARS'\"\n"
              "pkwtool: note: stdin:3: \"Zo\xc3\xab|Quinn\" is written as \"ZOE|QUINN\"\n"
              "pkwtool: wrote 4 teams, 60 seconds a pick, to standard output\n");

    // What has no plain form, or is refused for another reason, stays refused.
    for (const char* still : {"Caf\xc3\xa9, Bar", "\xe5\xad\x97 Team", "Z\xe9" "bra", "Bj\xc3\xb6rk's Bombers Club Of Old"}) {
        result bad = pkwtool(scratch(), "league names 60 --plain", std::string(still) + "\n");
        EXPECT_EQ(bad.code, 1) << still;
        // The message ends without the offer of --plain, which has already been given and did not
        // help.
        EXPECT_NE(bad.err.find("pkwtool: 1 name refused; nothing written\n"), std::string::npos) << still << "\n" << bad.err;
    }

    // league new reads them as league names does.
    std::string dir = scratch();
    result made = pkwtool(dir, "league new night --plain --rounds 1", input);
    ASSERT_EQ(made.code, 0) << made.err;
    // No --seconds was given to league new, so the match with "league names 90" also fixes its
    // default at 90.
    EXPECT_EQ(readtext(dir + "/night/NAMES.PKW"), pkwtool(dir, "league names 90 --plain", input).out);
    EXPECT_NE(made.err.find("is written as \"BJORK'S BOMBERS\""), std::string::npos) << made.err;
    EXPECT_EQ(pkwtool(scratch(), "league new night", input).code, 1);
}

// Input that is no UTF-8 text at all is refused as a whole, saying what it is.
TEST(LeagueNames, RefusesTextInOtherEncodingsAndNulBytes) {
    using namespace std::literals;
    // A string_view made with the sv suffix keeps its full length; a const char* would end at the
    // first NUL, the very byte these cases are about.
    struct encoded {
        std::string_view given;
        const char* why;
    };
    const encoded encodings[] = {
        {"\xff\xfe" "B\0a\0y\0\n\0"sv, "stdin is UTF-16 text (it begins with a UTF-16 byte order mark)"},
        {"\xfe\xff\0B\0a\0y\0\n"sv, "stdin is UTF-16 text"},
        {"\0B\0a\0y"sv, "stdin looks like UTF-16 text: NUL bytes stand between its letters (line 1)"},
        {"Owls\nB\0a\0y\0"sv, "NUL bytes stand between its letters (line 2)"},
        {"Owls\nGulls\0\n"sv, "stdin:2: has a NUL byte"},
    };
    for (const encoded& c : encodings) {
        std::string dir = scratch();
        result r = pkwtool(dir, "league names 60 -o NAMES.PKW", std::string(c.given));
        EXPECT_EQ(r.code, 1) << c.why;
        EXPECT_NE(r.err.find(c.why), std::string::npos) << r.err;
        EXPECT_FALSE(fs::exists(dir + "/NAMES.PKW")) << c.why;
    }
}

TEST(LeagueNames, ReadsUtf8WithAByteOrderMarkAndEveryKindOfLineEnd) {
    // CR LF, CR alone, LF alone and no line end at all after the last name: each ends a name. The
    // byte order mark must go before the names are checked, as the board has no such character.
    result r = pkwtool(scratch(), "league names 60", "\xef\xbb\xbfOwls\r\nGulls\rElks\nYetis");
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.out, "60\n4\nOWLS\n\nGULLS\n\nELKS\n\nYETIS\n\n");
    EXPECT_EQ(r.err, "pkwtool: wrote 4 teams, 60 seconds a pick, to standard output\n");
}

TEST(LeagueNames, TheSecondsMustFitTheClock) {
    // Just outside the range on both sides, then text that is no whole number. "0599x" begins with
    // a number in range, so a parser that stopped at the x would wrongly take it.
    for (const char* seconds : {"0", "600", "-5", "1.5", "ninety", "0599x"}) {
        result r = pkwtool(scratch(), std::string("league names ") + seconds, "Team\n");
        EXPECT_EQ(r.code, 2) << seconds;
        EXPECT_NE(r.err.find("1 to 599"), std::string::npos) << seconds << "\n" << r.err;
    }
    // The upper end itself is accepted: 599 seconds is 9:59 on the clock.
    EXPECT_EQ(pkwtool(scratch(), "league names 599", "Team\n").out, "599\n1\nTEAM\n\n");
}

// ---------------------------------------------------------------- league order

// The team numbers of a ROUNDS.PKW in order; its comments must each stand
// just before their round's picks.
std::vector<int> picks(const std::string& text, int teams) {
    std::vector<std::string> file = lines(text);
    std::vector<int> order;
    for (size_t i = 1; i < file.size(); i++) {
        if (file[i][0] == '*') {
            // The remainder is 0 only between rounds, and the quotient + 1 is the round about to
            // begin: with 3 teams and 6 picks read, the comment must say Round 3.
            EXPECT_EQ(order.size() % teams, 0u) << "a comment inside a round";
            EXPECT_EQ(file[i], "* Round " + std::to_string(order.size() / teams + 1));
            continue;
        }
        // stoi takes the leading number and ignores what follows, so "2 traded from team 1" gives
        // 2. A line that begins with no number makes it throw, which fails the test.
        order.push_back(std::stoi(file[i]));
    }
    return order;
}

// order holds the team of each pick with the rounds run together; teams tells where one round
// ends.
struct ordercase {
    const char* args;
    int teams;
    std::vector<int> order;
};

// ROUND.PICK=TEAM names a pick by its place, ROUND:TEAM=TEAM by the team that holds it. Trades
// apply in the order given: for "1:4=3 1:2=4 1:4=1" the round goes 1 2 3 4, then 1 2 3 3, then 1 4
// 3 3, then 1 1 3 3, so the last one moves a pick that team 4 had only just received. With trr
// round 3 runs the same way as round 2, and the turns alternate again from there. With no style
// named the order is snake.
const ordercase orders[] = {
    {"3 3 linear", 3, {1, 2, 3, 1, 2, 3, 1, 2, 3}},
    {"3 3", 3, {1, 2, 3, 3, 2, 1, 1, 2, 3}},
    {"3 5 trr", 3, {1, 2, 3, 3, 2, 1, 3, 2, 1, 1, 2, 3, 3, 2, 1}},
    {"3 3 third-round-reversal", 3, {1, 2, 3, 3, 2, 1, 3, 2, 1}},
    {"3 2 snake 2.1=1 1.3=2", 3, {1, 2, 2, 1, 2, 1}},
    {"1 3", 1, {1, 1, 1}},
    {"3 2 1:2=3 2:1=2", 3, {1, 3, 3, 3, 2, 2}},
    {"4 1 1:4=3 1:2=4 1:4=1", 4, {1, 1, 3, 3}},  // made in order: a pick passes on
};

TEST(LeagueOrder, WritesEachStyleWithTradesAndARoundComment) {
    for (const ordercase& c : orders) {
        result r = pkwtool(scratch(), std::string("league order ") + c.args);
        ASSERT_EQ(r.code, 0) << c.args << "\n" << r.err;
        // The table has no count of rounds, so it is worked out: 9 picks of 3 teams must give 3 in
        // the first line.
        EXPECT_EQ(lines(r.out)[0], std::to_string(c.order.size() / c.teams)) << c.args;
        EXPECT_EQ(picks(r.out, c.teams), c.order) << c.args;
    }
    // The round goes 1 2 3 4, then 2 2 3 4, then 2 2 1 4, then 2 3 1 4. Each traded line names the
    // team that had the pick by the style.
    result traded = pkwtool(scratch(), "league order 4 1 1:1=2 1:3=1 1.2=3");
    EXPECT_EQ(traded.out, "1\n* Round 1\n2 traded from team 1\n3 traded from team 2\n1 traded from team 3\n4\n")
        << traded.err;
    EXPECT_EQ(traded.err, "pkwtool: wrote 1 round of 4 teams (snake order, 4 picks, 3 traded) to standard output\n");
}

TEST(LeagueOrder, RefusesWhatNoDraftCanHave) {
    // Both counts must be 1 or more, and 200 by 200 would make 40000 picks, too many. With 3 teams
    // and 3 rounds, 4.1 and 4:1 name a round that is not there, 1.4 a pick and 1:4 a team that is
    // not there, and =4 and =0 give the pick to no team.
    for (const char* args : {"0 3", "3 0", "200 200", "3", "3 3 zigzag", "3 3 4.1=2", "3 3 1.4=2",
                             "3 3 1.1=4", "3 3 1.1=0", "3 3 1.1", "3 3 -o", "3 3 1:4=1", "3 3 4:1=2",
                             "3 3 1:1=4", "3 3 1:1.2=3", "3 3 1:=2"}) {
        result r = pkwtool(scratch(), std::string("league order ") + args);
        EXPECT_EQ(r.code, 2) << args;
        // Without -o the order goes to standard output, so it must stay empty here, or part of a
        // file would have been written before the refusal.
        EXPECT_EQ(r.out, "") << args;
        EXPECT_NE(r.err.find("\n(pkwtool league order --help explains it)\n"), std::string::npos) << args << r.err;
    }
}

TEST(LeagueOrder, RefusesATradeThatGivesNothing) {
    // Each trade is judged on the round as the trades before it left it. After 1:2=3 team 2 holds
    // nothing in round 1, so 1:2=1 has no pick to move, while team 3 holds picks 2 and 3, so 1:3=1
    // could mean either and must name one by its place. Trading the same place twice is refused
    // outright.
    const refusal trades[] = {
        {"1.2=2", "\"1.2=2\": pick 2 of round 1 already belongs to team 2"},
        {"2:3=3", "\"2:3=3\": team 3 already has its pick in round 2"},
        {"1.1=2 1.1=3", "pick 1.1 is traded twice (\"1.1=2\" and \"1.1=3\")"},
        {"1:2=3 1:2=1", "\"1:2=1\": team 2 holds no pick in round 1"},
        {"1:2=3 1:3=1", "\"1:3=1\": team 3 holds picks 2, 3 of round 1; name one as 1.PICK=TEAM"},
    };
    for (const refusal& c : trades) {
        result r = pkwtool(scratch(), std::string("league order 3 2 ") + c.given);
        EXPECT_EQ(r.code, 2) << c.given;
        EXPECT_EQ(r.err, "pkwtool: " + std::string(c.why) + "\n(pkwtool league order --help explains it)\n");
    }
}

// What the program itself puts on the board, pick by pick: the team names
// are single letters, so the middle cell of the upper row tells the team.
std::vector<char> teamsshown(const std::string& dir, int picks) {
    std::vector<uint8_t> lights = readfile(dir + "/LIGHTS.PIC");
    // Sizes in this file are two bytes, the low one first; this one is the distance from one
    // character's block to the next.
    uint32_t charsize = lights[19] | lights[20] << 8;
    std::map<std::string, char> letters;
    for (char ch = 'W'; ch <= 'Z'; ch++) {
        // The blocks begin at byte 21 and run in character order from '0', so 'W' (87 - 48) is
        // block 39.
        const uint8_t* block = &lights[21 + (ch - '0') * charsize];
        // Width and height are stored less one, so 1 is added to each before the size of the block
        // is worked out.
        uint32_t w = (block[0] | block[1] << 8) + 1, h = (block[2] | block[3] << 8) + 1;
        char crc[9];
        // The checksum covers the four bytes of width and height and then, for each row, four
        // times the bytes that w pixels need at one bit each: a width of 13 rounds up to 2 bytes,
        // so 8 a row. Eight hex digits with leading zeros is the form the trace's checksums are
        // looked up in; the ninth byte is for the closing NUL.
        std::snprintf(crc, sizeof crc, "%08lx", crc32(0, block, 4 + h * 4 * ((w + 7) / 8)));
        letters[crc] = ch;
    }
    std::string keys = "x";
    // The first pick comes up without an enter, so 16 picks take 15 of them.
    for (int p = 1; p < picks; p++) keys += " enter";
    result r = simulate(dir, "--keys \"" + keys + " esc x\" --trace trace.txt");
    EXPECT_EQ(r.code, 0) << r.out << r.err;
    std::vector<char> shown;
    std::istringstream trace(readtext(dir + "/trace.txt"));
    // A line begins with a time and the name of an event; the five fields after those are read for
    // "put" only.
    for (std::string time, what, x, y, w, h, crc; trace >> time >> what;) {
        if (what != "put") {
            // The rest of any other line is read into crc just to be rid of it; left in the
            // stream, its words would be taken for the next line's time and event.
            std::getline(trace, crc);
            continue;
        }
        trace >> x >> y >> w >> h >> crc;
        // Counts only what is put at the middle cell of the upper row, and only if it is one of
        // the four letters. Asking count first also keeps letters[crc] from adding an entry for a
        // picture that is no letter.
        if (x == "297" && y == "0" && letters.count(crc)) shown.push_back(letters[crc]);
    }
    return shown;
}

TEST(LeagueOrder, TheProgramReadsItBackInTheIntendedOrder) {
    if (!havesimulator()) GTEST_SKIP() << "pickwatch-sim is not built";
    std::string dir = scratch();
    ASSERT_EQ(pkwtool(dir, "pictures make .").code, 0);
    // Single letters as names, because teamsshown knows a team by one character only.
    ASSERT_EQ(pkwtool(dir, "league names 30 -o NAMES.PKW", "W\nX\nY\nZ\n").code, 0);
    ASSERT_EQ(pkwtool(dir, "league order 4 4 trr 3.2=1 -o ROUNDS.PKW").code, 0);
    // By the style the rounds are WXYZ, ZYXW, ZYXW, WXYZ. The trade 3.2=1 hands the second pick of
    // round 3 from Y to team 1, W, so that round reads ZWXW.
    std::vector<char> expected = {'W', 'X', 'Y', 'Z', 'Z', 'Y', 'X', 'W', 'Z', 'W', 'X', 'W', 'W', 'X', 'Y', 'Z'};
    EXPECT_EQ(teamsshown(dir, 16), expected);
}

// ---------------------------------------------------------------- league new


TEST(LeagueNew, WritesTheFourFilesAsTheOtherCommandsDoAndChecksThem) {
    std::string dir = scratch();
    const std::string teams = "Ashford Owls\nCopper Valley Foxes\nBay Gulls\n";
    result r = pkwtool(dir, "league new night --seconds 45 --rounds 2 --order linear", teams);
    ASSERT_EQ(r.code, 0) << r.err;
    // Takes the output up to and including its first blank line, which parts the list of files
    // written from the report of the check. If there were none, npos + 2 would wrap to 1 and the
    // comparison would fail on a single character.
    EXPECT_EQ(r.out.substr(0, r.out.find("\n\n") + 2),
              "wrote 3 teams, 45 seconds a pick, to night/NAMES.PKW\n"
              "wrote 2 rounds of 3 teams (linear order, 6 picks) to night/ROUNDS.PKW\n"
              "wrote Pickwatch's own pictures to night/LIGHTS.PIC and night/LEDNUMS.PIC\n\n");
    EXPECT_NE(r.out.find("Pickwatch will accept these files.\n"), std::string::npos) << r.out;
    // The single commands give the expected bytes, so league new cannot come to write these files
    // in a way of its own unnoticed.
    EXPECT_EQ(readtext(dir + "/night/NAMES.PKW"), pkwtool(dir, "league names 45", teams).out);
    EXPECT_EQ(readtext(dir + "/night/ROUNDS.PKW"), pkwtool(dir, "league order 3 2 linear").out);
    ASSERT_EQ(pkwtool(dir, "pictures make ours").code, 0);
    for (const char* picture : {"/LIGHTS.PIC", "/LEDNUMS.PIC"})
        EXPECT_EQ(readfile(dir + "/night" + picture), readfile(dir + "/ours" + picture)) << picture;
}

TEST(LeagueNew, ItsCheckMarksThePicksATradeMoved) {
    std::string dir = scratch();
    ASSERT_EQ(pkwtool(dir, "league new night --rounds 2", "Owls\nElks\nGulls\n").code, 0);
    // Replaces the order that league new wrote. Round 1 goes from 1 2 3 to 3 2 3 and round 2 from
    // 3 2 1 to 3 2 2; the star must mark just the pick that moved, not the team's own pick beside
    // it.
    ASSERT_EQ(pkwtool(dir, "league order 3 2 1:1=3 2.3=2 -o night/ROUNDS.PKW").code, 0);
    result r = pkwtool(dir, "league check night");
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_NE(r.out.find("Round 1: 3* 2 3\nRound 2: 3 2 2*\n(* a traded pick)\n"), std::string::npos) << r.out;
}

TEST(LeagueNew, WritesNothingOverAnOldLeagueNorForBadInput) {
    std::string dir = scratch();
    fs::create_directory(dir + "/old");
    // A single file of the four is enough for league new to refuse the folder.
    writefile(dir + "/old/LIGHTS.PIC", "our own pictures");
    result r = pkwtool(dir, "league new old", "Owls\n");
    EXPECT_EQ(r.code, 1);
    EXPECT_NE(r.err.find("old/LIGHTS.PIC: already there; league new makes a new league"), std::string::npos) << r.err;
    // The whole folder is listed, so a file written before the refusal would show up.
    EXPECT_EQ(entries(dir + "/old"), std::vector<std::string>{"LIGHTS.PIC"});

    struct badcase {
        const char* args;
        const char* input;
        int code;
        const char* message;
    };
    const badcase cases[] = {
        {"league new fresh", "Bay, Gulls\n", 1, "has ','"},
        {"league new fresh --rounds 20000", "Owls\nElks\n", 2, "2 teams and 20000 rounds make 40000 picks"},
        {"league new fresh --order zigzag", "Owls\n", 2, "--order must be snake, linear or trr"},
        {"league new fresh --seconds 600", "Owls\n", 2, "1 to 599"},
        {"league new", "Owls\n", 2, "league new needs one folder"},
    };
    for (const badcase& c : cases) {
        result bad = pkwtool(dir, c.args, c.input);
        EXPECT_EQ(bad.code, c.code) << c.args;
        EXPECT_NE(bad.err.find(c.message), std::string::npos) << c.args << "\n" << bad.err;
        // The pointer to the help goes with a wrong command line; a team name the board cannot
        // show is a fault of the input and gives code 1.
        if (c.code == 2) {
            EXPECT_NE(bad.err.find("(pkwtool league new --help explains it)"), std::string::npos) << bad.err;
        }
        // Not even the folder may be there, so names and options must all be checked before it is
        // made.
        EXPECT_FALSE(fs::exists(dir + "/fresh")) << c.args;
    }
}

TEST(LeagueNew, ASecondsListWritesTheTimeOfEachRound) {
    std::string dir = scratch();
    // Five times for seven rounds: the last, 90, holds for rounds 5 to 7.
    result r = pkwtool(dir, "league new night --seconds 300,300,180,120,90 --rounds 7", "Owls\nElks\nGulls\n");
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.out.substr(0, r.out.find("\n\n") + 2),
              "wrote 3 teams, 300 seconds a pick (round 1's), to night/NAMES.PKW\n"
              "wrote 7 rounds of 3 teams (snake order, 21 picks) to night/ROUNDS.PKW\n"
              "wrote the seconds per pick of 7 rounds (300 300 180 120 90, the last for rounds 5-7) to night/TIMES.PKW\n"
              "wrote Pickwatch's own pictures to night/LIGHTS.PIC and night/LEDNUMS.PIC\n\n");
    EXPECT_EQ(readtext(dir + "/night/TIMES.PKW"),
              "* Seconds per pick of each round (1 to 599), one line a round;\n"
              "* the last line's time holds for every round after it.\n"
              "* Round 1\n300\n* Round 2\n300\n* Round 3\n180\n* Round 4\n120\n"
              "* Round 5 and every round after it\n90\n");
    // NAMES.PKW has room for one time only and takes round 1's, 300, just as "league names 300"
    // writes it.
    EXPECT_EQ(readtext(dir + "/night/NAMES.PKW"), pkwtool(dir, "league names 300", "Owls\nElks\nGulls\n").out);
    // Round 5 has a line of its own in TIMES.PKW; rounds 6 and 7 take theirs from it, so the
    // report tells them apart.
    EXPECT_NE(r.out.find("  Round 4: 120 seconds (2:00)\n  Round 5: 90 seconds (1:30)\n"
                         "  Rounds 6-7: 90 seconds (1:30), the last line's\n"),
              std::string::npos)
        << r.out;
    EXPECT_NE(r.out.find("Pickwatch will accept these files.\n"), std::string::npos) << r.out;

    // A figure for every round, and one figure for all: no TIMES.PKW then.
    ASSERT_EQ(pkwtool(dir, "league new two --seconds 90,60 --rounds 2", "Owls\n").code, 0);
    // With as many times as rounds, the last comment names its own round alone, with no "and every
    // round after it".
    EXPECT_EQ(readtext(dir + "/two/TIMES.PKW"), "* Seconds per pick of each round (1 to 599), one line a round;\n"
                                               "* the last line's time holds for every round after it.\n"
                                               "* Round 1\n90\n* Round 2\n60\n");
    ASSERT_EQ(pkwtool(dir, "league new one --seconds 75 --rounds 2", "Owls\n").code, 0);
    EXPECT_EQ(entries(dir + "/one"), (std::vector<std::string>{"LEDNUMS.PIC", "LIGHTS.PIC", "NAMES.PKW", "ROUNDS.PKW"}));
}

// The time per pick as the clock shows it, 3:00, is taken as well as 180.
TEST(LeagueNew, TakesTheSecondsAsTheClockShowsThem) {
    std::string dir = scratch();
    // M:SS is 60 times M plus SS: 9:59 makes 599, the most the clock takes, and 10:00 would make
    // 600. The seconds need two digits below 60, so 3:0 and 3:60 are refused, and the minutes may
    // not be left out. In a list each time may have either form; NAMES.PKW takes the first, so
    // "1:30,45" gives 90.
    struct timecase {
        const char* args;
        int code;
        const char* says;  // in NAMES.PKW's first line, or in the refusal
    } const cases[] = {
        {"league new a --seconds 3:00 --rounds 1", 0, "180"},
        {"league new b --seconds 9:59 --rounds 1", 0, "599"},
        {"league new c --seconds 0:45 --rounds 1", 0, "45"},
        {"league new d --seconds 1:30,45 --rounds 2", 0, "90"},
        {"league new e --seconds 10:00", 2, "must be seconds from 1 to 599 (or M:SS, from 0:01 to 9:59), not \"10:00\""},
        {"league new e --seconds 0:00", 2, "not \"0:00\""},
        {"league new e --seconds 3:0", 2, "not \"3:0\""},
        {"league new e --seconds 3:60", 2, "not \"3:60\""},
        {"league new e --seconds :30", 2, "not \":30\""},
        {"league new e --seconds 1:2:3", 2, "not \"1:2:3\""},
        {"league new e --seconds -1:30", 2, "not \"-1:30\""},
    };
    for (const timecase& c : cases) {
        result r = pkwtool(dir, c.args, "Owls\n");
        EXPECT_EQ(r.code, c.code) << c.args << "\n" << r.err;
        if (c.code == 0) {
            // "league new " is 11 characters long, so the one at index 11 is the folder's
            // one-letter name.
            std::string folder = dir + "/" + std::string(c.args).substr(11, 1);
            EXPECT_EQ(lines(readtext(folder + "/NAMES.PKW")).at(0), c.says) << c.args;
        } else {
            EXPECT_NE(r.err.find(c.says), std::string::npos) << c.args << "\n" << r.err;
            // The refused cases all name the folder e, so one look tells that none of them made
            // it.
            EXPECT_FALSE(fs::exists(dir + "/e")) << c.args;
        }
    }
    // league names takes the same form: 2:05 is 2 * 60 + 5 = 125.
    EXPECT_EQ(lines(pkwtool(dir, "league names 2:05", "Owls\n").out).at(0), "125");
}

// An option a command does not take is refused, naming the nearest it takes
// when it is a near miss.
TEST(Options, AMisspeltOptionIsAnsweredWithTheNearest) {
    std::string dir = scratch();
    struct optioncase {
        const char* args;
        // For a near miss the piece holds the whole suggestion up to its bracket. For a far miss
        // it ends with the line end right after the option, so a suggestion there would fail the
        // case. An option is held against those of its own command: --kind belongs to pictures
        // export, and pictures make answers it with no suggestion.
        const char* says;
    } const cases[] = {
        {"league new x --second 90", "unknown option: --second (did you mean --seconds?)"},
        {"league new x --rouns 2", "unknown option: --rouns (did you mean --rounds?)"},
        {"league new x --plane", "unknown option: --plane (did you mean --plain?)"},
        {"league names 90 --ouput f", "unknown option: --ouput (did you mean --output?)"},
        {"league names 90 --plian", "unknown option: --plian (did you mean --plain?)"},
        {"league order 3 2 --outptu=f", "unknown option: --outptu=f (did you mean --output?)"},
        {"draft report --jornal f", "unknown option: --jornal (did you mean --journal?)"},
        {"draft report --cvs", "unknown option: --cvs (did you mean --csv?)"},
        {"league voice x --rat 90", "unknown option: --rat (did you mean --rate?)"},
        {"pictures export A.PIC x --knd leds", "unknown option: --knd (did you mean --kind?)"},
        // A far miss names nothing.
        {"league new x --verbose", "unknown option: --verbose\n"},
        {"league check --fix", "unknown option: --fix\n"},
        {"pictures make x --kind leds", "unknown option: --kind\n"},
    };
    for (const optioncase& c : cases) {
        result r = pkwtool(dir, c.args, "Owls\n");
        EXPECT_EQ(r.code, 2) << c.args;
        // The value after '=' stays in the message as typed but does not count against the match:
        // --outptu=f still leads to --output.
        EXPECT_NE(r.err.find(c.says), std::string::npos) << c.args << "\n" << r.err;
    }
    // Several of these commands name x as their folder, and a refused option must stop them before
    // they make it.
    EXPECT_FALSE(fs::exists(dir + "/x"));
}

TEST(LeagueNew, RefusesASecondsListThatNoRoundCanHaveAndAnOldTimesPkw) {
    std::string dir = scratch();
    // The first two cases differ in the order of the options: the times can be held against the
    // rounds only once both have been read. An empty figure, between two commas or after the last,
    // is refused and not skipped.
    struct badcase {
        const char* args;
        const char* message;
    } const cases[] = {
        {"league new fresh --seconds 90,60,30 --rounds 2",
         "--seconds gives 3 times for 2 rounds; give at most one a round (the last holds for the rounds after it)"},
        {"league new fresh --rounds 2 --seconds 90,60,30", "--seconds gives 3 times for 2 rounds"},
        {"league new fresh --seconds 90,,60", "the seconds per pick must be a whole number from 1 to 599, not \"\""},
        {"league new fresh --seconds 90,600", "not \"600\""},
        {"league new fresh --seconds 90,0", "not \"0\""},
        {"league new fresh --seconds 90,", "not \"\""},
    };
    for (const badcase& c : cases) {
        result bad = pkwtool(dir, c.args, "Owls\n");
        EXPECT_EQ(bad.code, 2) << c.args;
        EXPECT_NE(bad.err.find(c.message), std::string::npos) << c.args << "\n" << bad.err;
        EXPECT_FALSE(fs::exists(dir + "/fresh")) << c.args;
    }
    // An old TIMES.PKW would give the new league its times: it is not written over, nor left beside it.
    fs::create_directory(dir + "/old");
    writefile(dir + "/old/TIMES.PKW", "30\n");
    result r = pkwtool(dir, "league new old", "Owls\n");
    EXPECT_EQ(r.code, 1);
    EXPECT_NE(r.err.find("old/TIMES.PKW: already there"), std::string::npos) << r.err;
    EXPECT_EQ(entries(dir + "/old"), std::vector<std::string>{"TIMES.PKW"});
}

// ---------------------------------------------------------------- writing files

const std::string onefile = "60\n1\nTEAM\n\n";

TEST(WritingFiles, ReplacesOnlyARegularFileKeepingItsModeAndLeavesNothingBeside) {
    std::string dir = scratch();
    writefile(dir + "/NAMES.PKW", "old\n");
    // A neighbour with a likely name for a temporary copy. It would be lost if the command wrote
    // its new text there before putting it in place.
    writefile(dir + "/NAMES.PKW.new", "the user's own\n");
    // Not the mode a new file commonly gets, so finding it afterwards shows that it was carried
    // over from the old file.
    fs::permissions(dir + "/NAMES.PKW", fs::perms(0640));
    result r = pkwtool(dir, "league names 60 -o NAMES.PKW", "Team\n");
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(readtext(dir + "/NAMES.PKW"), onefile);
    EXPECT_EQ(fs::status(dir + "/NAMES.PKW").permissions(), fs::perms(0640));
    EXPECT_EQ(readtext(dir + "/NAMES.PKW.new"), "the user's own\n");
    // Just the two files from before: no temporary copy is left beside them.
    EXPECT_EQ(entries(dir), (std::vector<std::string>{"NAMES.PKW", "NAMES.PKW.new"}));

    // A link is followed: its target is replaced and the link stays a link.
    fs::create_directory(dir + "/real");
    writefile(dir + "/real/NAMES.PKW", "old\n");
    // The target is relative to the folder the link is in, so it means the file made just above.
    fs::create_symlink("real/NAMES.PKW", dir + "/link.pkw");
    r = pkwtool(dir, "league names 60 -o link.pkw", "Team\n");
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_TRUE(fs::is_symlink(dir + "/link.pkw"));
    EXPECT_EQ(readtext(dir + "/real/NAMES.PKW"), onefile);
    EXPECT_EQ(entries(dir + "/real"), std::vector<std::string>{"NAMES.PKW"});

    // A lone "-" as the output names standard output, not a file.
    r = pkwtool(dir, "league names 60 -o -", "Team\n");
    EXPECT_EQ(r.code, 0);
    EXPECT_EQ(r.out, onefile);
}

struct blocked {
    const char* what;
    // A plain function pointer is enough, because the lambdas in the table capture nothing and so
    // convert to it.
    void (*make)(const std::string& path);
    const char* message;  // after the name of the file that stands in the way
};

// What stands in the way must be recognised before it is opened for writing: opening a FIFO waits
// for a reader, which would hang the test, and a write to /dev/null would seem to succeed while
// the file was lost.
const blocked blockers[] = {
    {"a read-only file", [](const std::string& p) { writefile(p, "old\n"); fs::permissions(p, fs::perms(0444)); },
     ": is read-only; nothing written"},
    {"a folder", [](const std::string& p) { fs::create_directory(p); }, ": is a folder, not a file; nothing written"},
    {"a FIFO", [](const std::string& p) { mkfifo(p.c_str(), 0644); },
     ": is a FIFO (a named pipe), not a regular file; nothing written (- writes to standard output)"},
    {"a link to a device", [](const std::string& p) { fs::create_symlink("/dev/null", p); },
     ": is a device, not a regular file; nothing written (- writes to standard output)"},
    {"a link to nowhere", [](const std::string& p) { fs::create_symlink("gone/NAMES.PKW", p); },
     ": is a link to gone/NAMES.PKW, which does not exist; nothing written"},
};

TEST(WritingFiles, RefusesWhatIsNoWritableRegularFileNamingIt) {
    for (const blocked& c : blockers) {
        std::string dir = scratch(), out = dir + "/OUT.PKW";
        c.make(out);
        // Taken after the obstacle is made, so the list includes it, and the comparison below
        // shows that it is still there with nothing beside it.
        std::vector<std::string> before = entries(dir);
        result r = pkwtool(dir, "league names 60 -o '" + out + "'", "Team\n");
        EXPECT_EQ(r.code, 1) << c.what;
        // exists follows links. A link whose target is there is told by the target's real path,
        // with the link in brackets; a link to nowhere is told by its own path, and canonical,
        // which throws when the target is missing, is not called for it.
        std::string named = fs::is_symlink(out) && fs::exists(out) ? fs::canonical(out).string() + " (" + out + " links to it)" : out;
        EXPECT_EQ(r.err, "pkwtool: " + named + c.message + "\n") << c.what;
        EXPECT_EQ(entries(dir), before) << c.what;
        // Only the read-only file gets in here, since links are followed to a device or to
        // nothing. Reading the FIFO would wait for a writer.
        if (fs::is_regular_file(out)) {
            EXPECT_EQ(readtext(out), "old\n") << c.what;
        }
    }
}

// ---------------------------------------------------------------- the sample league

TEST(SampleLeague, ItsFilesAreWhatTheToolWrites) {
    // The sample is 90 seconds a pick, 12 teams and 15 rounds in snake order. A change in what the
    // tool writes, down to a comment line, fails here until the sample's files are made again.
    std::string dir = scratch();
    result names = pkwtool(dir, "league names 90", readtext(std::string(EXAMPLES) + "/teams.txt"));
    ASSERT_EQ(names.code, 0) << names.err;
    EXPECT_EQ(names.out, readtext(std::string(EXAMPLES) + "/NAMES.PKW"));
    result order = pkwtool(dir, "league order 12 15 snake");
    ASSERT_EQ(order.code, 0) << order.err;
    EXPECT_EQ(order.out, readtext(std::string(EXAMPLES) + "/ROUNDS.PKW"));
}

}  // namespace
