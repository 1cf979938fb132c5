// Files read as DOS reads them, the number conversion of the league files,
// zero-filled memory and the string helpers.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <climits>
#include <cstring>
#include <filesystem>
#include <string>

#include "display/display.h"
#include "formats/source.h"
#include "fixtures.h"
#include "league/league.h"
#include "league/rules.h"
#include "pc/graphics.h"
#include "pc/runtime.h"
#include "unitbackend.h"

namespace {

// Every piece a text file gives with pieces of size, until it gives none.
std::vector<std::string> pieces(formats::textfile& file, int size) {
    std::vector<std::string> got;
    formats::piece piece;
    while (formats::readpiece(file, size, piece)) got.push_back(piece.text);
    return got;
}

std::vector<std::string> pieces(const std::string& text, int size) {
    formats::memory bytes{{reinterpret_cast<const uint8_t*>(text.data()), text.size()}};
    formats::textfile file = formats::opentext(formats::frommemory(bytes));
    return pieces(file, size);
}

}  // namespace

// ---------------------------------------------------------------- text mode

TEST(TextMode, DropsEveryCarriageReturnWhereverItStands) {
    EXPECT_EQ(pieces("A\r\rB\r\n\rC\r\n\r", 18), (std::vector<std::string>{"AB\n", "C\n"}));
}

TEST(TextMode, ACtrlZEndsTheTextForGood) {
    const std::string text = "12\n\x1a" "34\n";
    formats::memory bytes{{reinterpret_cast<const uint8_t*>(text.data()), text.size()}};
    formats::textfile file = formats::opentext(formats::frommemory(bytes));
    EXPECT_EQ(pieces(file, 18), (std::vector<std::string>{"12\n"}));
    EXPECT_TRUE(file.atend);
    formats::piece piece;
    EXPECT_FALSE(formats::readpiece(file, 8, piece));  // and stays ended
}

TEST(TextMode, ALongLineIsReadInPiecesOfSizeLessOne) {
    EXPECT_EQ(pieces("  12\nABCDEFGH", 5), (std::vector<std::string>{"  12", "\n", "ABCD", "EFGH"}));
}

TEST(TextMode, TheEndIsSeenOnlyWhenAReadReachesIt) {
    for (const std::string text : {"A\n", "A"}) {
        formats::memory bytes{{reinterpret_cast<const uint8_t*>(text.data()), text.size()}};
        formats::textfile file = formats::opentext(formats::frommemory(bytes));
        formats::piece piece;
        ASSERT_TRUE(formats::readpiece(file, 18, piece));
        EXPECT_EQ(file.atend, text == "A") << text;  // a line feed ends the read before the end
        EXPECT_FALSE(formats::readpiece(file, 18, piece));
        EXPECT_TRUE(file.atend);
    }
}

// ---------------------------------------------------------------- files

TEST(Files, AreReadAsTheirBytesStand) {
    fixture::folder dir;
    const std::string data("\r\n\x1a\0\r", 5);
    dir.write("F.BIN", data);
    pc::FILE* file = pc::fopen((dir.path / "F.BIN").c_str(), "rb");
    ASSERT_NE(file, nullptr);
    char buffer[5];
    EXPECT_EQ(pc::fread(buffer, 5, 1, file), 1u);
    EXPECT_EQ(std::string(buffer, 5), data);
    EXPECT_FALSE(pc::feof(file));
    EXPECT_EQ(pc::fread(buffer, 1, 1, file), 0u);
    EXPECT_TRUE(pc::feof(file));
    pc::fclose(file);
}

TEST(Files, AShortReadGivesNoItem) {
    fixture::folder dir;
    dir.write("F.BIN", std::string(5, 'x'));
    pc::FILE* file = pc::fopen((dir.path / "F.BIN").c_str(), "rb");
    char buffer[8];
    EXPECT_EQ(pc::fread(buffer, 0, 1, file), 0u);  // a size of 0 is no item either
    EXPECT_EQ(pc::fread(buffer, 6, 1, file), 0u);
    pc::fclose(file);
}

TEST(Files, OpenOnlyWhenTheyExistAndOnlyForReading) {
    fixture::folder dir;
    dir.write("F.TXT", "x");
    EXPECT_EQ(pc::fopen((dir.path / "NONE.TXT").c_str(), "rb"), nullptr);
    EXPECT_EQ(pc::fopen((dir.path / "F.TXT").c_str(), "w"), nullptr);
    EXPECT_EQ(dir.read("F.TXT"), "x");
}

// ---------------------------------------------------------------- numbers

TEST(FileNumbers, ReadAsAtolThenCutTo16Bits) {
    struct numbercase {
        const char* text;
        int32_t atol;
        int16_t file;
    };
    const numbercase cases[] = {
        {"30\n", 30, 30},           {"  42abc", 42, 42},         {"+7", 7, 7},
        {"-3\n", -3, -3},           {"\t\n\v\f\r 5", 5, 5},      {"abc", 0, 0},
        {"", 0, 0},                 {"- 5", 0, 0},               {"+-5", 0, 0},
        {"2 Bears", 2, 2},          {"32767", 32767, 32767},     {"32768", 32768, -32768},
        {"65535", 65535, -1},       {"65537", 65537, 1},         {"-32769", -32769, 32767},
        {"4294967297", 1, 1},       {"2147483648", INT32_MIN, 0},
    };
    for (const numbercase& c : cases) {
        EXPECT_EQ(formats::atolvalue(c.text), c.atol) << '"' << c.text << '"';
        EXPECT_EQ(league::filenumber(c.text), c.file) << '"' << c.text << '"';
    }
}

// A pick line may carry 48 digits: the value wraps modulo 2^32, no overflow trap.
TEST(FileNumbers, LongDigitRunsWrapModulo2To32) {
    std::string digits = "123456789012345678901234567890123456789012345678";
    uint32_t expect = 0;
    for (char ch : digits) expect = expect * 10 + uint32_t(ch - '0');
    EXPECT_EQ(uint32_t(formats::atolvalue(digits.c_str())), expect);
}

// ---------------------------------------------------------------- strings and memory

TEST(Upcase, ChangesOnlyLettersAToZ) {
    char text[] = "abz AZ 09 !'-.:\xe9\xff{`@[";
    formats::upcase(text);
    EXPECT_STREQ(text, "ABZ AZ 09 !'-.:\xe9\xff{`@[");
}

TEST(Farcalloc, GivesZeroFilledBlocksAndRefusesTheImpossible) {
    auto* block = static_cast<uint8_t*>(pc::farcalloc(1000, 28));
    ASSERT_NE(block, nullptr);
    for (int i = 0; i < 28000; i++) ASSERT_EQ(block[i], 0) << i;
    EXPECT_EQ(pc::farcalloc(0, 28), nullptr);
    EXPECT_EQ(pc::farcalloc(28, 0), nullptr);
    EXPECT_EQ(pc::farcalloc(65535, 65535), nullptr);          // 4 GB, past the far heap
    EXPECT_EQ(pc::farcalloc(ULONG_MAX, 2), nullptr);          // the product overflows
    EXPECT_EQ(pc::farcalloc(pc::farheaplimit + 1, 1), nullptr);
    EXPECT_NE(pc::farcalloc(pc::farheaplimit, 1), nullptr);   // exactly the limit is given
    pc::farfreeall();
}

// ---------------------------------------------------------------- file names

namespace {

// What a loader prints when it ends the program, run in dir.
std::string loadermessage(const fixture::folder& dir, void (*loader)()) {
    auto before = std::filesystem::current_path();
    std::filesystem::current_path(dir.path);
    testing::internal::CaptureStdout();
    try {
        loader();
    } catch (const unit::exited&) {
    }
    std::string said = testing::internal::GetCapturedStdout();
    std::filesystem::current_path(before);
    pc::farfreeall();
    return said;
}

bool opens(const std::filesystem::path& path) {
    pc::FILE* file = pc::fopen(path.c_str(), "rb");
    if (file) pc::fclose(file);
    return file != nullptr;
}

}  // namespace

// A directory, a FIFO (which would hold the program until someone wrote to
// it) or a device is not a file that opens; a link to a file is one.
TEST(FileNames, OnlyARegularFileOpens) {
    fixture::folder dir;
    dir.write("F.TXT", "x");
    std::filesystem::create_directory(dir.path / "D.TXT");
    ASSERT_EQ(mkfifo((dir.path / "P.TXT").c_str(), 0600), 0);
    std::filesystem::create_symlink(dir.path / "F.TXT", dir.path / "L.TXT");
    std::filesystem::create_symlink(dir.path / "D.TXT", dir.path / "LD.TXT");
    EXPECT_TRUE(opens(dir.path / "F.TXT"));
    EXPECT_TRUE(opens(dir.path / "L.TXT"));
    EXPECT_FALSE(opens(dir.path / "D.TXT"));
    EXPECT_FALSE(opens(dir.path / "LD.TXT"));
    EXPECT_FALSE(opens(dir.path / "P.TXT"));
    EXPECT_FALSE(opens("/dev/null"));
    EXPECT_FALSE(opens("/dev/zero"));  // would never end
}

// Names have no case, as on the PC; the exact name wins, and of several
// that differ only in case the first in byte order is taken.
TEST(FileNames, CaseDoesNotMatterAndTheExactNameComesFirst) {
    struct namecase {
        std::vector<std::string> ondisk;
        const char* asked;
        const char* found;  // "" for none
    } const cases[] = {
        {{"names.pkw"}, "NAMES.PKW", "names.pkw"},
        {{"Names.Pkw"}, "NAMES.PKW", "Names.Pkw"},
        {{"NAMES.PKW"}, "names.pkw", "NAMES.PKW"},
        {{"names.pkw", "NAMES.PKW"}, "NAMES.PKW", "NAMES.PKW"},
        {{"names.pkw", "NAMES.PKW"}, "names.pkw", "names.pkw"},
        {{"names.pkw", "Names.pkw"}, "NAMES.PKW", "Names.pkw"},
        {{"names.pkx", "name.pkw", "names.pkw~"}, "NAMES.PKW", ""},
    };
    for (const auto& c : cases) {
        fixture::folder dir;
        for (const auto& name : c.ondisk) dir.write(name, name);
        std::string asked = (dir.path / c.asked).string();
        std::string found = pc::findfile(asked.c_str());
        SCOPED_TRACE(c.asked);
        if (!*c.found) {
            EXPECT_EQ(found, "");
            EXPECT_EQ(pc::fopen(asked.c_str(), "rb"), nullptr);
            continue;
        }
        EXPECT_EQ(std::filesystem::path(found).filename(), c.found);
        pc::FILE* file = pc::fopen(asked.c_str(), "rb");
        ASSERT_NE(file, nullptr);
        char buffer[32] = {};
        EXPECT_EQ(pc::fread(buffer, 1, sizeof buffer - 1, file), std::strlen(c.found));
        EXPECT_STREQ(buffer, c.found);  // each file holds its own name
        pc::fclose(file);
    }
}

TEST(FileNames, TheLeagueFilesAreKnownWhateverTheirCase) {
    for (const char* name : {"NAMES.PKW", "rounds.pkw", "Lights.Pic", "LEDNUMS.pic"})
        EXPECT_TRUE(pc::isleaguefilename(name)) << name;
    for (const char* name : {"NAMES.PK", "NAMES.PKW.log", "", "trace.log", "LEDNUMS"})
        EXPECT_FALSE(pc::isleaguefilename(name)) << name;
}

// Each loader gives its "Could not open" message for a league file that is
// a directory, as for one that is missing; a file in lower case is read.
TEST(FileNames, EachLoaderCannotOpenADirectoryButFindsAnyCase) {
    struct loadercase {
        const char* file;
        void (*loader)();
        const char* message;
    } const cases[] = {
        {"NAMES.PKW", loadnames, "\nCould not open NAMES.PKW\n"},
        {"ROUNDS.PKW", loadrounds, "\nCould not open ROUNDS.PKW\n"},
        {"LIGHTS.PIC", loadpictures, "\nCould not open LIGHTS.PIC\n\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        fixture::folder dir;
        fixture::writeleague(dir, 30, 2, 1);
        dir.remove(c.file);
        std::filesystem::create_directory(dir.path / c.file);
        EXPECT_EQ(loadermessage(dir, c.loader), c.message);
    }
    fixture::folder dir;
    fixture::writeleague(dir, 30, 2, 1);
    std::filesystem::rename(dir.path / "LEDNUMS.PIC", dir.path / "lednums.pic");
    std::string said = loadermessage(dir, loadpictures);
    EXPECT_EQ(said.find("Could not"), std::string::npos) << said;
    EXPECT_EQ(said.find("Error"), std::string::npos) << said;
}

// ---------------------------------------------------------------- faults

// Each fault the program reports ends it with exit code 1 and tells the back
// end what it is about, with the very message it printed: the back end
// chooses its advice (which folder, what to do) by it.
TEST(Faults, EachEndsWithCodeOneAndTellsItsKindAndFile) {
    using kind = pc::faultkind;
    struct faultcase {
        const char* what;
        void (*change)(const fixture::folder& dir);
        void (*run)();
        kind expected;
        const char* file;  // null: none
    } const cases[] = {
        {"no NAMES.PKW", [](const fixture::folder& dir) { dir.remove("NAMES.PKW"); }, loadnames, kind::missingfile,
         "NAMES.PKW"},
        {"a timer of 600", [](const fixture::folder& dir) { dir.write("NAMES.PKW", "600\n1\nA\nB\n"); }, loadnames,
         kind::badfile, "NAMES.PKW"},
        {"no teams (no memory)", [](const fixture::folder& dir) { dir.write("NAMES.PKW", "30\n0\n"); }, loadnames,
         kind::badfile, "NAMES.PKW"},
        {"no ROUNDS.PKW", [](const fixture::folder& dir) { dir.remove("ROUNDS.PKW"); },
         [] { loadnames(), loadrounds(); }, kind::missingfile, "ROUNDS.PKW"},
        {"a team number too large", [](const fixture::folder& dir) { dir.write("ROUNDS.PKW", "1\n1\n9\n"); },
         [] { loadnames(), loadrounds(); }, kind::badfile, "ROUNDS.PKW"},
        {"no rounds (no memory)", [](const fixture::folder& dir) { dir.write("ROUNDS.PKW", "0\n"); },
         [] { loadnames(), loadrounds(); }, kind::badfile, "ROUNDS.PKW"},
        {"no LIGHTS.PIC", [](const fixture::folder& dir) { dir.remove("LIGHTS.PIC"); }, loadpictures,
         kind::missingfile, "LIGHTS.PIC"},
        {"no LEDNUMS.PIC", [](const fixture::folder& dir) { dir.remove("LEDNUMS.PIC"); }, loadpictures,
         kind::missingfile, "LEDNUMS.PIC"},
        {"LIGHTS.PIC cut short", [](const fixture::folder& dir) { dir.write("LIGHTS.PIC", "\x10\x01"); },
         loadpictures, kind::badfile, "LIGHTS.PIC"},
        {"LEDNUMS.PIC cut short", [](const fixture::folder& dir) { dir.write("LEDNUMS.PIC", "\x10"); },
         loadpictures, kind::badfile, "LEDNUMS.PIC"},
        {"no EGA or VGA", [](const fixture::folder&) { unit::adapter = pc::CGA; }, initscreen, kind::nographics,
         nullptr},
    };
    for (const faultcase& c : cases) {
        SCOPED_TRACE(c.what);
        unit::reset();
        fixture::folder dir;
        fixture::writeleague(dir, 30, 2, 1);
        c.change(dir);
        auto before = std::filesystem::current_path();
        std::filesystem::current_path(dir.path);
        testing::internal::CaptureStdout();
        int code = -1;
        try {
            c.run();
        } catch (const unit::exited& end) {
            code = end.code;
        }
        std::string printed = testing::internal::GetCapturedStdout();
        std::filesystem::current_path(before);
        pc::farfreeall();
        EXPECT_EQ(code, pc::faultexit);
        ASSERT_EQ(unit::faults.size(), 1u);
        const pc::startupfault& told = unit::faults[0];
        EXPECT_EQ(told.kind, c.expected);
        EXPECT_EQ(told.file ? std::string(told.file) : "(none)", c.file ? c.file : "(none)");
        // The message is the last the program printed (after the progress
        // dots of the pictures read before it).
        EXPECT_FALSE(told.message.empty());
        EXPECT_TRUE(printed.ends_with(told.message)) << printed;
    }
    unit::reset();
}

