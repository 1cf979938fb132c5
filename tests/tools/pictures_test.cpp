// Our picture files: what they hold, that the program shows every glyph and
// digit from them, and their way to PNG and back.
#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>

#include <filesystem>
#include <set>
#include <string>

#include "tests/tools/helpers.h"

namespace {

// A failed read is recorded with EXPECT, which does not stop the caller: the picture comes back as
// read left it and the test runs on, so a broken file may show up in later comparisons too.
png::image readpng(const std::string& path) {
    png::image picture;
    std::string problem = png::read(path.c_str(), picture);
    EXPECT_EQ(problem, "");
    return picture;
}

void writepng(const std::string& path, const png::image& picture) { EXPECT_EQ(png::write(path.c_str(), picture), ""); }

// Little-endian: the low byte comes first, so B6 04 reads as 0x04B6 = 1206. Using at() makes a
// file that is too short throw std::out_of_range and fail the test instead of reading past the
// end.
uint32_t word(const std::vector<uint8_t>& bytes, size_t at) { return bytes.at(at) | bytes.at(at + 1) << 8; }

// Width, height and the bytes drawing reads, of the block at offset at.
struct blockinfo {
    uint32_t width, height, drawn;
};
// The block header stores width - 1 and height - 1 in two words, hence the + 1. Each row then
// takes four runs of one bit per pixel, each rounded up to whole bytes. A 48 x 50 image gives 4 +
// 50 * 4 * 6 = 1204 bytes, a 10 x 3 image 4 + 3 * 4 * 2 = 28.
blockinfo info(const std::vector<uint8_t>& file, size_t at) {
    uint32_t w = word(file, at) + 1, h = word(file, at + 2) + 1;
    return {w, h, 4 + h * 4 * ((w + 7) / 8)};
}

// Runs the tool inside a scratch folder and returns that folder, so later commands can name
// LIGHTS.PIC and LEDNUMS.PIC without a path. A failed run is recorded here, but the folder is
// returned all the same.
std::string madepictures() {
    std::string dir = scratch();
    result made = pkwtool(dir, "pictures make .");
    EXPECT_EQ(made.code, 0) << made.err;
    return dir;
}

// ---------------------------------------------------------------- pictures make

TEST(PicturesMake, SameBytesEveryRunAndSizedForTheScreen) {
    std::string first = madepictures(), second = madepictures();
    std::vector<uint8_t> lights = readfile(first + "/LIGHTS.PIC"), leds = readfile(first + "/LEDNUMS.PIC");
    EXPECT_EQ(lights, readfile(second + "/LIGHTS.PIC"));
    EXPECT_EQ(leds, readfile(second + "/LEDNUMS.PIC"));
    // Both files open with 21 bytes: a palette count, 16 palette entries and two words. These must
    // be ASSERTs, because the palette comparison below runs over the first 17 bytes of both
    // vectors with no bounds check.
    ASSERT_GT(lights.size(), 21u);
    ASSERT_GT(leds.size(), 21u);

    // One palette for both files, all 16 entries given.
    EXPECT_TRUE(std::equal(lights.begin(), lights.begin() + 17, leds.begin()));
    EXPECT_EQ(lights[0], 16);

    // In the lights file the two words are the number of glyphs and the size of one glyph block;
    // the blocks follow from offset 21, all of the same size.
    uint32_t glyphs = word(lights, 17), charsize = word(lights, 19);
    EXPECT_EQ(glyphs, 43u);
    // The file must end exactly with its last block. With blocks of 1206 bytes that is 21 + 43 *
    // 1206 = 51879. Stopping here on a mismatch keeps the loop from walking blocks that are not
    // there.
    ASSERT_EQ(lights.size(), 21 + size_t(glyphs) * charsize);
    for (uint32_t i = 0; i < glyphs; i++) {
        blockinfo glyph = info(lights, 21 + i * charsize);
        EXPECT_LE(glyph.width, 48u) << "glyph " << i;  // the cells are 48 apart
        EXPECT_LE(glyph.height, 50u) << "glyph " << i; // and the rows 50
        // A block may be longer than its image needs, since spare bytes can follow the pixels, but
        // it must never be shorter.
        EXPECT_LE(glyph.drawn, charsize) << "glyph " << i;
    }

    // The LED file has no image count. Its two words are the size of a digit block and the size of
    // the colon block, and ten digits followed by one colon are implied.
    uint32_t digitsize = word(leds, 17), colonsize = word(leds, 19);
    EXPECT_LE(digitsize, 11330u);
    EXPECT_LE(colonsize, 11330u);
    ASSERT_EQ(leds.size(), 21 + 10 * size_t(digitsize) + colonsize);
    for (int d = 0; d < 11; d++) {
        // Image 10 is the colon. It starts right after the ten digit blocks, so the same offset
        // formula finds it although its own block size differs.
        blockinfo image = info(leds, 21 + d * digitsize);
        // The widest image each place can take without touching the next. The places start at x =
        // 45, 219, 273 and 447, so a digit has 219 - 45 = 174 pixels and the colon 273 - 219 = 54.
        EXPECT_LE(image.width, d < 10 ? 174u : 54u) << "LED " << d;
        EXPECT_LE(125 + image.height, 300u) << "LED " << d;  // clear of the bottom row
        EXPECT_LE(image.drawn, d < 10 ? digitsize : colonsize) << "LED " << d;
    }
}

TEST(PicturesMake, SaysWhatItWrote) {
    std::string dir = scratch();
    result here = pkwtool(dir, "pictures make .");
    EXPECT_EQ(here.out, "wrote Pickwatch's own pictures to LIGHTS.PIC and LEDNUMS.PIC\n");
    EXPECT_EQ(here.err, "");
    // The test creates neither art nor art/ours, so the tool has to make both levels itself. The
    // folder also appears in the reported names, while "." above does not.
    result there = pkwtool(dir, "pictures make art/ours");
    EXPECT_EQ(there.out, "wrote Pickwatch's own pictures to art/ours/LIGHTS.PIC and art/ours/LEDNUMS.PIC\n");
}

TEST(PicturesMake, EveryCharacterAndDigitLooksDifferent) {
    std::string dir = madepictures();
    ASSERT_EQ(pkwtool(dir, "pictures export LIGHTS.PIC lights").code, 0);
    ASSERT_EQ(pkwtool(dir, "pictures export LEDNUMS.PIC leds").code, 0);
    // Holds the pixel bytes of the pictures seen so far; insert() reports false in .second when
    // the same bytes are already there. Image sizes are not part of the key.
    std::set<std::vector<uint8_t>> seen;
    for (int i = 0; i < 43; i++) {
        if (i == 16) continue;  // never shown
        std::string name = (i < 10 ? "/lights/glyph0" : "/lights/glyph") + std::to_string(i) + ".png";
        EXPECT_TRUE(seen.insert(readpng((dir + name)).rgb).second) << name;
    }
    // Digits need to differ only from one another, not from the board's glyphs, so the set starts
    // empty again.
    seen.clear();
    for (int d = 0; d < 10; d++)
        EXPECT_TRUE(seen.insert(readpng((dir + "/leds/digit" + std::to_string(d) + ".png")).rgb).second) << d;
}

TEST(PicturesMake, RefusesAFolderItCannotMake) {
    std::string dir = scratch();
    // A plain file stands where the parent folder would have to be, so creating taken/pictures
    // under it must fail.
    writefile(dir + "/taken", "a file, not a folder");
    result r = pkwtool(dir, "pictures make taken/pictures");
    EXPECT_EQ(r.code, 1);
    EXPECT_NE(r.err.find("taken/pictures"), std::string::npos) << r.err;
}

// The two pictures are replaced as a pair. Both ways of failing here, a read-only target and two
// names for one file, must be noticed before the first byte is written.
TEST(PicturesMake, ReplacesBothFilesOrNeither) {
    std::string dir = scratch();
    writefile(dir + "/LIGHTS.PIC", "old lights");
    writefile(dir + "/LEDNUMS.PIC", "old leds");
    // Only the second file is made read-only. A tool that wrote LIGHTS.PIC first and then ran into
    // the obstacle would have lost "old lights", which the checks below would show.
    std::filesystem::permissions(dir + "/LEDNUMS.PIC", std::filesystem::perms(0444));
    result r = pkwtool(dir, "pictures make .");
    EXPECT_EQ(r.code, 1);
    EXPECT_NE(r.err.find("LEDNUMS.PIC: is read-only; nothing written"), std::string::npos) << r.err;
    EXPECT_EQ(r.out, "") << "nothing written, nothing said to be";
    EXPECT_EQ(readtext(dir + "/LIGHTS.PIC"), "old lights");
    EXPECT_EQ(readtext(dir + "/LEDNUMS.PIC"), "old leds");

    // Two names of one file would leave one picture in both.
    std::filesystem::permissions(dir + "/LEDNUMS.PIC", std::filesystem::perms(0644));
    // The old file has to go first, because create_symlink fails when the name exists. The link's
    // target is relative and so is looked up in the link's own folder.
    std::filesystem::remove(dir + "/LIGHTS.PIC");
    std::filesystem::create_symlink("LEDNUMS.PIC", dir + "/LIGHTS.PIC");
    r = pkwtool(dir, "pictures make .");
    EXPECT_EQ(r.code, 1);
    EXPECT_NE(r.err.find("LEDNUMS.PIC are the same file"), std::string::npos) << r.err;
    EXPECT_EQ(readtext(dir + "/LEDNUMS.PIC"), "old leds");
}

// ---------------------------------------------------------------- the simulator's screenshots

TEST(SimulatorShots, AShotThatCannotBeWrittenLeavesItsPathAndTheRestOfTheRun) {
    if (!havesimulator()) GTEST_SKIP() << "pickwatch-sim is not built";
    // On Linux, /dev/full can be opened but answers each write with "No space left on device",
    // which gives a write failure without filling a disk.
    if (!std::filesystem::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
    std::string dir = madepictures();
    writefile(dir + "/NAMES.PKW", "30\n1\nTEAM\n\n");
    writefile(dir + "/ROUNDS.PKW", "1\n1\n");
    std::filesystem::create_symlink("/dev/full", dir + "/full.png");
    // The failing path is used twice, by the shot: step in the middle of the key script and by
    // --screenshot, while the trace and the sound go to ordinary files that must still be
    // completed.
    result r = simulate(dir, "--keys 'x space +31 shot:full.png esc x' --trace trace.txt --wav sound.wav --screenshot full.png");
    EXPECT_EQ(r.code, 1);
    EXPECT_NE(r.err.find("full.png: cannot write PNG: No space left on device"), std::string::npos) << r.err;
    // Cleaning up after the failed write must not remove or replace what stood at the path, here a
    // link the user may have made.
    EXPECT_TRUE(std::filesystem::is_symlink(dir + "/full.png"));
    std::string trace = readtext(dir + "/trace.txt");
    // The trace records the simulated program's own exit code, which stays 0. The 1 checked above
    // belongs to the simulator and reports the lost picture.
    EXPECT_NE(trace.find(" exit 0\n"), std::string::npos) << trace;
    // A plain PCM WAV header takes 44 bytes, so a larger file holds sound as well as the header.
    EXPECT_GT(readfile(dir + "/sound.wav").size(), 44u);
}

TEST(SimulatorShots, AnEndlessKeyScriptFileIsRefusedOnceItOutgrowsAnyScript) {
    if (!havesimulator()) GTEST_SKIP() << "pickwatch-sim is not built";
    std::string dir = scratch();
    // 4 MiB + 1 = 4194305 bytes, one more than is allowed. The other script, /dev/zero, has no end
    // and no useful file size, so the limit must be applied while reading.
    writefile(dir + "/big.keys", std::string((size_t(4) << 20) + 1, 'x'));
    for (const char* script : {"/dev/zero", "big.keys"}) {
        result r = simulate(dir, std::string("--keys @") + script);
        EXPECT_EQ(r.code, 2) << script;
        EXPECT_NE(r.err.find("is larger than 4 MiB; a script is a few words a pick"), std::string::npos) << r.err;
    }
}

// ---------------------------------------------------------------- on the program's screen

// Two teams whose rows hold every character of the board, and 599 seconds a
// pick, so that ten seconds of countdown put every digit on the face.
constexpr const char* everycharacter = "599\n2\nABCDEFGHIJKLM\nNOPQRSTUVWXYZ\n0123456789!'-\n.: \n";
constexpr const char* tworounds = "1\n1\n2\n";

// Maps a board character to its exported picture. Digits are 0 to 9, the six marks 10 to 15 in the
// order of the string, and letters ch - '0', so 'A' is 65 - 48 = 17 and 'Z' is 42. Number 16 falls
// in the gap and belongs to no character. ch must be a digit, a capital letter or one of the
// marks.
std::string glyphpng(const std::string& dir, char ch) {
    static const std::string marks = " !'-.:";
    int index = ch >= '0' && ch <= '9' ? ch - '0' : ch >= 'A' ? ch - '0' : 10 + int(marks.find(ch));
    return dir + "/lights/glyph" + (index < 10 ? "0" : "") + std::to_string(index) + ".png";
}

// Which digit image stands at x on the face, or -1.
int digitat(const png::image& screen, const std::vector<png::image>& digits, uint32_t x) {
    // Compares the pixels exactly, each time over the candidate's own size, and takes the first
    // match. The answer is therefore only as good as the digits are distinct, which
    // EveryCharacterAndDigitLooksDifferent checks.
    for (int d = 0; d < 10; d++)
        if (samepixels(crop(screen, x, 125, digits[d].width, digits[d].height), digits[d])) return d;
    return -1;
}

TEST(PicturesOnScreen, TheProgramShowsEveryBoardCharacterAndDigit) {
    if (!havesimulator()) GTEST_SKIP() << "pickwatch-sim is not built";
    std::string dir = madepictures();
    writefile(dir + "/NAMES.PKW", everycharacter);
    writefile(dir + "/ROUNDS.PKW", tworounds);
    ASSERT_EQ(pkwtool(dir, "pictures export LIGHTS.PIC lights").code, 0);
    ASSERT_EQ(pkwtool(dir, "pictures export LEDNUMS.PIC leds").code, 0);
    // The script takes one shot of each team's board, then starts the clock with space and takes
    // ten shots, tick1.png to tick10.png, one after each step of a second.
    std::string keys = "x shot:team1.png enter shot:team2.png space";
    for (int s = 1; s <= 10; s++) keys += " +1 shot:tick" + std::to_string(s) + ".png";
    result r = simulate(dir, "--keys \"" + keys + " esc x\"");
    ASSERT_EQ(r.code, 0) << r.out << r.err;

    // Each team's rows, centred as the program centres them.
    const char* rows[2][2] = {{"ABCDEFGHIJKLM", "NOPQRSTUVWXYZ"}, {"0123456789!'-", "     .:      "}};
    for (int team = 0; team < 2; team++) {
        png::image screen = readpng((dir + "/team" + std::to_string(team + 1) + ".png").c_str());
        for (int row = 0; row < 2; row++)
            for (int k = 0; k < 13; k++) {
                // Blanks are compared as well, as glyph 10. The short row ".:" has five blanks
                // before it and six after, since (13 - 2) / 2 rounds down to 5; counting its
                // trailing blank as a character gives the same picture.
                char ch = rows[team][row][k];
                // Cells are 48 x 50 pixels and start 9 pixels from the left edge: cell 12 begins
                // at 9 + 48 * 12 = 585 and ends before 633.
                EXPECT_TRUE(samepixels(crop(screen, 9 + 48 * k, 50 * row, 48, 50), readpng(glyphpng(dir, ch))))
                    << "team " << team + 1 << " row " << row << " cell " << k << " should show '" << ch << "'";
            }
    }

    std::vector<png::image> digits;
    for (int d = 0; d < 10; d++) digits.push_back(readpng((dir + "/leds/digit" + std::to_string(d) + ".png").c_str()));
    png::image colon = readpng(dir + "/leds/colon.png");
    std::set<int> shown;
    // One more than the 599 seconds of a pick, so the first tick passes the count-down check
    // whether or not the clock has already moved.
    int last = 600;
    for (int s = 1; s <= 10; s++) {
        png::image screen = readpng((dir + "/tick" + std::to_string(s) + ".png").c_str());
        // The face reads M:SS, with minutes at x = 45, tens of seconds at 273 and units at 447;
        // the colon at 219 is checked separately below.
        int minutes = digitat(screen, digits, 45), tens = digitat(screen, digits, 273), units = digitat(screen, digits, 447);
        // Stops the test here because a -1 for an unrecognised digit would turn the count below
        // into a meaningless number.
        ASSERT_TRUE(minutes >= 0 && tens >= 0 && units >= 0) << "tick " << s << ": a place of the face shows no digit";
        EXPECT_TRUE(samepixels(crop(screen, 219, 125, colon.width, colon.height), colon)) << "tick " << s;
        // For example 9:57 gives 9 * 60 + 5 * 10 + 7 = 597.
        int count = minutes * 60 + tens * 10 + units;
        EXPECT_LT(count, last) << "the face must count down";
        last = count;
        shown.insert({minutes, tens, units});
    }
    // Ten successive seconds end in ten different unit digits, whether they run from 599 to 590 or
    // from 598 to 589, so the set is full only if each digit was drawn and recognised.
    EXPECT_EQ(shown.size(), 10u) << "every digit 0-9 must have been shown";
}

// ---------------------------------------------------------------- export and import

TEST(PicturesRoundTrip, OurFilesComeBackByteForByte) {
    std::string dir = madepictures();
    for (std::string name : {"LIGHTS.PIC", "LEDNUMS.PIC"}) {
        // No --kind is needed here because the tool knows these two file names. Import needs none
        // either, as the exported picture.txt has its own kind line.
        result out = pkwtool(dir, "pictures export " + name + " x" + name);
        ASSERT_EQ(out.code, 0) << out.err;
        result in = pkwtool(dir, "pictures import x" + name + " back.pic");
        ASSERT_EQ(in.code, 0) << in.err;
        EXPECT_EQ(readfile(dir + "/back.pic"), readfile(dir + "/" + name)) << name;
    }
}

// A light board file with everything a PNG cannot hold: a palette of 6
// entries with negative ones and values past its size, spare bytes after
// every image, bits beyond the width, a glyph 16 that is no image at all, a
// glyph more than the board uses, and bytes after the last block.
std::vector<uint8_t> oddlights() {
    // The count is 6, but 16 entry bytes follow as in any such file. Read as signed bytes, 0xFF is
    // -1, 0xFB is -5 and 0x80 is -128; the entries from 99 onwards lie past the count.
    std::vector<uint8_t> file = {6, 10, 0xFF, 12, 0xFB, 40, 41, 99, 0x80, 7, 7, 7, 7, 7, 7, 7, 7};
    // Ten pixels need two bytes per run, so drawn is 4 + 3 * 4 * 2 = 28 and each block is 31 bytes
    // long with its three spare bytes. That still fits the low byte of the size word written next.
    const uint32_t width = 10, height = 3, drawn = 4 + height * 4 * 2, charsize = drawn + 3;
    file.insert(file.end(), {44, 0, uint8_t(charsize), 0});
    // A fixed seed makes the filler the same on each call. The test relies on this: it calls
    // oddlights() once to write the file and again to compare the result.
    uint32_t seed = 12345;
    for (uint32_t i = 0; i < 44; i++) {
        std::vector<uint8_t> block = {uint8_t(width - 1), 0, uint8_t(height - 1), 0};
        // Four 0xFF bytes announce an image of 65536 x 65536 pixels, far more than the block
        // holds. The block is still filled to its normal length, so the glyphs after it stay in
        // place.
        if (i == 16) block = {0xFF, 0xFF, 0xFF, 0xFF};
        while (block.size() < drawn) block.push_back(uint8_t((seed = seed * 1103515245 + 12345) >> 16));
        // The first spare byte is the glyph's number, so spare bytes restored to the wrong glyph
        // would break the comparison.
        block.insert(block.end(), {uint8_t(i), 0xAA, 0x55});
        file.insert(file.end(), block.begin(), block.end());
    }
    file.insert(file.end(), {1, 2, 3});
    return file;
}

TEST(PicturesRoundTrip, BytesNoPngShowsComeBackToo) {
    std::string dir = scratch();
    writefile(dir + "/odd.pic", oddlights());
    // The name odd.pic does not tell the tool which kind of file it is, so --kind must. The
    // unusable glyph 16 brings only a message and not a failure, because the board never shows it.
    result out = pkwtool(dir, "pictures export odd.pic odd --kind lights");
    ASSERT_EQ(out.code, 0) << out.err;
    EXPECT_NE(out.err.find("glyph 16 (never shown) is not a whole image"), std::string::npos) << out.err;
    result in = pkwtool(dir, "pictures import odd back.pic");
    ASSERT_EQ(in.code, 0) << in.err;
    EXPECT_EQ(readfile(dir + "/back.pic"), oddlights());
}

TEST(PicturesImport, AColourOutsideThePaletteIsRefusedByFileAndPixel) {
    std::string dir = madepictures();
    ASSERT_EQ(pkwtool(dir, "pictures export LIGHTS.PIC art").code, 0);
    png::image glyph = readpng((dir + "/art/glyph05.png").c_str());
    // Pixels are stored row by row, three bytes each, so this skips four whole rows and three
    // pixels. At a width of 48 it is (4 * 48 + 3) * 3 = 585.
    size_t at = (4 * glyph.width + 3) * 3;  // pixel (3, 4)
    glyph.rgb[at] = 0x12, glyph.rgb[at + 1] = 0x34, glyph.rgb[at + 2] = 0x56;
    writepng((dir + "/art/glyph05.png").c_str(), glyph);
    std::vector<uint8_t> before = readfile(dir + "/LIGHTS.PIC");

    result r = pkwtool(dir, "pictures import art LIGHTS.PIC");
    EXPECT_EQ(r.code, 1);
    EXPECT_NE(r.err.find("art/picture.txt:21: art/glyph05.png: pixel (3, 4) has colour #123456"), std::string::npos) << r.err;
    EXPECT_EQ(readfile(dir + "/LIGHTS.PIC"), before) << "a refused import must leave the old file alone";
}

TEST(PicturesImport, RefusesWhatTheProgramWouldNotLoad) {
    std::string dir = madepictures();
    ASSERT_EQ(pkwtool(dir, "pictures export LIGHTS.PIC art").code, 0);
    std::string text = readtext(dir + "/art/picture.txt");
    // Cuts the text from the last glyph's line to its end, leaving glyphs 00 to 41. The PNG itself
    // stays in the folder: what counts is what picture.txt lists.
    text.erase(text.find("image glyph42.png"));  // 42 glyphs left
    writefile(dir + "/art/picture.txt", text);
    result r = pkwtool(dir, "pictures import art short.pic");
    EXPECT_EQ(r.code, 1);
    EXPECT_NE(r.err.find("the board needs 43"), std::string::npos) << r.err;
    EXPECT_FALSE(std::filesystem::exists(dir + "/short.pic"));
}

TEST(PicturesImport, ImagesMayGrowAndTheBlocksGrowWithThem) {
    // Redrawn wider, up to what a slot of 11330 bytes holds.
    std::string dir = madepictures();
    ASSERT_EQ(pkwtool(dir, "pictures export LEDNUMS.PIC art").code, 0);
    // 152 pixels take 19 bytes per run, so the block needs 4 + 148 * 4 * 19 = 11252 bytes, or
    // 11254 with the two spare ones, which is still within 11330.
    png::image wide{152, 148, std::vector<uint8_t>(152 * 148 * 3, 0)};  // black is value 0
    writepng((dir + "/art/digit7.png").c_str(), wide);
    result r = pkwtool(dir, "pictures import art LEDNUMS.PIC");
    ASSERT_EQ(r.code, 0) << r.err;
    std::vector<uint8_t> leds = readfile(dir + "/LEDNUMS.PIC");
    uint32_t digitsize = word(leds, 17);
    // The file has one size word for all ten digits, so the largest digit sets the block length of
    // the others too.
    EXPECT_EQ(digitsize, 4 + 148 * 4 * 19u + 2);  // the new size's bytes, and the spare two kept
    EXPECT_EQ(info(leds, 21 + 7 * digitsize).width, 152u);
    // Digit 6 now sits in a longer block but keeps its own width; only the space after its pixels
    // has grown.
    EXPECT_EQ(info(leds, 21 + 6 * digitsize).width, 144u);

    // At 20 bytes per run this needs 4 + 150 * 4 * 20 = 12004 bytes, which is too many even before
    // spare bytes are counted.
    png::image toowide{160, 150, std::vector<uint8_t>(160 * 150 * 3, 0)};
    writepng((dir + "/art/digit7.png").c_str(), toowide);
    r = pkwtool(dir, "pictures import art LEDNUMS.PIC");
    EXPECT_EQ(r.code, 1);
    EXPECT_NE(r.err.find("art/picture.txt:26: art/digit7.png: the picture is 160 x 150 pixels: its image block "
                         "would need 12004 bytes, more than the LED slot of 11330"), std::string::npos) << r.err;
}

// Each line picture.txt cannot mean one thing is refused, naming the line.
TEST(PicturesImport, ReadsPictureTxtStrictly) {
    std::string dir = madepictures();
    ASSERT_EQ(pkwtool(dir, "pictures export LIGHTS.PIC art").code, 0);
    const std::string good = readtext(dir + "/art/picture.txt");
    // Two insertion points, each at the start of a line: palette is just after the palette line,
    // among the header lines, and glyph1 is just before the image line of glyph 01.
    const size_t palette = good.find('\n', good.find("\npalette ") + 1) + 1, glyph1 = good.find("image glyph01.png");
    struct edit {
        size_t at;           // where the text goes in (npos: at the end)
        std::string text;
        std::string message;  // after "art/picture.txt:LINE: "
    };
    const edit edits[] = {
        {palette, "palette 16 0 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15\n", "a second palette line (there is one)"},
        {palette, "kind leds\n", "a second kind line (there is one)"},
        {palette, "hello world\n", "unknown line \"hello\""},
        {palette, "blocksize 1206 1206\n", "\"1206\" after the values of the blocksize line"},
        {palette, "digitsize 12\n", "digitsize is not a line of a lights picture.txt (it has blocksize)"},
        {glyph1, "raw\n", "a raw line holds its bytes as hexadecimal digits"},
        {glyph1, "raw 0g\n", "\"0g\" is not a run of hexadecimal bytes"},
        {glyph1, "raw 00 11\n", "\"11\" after the values of the raw line"},
        {glyph1, "image glyph01.png padding 00\n", "padding has 1 bytes; an image"},
        {glyph1, "image glyph01.png spare 00 spare 01\n", "a second spare (there is one)"},
        {glyph1, "image glyph01.png extra\n", "after the PNG an image line has only"},
        {std::string::npos, "trailing 00\ntrailing 01\n", "a second trailing line (there is one)"},
        {std::string::npos, "trailing\n", "a trailing line holds its bytes as hexadecimal digits"},
    };
    for (const edit& e : edits) {
        // Each case starts again from the good text, so the inserted line is the only thing wrong
        // with it.
        std::string text = good;
        size_t at = e.at == std::string::npos ? text.size() : e.at;
        text.insert(at, e.text);
        // The inserted line's number is one more than the newlines before it; the text after the
        // insertion point does not matter.
        size_t line = 1 + size_t(std::count(text.begin(), text.begin() + long(at), '\n'));
        // This case inserts two lines, of which the first is valid, so the message must name the
        // second.
        if (e.text.starts_with("trailing 00")) line++;
        writefile(dir + "/art/picture.txt", text);
        result r = pkwtool(dir, "pictures import art out.pic");
        EXPECT_EQ(r.code, 1) << e.text;
        EXPECT_NE(r.err.find("art/picture.txt:" + std::to_string(line) + ": " + e.message), std::string::npos)
            << e.text << r.err;
        EXPECT_FALSE(std::filesystem::exists(dir + "/out.pic")) << e.text;
    }
}

// A PNG that asks for more pixels than a block can hold is refused from its
// header; an image larger than its board cell is noted with the cell's size.
TEST(PicturesImport, ChecksEachImagesSizeBeforeItsPixels) {
    std::string dir = madepictures();
    ASSERT_EQ(pkwtool(dir, "pictures export LIGHTS.PIC art").code, 0);
    // In a PNG the width is at bytes 16 to 19 and the height at 20 to 23, high byte first. Setting
    // bytes 18 and 22 to 0x20 and the bytes after them to 0 makes both 0x2000 = 8192.
    std::vector<uint8_t> bytes = png::encode(png::image{1, 1, {0, 0, 0}});
    // A 1 x 1 PNG whose header says 8192 x 8192: a few hundred bytes that
    // would decode to 200 MB.
    bytes[18] = 0x20, bytes[19] = 0, bytes[22] = 0x20, bytes[23] = 0;
    // The header chunk's checksum covers its four-letter type and 13 data bytes, 17 in all from
    // offset 12. It must be renewed after the change, or the file could be refused for a bad
    // checksum and not for its size.
    uint32_t crc = uint32_t(crc32(0, bytes.data() + 12, 17));
    // The checksum is stored at bytes 29 to 32, high byte first: the shifts are 24, 16, 8 and 0.
    for (int k = 0; k < 4; k++) bytes[29 + k] = uint8_t(crc >> (24 - 8 * k));
    writefile(dir + "/art/glyph03.png", bytes);
    result r = pkwtool(dir, "pictures import art out.pic");
    EXPECT_EQ(r.code, 1);
    // The size follows from the header alone: 4 + 8192 * 4 * 1024 = 33554436 bytes.
    EXPECT_NE(r.err.find("art/glyph03.png: the picture is 8192 x 8192 pixels: its image block would need 33554436 "
                         "bytes, and a picture file's block holds at most 65535"), std::string::npos) << r.err;
    // One byte over 16 MiB, and all zeros, so not a PNG at all. The complaint must still be about
    // the size, which shows that the limit is applied before the contents are judged.
    writefile(dir + "/art/glyph03.png", std::string((size_t(16) << 20) + 1, '\0'));
    r = pkwtool(dir, "pictures import art out.pic");
    EXPECT_NE(r.err.find("art/glyph03.png: is larger than 16 MiB"), std::string::npos) << r.err;

    ASSERT_EQ(pkwtool(dir, "pictures export LIGHTS.PIC art").code, 0);
    // This image needs 4 + 50 * 4 * 8 = 1604 bytes, well below 65535, so it is a legal block.
    // Being wider than a 48-pixel cell only earns a note, and the import succeeds.
    writepng(dir + "/art/glyph03.png", png::image{60, 50, std::vector<uint8_t>(60 * 50 * 3, 0)});
    r = pkwtool(dir, "pictures import art wide.pic");
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.err, "pkwtool: note: art/glyph03.png is 60 x 50 pixels, larger than its board cell of 48 x 50: "
                     "it is drawn over its neighbours, or not at all at the screen's edge\n");
}

TEST(PicturesExport, ShortOrUnnamedFilesAreRefused) {
    std::string dir = madepictures();
    std::vector<uint8_t> lights = readfile(dir + "/LIGHTS.PIC");
    // Keeps the 21 header bytes, glyphs 0 to 6 whole and the first 100 bytes of glyph 7, while the
    // header still promises 43 glyphs.
    lights.resize(21 + 7 * 1206 + 100);  // ends inside glyph 7
    writefile(dir + "/cut.pic", lights);
    result cut = pkwtool(dir, "pictures export cut.pic out --kind lights");
    EXPECT_EQ(cut.code, 1);
    EXPECT_NE(cut.err.find("ends inside glyph 7"), std::string::npos) << cut.err;

    // The same cut file, but the missing --kind is reported first. That is a mistake in the
    // command, with exit code 2, whereas trouble with a file gives 1.
    result unnamed = pkwtool(dir, "pictures export cut.pic out");
    EXPECT_EQ(unnamed.code, 2);
    EXPECT_NE(unnamed.err.find("--kind"), std::string::npos) << unnamed.err;

    result missing = pkwtool(dir, "pictures export NONE.PIC out --kind leds");
    EXPECT_EQ(missing.code, 1);
    EXPECT_NE(missing.err.find("NONE.PIC: cannot open"), std::string::npos) << missing.err;
}

}  // namespace
