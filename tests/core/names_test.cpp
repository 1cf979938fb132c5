// NAMES.PKW: every message of the team names file, byte for byte, and the
// files it accepts.
#include <gtest/gtest.h>

#include "fixtures.h"
#include "simrun.h"

namespace {

// The expected texts are written out in full here, line breaks included, so a change of a single
// byte in the program's output fails a test.
const std::string unknownerror = "\nThere was an unknown error with the file NAMES.PKW\n";
const std::string nomemory = "\nNot enough memory for teamnames\n";
const std::string toogreat =
    "\n\nThe timer value cannot be greater than 599.\nPlease change the value in the NAMES.PKW file\nand try again.\n";
const std::string notpositive =
    "\n\nThe timer value must be greater than 0.\nPlease change the value in the NAMES.PKW file\nand try again.\n";
// A count of 0 does not give this message although the text names 1 as the lowest: it ends in the
// memory message instead.
const std::string negativeteams =
    "\n\nThe number of teams must be from 1 to 32767.\nPlease change the value in the NAMES.PKW file\nand try "
    "again.\n";

std::string toolong(int line) {
    return "\n\nLine " + std::to_string(line) +
           " in the NAMES.PKW file is too long!\nA line can have no more than 13 characters.\nPlease correct this "
           "line and try again.\n";
}

std::string badchar(int line) {
    return "\n\nThere is an unrecognized character in the\nNAMES.PKW file on line " + std::to_string(line) +
           ".  The only characters\nallowed are letters, numbers, space, apostrophe,\nexclamation point, hyphen, "
           "period, and colon.\nPlease correct the file.\n\n";
}

// The pairs found in the file come first, the count from its second line after them.
std::string mismatch(int pairs, int count) {
    return "\n\nThe NAMES.PKW file has names for " + std::to_string(pairs) + " teams,\nbut its second line says there are " +
           std::to_string(count) + ".\nPlease correct the file and try again.\n";
}

struct namescase {
    const char* what;
    std::string names;  // NAMES.PKW, or "-" for none
    // The whole expected output after the loading line, or, in the test of accepted files, the
    // three digits the clock shows.
    std::string message;
};

}  // namespace

TEST(NamesFile, EachFaultHasItsMessageAndStopsBeforeAnythingElse) {
    // Begins with a line end so that it can be appended directly to a count: "30\n3" and this make
    // a complete file.
    const std::string forteams = "\nA\nB\nC\nD\n";  // two pairs
    // Where a file has two faults, the expected message fixes the order of the checks: pick time
    // above 599, then the team count, then each name as it is read, length before characters. A
    // pick time below 1 is reported only after the names, and the pair count is compared only once
    // all pairs are read, so an extra pair with a comma gives the character message.
    const namescase cases[] = {
        {"no file", "-", "\nCould not open NAMES.PKW\n"},
        {"empty file", "", unknownerror},
        {"only the pick time", "30\n", unknownerror},
        {"a pick time of 600, line 2 never read", "600\n0\n", toogreat},
        {"a pick time over 599 as 4 digits", "1000\n2\nA\nB\nC\nD\n", toogreat},
        {"two blanks before the pick time", "  30\n2\nA\nB\nC\nD\n", nomemory},
        {"a team count of 0", "30\n0\n", nomemory},
        {"a negative team count", "30\n-1\nA\nB\n", negativeteams},
        {"a negative count before a bad name", "30\n-2\nA,\nB\n", negativeteams},
        {"14 characters as the first name line", "30\n1\nABCDEFGHIJKLMN\nB\n", toolong(2)},
        {"14 characters as the fourth name line", "30\n2\nA\nB\nC\nabcdefghijklmn\n", toolong(5)},
        {"17 characters and a refused one", "30\n1\nA,CDEFGHIJKLMNOPQ\nB\n", toolong(2)},
        {"a tab", "30\n1\nA\tB\nC\n", badchar(2)},
        {"a comma on the second line", "30\n1\nA\nB,C\n", badchar(3)},
        {"a byte above 127", "30\n1\nCAF\xc9\nB\n", badchar(2)},
        {"a control character", "30\n1\nA\nB\x01\n", badchar(3)},
        {"the first line of a pair alone", "30\n2\nA\nB\nC\n", unknownerror},
        {"fewer pairs than the count", "30\n3" + forteams, mismatch(2, 3)},
        {"more pairs than the count", "30\n1" + forteams, mismatch(2, 1)},
        {"an extra pair is still tested", "30\n1\nA\nB\nC\nD,\n", badchar(5)},
        {"a pick time of 0", "0\n1\nA\nB\n", notpositive},
        {"a negative pick time", "-5\n1\nA\nB\n", notpositive},
        {"a pick time of 0 and a long line", "0\n1\nABCDEFGHIJKLMN\nB\n", toolong(2)},
        {"a pick time of 0 and a lone first line", "0\n1\nA\nB\nC\n", unknownerror},
        {"a pick time of 0 read as 0 from text", "x\n1\nA\nB\n", notpositive},
    };
    for (const namescase& c : cases) {
        SCOPED_TRACE(c.what);
        // A new folder for each case, since the files removed below must be there again for the
        // next one.
        fixture::folder dir;
        fixture::writeleague(dir, "", "");
        dir.remove("ROUNDS.PKW");  // never opened: its message would show if it were
        dir.remove("LIGHTS.PIC");
        if (c.names == "-")
            dir.remove("NAMES.PKW");
        else
            dir.write("NAMES.PKW", c.names);
        sim::run r = sim::runkeys(dir, "x esc x");
        // The argument 0 means no progress dots: the program stops before it has read any picture.
        EXPECT_EQ(r.out, sim::loadingline(0) + c.message);
        EXPECT_EQ(r.code, 1);
        // A search that finds nothing gives the length of the trace, so this says that graphics
        // mode was never entered.
        EXPECT_EQ(sim::find(r.trace, "mode graphics"), r.trace.size());
    }
}

TEST(NamesFile, AcceptsTheLimitsAndEveryLineEnd) {
    // The third field is the clock face, minutes and then two digits of seconds: 599 = 9 * 60 + 59
    // shows as 959. In the last case the literal is split after \x1a because the C that follows is
    // a hex digit and would join the escape. Had its second pair been read, the comma would have
    // stopped the run.
    const namescase cases[] = {
        {"a pick time of 599", "599\n1\nA\nB\n", "959"},
        {"a pick time of 1", "1\n1\nA\nB\n", "001"},
        {"a plus sign", "+45\n1\nA\nB\n", "045"},
        {"CR LF line ends", "30\r\n1\r\nA\r\nB\r\n", "030"},
        {"no line end after the last pair", "30\n1\nA\nB", "030"},
        {"a Ctrl-Z at the end", "30\n1\nA\nB\n\x1a", "030"},
        {"pairs after a Ctrl-Z are never read", "30\n1\nA\nB\n\x1a" "C\nD,\n", "030"},
    };
    for (const namescase& c : cases) {
        SCOPED_TRACE(c.what);
        fixture::folder dir;
        fixture::writeleague(dir, c.names, "1\n1\n");
        sim::run r = sim::runkeys(dir, "x esc x");
        EXPECT_EQ(r.out, sim::loadingline() + sim::farewell());
        // Replays the trace as far as the goodbye text and reads the clock there, which checks
        // that the pick time was understood and not merely accepted.
        EXPECT_EQ(sim::replay(r.trace, sim::findshown(r.trace, 0, "   GOODBYE   ")).face, c.message);
    }
}
