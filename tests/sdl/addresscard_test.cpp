// The live view's address beside the picture: where the card goes for the
// screens a room has, and that it never reaches into the picture or the
// edge a TV crops.
#include <gtest/gtest.h>

#include "platform/sdl/addresscard.h"
#include "platform/sdl/geometry.h"
#include "qr/qr.h"

namespace {

// Touching edges count as inside: x + w is the first column past a rectangle, so equal sums mean
// that both end on the same pixel.
bool inside(const sdlgeometry::rect& inner, const sdlgeometry::rect& outer) {
    return inner.x >= outer.x && inner.y >= outer.y && inner.x + inner.w <= outer.x + outer.w &&
           inner.y + inner.h <= outer.y + outer.h;
}

}  // namespace

TEST(AddressCard, GoesInTheBarBesideThePictureOrNowhere) {
    const std::string address = "http://192.168.100.200:65535/";
    // A size of 0 means that no code could be made, which leaves nothing to place.
    const int modules = qr::encode(address).size;
    if (modules == 0) GTEST_SKIP() << "a build without libqrencode makes no code";
    struct screen {
        const char* what;
        // The margin is a percentage of the width and of the height, taken off at each edge.
        int w, h, margin;
        bool shown;
    };
    const screen screens[] = {
        {"a 16:9 TV at 1080p", 1920, 1080, 0, true},
        {"a 16:9 TV at 720p", 1280, 720, 0, true},
        {"a 16:9 TV that crops 5% of each edge", 1920, 1080, 5, true},
        {"a 16:10 laptop", 1440, 900, 0, true},
        {"a 4:3 screen", 1024, 768, 0, false},
        {"a 5:4 screen: the bars are above and below", 1280, 1024, 0, false},
        {"a window a little wider than 4:3", 700, 500, 0, false},
    };
    for (const screen& s : screens) {
        SCOPED_TRACE(s.what);
        // The card is placed against the picture's final rectangle, so both calls must get the
        // same output size and margin.
        const sdlgeometry::layout fit = sdlgeometry::fitwithmargin(s.w, s.h, true, s.margin);
        const sdladdress::card card = sdladdress::placecard(s.w, s.h, s.margin, fit.dest, modules, int(address.size()));
        EXPECT_EQ(card.shown, s.shown);
        // A hidden card has no place to check.
        if (!card.shown) continue;
        // The bar is what lies between the picture's right edge and the right margin. At 1920 by
        // 1080 with a margin of 5, mx is 96 and my is 54; the picture ends at 312 + 1296 = 1608,
        // so the bar is 1920 - 96 - 1608 = 216 wide and 1080 - 108 = 972 high.
        const int mx = s.w * s.margin / 100, my = s.h * s.margin / 100;
        const sdlgeometry::rect bar{fit.dest.x + fit.dest.w, my, s.w - mx - fit.dest.x - fit.dest.w, s.h - 2 * my};
        EXPECT_TRUE(inside(card.code, bar));
        EXPECT_TRUE(inside(card.text, bar));
        EXPECT_GE(card.module, sdladdress::minmodule);
        // Each module is a whole number of pixels, and the quiet zone is counted on both sides.
        EXPECT_EQ(card.code.w, card.module * (modules + 2 * qr::quietzone));
        EXPECT_LE(card.code.y + card.code.h, card.text.y) << "the address under the code, not over it";
    }
}

TEST(AddressCard, ALongAddressGoesOnMoreLinesWithinTheBar) {
    // 55 characters beside a picture 960 wide, which leaves a bar of 160 pixels: on one line each
    // character would have less than 3 pixels.
    const std::string address = "http://[fd00:1234:5678:9abc:def0:1234:5678:9abc]:65535/";
    const int modules = qr::encode(address).size;
    if (modules == 0) GTEST_SKIP() << "a build without libqrencode makes no code";
    const sdlgeometry::layout fit = sdlgeometry::fitwithmargin(1280, 720, true, 0);
    const sdladdress::card card = sdladdress::placecard(1280, 720, 0, fit.dest, modules, int(address.size()));
    ASSERT_TRUE(card.shown);
    // Fewer characters to a line than the address has, so it must have been broken.
    EXPECT_LT(card.linechars, int(address.size()));
    EXPECT_LE(card.text.x + card.text.w, 1280);
    EXPECT_GE(card.text.x, fit.dest.x + fit.dest.w);
}

TEST(AddressCard, ConsoleTextBlocksHoldTwoModuleRowsALine) {
    const qr::code made = qr::encode("http://127.0.0.1:8080/");
    if (made.size == 0) GTEST_SKIP() << "a build without libqrencode makes no code";
    const std::vector<std::string> lines = qr::textblocks(made);
    // QR codes have an odd number of modules a side, and two quiet zones add an even number, so
    // the last text line holds a single row. The division therefore rounds up: a side of 33 takes
    // 17 lines.
    const int side = made.size + 2 * qr::quietzone;
    EXPECT_EQ(int(lines.size()), (side + 1) / 2);
    // An empty code gives no lines at all, not a block of bare quiet zone.
    EXPECT_TRUE(qr::textblocks({}).empty());
}
