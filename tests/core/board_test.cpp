// The pieces of the screen that are pure: the glyph of a board character,
// the centring of a name, the characters a name may hold, the clock text,
// and where the board and the face put their images.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "draft/draftstate.h"
#include "display/display.h"
#include "fixtures.h"
#include "league/rules.h"
#include "unitbackend.h"

using fixture::bytes;

// ---------------------------------------------------------------- glyph mapping

TEST(GlyphIndex, MapsEveryBoardCharacterAndNothingElse) {
    // The indices run 0 to 9 for digits, 10 to 15 for the marks, 17 to 42 for capitals and 49 to
    // 74 for small letters; other bytes must give -1. 'C', for instance, is 17 + 2 = 19.
    for (int ch = 0; ch < 256; ch++) {
        int expect = -1;
        if (ch >= '0' && ch <= '9') expect = ch - '0';
        if (ch >= 'A' && ch <= 'Z') expect = 17 + ch - 'A';
        if (ch >= 'a' && ch <= 'z') expect = 49 + ch - 'a';  // the letters' rule, though no text has them
        const char* marks = " !'-.:";
        // strchr also finds the closing zero byte of marks, at position 6. Without the test of ch,
        // byte 0 would be expected at 10 + 6 = 16, the very index the next test rules out.
        if (ch != 0 && std::strchr(marks, ch)) expect = 10 + int(std::strchr(marks, ch) - marks);
        EXPECT_EQ(formats::glyphindex(uint8_t(ch)), expect) << "byte " << ch;
    }
}

// Index 16 is the gap between ':' at 15 and 'A' at 17, so an off-by-one in either range would land
// on it.
TEST(GlyphIndex, NeverSelectsTheUnusedGlyph) {
    for (int ch = 0; ch < 256; ch++) EXPECT_NE(formats::glyphindex(uint8_t(ch)), 16) << "byte " << ch;
}

// ---------------------------------------------------------------- name lines

TEST(NameCharacters, AllowExactlyTheBoardsCharacters) {
    // Starts at 1 because strchr would match the closing zero byte and make byte 0 look like a
    // board character.
    for (int ch = 1; ch < 256; ch++) {
        bool board = (ch >= 'A' && ch <= 'Z') || (ch >= 'a' && ch <= 'z') || (ch >= '0' && ch <= '9') ||
                     (std::strchr(" !'-.:", ch) != nullptr);
        EXPECT_EQ(league::boardchar(uint8_t(ch)), board) << "byte " << ch;
    }
}

// The result is the index of the first bad character, or -1 when there is none, as in an empty
// name. In the third text the comma at 1 wins over the tab at 3. The last text starts with a byte
// above 127, which is negative where char is signed.
TEST(NameCharacters, TheFirstRefusedCharacterIsFound) {
    EXPECT_EQ(league::firstrefused("O'NEIL-S. 1:2!"), -1);
    EXPECT_EQ(league::firstrefused(""), -1);
    EXPECT_EQ(league::firstrefused("A,B\tC"), 1);
    EXPECT_EQ(league::firstrefused("\xc4XY"), 0);
}

// tidyname works in place on the caller's buffer. The line feed is optional: a piece without one
// keeps its last letter.
TEST(NameLines, AreUpperCasedAndLoseTheirLastLineFeed) {
    char text[] = "new york\n";
    league::tidyname(text);
    EXPECT_STREQ(text, "NEW YORK");
    char piece[] = "no line end";
    league::tidyname(piece);
    EXPECT_STREQ(piece, "NO LINE END");
}

TEST(NameLines, AreCentredWithTheExtraSpaceOnTheLeft) {
    // The entry for a length is (14 - length) / 2, rounded down, so an even length, which leaves
    // an odd number of spaces, gets one more on the left. Four letters leave 9 spaces: 5 before
    // and 4 after. An empty name still fills the row with 13 spaces.
    const int left[] = {7, 6, 6, 5, 5, 4, 4, 3, 3, 2, 2, 1, 1, 0};
    const std::string letters = "ABCDEFGHIJKLM";
    for (int len = 0; len <= 13; len++) {
        std::string name = letters.substr(0, len);
        char record[28] = {};
        std::memset(record + 14, 'q', 14);  // the next row must stay as it is
        league::centrename(record, name.c_str());
        std::string expect = std::string(left[len], ' ') + name + std::string(13 - left[len] - len, ' ');
        // Reading the record as a C string stops at its first zero byte, so a row that ends early
        // fails here too.
        EXPECT_EQ(std::string(record), expect) << "length " << len;
        EXPECT_EQ(record[13], '\0');
        EXPECT_EQ(std::string(record + 14, 14), std::string(14, 'q')) << "length " << len;
    }
}

// ---------------------------------------------------------------- clock text

TEST(ClockText, IsOneMinutesDigitAndTwoSecondsDigits) {
    struct textcase {
        int32_t seconds;
        const char* text;
    };
    for (const textcase& c : {textcase{599, "959"}, textcase{60, "100"}, textcase{59, "059"},
                              textcase{100, "140"}, textcase{99, "139"}, textcase{5, "005"},
                              textcase{0, "000"}}) {
        // Room for three digits and the closing zero; the colon is not part of the text. 100
        // seconds are 1 minute and 40 seconds, hence "140".
        char digits[4];
        formatclock(digits, c.seconds);
        EXPECT_STREQ(digits, c.text) << c.seconds;
    }
}

// Counts below zero become 000 and counts above 599 become 959, since there is one digit for the
// minutes. The two int32_t limits catch arithmetic that would overflow, such as negating the
// count.
TEST(ClockText, ShowsCountsOutsideTheFaceAsTheNearestItCanShow) {
    struct textcase {
        int32_t seconds;
        const char* text;
    };
    for (const textcase& c : {textcase{-1, "000"}, textcase{-5, "000"}, textcase{-600, "000"},
                              textcase{INT32_MIN, "000"}, textcase{600, "959"}, textcase{6000, "959"},
                              textcase{INT32_MAX, "959"}}) {
        char buffer[8];
        std::memset(buffer, 'g', sizeof buffer);
        formatclock(buffer, c.seconds);
        EXPECT_STREQ(buffer, c.text) << c.seconds;
        EXPECT_EQ(std::string(buffer + 4, 4), "gggg") << c.seconds << ": wrote past the 4-byte text";
    }
}

// ---------------------------------------------------------------- board and face placement

namespace {

// A glyph table and LED table in the draft state, as loaded from the
// fixture pictures, and a way to tell which image a put drew.
class Placement : public ::testing::Test {
protected:
    // The draft state holds raw pointers into these two vectors, and the drawn image is found from
    // its distance to data(). They must therefore keep their size once SetUp has stored the
    // pointers.
    bytes glyphs, leds;
    void SetUp() override {
        for (int i = 0; i < fixture::glyphcount; i++) {
            bytes g = fixture::glyphblock(i);
            glyphs.insert(glyphs.end(), g.begin(), g.end());
        }
        // Digit d starts at d * ledslotsize and the colon follows in slot 10, so dividing an
        // offset by the slot size gives the image back.
        leds.assign(size_t(ledslots) * ledslotsize, 0);
        for (int d = 0; d <= 10; d++) {
            bytes b = d < 10 ? fixture::digitblock(d) : fixture::colonblock();
            std::copy(b.begin(), b.end(), leds.begin() + d * ledslotsize);
        }
        // draftstate is shared by the whole program, so the old value is kept before the fields
        // are changed and put back in TearDown, before the vectors it points into are destroyed.
        saved = draftstate;
        draftstate.lightimages = glyphs.data();
        draftstate.numchars = fixture::glyphcount;
        draftstate.charsize = fixture::charsize;
        draftstate.ledimages = leds.data();
        unit::startgraphics();
    }
    void TearDown() override {
        draftstate = saved;
        unit::reset();
    }
    // The board characters that the recorded puts drew, in order.
    std::string drawnglyphs() const {
        std::string text;
        for (const unit::putcall& p : unit::puts) {
            // A put that starts anywhere but at the beginning of a glyph leaves a remainder and
            // fails, instead of being rounded down to a plausible character.
            long offset = long(p.block - glyphs.data());
            EXPECT_EQ(offset % fixture::charsize, 0);
            text += fixture::glyphchar(int(offset / fixture::charsize));
        }
        return text;
    }
    std::string drawnslots() const {
        std::string text;
        for (const unit::putcall& p : unit::puts) {
            long slot = long(p.block - leds.data()) / ledslotsize;
            text += slot == 10 ? ':' : char('0' + slot);
        }
        return text;
    }

private:
    draftrecord saved;
};

}  // namespace

TEST_F(Placement, TheUpperBoardDrawsTwoRowsOfThirteenCells) {
    // Rows lie 14 bytes apart, though 13 are drawn. Byte 13 of this text is a space that gets
    // skipped, and the second row starts at byte 14, which is why the expected text has one space
    // fewer between the words.
    showlights(2, "     PKW       DRAFT TIMER ");
    ASSERT_EQ(unit::puts.size(), 26u);
    for (int i = 0; i < 26; i++) {
        // Cells are 48 dots apart from x 9, and the second row is 50 dots down: put 14 is the
        // second cell of the second row, at 57, 50.
        EXPECT_EQ(unit::puts[i].x, 9 + 48 * (i % 13)) << i;
        EXPECT_EQ(unit::puts[i].y, 50 * (i / 13)) << i;
        EXPECT_TRUE(unit::puts[i].drawn) << i;
    }
    EXPECT_EQ(drawnglyphs(), "     PKW      DRAFT TIMER ");
}

TEST_F(Placement, TheBottomRowShowsTheFirstThirteenCharacters) {
    // The text has 15 characters; the last two spaces are dropped. Unlike the two-row call, a
    // count of 1 draws at y 300.
    showlights(1, "   ROUND 100   ");
    ASSERT_EQ(unit::puts.size(), 13u);
    for (int k = 0; k < 13; k++) {
        EXPECT_EQ(unit::puts[k].x, 9 + 48 * k);
        EXPECT_EQ(unit::puts[k].y, 300);
    }
    EXPECT_EQ(drawnglyphs(), "   ROUND 100 ");
}

// centrename leaves a zero byte at 13 and at 27. If byte 13 were drawn, the second row would begin
// one cell late.
TEST_F(Placement, ARowsFourteenthByteIsNeverDrawn) {
    char record[28] = {};
    league::centrename(record, "Z9");
    league::centrename(record + 14, "O'NEIL-S.:!");
    showlights(2, record);
    EXPECT_EQ(drawnglyphs(), std::string("      Z9     ") + " O'NEIL-S.:! ");
}

TEST_F(Placement, AByteWithoutAGlyphRepeatsTheCellBefore) {
    // The literal is split after \xff because the D would otherwise be read as another hex digit.
    // The comma, the two bytes after C and both @ repeat their left neighbour, and the real spaces
    // still draw as blanks.
    showlights(1, "AB,C\x01\xff" "D@@  ZZ");
    EXPECT_EQ(drawnglyphs(), "ABBCCCDDD  ZZ");
    unit::puts.clear();
    showlights(1, "\x01\x02Q          ");  // the first cell falls back on the blank
    EXPECT_EQ(drawnglyphs(), "  Q          ");
    unit::puts.clear();
    char record[28] = {};  // a record that was never filled: both rows empty strings
    showlights(2, record);
    EXPECT_EQ(drawnglyphs(), std::string(26, ' '));
}

TEST_F(Placement, TheClockPutsItsDigitsAtTheirPlaces) {
    // The starting text differs from "140" in all three places, so the first call has to change
    // and draw each digit. showclock also writes the new text back into the caller's buffer.
    char digits[4] = "xxx";
    showclock(digits, 100);
    EXPECT_STREQ(digits, "140");
    ASSERT_EQ(unit::puts.size(), 3u);
    EXPECT_EQ(drawnslots(), "140");
    for (int i = 0; i < 3; i++) {
        EXPECT_EQ(unit::puts[i].x, digitx[i]);
        EXPECT_EQ(unit::puts[i].y, 125);
    }
    unit::puts.clear();
    showclock(digits, 100);  // unchanged, still all three
    EXPECT_EQ(drawnslots(), "140");
    unit::puts.clear();
    // The colon has its own call: the three puts counted above show that showclock leaves it out.
    putcolon();
    ASSERT_EQ(unit::puts.size(), 1u);
    EXPECT_EQ(drawnslots(), ":");
    EXPECT_EQ(unit::puts[0].x, 219);
    EXPECT_EQ(unit::puts[0].y, 125);
}

TEST_F(Placement, TheClockDrawsOnlyDigitImagesForAnyCount) {
    char digits[4];
    // Unclamped, 600 seconds would give a minutes digit of 10, which is the colon's slot, and a
    // negative count would give an index before the table.
    for (int32_t seconds : {-1, -10, -601, 600, 100000}) {
        unit::puts.clear();
        showclock(digits, seconds);
        EXPECT_EQ(drawnslots(), seconds < 0 ? "000" : "959") << seconds;
    }
}
