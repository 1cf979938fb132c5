// The palette rule and the drawing rule of the graphics layer, over the
// shared framebuffer.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>

#include "drawingrule.h"
#include "fixtures.h"
#include "pc/graphics.h"
#include "pc/layout.h"
#include "pc/video.h"
#include "unitbackend.h"

using fixture::bytes;

namespace {

// A block from explicit pixel values, row by row: the format written out
// plainly, plane 3 first, leftmost pixel in bit 7.
bytes blockof(int width, int height, const std::vector<uint8_t>& pixels) {
    // Each plane row fills whole bytes: width 10 gives (10 + 7) / 8 = 2 bytes, width 8 gives 1.
    size_t b = size_t(width + 7) / 8;
    bytes block(4 + height * 4 * b, 0);
    // The header words hold one less than the size, so 65536 still fits in 16 bits and no block
    // can state a width or height of zero.
    fixture::setword(block, 0, uint16_t(width - 1));
    fixture::setword(block, 2, uint16_t(height - 1));
    // Pixel 9 of row 0 in a block 10 wide has its plane 0 bit in byte 4 + 3 * 2 + 1 = 11, under
    // mask 0x80 >> 1 = 0x40. Bits past the width stay 0 here; tests that want them set do so
    // afterwards.
    for (int y = 0; y < height; y++)
        for (int x = 0; x < width; x++)
            for (int plane = 0; plane < 4; plane++)
                if (pixels[y * width + x] >> plane & 1)
                    block[4 + (y * 4 + (3 - plane)) * b + x / 8] |= uint8_t(0x80 >> (x % 8));
    return block;
}

// The value a block gives pixel (x, y).
int pixelof(const bytes& block, int x, int y) {
    // The width comes from the block's own header, low byte first, because the row stride depends
    // on it. The caller must keep x and y inside the block.
    int width = (block[0] | block[1] << 8) + 1;
    size_t b = size_t(width + 7) / 8;
    int value = 0;
    for (int plane = 0; plane < 4; plane++)
        if (block[4 + (y * 4 + (3 - plane)) * b + x / 8] & (0x80 >> (x % 8))) value |= 1 << plane;
    return value;
}

// Gives a reference into the shared framebuffer, without a range check: x = -1 would name the last
// pixel of the row above, so callers pass only places on the screen.
uint8_t& pixel(int x, int y) { return pc::screen.pixels[y * pc::screenwidth + x]; }

void fillscreen(uint8_t value) { pc::screen.pixels.fill(value); }

// The framebuffer, the layout and the recorded puts are globals, so each test starts graphics
// before it draws and resets the back end afterwards, even when an assertion ends it early.
class DrawingRule : public ::testing::Test {
protected:
    void SetUp() override { unit::startgraphics(); }
    void TearDown() override { unit::reset(); }
};

}  // namespace

// ---------------------------------------------------------------- image blocks

TEST(ImageBlock, TheStoredExampleHoldsValueNineInItsLeftmostPixel) {
    // Two bytes per plane row: bytes 4 and 5 are plane 3, bytes 10 and 11 plane 0. The 0x80 that
    // opens each sets bits 3 and 0 of pixel 0, which makes 8 + 1 = 9.
    const bytes example = {0x09, 0x00, 0x00, 0x00, 0x80, 0x00, 0x00, 0x00, 0x00, 0x00, 0x80, 0x00};
    EXPECT_EQ(pc::imagewidth(example.data()), 10u);
    EXPECT_EQ(pc::imageheight(example.data()), 1u);
    EXPECT_EQ(pc::imagebytes(example.data()), 12u);
    std::vector<uint8_t> pixels(10, 0);
    pixels[0] = 9;
    // Ties blockof to bytes written out by hand, since later tests take its output as the right
    // encoding.
    EXPECT_EQ(blockof(10, 1, pixels), example);
}

TEST(ImageBlock, BytesDrawnCountWholeBytesPerPlaneRow) {
    struct size {
        uint32_t width, height;
        uint64_t bytes;
    };
    // Width 9 needs a second byte per plane, so 4 + 4 * 2 = 12, while 1 and 8 both give 8. The
    // last size is the largest the header can state; its count is 4 past 2^31, more than a signed
    // 32-bit int holds.
    for (const size& s : {size{1, 1, 8}, size{8, 1, 8}, size{9, 1, 12}, size{48, 50, 4 + 50 * 24},
                          size{65536, 65536, 4 + 65536ull * 4 * 8192}})
        EXPECT_EQ(pc::imagebytes(s.width, s.height), s.bytes) << s.width << "x" << s.height;
}

TEST(ImageBlock, EgaColoursMixTwoThirdsAndOneThirdIntensity) {
    // Bits 0 to 2 add 0xAA to blue, green and red, and bits 3 to 5 add 0x55 to the same three. So
    // 20 = 16 + 4 is red 0xAA with green 0x55, and 63 adds both to each channel, 0xFF.
    EXPECT_EQ(pc::egargb(0), 0x000000u);
    EXPECT_EQ(pc::egargb(1), 0x0000AAu);
    EXPECT_EQ(pc::egargb(8), 0x000055u);
    EXPECT_EQ(pc::egargb(20), 0xAA5500u);  // brown: red at two thirds, green at one third
    EXPECT_EQ(pc::egargb(7), 0xAAAAAAu);
    EXPECT_EQ(pc::egargb(56), 0x555555u);
    EXPECT_EQ(pc::egargb(63), 0xFFFFFFu);
}

// ---------------------------------------------------------------- drawing rule

TEST_F(DrawingRule, CopiesEveryPixelValueZeroIncluded) {
    bytes block = fixture::imageblock(21, 7, 77);
    // A background other than 0 shows whether zero pixels are really written: one treated as
    // transparent would leave a 5 behind.
    fillscreen(5);
    pc::putimage(100, 40, block.data(), pc::COPY_PUT);
    for (int y = 0; y < 7; y++)
        for (int x = 0; x < 21; x++)
            ASSERT_EQ(pixel(100 + x, 40 + y), pixelof(block, x, y)) << x << "," << y;
    ASSERT_EQ(unit::puts.size(), 1u);
    EXPECT_TRUE(unit::puts[0].drawn);
}

// Ten pixels leave six spare bits in the second byte of each plane row. Bits set there must not
// reach the screen, although they share a byte with pixels 8 and 9.
TEST_F(DrawingRule, LeavesPixelsBesideTheRectangleAloneInSharedBytes) {
    std::vector<uint8_t> pixels(10 * 2, 0);
    bytes block = blockof(10, 2, pixels);
    block[4 + 3 * 2 + 1] = 0xFF;  // plane 0, pixels 8-15 of row 0: 8 and 9 are inside
    block[4 + 1] = 0x3F;          // plane 3, pixels 10-15 of row 0: all beyond the width
    fillscreen(7);
    pc::putimage(3, 1, block.data(), pc::COPY_PUT);
    for (int x = 0; x < 20; x++)
        for (int y = 0; y < 4; y++) {
            // The loop looks at a margin around the rectangle too, so a write one pixel outside it
            // is caught on every side.
            bool inside = x >= 3 && x < 13 && y >= 1 && y < 3;
            // Block pixels 8 and 9 land at 3 + 8 = 11 and 12 in screen row 1, where the plane 0
            // bits give value 1; the rest of the rectangle is 0.
            int expect = inside ? (y == 1 && x >= 11 ? 1 : 0) : 7;
            ASSERT_EQ(pixel(x, y), expect) << x << "," << y;
        }
}

TEST_F(DrawingRule, PlaneThreeComesFirstInEachRow) {
    std::vector<uint8_t> pixels = {8, 4, 2, 1, 15, 0, 9, 6};
    bytes block = blockof(8, 1, pixels);
    // Values 8, 15 and 9 are the ones with bit 3 set; their places give masks 0x80, 0x08 and 0x02.
    EXPECT_EQ(block[4], 0x88 | 0x02);  // plane 3: pixels 0, 4, 6
    pc::putimage(0, 0, block.data(), pc::COPY_PUT);
    for (int x = 0; x < 8; x++) EXPECT_EQ(pixel(x, 0), pixels[x]) << x;
}

TEST_F(DrawingRule, ARightEdgePastTheScreenDrawsNothing) {
    struct place {
        int x, y, width;
        bool drawn;
    };
    // A put is refused whole, not clipped, when x + width passes 640: 592 + 48 = 640 is drawn, 593
    // + 48 = 641 is not. A negative x or y is refused too, but a y past the bottom is not.
    for (const place& p : {place{633, 0, 48, false}, place{592, 0, 48, true}, place{593, 0, 48, false},
                           place{639, 10, 1, true}, place{640, 10, 1, false}, place{-1, 10, 5, false},
                           place{10, -1, 5, false}, place{0, 349, 640, true}, place{0, 350, 5, true}}) {
        // Each place is judged by its own single record, so those of the place before must go.
        unit::puts.clear();
        fillscreen(3);
        bytes block = blockof(p.width, 1, std::vector<uint8_t>(p.width, 12));
        pc::putimage(p.x, p.y, block.data(), pc::COPY_PUT);
        ASSERT_EQ(unit::puts.size(), 1u);
        EXPECT_EQ(unit::puts[0].drawn, p.drawn) << p.x << "," << p.y << " width " << p.width;
        // The block is all 12 on a background of 3, so even one pixel written shows up.
        bool changed = std::any_of(pc::screen.pixels.begin(), pc::screen.pixels.end(),
                                   [](uint8_t v) { return v != 3; });
        // The drawn flag says that the position was accepted, not that a pixel changed: at y = 350
        // it is true, yet every row falls below the screen.
        EXPECT_EQ(changed, p.drawn && p.y < 350) << p.x << "," << p.y << " width " << p.width;
    }
}

TEST_F(DrawingRule, RowsBelowTheScreenAreCutOff) {
    bytes block = blockof(4, 20, std::vector<uint8_t>(80, 9));
    fillscreen(0);
    pc::putimage(600, 340, block.data(), pc::COPY_PUT);
    // Of 20 rows from 340 only 340 to 349 fit, so 4 * 10 pixels are set. Counting over the whole
    // screen also catches rows that wrap round to the top.
    int drawn = int(std::count(pc::screen.pixels.begin(), pc::screen.pixels.end(), 9));
    EXPECT_EQ(drawn, 4 * 10);
    EXPECT_EQ(pixel(600, 340), 9);
    EXPECT_EQ(pixel(603, 349), 9);
    EXPECT_EQ(pixel(599, 345), 0);
}

// The drawing of whole bytes at a time against the rule pixel by pixel, over
// the whole screen: every width's last partial byte (its bits past the width
// set, to be left alone), narrow and full-width blocks, at the left edge,
// off the byte grid, flush with the right edge and cut off at the bottom.
TEST_F(DrawingRule, EveryPutMatchesThePlainRule) {
    // A fixed seed makes a failure come back the same on each run. The generator wraps modulo
    // 2^32, and its low bits repeat after short periods, so the byte is taken from bits 16 to 23.
    uint32_t seed = 12345;
    auto next = [&seed] {
        seed = seed * 1103515245u + 12345u;
        return uint8_t(seed >> 16);
    };
    std::vector<int> widths;
    // Widths 1 to 40 meet each remainder modulo 8 five times; the longer ones add block widths
    // just around a byte boundary and the full screen.
    for (int w = 1; w <= 40; w++) widths.push_back(w);
    for (int w : {63, 64, 65, 417, 639, 640}) widths.push_back(w);
    for (int width : widths) {
        for (int height : {1, 3, 17}) {
            bytes block(4 + size_t(height) * 4 * size_t((width + 7) / 8));
            // Random bytes fill the header as well, so the two size words must be written after
            // this loop. The bits past the width stay random on purpose.
            for (uint8_t& b : block) b = next();
            fixture::setword(block, 0, uint16_t(width - 1));
            fixture::setword(block, 2, uint16_t(height - 1));
            // For the widest blocks the offsets 3 and 8 run past the right edge, as 3 + 639 = 642
            // does, so these rounds also compare puts that must change nothing.
            for (int x : {0, 3, 8, pc::screenwidth - width}) {
                // Starting two rows above the bottom, height 1 still fits, while heights 3 and 17
                // lose 1 and 15 rows.
                for (int y : {0, 5, pc::screenheight - 2}) {
                    for (uint8_t& p : pc::screen.pixels) p = next() & 15;
                    // The copy must be taken before the put: the plain rule draws on it from the
                    // same random background that putimage then changes.
                    pc::screenstate expected = pc::screen;
                    fuzz::expectdrawing(expected, x, y, block.data());
                    pc::putimage(x, y, block.data(), pc::COPY_PUT);
                    ASSERT_TRUE(fuzz::samepixels(pc::screen, expected))
                        << "width " << width << ", height " << height << " at " << x << "," << y;
                }
            }
        }
    }
}

TEST_F(DrawingRule, LeavesTheBlockAsItWas) {
    bytes block = fixture::imageblock(48, 50, 5);
    bytes copy = block;
    pc::putimage(9, 0, block.data(), pc::COPY_PUT);
    EXPECT_EQ(block, copy);
}

TEST(DrawingOutsideGraphics, EndsTheProgramWithTheGraphicsLayersMessage) {
    unit::reset();
    bytes block = fixture::imageblock(8, 8, 1);
    ::testing::internal::CaptureStdout();
    // Stays -1 if putimage returns instead of ending the program, which the check for 255 then
    // reports.
    int code = -1;
    // The unit back end throws unit::exited where a program would end, so the test can go on to
    // look at the output and the exit code.
    try {
        pc::putimage(0, 0, block.data(), pc::COPY_PUT);
    } catch (const unit::exited& e) {
        code = e.code;
    }
    EXPECT_EQ(::testing::internal::GetCapturedStdout(),
              "\r\nBGI Error: Graphics not initialized (use 'initgraph')\r\n\r\n");
    EXPECT_EQ(code, 255);
    // The fault comes before the put is handed on, so nothing is recorded as drawn or undrawn.
    EXPECT_TRUE(unit::puts.empty());
    // Told to the back end as well: without a terminal it is the only word
    // the user gets.
    ASSERT_EQ(unit::faults.size(), 1u);
    EXPECT_EQ(unit::faults[0].kind, pc::faultkind::nographics);
    EXPECT_EQ(unit::faults[0].message, "\r\nBGI Error: Graphics not initialized (use 'initgraph')\r\n\r\n");
}

// ---------------------------------------------------------------- mode

TEST(GraphicsMode, InitgraphClearsTheScreenAndLoadsTheDefaultPalette) {
    unit::reset();
    // Pixels and palette start with values that initgraph must replace; without them a call that
    // cleared nothing could pass.
    pc::screen.pixels.fill(11);
    pc::screen.palette.fill(33);
    int16_t driver = pc::EGA, mode = pc::EGAHI;
    pc::initgraph(&driver, &mode, nullptr);
    EXPECT_TRUE(pc::screen.graphicson);
    EXPECT_TRUE(std::all_of(pc::screen.pixels.begin(), pc::screen.pixels.end(), [](uint8_t v) { return v == 0; }));
    EXPECT_EQ(pc::screen.palette, pc::defaultpalette);
    pc::closegraph();
    EXPECT_FALSE(pc::screen.graphicson);
    // Counts the returns to text mode, so a repeated close can be told from the first one.
    EXPECT_EQ(unit::textmodes, 1);
    pc::closegraph();  // a second closegraph finds text mode already
    EXPECT_EQ(unit::textmodes, 1);
}

TEST(GraphicsMode, AFailedModeSetLeavesTextModeAndReportsNoDriver) {
    unit::reset();
    unit::modeworks = false;
    int16_t driver = pc::EGA, mode = pc::EGAHI;
    pc::initgraph(&driver, &mode, "");
    EXPECT_FALSE(pc::screen.graphicson);
    // The result comes back through the driver argument: it goes in as EGA and must come out
    // negative, which is how the caller learns of the failure.
    EXPECT_LT(driver, 0);
    // Puts modeworks back, or later tests would find a back end that refuses graphics.
    unit::reset();
}

TEST(GraphicsMode, DetectgraphReportsTheAdaptersDriverNumber) {
    for (int16_t adapter : {pc::VGA, pc::EGA, pc::EGA64, pc::EGAMONO, pc::CGA, pc::HERCMONO, pc::grNotDetected}) {
        // The reset has to come before the adapter is chosen, and the one after the loop keeps the
        // last choice from reaching other tests.
        unit::reset();
        unit::adapter = adapter;
        int16_t driver = 0, mode = 0;
        pc::detectgraph(&driver, &mode);
        EXPECT_EQ(driver, adapter);
    }
    unit::reset();
}

// ---------------------------------------------------------------- palette rule

namespace {

// The size byte is independent of the sixteen colours, so a record can claim 255 entries while it
// holds 16.
pc::palettetype record(uint8_t size, std::array<int8_t, 16> colours) {
    pc::palettetype p{};
    p.size = size;
    std::copy(colours.begin(), colours.end(), p.colors);
    return p;
}

// All values lie between 0 and 63, so the six-bit cut leaves them alone, and they differ from the
// defaults, such as 46 against 20 in entry 6.
constexpr std::array<int8_t, 16> ramp = {40, 41, 42, 43, 44, 45, 46, 47, 48, 49, 50, 51, 52, 53, 54, 55};

}  // namespace

TEST(PaletteRule, AppliesTheEntriesTheSizeByteCounts) {
    struct sizecase {
        uint8_t size;
        int applied;
    };
    // Sizes 17 and 255 claim more than the record holds; only 16 entries may be read and applied.
    for (const sizecase& c : {sizecase{0, 0}, sizecase{1, 1}, sizecase{3, 3}, sizecase{16, 16},
                              sizecase{17, 16}, sizecase{255, 16}}) {
        // Graphics start anew for each size, so that entries beyond the count show the defaults
        // and not the ramp of the case before.
        unit::startgraphics();
        pc::palettetype p = record(c.size, ramp);
        pc::setallpalette(&p);
        for (int i = 0; i < 16; i++)
            EXPECT_EQ(pc::screen.palette[i], i < c.applied ? ramp[i] : pc::defaultpalette[i])
                << "size " << int(c.size) << " entry " << i;
        // The back end is told once per call, not once per entry, and also when size 0 applies
        // none.
        EXPECT_EQ(unit::palettechanges, 1) << "size " << int(c.size);
    }
    unit::reset();
}

TEST(PaletteRule, ANegativeEntryKeepsItsDefault) {
    unit::startgraphics();
    std::array<int8_t, 16> colours = ramp;
    // Both ends of the negative range are tried. The sign must be looked at before the six-bit
    // cut, which would turn -1 into 63 and -128 into 0.
    colours[6] = -1;
    colours[9] = -128;
    pc::palettetype p = record(16, colours);
    pc::setallpalette(&p);
    EXPECT_EQ(pc::screen.palette[6], 20);
    EXPECT_EQ(pc::screen.palette[9], 57);
    EXPECT_EQ(pc::screen.palette[5], 45);
    EXPECT_EQ(pc::screen.palette[10], 50);
    unit::reset();
}

TEST(PaletteRule, TheAdapterKeepsSixBitsOfEachEntry) {
    unit::startgraphics();
    std::array<int8_t, 16> colours = ramp;
    colours[2] = 100;  // 0b1100100
    colours[3] = 127;
    pc::palettetype p = record(16, colours);
    pc::setallpalette(&p);
    // 100 is 64 + 36, so dropping bit 6 leaves 36; 127 likewise loses 64 and becomes 63.
    EXPECT_EQ(pc::screen.palette[2], 36);
    EXPECT_EQ(pc::screen.palette[3], 63);
    unit::reset();
}

TEST(PaletteRule, DoesNothingOutsideGraphics) {
    unit::reset();
    // Set by hand, so the comparison below does not depend on what an earlier test left in the
    // shared palette.
    pc::screen.palette = pc::defaultpalette;
    pc::palettetype p = record(16, ramp);
    pc::setallpalette(&p);
    EXPECT_EQ(pc::screen.palette, pc::defaultpalette);
    EXPECT_EQ(unit::palettechanges, 0);
}

// ---------------------------------------------------------------- the layout

// Which block sits where: drawn puts in order, those a later put hides
// entirely left out, undrawn puts never in it, a cleared screen empty.
TEST_F(DrawingRule, TheLayoutKeepsTheDrawnPutsThatStillShow) {
    const bytes small = blockof(8, 2, std::vector<uint8_t>(16, 5));
    const bytes large = blockof(16, 4, std::vector<uint8_t>(64, 9));
    // Holds a pointer because the layout is compared by the address of the block's data; small and
    // large must therefore stay alive and unmoved through all cases.
    struct put { int x, y; const bytes* block; };
    struct layoutcase {
        const char* what;
        std::vector<put> puts;
        std::vector<put> kept;  // what the layout lists after them, in order
    };
    // Hiding goes by the rows and columns that show. In the last case small covers rows 348 and
    // 349, and large, from 346 to 349 and twice as wide, covers both, so only large stays.
    const std::vector<layoutcase> cases = {
        {"one put", {{0, 0, &small}}, {{0, 0, &small}}},
        {"the same place again", {{8, 8, &small}, {8, 8, &small}}, {{8, 8, &small}}},
        {"a larger block over a smaller one", {{9, 9, &small}, {8, 8, &large}}, {{8, 8, &large}}},
        {"a smaller block over a larger one", {{8, 8, &large}, {9, 9, &small}}, {{8, 8, &large}, {9, 9, &small}}},
        {"an overlap by part", {{0, 0, &small}, {4, 0, &small}}, {{0, 0, &small}, {4, 0, &small}}},
        {"a put past the right edge is undrawn", {{0, 0, &small}, {633, 0, &small}}, {{0, 0, &small}}},
        {"a put at the left of the screen is undrawn", {{-1, 0, &small}}, {}},
        {"a put below the screen draws nothing", {{0, 350, &small}}, {}},
        {"a put cut off at the bottom hides what its rows cover", {{0, 348, &small}, {0, 346, &large}},
         {{0, 346, &large}}},
    };
    for (const layoutcase& c : cases) {
        SCOPED_TRACE(c.what);
        unit::startgraphics();
        for (const put& p : c.puts) pc::putimage(p.x, p.y, p.block->data(), pc::COPY_PUT);
        // Has to stop the test on a mismatch, because the loop below indexes blocks by the
        // expected count.
        ASSERT_EQ(pc::layout.blocks.size(), c.kept.size());
        for (size_t i = 0; i < c.kept.size(); i++) {
            EXPECT_EQ(pc::layout.blocks[i].x, c.kept[i].x);
            EXPECT_EQ(pc::layout.blocks[i].y, c.kept[i].y);
            EXPECT_EQ(pc::layout.blocks[i].block, c.kept[i].block->data());
            if (i) {
                // Serials need only rise, not follow one another, since hidden puts leave gaps.
                EXPECT_LT(pc::layout.blocks[i - 1].serial, pc::layout.blocks[i].serial);
            }
        }
    }
}

// Puts that never hide one another (a fuzzer's, not the board's) keep the
// layout bounded.
TEST_F(DrawingRule, TheLayoutStaysBoundedWhateverIsPut) {
    const bytes small = blockof(8, 2, std::vector<uint8_t>(16, 5));
    // x stays at most 632 and y at most 348, so the 8 by 2 block always fits and each put is
    // drawn. The next put along a row leaves the leftmost column of the last one showing, so it
    // hides none.
    for (int i = 0; i < 3 * int(pc::mostplaced); i++)
        pc::putimage(i % 633, i / 633 % 349, small.data(), pc::COPY_PUT);  // each one pixel from the last
    EXPECT_LE(pc::layout.blocks.size(), pc::mostplaced);
    // When the limit forces blocks out, the newest must survive: its serial equals the number of
    // puts so far.
    EXPECT_EQ(pc::layout.blocks.back().serial, pc::layout.puts);
}

TEST_F(DrawingRule, ClosingGraphicsEmptiesTheLayoutAndCountsTheClear) {
    const bytes small = blockof(8, 2, std::vector<uint8_t>(16, 5));
    pc::putimage(0, 0, small.data(), pc::COPY_PUT);
    // Read just before closing, because clears is a running count that earlier starts may already
    // have raised.
    const uint64_t clears = pc::layout.clears;
    pc::closegraph();
    EXPECT_TRUE(pc::layout.blocks.empty());
    EXPECT_EQ(pc::layout.clears, clears + 1);
}
