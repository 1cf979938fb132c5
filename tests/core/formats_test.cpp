// The readers of the four files, on sources the program's runs cannot give
// easily: a read error, an endless file, a count of the bytes pulled.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "formats/csv.h"
#include "formats/league.h"
#include "formats/pictures.h"

namespace {

// ---------------------------------------------------------------- sources

// Bytes from text, then (when endless) zero bytes for ever, or a read error
// once failat bytes have been given. Counts what the reader pulled.
struct testsource {
    std::string text;
    bool endless = false;
    // The byte offset at which reading fails; -1 is never reached, as pulled counts up from 0.
    int64_t failat = -1;
    // Both the place in the source and the count the tests check, so a source that has been read
    // cannot be read again from its start.
    int64_t pulled = 0;
};

// The read call behind a formats::source, with the testsource as its context. Returns how many
// bytes it gave: fewer than size with error untouched is the end of the file, while error set is a
// failure, and the bytes given before it still count.
size_t readtest(void* context, uint8_t* into, size_t size, bool& error) {
    testsource& from = *static_cast<testsource*>(context);
    size_t count = 0;
    for (; count < size; count++, from.pulled++) {
        // Asked before the text is looked at, so a failure can fall on any byte, even the first or
        // the one just after the text.
        if (from.pulled == from.failat) {
            error = true;
            break;
        }
        if (from.pulled < int64_t(from.text.size())) into[count] = uint8_t(from.text[from.pulled]);
        else if (from.endless) into[count] = 0;
        else break;
    }
    return count;
}

// The source keeps a pointer to from, so from must outlive it; that is also how a test can look at
// pulled after the reader is done.
formats::source sourceof(testsource& from) { return formats::source{&from, readtest}; }

// "" when there is no fault, so a comparison with an expected message fails plainly instead of
// following a null pointer.
std::string firstmessage(const std::vector<formats::finding>& findings) {
    const formats::finding* fault = formats::firstfault(findings);
    return fault ? fault->message : "";
}

const std::string nameserror = "\nThere was an unknown error with the file NAMES.PKW\n";
const std::string roundserror = "\nThere was an unknown error with the file ROUNDS.PKW\n";

}  // namespace

// ---------------------------------------------------------------- where reading stops

TEST(Readers, StopWhereTheProgramStopsReading) {
    struct stopcase {
        const char* what;
        std::string text;
        int64_t pulled;  // bytes the program reads of it
    };
    // Each count is the length of the text up to where reading stops. The long name is 5 bytes of
    // first lines and 17 letters, 22 in all; the comma is refused only after its line is read to
    // the end, 5 + 4 = 9.
    const stopcase names[] = {
        {"a team count of 0", "60\n0\n", 5},
        {"a negative team count", "60\n-3\n", 6},
        {"a name too long, then more", "60\n1\nABCDEFGHIJKLMNOPQ", 22},
        {"a refused character", "60\n1\nA,B\n", 9},
    };
    for (const stopcase& c : names) {
        // Endless, so that a reader going on too far pulls zero bytes and raises the count; at a
        // real end of file it would stop at the same number unnoticed.
        testsource from{c.text, true};
        formats::namesfile out = formats::readnames(sourceof(from), formats::reading::firstfault);
        EXPECT_FALSE(formats::accepted(out.findings)) << c.what;
        EXPECT_EQ(from.pulled, c.pulled) << c.what;
    }
    // Lines after the last pick are never read, even from an endless source.
    testsource rounds{"1\n* one\n2\n1\n", true};
    formats::roundsfile draft = formats::readrounds(sourceof(rounds), 2, formats::reading::everyfault);
    EXPECT_TRUE(formats::accepted(draft.findings));
    // One round of two teams needs two picks: 2 bytes for the round count, 6 for the comment line
    // and 2 for each pick make 12.
    EXPECT_EQ(rounds.pulled, 12);
    EXPECT_EQ(draft.pickorder, (std::vector<int16_t>{2, 1}));
}

TEST(Readers, AToolsCheckStillStopsWhereNothingIsLeftToRead) {
    testsource from{"60\n0\n", true};
    // everyfault reads on past faults where it can, but a team count of 0 leaves no names to read,
    // so it pulls the same 5 bytes as firstfault does.
    formats::namesfile out = formats::readnames(sourceof(from), formats::reading::everyfault);
    EXPECT_EQ(from.pulled, 5);
    EXPECT_EQ(firstmessage(out.findings), "\nNot enough memory for teamnames\n");
}

TEST(Readers, PictureBytesAfterTheLastBlockAreNeverRead) {
    formats::picturefile leds;
    leds.leds = true;
    // One small blank block for each slot, so the file is complete and the reader has no fault to
    // stop at early.
    for (int slot = 0; slot < formats::ledslots; slot++) leds.blocks.push_back(formats::encodeblock(formats::blankimage(8, 2)));
    std::vector<uint8_t> bytes = formats::picturebytes(leds);
    // Zero bytes follow the last block, so pulled equals the file's size only if the reader asks
    // for nothing beyond it.
    testsource from{std::string(bytes.begin(), bytes.end()), true};
    formats::picturereading reading = formats::readpicture(sourceof(from), true);
    EXPECT_TRUE(reading.faults.empty());
    EXPECT_EQ(from.pulled, int64_t(bytes.size()));
    EXPECT_EQ(reading.dots, 10);
}

// ---------------------------------------------------------------- read errors

TEST(Readers, AReadErrorIsTheUnknownErrorOfItsFile) {
    struct errorcase {
        const char* what;
        std::string text;
        int64_t failat;
        bool rounds;
        std::string message;
    };
    // The offsets count from 0. In "60\n1\nA\n\n" byte 5 is the A that begins the upper row; in
    // "60\n1\nA\nB\n" byte 8 is the line break that would end the lower row. In the rounds text
    // byte 4 is the second pick, and the message then has " 1" before the usual words.
    const errorcase cases[] = {
        {"NAMES.PKW, line 1", "60\n1\nA\n\n", 1, false, nameserror},
        {"NAMES.PKW, where an upper row is due", "60\n1\nA\n\n", 5, false, nameserror},
        {"NAMES.PKW, inside a lower row", "60\n1\nA\nB\n", 8, false, nameserror},
        {"ROUNDS.PKW, line 1", "2\n1\n2\n", 0, true, roundserror},
        {"ROUNDS.PKW, after one pick", "2\n1\n2\n", 4, true, " 1" + roundserror},
    };
    for (const errorcase& c : cases) {
        testsource from{c.text, false, c.failat};
        std::string message =
            c.rounds ? firstmessage(formats::readrounds(sourceof(from), 1, formats::reading::firstfault).findings)
                     : firstmessage(formats::readnames(sourceof(from), formats::reading::firstfault).findings);
        EXPECT_EQ(message, c.message) << c.what;
    }
    // The end of the file where an upper row is due is the normal end.
    testsource whole{"60\n1\nA\n\n"};
    // The same text as in the first cases with no failure set: the short count alone must not be
    // taken for an error.
    EXPECT_TRUE(formats::accepted(formats::readnames(sourceof(whole), formats::reading::firstfault).findings));
}

// ---------------------------------------------------------------- the program's order

TEST(Readers, ListEveryFaultInTheOrderTheProgramReportsThem) {
    // A team below 1 is reported only once every pick is read, so a team
    // above the count on a later line comes first.
    testsource from{"1\n0\n9\n"};
    formats::roundsfile draft = formats::readrounds(sourceof(from), 2, formats::reading::everyfault);
    ASSERT_EQ(draft.findings.size(), 2u);
    EXPECT_EQ(draft.findings[0].what, formats::problem::teamtoolarge);
    EXPECT_EQ(draft.findings[0].text.line, 3);
    EXPECT_EQ(draft.findings[1].what, formats::problem::teambelow);
    EXPECT_EQ(draft.findings[1].text.line, 2);

    testsource names{"0\n2\nA,\n\n"};
    formats::namesfile out = formats::readnames(sourceof(names), formats::reading::everyfault);
    ASSERT_EQ(out.findings.size(), 3u);
    EXPECT_EQ(out.findings[0].what, formats::problem::namechar);
    EXPECT_EQ(out.findings[1].what, formats::problem::timertoosmall);
    EXPECT_EQ(out.findings[2].what, formats::problem::pairsmismatch);
    EXPECT_EQ(out.findings[2].count, 1);
}

TEST(Readers, KeepOnlySoManyFindingsHoweverLongTheFile) {
    // 3000 rounds of one team, and each pick is a 0, below the first team: 3000 faults in one
    // file.
    std::string zeros = "3000\n";
    for (int i = 0; i < 3000; i++) zeros += "0\n";
    testsource program{zeros};
    formats::roundsfile draft = formats::readrounds(sourceof(program), 1, formats::reading::firstfault);
    ASSERT_EQ(draft.findings.size(), 1u);
    EXPECT_EQ(draft.findings[0].text.line, 2);

    testsource check{zeros};
    draft = formats::readrounds(sourceof(check), 1, formats::reading::everyfault);
    EXPECT_EQ(draft.findings.size(), size_t(formats::maxfaults));
    // The limit must drop the later faults, not the earlier ones, or the check would name another
    // first fault than the program does.
    EXPECT_EQ(formats::firstfault(draft.findings)->text.line, 2);

    // Notes are for a check alone, and only the first few.
    std::string names = "60\n150\n";
    // The length is given because the text holds a zero byte, where a plain C string would end.
    // Each pair is an A with that byte after it and an empty lower row, which is worth a note but
    // is no fault.
    for (int i = 0; i < 150; i++) names += std::string("A\0\n\n", 4);
    // Two sources of the same text, as the first reading uses its source up.
    testsource loader{names}, tool{names};
    EXPECT_TRUE(formats::readnames(sourceof(loader), formats::reading::firstfault).findings.empty());
    formats::namesfile noted = formats::readnames(sourceof(tool), formats::reading::everyfault);
    EXPECT_EQ(noted.findings.size(), size_t(formats::maxnotes));
    // Notes alone do not have the file refused.
    EXPECT_TRUE(formats::accepted(noted.findings));
}

// ---------------------------------------------------------------- TIMES.PKW

TEST(TimesReader, AReadErrorIsTheUnknownErrorOfTimesPkw) {
    const std::string timeserror = "\nThere was an unknown error with the file TIMES.PKW\n";
    struct errorcase {
        const char* what;
        int64_t failat;
    } const cases[] = {
        {"before the first byte", 0},
        {"inside the first line", 1},
        {"inside the rest of a line longer than a piece", 70},
        {"where the second line is due", 83},
    };
    // The first line is 40 and 80 spaces, bytes 0 to 81, with its line break at 82; so byte 70
    // lies in the spaces and byte 83 is the first of the second line.
    const std::string text = "40" + std::string(80, ' ') + "\n30\n";
    for (const errorcase& c : cases) {
        testsource from{text, false, c.failat};
        formats::timesfile times = formats::readtimes(sourceof(from), 3, formats::reading::everyfault);
        EXPECT_EQ(firstmessage(times.findings), timeserror) << c.what;
    }
    // Without a failure the long line is accepted and its spaces do not change the time.
    testsource whole{text};
    formats::timesfile times = formats::readtimes(sourceof(whole), 3, formats::reading::firstfault);
    EXPECT_TRUE(formats::accepted(times.findings));
    EXPECT_EQ(times.seconds, (std::vector<int32_t>{40, 30}));
    EXPECT_EQ(times.lines, (std::vector<int64_t>{1, 2}));
    // Three rounds but two times: the last time, 30, holds for round 3 too.
    EXPECT_EQ(formats::roundtime(times, 3), 30);
}

TEST(TimesReader, StopsAtTheFirstLineBeyondTheRounds) {
    testsource from{"40\n* x\n30\n9\nnever read\n"};
    formats::timesfile times = formats::readtimes(sourceof(from), 2, formats::reading::everyfault);
    EXPECT_EQ(from.pulled, 12);  // through the line beyond, no further
    ASSERT_EQ(times.findings.size(), 1u);
    EXPECT_EQ(times.findings[0].what, formats::problem::timesbeyond);
    EXPECT_EQ(times.findings[0].text.line, 4);
    EXPECT_EQ(times.findings[0].count, 3);
}

// ---------------------------------------------------------------- CSV cells

// A cell a spreadsheet would run as a formula is made text (a single quote
// before it, inside quotes); RFC 4180 quotes a cell with a comma, a quote or
// a line break, its quotes doubled; anything else stands as it is.
TEST(CsvCells, FormulasAreMadeTextAndRfc4180Quotes) {
    // The first character decides what is a formula: "-1-1" gets the single quote, while " -1"
    // begins with a space and stays. A carriage return in front makes a formula, but at the end it
    // is only a line break to be quoted.
    struct cellcase {
        std::string text, written;
    } const cases[] = {
        {"FOXES", "FOXES"},
        {"", ""},
        {"19:00:05", "19:00:05"},
        {"12", "12"},
        {"=1+1", "\"'=1+1\""},
        {"-1-1", "\"'-1-1\""},
        {"-A1", "\"'-A1\""},
        {"+A1", "\"'+A1\""},
        {"@SUM(A1:A2)", "\"'@SUM(A1:A2)\""},
        {"\tTAB", "\"'\tTAB\""},
        {"\rCR", "\"'\rCR\""},
        {"=HYPERLINK(\"x\",\"y\")", "\"'=HYPERLINK(\"\"x\"\",\"\"y\"\")\""},
        {"A=1", "A=1"},
        {"RED, WHITE", "\"RED, WHITE\""},
        {"THE \"BIG\" ONE", "\"THE \"\"BIG\"\" ONE\""},
        {"TWO\nLINES", "\"TWO\nLINES\""},
        {"ENDS\r", "\"ENDS\r\""},
        {" -1", " -1"},
    };
    for (const cellcase& c : cases) EXPECT_EQ(formats::csvcell(c.text), c.written) << c.text;
    // Each cell is written by the same rules before the commas go in. The empty last cell still
    // leaves its comma, and the row ends in \r\n.
    EXPECT_EQ(formats::csvrow({"1", "-1-1", "a,b", ""}), "1,\"'-1-1\",\"a,b\",\r\n");
}
