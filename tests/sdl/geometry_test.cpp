// Where the picture goes and how it is enlarged, for outputs of every shape.
#include <gtest/gtest.h>

#include "platform/sdl/geometry.h"

using namespace sdlgeometry;

struct fitcase {
    int outw, outh;
    bool aspect;
    int maxtexture;
    rect dest;
    int prescalex, prescaley;
    bool exact;
};

TEST(Geometry, PictureFitsTheOutput) {
    const fitcase cases[] = {
        // Square pixels, one to one: the framebuffer pixel for pixel.
        {640, 350, false, 8192, {0, 0, 640, 350}, 1, 1, true},
        {1280, 700, false, 8192, {0, 0, 1280, 700}, 2, 2, true},
        // Square pixels on a wide screen: bars above and below.
        {1920, 1080, false, 8192, {0, 15, 1920, 1050}, 3, 3, true},
        // The EGA shape: 640 by 480 on square pixels, each row 1.37 pixels tall.
        {640, 480, true, 8192, {0, 0, 640, 480}, 1, 1, false},
        {1920, 1080, true, 8192, {240, 0, 1440, 1080}, 2, 3, false},
        {3840, 2160, true, 16384, {480, 0, 2880, 2160}, 4, 6, false},
        // A tall window: bars at the sides become bars above and below.
        {800, 1000, true, 8192, {0, 200, 800, 600}, 1, 1, false},
        // Smaller than the picture: shrunk smoothly, never enlarged first.
        {320, 200, true, 8192, {27, 0, 266, 200}, 1, 1, false},
        // The renderer's texture limit caps the whole-number step.
        {3840, 2160, true, 1024, {480, 0, 2880, 2160}, 1, 2, false},
        {3840, 2160, true, 100, {480, 0, 2880, 2160}, 1, 1, false},
        // A minimised window reports nothing: no zero sizes come out.
        {0, 0, true, 8192, {0, 0, 1, 1}, 1, 1, false},
    };
    for (const auto& c : cases) {
        layout got = fitpicture(c.outw, c.outh, c.aspect, c.maxtexture);
        SCOPED_TRACE(testing::Message() << c.outw << "x" << c.outh << (c.aspect ? " 4:3" : " square"));
        EXPECT_EQ(got.dest.x, c.dest.x);
        EXPECT_EQ(got.dest.y, c.dest.y);
        EXPECT_EQ(got.dest.w, c.dest.w);
        EXPECT_EQ(got.dest.h, c.dest.h);
        EXPECT_EQ(got.prescalex, c.prescalex);
        EXPECT_EQ(got.prescaley, c.prescaley);
        EXPECT_EQ(got.exact, c.exact);
    }
}

// Over many output sizes: the picture lies inside, centred, in its shape, and
// the whole-number step is the largest that does not overshoot.
TEST(Geometry, EveryOutputSizeIsFilledInShape) {
    for (bool aspect : {false, true})
        for (int w = 1; w <= 4000; w += 37)
            for (int h = 1; h <= 2400; h += 41) {
                layout got = fitpicture(w, h, aspect, 16384);
                SCOPED_TRACE(testing::Message() << w << "x" << h << " aspect " << aspect);
                ASSERT_GE(got.dest.x, 0);
                ASSERT_GE(got.dest.y, 0);
                ASSERT_LE(got.dest.x + got.dest.w, w);
                ASSERT_LE(got.dest.y + got.dest.h, h);
                ASSERT_LE(std::abs(w - got.dest.w - 2 * got.dest.x), 1);
                ASSERT_LE(std::abs(h - got.dest.h - 2 * got.dest.y), 1);
                ASSERT_TRUE(got.dest.w == w || got.dest.h == h);  // touches two sides
                double shape = aspect ? 640.0 / 480 : 640.0 / 350;
                if (got.dest.w > 20 && got.dest.h > 20) {
                    ASSERT_NEAR(double(got.dest.w) / got.dest.h, shape, shape * 2.0 / got.dest.h);
                }
                ASSERT_GE(got.prescalex, 1);
                ASSERT_GE(got.prescaley, 1);
                if (got.dest.w >= 640) {
                    ASSERT_LE(got.prescalex * 640, got.dest.w);
                    ASSERT_GT((got.prescalex + 1) * 640, got.dest.w);
                }
                if (got.dest.h >= 350) {
                    ASSERT_LE(got.prescaley * 350, got.dest.h);
                    ASSERT_GT((got.prescaley + 1) * 350, got.dest.h);
                }
            }
}

TEST(Geometry, WindowSizes) {
    EXPECT_EQ(windowwidth(1), 640);
    EXPECT_EQ(windowheight(1, false), 350);
    EXPECT_EQ(windowheight(1, true), 480);
    EXPECT_EQ(windowwidth(3), 1920);
    EXPECT_EQ(windowheight(2, true), 960);
    // The default: the largest window that fits the desktop, at least 1.
    EXPECT_EQ(defaultscale(1920, 1050, true), 2);
    EXPECT_EQ(defaultscale(1920, 1050, false), 3);
    EXPECT_EQ(defaultscale(1366, 728, true), 1);
    EXPECT_EQ(defaultscale(3840, 2100, false), 6);
    EXPECT_EQ(defaultscale(600, 300, true), 1);
    EXPECT_EQ(defaultscale(0, 0, false), 1);
}

// A margin leaves its share of each edge black and centres the picture in
// the rest; a margin outside 0-10 is held to those bounds.
TEST(Geometry, AMarginLeavesEachEdgeFree) {
    struct margincase {
        int outw, outh, margin;
        rect dest;
    } const cases[] = {
        {1920, 1080, 0, {240, 0, 1440, 1080}},
        {1920, 1080, 5, {312, 54, 1296, 972}},   // 96 px at the sides, 54 at top and bottom
        {1920, 1080, 10, {384, 108, 1152, 864}},
        {1920, 1080, 50, {384, 108, 1152, 864}},
        {3, 3, 10, {0, 0, 3, 2}},               // too small for a margin: still a picture
    };
    for (const auto& c : cases) {
        layout got = fitwithmargin(c.outw, c.outh, true, c.margin);
        SCOPED_TRACE(testing::Message() << c.outw << "x" << c.outh << " margin " << c.margin);
        EXPECT_EQ(got.dest.x, c.dest.x);
        EXPECT_EQ(got.dest.y, c.dest.y);
        EXPECT_EQ(got.dest.w, c.dest.w);
        EXPECT_EQ(got.dest.h, c.dest.h);
        EXPECT_GE(got.dest.y, c.outh * std::min(c.margin, maxmargin) / 100);
        EXPECT_LE(got.dest.y + got.dest.h, c.outh - c.outh * std::min(c.margin, maxmargin) / 100);
    }
}
