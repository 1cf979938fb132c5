// LIGHTS.PIC and LEDNUMS.PIC: every message of the picture loader with its
// progress dots, the checks that keep drawing inside each block, and the
// palette record as the screen applies it.
#include <gtest/gtest.h>

#include <functional>

#include "fixtures.h"
#include "simrun.h"

using fixture::bytes;

namespace {

// Starts as a complete, valid pair of files, so each case has to change only the one thing it
// tests. The initialisers run for each object, and no change carries over.
struct pictures {
    bytes lights = fixture::lightsfile();
    bytes leds = fixture::lednumsfile();
    bool nolights = false, noleds = false;
};

// Writes a valid league first, so that what the run reports comes from the picture files. Missing
// files are removed and not left empty, since that gives a different message.
sim::run runpictures(const pictures& p) {
    fixture::folder dir;
    fixture::writeleague(dir, 30, 2, 1);
    if (p.nolights)
        dir.remove("LIGHTS.PIC");
    else
        dir.write("LIGHTS.PIC", p.lights);
    if (p.noleds)
        dir.remove("LEDNUMS.PIC");
    else
        dir.write("LEDNUMS.PIC", p.leds);
    return sim::runkeys(dir, "x esc x");
}

// Glyphs of the fixture, each padded or cut to size bytes.
std::vector<bytes> glyphsof(size_t size, int count = fixture::glyphcount) {
    std::vector<bytes> glyphs;
    for (int i = 0; i < count; i++) {
        bytes g = fixture::glyphblock(i);
        // Only the length changes. The width and height words inside the glyph stay as they were,
        // so a glyph cut short can claim more pixels than it has bytes.
        g.resize(size, 0);
        glyphs.push_back(g);
    }
    return glyphs;
}

// The ten digits come first and the colon last, each kind with its own size, as the two size words
// in the header require.
std::vector<bytes> ledsof(size_t digits, size_t colon) {
    std::vector<bytes> blocks;
    for (int d = 0; d < 10; d++) {
        bytes b = fixture::digitblock(d);
        b.resize(digits, 0);
        blocks.push_back(b);
    }
    bytes c = fixture::colonblock();
    c.resize(colon, 0);
    blocks.push_back(c);
    return blocks;
}

// The offset of glyph i, or LED block i, in the standard files.
size_t glyphat(int i) { return 21 + size_t(i) * fixture::charsize; }
// The 21 bytes are the palette record of 17, one size byte and sixteen colours, and two words.
// Index 10 gives the colon, as it follows ten digits of equal size.
size_t ledat(int i) { return 21 + size_t(i) * fixture::digitsize; }

struct picturecase {
    const char* what;
    // Alters the valid files in place before they are written to the folder.
    std::function<void(pictures&)> change;
    // Progress dots expected before the message: one for each glyph and each digit begun, none for
    // the colon.
    int dots;
    std::string message;
};

const std::string cannotread = "Error: Could not read";

}  // namespace

TEST(PictureFiles, EachFaultHasItsMessageAfterItsDots) {
    const int lightdots = fixture::glyphcount;
    // A dot is printed before its block is read, so a failure in glyph 7 comes after 8 dots and
    // one in digit 4 after 43 + 5. The cuts at 16, 18 and 20 bytes each fall one byte short of the
    // end of a header field: the palette ends at 17, the first word at 19, the second at 21. Size
    // words inside a block hold one less than the size, so storing 10 as the height means 11 rows.
    const picturecase cases[] = {
        {"no LIGHTS.PIC", [](pictures& p) { p.nolights = true; }, 0, "\nCould not open LIGHTS.PIC\n\n"},
        {"LIGHTS.PIC shorter than its palette", [](pictures& p) { p.lights.resize(16); }, 0,
         "\n" + cannotread + " palette in LIGHTS.PIC\n"},
        {"LIGHTS.PIC ends in the character count", [](pictures& p) { p.lights.resize(18); }, 0,
         "\n" + cannotread + " number of characters\n"},
        {"LIGHTS.PIC ends in the character size", [](pictures& p) { p.lights.resize(20); }, 0,
         "\n" + cannotread + " size of characters\n"},
        {"no characters", [](pictures& p) { fixture::setword(p.lights, 17, 0); }, 0,
         "\nNot enough memory for lights\n"},
        {"characters of 0 bytes", [](pictures& p) { fixture::setword(p.lights, 19, 0); }, 0,
         "\nNot enough memory for lights\n"},
        {"65535 characters of 65535 bytes",
         [](pictures& p) { fixture::setword(p.lights, 17, 65535), fixture::setword(p.lights, 19, 65535); }, 0,
         "\nNot enough memory for lights\n"},
        {"no glyph after the header", [](pictures& p) { p.lights.resize(21); }, 1, "\n" + cannotread + " character 0\n"},
        {"LIGHTS.PIC ends in its eighth glyph", [](pictures& p) { p.lights.resize(glyphat(7) + 10); }, 8,
         "\n" + cannotread + " character 7\n"},
        {"LIGHTS.PIC one byte short", [](pictures& p) { p.lights.pop_back(); }, lightdots,
         "\n" + cannotread + " character 42\n"},
        {"no LEDNUMS.PIC", [](pictures& p) { p.noleds = true; }, lightdots, "\nCould not open LEDNUMS.PIC\n\n"},
        {"LEDNUMS.PIC shorter than its palette", [](pictures& p) { p.leds.resize(3); }, lightdots,
         "\n" + cannotread + " palette in LEDNUMS.PIC\n"},
        {"LEDNUMS.PIC ends in the digit size", [](pictures& p) { p.leds.resize(18); }, lightdots,
         "\n" + cannotread + " size of numbers\n"},
        {"LEDNUMS.PIC ends in the colon size", [](pictures& p) { p.leds.resize(20); }, lightdots,
         "\n" + cannotread + " size of colon\n"},
        {"digits of 0 bytes", [](pictures& p) { fixture::setword(p.leds, 17, 0); }, lightdots + 1,
         "\n" + cannotread + " led number 0\n"},
        {"LEDNUMS.PIC ends in digit 4", [](pictures& p) { p.leds.resize(ledat(4) + 1); }, lightdots + 5,
         "\n" + cannotread + " led number 4\n"},
        {"a colon of 0 bytes", [](pictures& p) { fixture::setword(p.leds, 19, 0); }, lightdots + 10,
         "\n" + cannotread + " led colon 10\n"},
        {"LEDNUMS.PIC ends in the colon", [](pictures& p) { p.leds.pop_back(); }, lightdots + 10,
         "\n" + cannotread + " led colon 10\n"},
        // The checks of the blocks come after both files were read.
        {"42 glyphs", [](pictures& p) { p.lights = fixture::lightsfile(42, fixture::charsize, glyphsof(fixture::charsize, 42)); },
         42 + 10, "\nError: LIGHTS.PIC has 42 characters; the board needs 43\n"},
        {"42 glyphs and no LEDNUMS.PIC",
         [](pictures& p) {
             // The count in the header and the number of glyphs are both 42, so the file reads
             // without error and only the later check can object to it.
             p.lights = fixture::lightsfile(42, fixture::charsize, glyphsof(fixture::charsize, 42));
             // Two faults at once: the missing file is reported and the glyph count is not,
             // because the blocks are checked only after both files have been read. For the same
             // reason, digits over their slot size in a file that is cut short give the read
             // error.
             p.noleds = true;
         },
         42, "\nCould not open LEDNUMS.PIC\n\n"},
        {"glyph 5 taller than its block", [](pictures& p) { fixture::setword(p.lights, glyphat(5) + 2, 10); },
         lightdots + 10, "\nError: Character 5 in LIGHTS.PIC needs more bytes than its block holds\n"},
        {"glyph 42 wider than its block", [](pictures& p) { fixture::setword(p.lights, glyphat(42), 31); },
         lightdots + 10, "\nError: Character 42 in LIGHTS.PIC needs more bytes than its block holds\n"},
        {"glyphs of 3 bytes", [](pictures& p) { p.lights = fixture::lightsfile(43, 3, glyphsof(3)); }, lightdots + 10,
         "\nError: Character 0 in LIGHTS.PIC needs more bytes than its block holds\n"},
        {"digits larger than their slots",
         [](pictures& p) { p.leds = fixture::lednumsfile(11331, fixture::colonsize, ledsof(11331, fixture::colonsize)); },
         lightdots + 10, "\nError: LED numbers in LEDNUMS.PIC are larger than their slots of 11330 bytes\n"},
        {"digits larger than their slots in a short file",
         [](pictures& p) { p.leds = fixture::lednumsfile(11331, fixture::colonsize, ledsof(11331, 0)); p.leds.resize(21 + 3 * 11331); },
         lightdots + 4, "\n" + cannotread + " led number 3\n"},
        {"a colon larger than its slot",
         [](pictures& p) { p.leds = fixture::lednumsfile(fixture::digitsize, 40000, ledsof(fixture::digitsize, 40000)); },
         lightdots + 10, "\nError: LED colon in LEDNUMS.PIC is larger than its slot of 11330 bytes\n"},
        {"digit 3 taller than its block", [](pictures& p) { fixture::setword(p.leds, ledat(3) + 2, 20); },
         lightdots + 10, "\nError: LED number 3 in LEDNUMS.PIC needs more bytes than its block holds\n"},
        {"digits of 3 bytes", [](pictures& p) { p.leds = fixture::lednumsfile(3, fixture::colonsize, ledsof(3, fixture::colonsize)); },
         lightdots + 10, "\nError: LED number 0 in LEDNUMS.PIC needs more bytes than its block holds\n"},
        {"the colon wider than its block", [](pictures& p) { fixture::setword(p.leds, ledat(10), 8); },
         lightdots + 10, "\nError: LED colon in LEDNUMS.PIC needs more bytes than its block holds\n"},
    };
    // Each case starts from new standard files and gets its own run in its own folder.
    for (const picturecase& c : cases) {
        SCOPED_TRACE(c.what);
        pictures p;
        c.change(p);
        sim::run r = runpictures(p);
        // Compares the complete output, so a missing or extra dot fails as surely as a wrong
        // message.
        EXPECT_EQ(r.out, sim::loadingline(c.dots) + c.message);
        EXPECT_EQ(r.code, 1);
        // The position equals the trace length when nothing is found: pictures are loaded and
        // checked in text mode, and a fault leaves the screen there.
        EXPECT_EQ(sim::find(r.trace, "mode graphics"), r.trace.size());
    }
}

TEST(PictureFiles, AcceptsWhatDrawingCanUse) {
    // A full load prints 43 + 10 = 53 dots, and one more when the file has 44 glyphs. The message
    // field stays empty, as these runs end with the farewell.
    const picturecase cases[] = {
        {"bytes after the last glyph and the colon",
         [](pictures& p) { p.lights.resize(p.lights.size() + 100, 0xEE), p.leds.resize(p.leds.size() + 7, 0xEE); }, 53, ""},
        {"glyph 16 is never drawn, nor checked", [](pictures& p) { fixture::setword(p.lights, glyphat(16) + 2, 999); }, 53, ""},
        {"blocks with no spare bytes",
         [](pictures& p) {
             // Two bytes fewer than the standard glyph size still pass, so a block may be exactly
             // as long as its picture needs. One that needs more than it holds is refused.
             uint16_t size = uint16_t(fixture::charsize - 2);
             p.lights = fixture::lightsfile(43, size, glyphsof(size));
         }, 53, ""},
        {"digits and colon that fill their slots",
         [](pictures& p) { p.leds = fixture::lednumsfile(11330, 11330, ledsof(11330, 11330)); }, 53, ""},
        {"more than 43 glyphs", [](pictures& p) {
             // The standard 43 glyphs stay in front and the additional one goes last, so the
             // indexes that the board uses do not move.
             std::vector<bytes> glyphs = glyphsof(fixture::charsize);
             glyphs.push_back(fixture::imageblock(fixture::glyphwidth, fixture::glyphheight, 7));
             p.lights = fixture::lightsfile(44, fixture::charsize, glyphs);
         }, 54, ""},
    };
    for (const picturecase& c : cases) {
        SCOPED_TRACE(c.what);
        pictures p;
        c.change(p);
        sim::run r = runpictures(p);
        EXPECT_EQ(r.out, sim::loadingline(c.dots) + sim::farewell());
        sim::view v = sim::replay(r.trace, sim::findshown(r.trace, 0, "   GOODBYE   "));
        // Names are centred in 13 columns, with the odd blank on the left: 6 characters leave 7
        // blanks, 4 before and 3 after.
        EXPECT_EQ(v.rows[0], "    TEAM 1   ");
        EXPECT_EQ(v.face, "030");
    }
}

TEST(PictureFiles, AGlyphTableOver64KBShowsEveryGlyph) {
    // 43 glyphs of 2000 bytes: glyph 33 onwards lies past 64 KB, where an
    // offset kept in 16 bits would wrap round to the first glyphs.
    fixture::folder dir;
    fixture::writeleague(dir, fixture::namestext(30, {{"WXYZ", "QRSTUV"}}), "1\n1\n");
    // Glyph 33 begins 33 * 2000 = 66000 bytes into the table, which 16 bits would turn into 464,
    // inside glyph 0. The padding adds only zero bytes after each picture, so the names must look
    // the same as with the standard file.
    dir.write("LIGHTS.PIC", fixture::lightsfile(43, 2000, glyphsof(2000)));
    sim::run r = sim::runkeys(dir, "x esc x");
    EXPECT_EQ(r.out, sim::loadingline() + sim::farewell());
    sim::view v = sim::replay(r.trace, sim::findshown(r.trace, 0, "   GOODBYE   "));
    EXPECT_EQ(v.rows[0], "     WXYZ    ");
    EXPECT_EQ(v.rows[1], "    QRSTUV   ");
}

TEST(PictureFiles, ThePaletteRecordColoursTheScreen) {
    // Each case edits the palette record at the start of LIGHTS.PIC and gives the trace line for
    // the sixteen colours that result.
    struct palettecase {
        const char* what;
        std::function<void(bytes&)> change;
        const char* line;
    };
    // Byte 0 is the size and entry i is byte 1 + i. With a size of 3, entries 0 to 2 come from the
    // file as 0, 8 and 13, and the rest keep their defaults, 3 4 5 20 and so on. The byte 0xFF is
    // -1 as a signed entry, so entry 6 stays at 20 where the file had 33.
    const palettecase cases[] = {
        {"as stored", [](bytes&) {}, "palette 0 8 13 18 23 28 33 38 43 48 53 58 63 4 9 14"},
        {"size 0: the default palette", [](bytes& b) { b[0] = 0; }, "palette 0 1 2 3 4 5 20 7 56 57 58 59 60 61 62 63"},
        {"size 255: all sixteen", [](bytes& b) { b[0] = 255; }, "palette 0 8 13 18 23 28 33 38 43 48 53 58 63 4 9 14"},
        {"size 3", [](bytes& b) { b[0] = 3; }, "palette 0 8 13 3 4 5 20 7 56 57 58 59 60 61 62 63"},
        {"entry 6 of -1 keeps its default", [](bytes& b) { b[1 + 6] = 0xFF; },
         "palette 0 8 13 18 23 28 20 38 43 48 53 58 63 4 9 14"},
    };
    for (const palettecase& c : cases) {
        SCOPED_TRACE(c.what);
        pictures p;
        c.change(p.lights);
        sim::run r = runpictures(p);
        // The palette must be the very next event after the switch to graphics mode. If that
        // switch never happened, the index would lie past the end and at() would throw, which
        // fails the test without reading beyond the trace.
        EXPECT_EQ(r.trace.at(sim::find(r.trace, "mode graphics") + 1).what, c.line);
        EXPECT_EQ(r.out, sim::loadingline() + sim::farewell());
    }
}

TEST(PictureFiles, AreReadOnlyAfterBothLeagueFiles) {
    fixture::folder dir;
    fixture::writeleague(dir, "30\n1\nA,\nB\n", "1\n1\n");
    dir.remove("LIGHTS.PIC");
    dir.remove("LEDNUMS.PIC");
    sim::run r = sim::runkeys(dir, "x esc x");
    // Checked apart from the full comparison, so that a failure shows at once whether a picture
    // file was touched.
    EXPECT_EQ(r.out.find("LIGHTS.PIC"), std::string::npos);
    EXPECT_EQ(r.out, sim::loadingline(0) + "\n\nThere is an unrecognized character in the\nNAMES.PKW file on line 2.  The only "
                                          "characters\nallowed are letters, numbers, space, apostrophe,\nexclamation "
                                          "point, hyphen, period, and colon.\nPlease correct the file.\n\n");
}
