// ROUNDS.PKW: every message of the pick order file, byte for byte, and the
// files it accepts.
#include <gtest/gtest.h>

#include "fixtures.h"
#include "simrun.h"

namespace {

// When the picks run out early, a blank and the number of picks read come before this text: " 15"
// if 10 teams and 2 rounds need 20. An empty file gives it without a number.
const std::string unknownerror = "\nThere was an unknown error with the file ROUNDS.PKW\n";
// Reached here by a round count that reads as 0, which a comment on the first line does too.
const std::string nomemory = "\nNot enough memory for number of rounds specified.\n";
const std::string negativerounds =
    "\n\nThe number of rounds must be from 1 to 32767.\nPlease change the value in the ROUNDS.PKW file\nand try "
    "again.\n";

std::string toolarge(int line) {
    return "\n\nThe number on line " + std::to_string(line) +
           " in the ROUNDS.PKW file\nis too large.  Please correct this and try again.\n";
}

std::string belowone(int line) {
    return "\n\nThe number on line " + std::to_string(line) +
           " in the ROUNDS.PKW file\nis less than 1.  Please correct this and try again.\n";
}

std::string toomanypicks(int teams, int rounds) {
    return "\n\nThe draft has " + std::to_string(teams * rounds) + " picks: " + std::to_string(teams) + " teams and " +
           std::to_string(rounds) + " rounds.\nA draft can have no more than 32767 picks.\nPlease change the value in "
           "the ROUNDS.PKW file\nand try again.\n";
}

std::string lines(int count, const std::string& line) {
    std::string text;
    for (int i = 0; i < count; i++) text += line;
    return text;
}

struct roundscase {
    const char* what;
    int teams;
    std::string rounds;  // ROUNDS.PKW, or "-" for none
    // What follows the loading line when the file is refused; empty for a file that is accepted.
    std::string message;
};

// Writes a whole league, then takes files away, so that a case differs from a working league only
// in what it tests. The first x ends the title, Esc quits and the last x ends the farewell.
sim::run runleague(int teams, const std::string& rounds, bool pictures) {
    fixture::folder dir;
    fixture::writeleague(dir, fixture::namestext(30, fixture::numberedteams(teams)), rounds);
    if (!pictures) dir.remove("LIGHTS.PIC");  // never opened: its message would show if it were
    if (rounds == "-") dir.remove("ROUNDS.PKW");
    return sim::runkeys(dir, "x esc x");
}

}  // namespace

TEST(RoundsFile, EachFaultHasItsMessageAndStopsBeforeThePictures) {
    // With its line feed this is 49 characters, which still come as one piece and count as one
    // line. Of a star and 59 x, the last 11 come as a second line that reads as 0.
    const std::string star48 = "*" + std::string(47, '-') + "\n";
    const roundscase cases[] = {
        {"no file", 2, "-", "\nCould not open ROUNDS.PKW\n"},
        {"empty file", 2, "", unknownerror},
        {"a round count of 0", 2, "0\n1\n2\n", nomemory},
        {"a comment as the first line", 2, "*rounds\n1\n1\n2\n", nomemory},
        {"a negative round count", 2, "-1\n", negativerounds},
        {"65535 rounds, -1 in 16 bits", 2, "65535\n1\n2\n", negativerounds},
        {"15 of 20 picks", 10, "2\n" + lines(15, "1\n"), " 15" + unknownerror},
        {"no pick at all", 2, "1\n", " 0" + unknownerror},
        {"too large on the second line", 2, "1\n3\n1\n", toolarge(1)},
        {"too large after a comment", 2, "1\n* first round\n3\n1\n", toolarge(2)},
        {"too large after a 48-character comment", 1, "1\n" + star48 + "2\n", toolarge(2)},
        {"a 60-character comment in two pieces", 1, "1\n*" + std::string(59, 'x') + "\n1\n", belowone(2)},
        {"a second piece that is a comment too", 1, "1\n*" + std::string(48, 'x') + "*x\n2\n", toolarge(3)},
        {"a team number of 0", 2, "1\n1\n0\n", belowone(2)},
        {"an empty pick line", 2, "1\n\n2\n", belowone(1)},
        {"a negative team number", 2, "1\n2\n-3\n", belowone(2)},
        {"a name without a number", 2, "1\nBears\n2\n", belowone(1)},
        {"the first line below 1 is named", 3, "1\n2\n0\n-1\n", belowone(2)},
        {"below 1, then too large", 2, "2\n0\n1\n3\n1\n", toolarge(3)},
        {"below 1, then the file ends", 2, "2\n0\n1\n", " 2" + unknownerror},
        {"a comment with a leading blank is a pick", 2, "1\n *2\n1\n", belowone(1)},
        {"line numbers go past 32767", 1, "1\n" + lines(40000, "*\n") + "2\n", toolarge(40001)},
        {"32768 picks", 2, "16384\n" + lines(32768, "1\n"), toomanypicks(2, 16384)},
        {"32768 picks and a low one", 2, "16384\n" + lines(32767, "1\n") + "0\n", belowone(32768)},
        {"32770 picks, too large past the table", 2, "16385\n" + lines(32769, "1\n") + "3\n", toolarge(32770)},
        {"more picks than the file holds", 2, "16385\n" + lines(100, "1\n"), " 100" + unknownerror},
    };
    for (const roundscase& c : cases) {
        SCOPED_TRACE(c.what);
        sim::run r = runleague(c.teams, c.rounds, false);
        EXPECT_EQ(r.out, sim::loadingline(0) + c.message);
        EXPECT_EQ(r.code, 1);
        // find gives the length of the trace when nothing matches, so graphics mode was never set.
        EXPECT_EQ(sim::find(r.trace, "mode graphics"), r.trace.size());
    }
}

TEST(RoundsFile, AcceptsWhatItShould) {
    // Reading ends with the last pick needed, so a 0 or a 99 after it does no harm. 7 teams and
    // 4681 rounds make 32767 picks, exactly the limit.
    const roundscase cases[] = {
        {"a team number equal to the count", 3, "1\n3\n2\n1\n", ""},
        {"comments anywhere among the picks", 2, "2\n*round 1\n1\n*\n2\n* round 2\n2\n**\n1\n", ""},
        {"leading blanks and text after the number", 2, "1\n  1 Bears\n\t2 Lions\n", ""},
        {"lines after the last pick, whatever they hold", 2, "1\n1\n2\n0\n99\nrubbish\n", ""},
        {"CR LF line ends", 2, "1\r\n1\r\n2\r\n", ""},
        {"65537 rounds, 1 in 16 bits", 2, "65537\n2\n1\n", ""},
        {"a plus sign", 2, "+1\n+2\n+1\n", ""},
        {"32767 picks", 7, "4681\n" + lines(4681, "1\n2\n3\n4\n5\n6\n7\n"), ""},
    };
    for (const roundscase& c : cases) {
        SCOPED_TRACE(c.what);
        sim::run r = runleague(c.teams, c.rounds, true);
        EXPECT_EQ(r.out, sim::loadingline() + sim::farewell());
        EXPECT_EQ(r.code, 0);
    }
}
