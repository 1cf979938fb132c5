// The picture drawn in its final size: sharp (whole-number repetition, then
// at most one blended pixel at each edge), and a changed part drawn alone
// gives exactly the pixels of the whole picture drawn again.
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "platform/sdl/scaler.h"

using namespace sdlscaler;
using sdlgeometry::fitpicture;
using sdlgeometry::nolimit;
using sdlgeometry::picturewidth;
using sdlgeometry::pictureheight;

namespace {

constexpr uint32_t untouched = 0xDEADBEEF;

// Distinct bytes in every channel, so a blend is never mistaken for a colour.
constexpr std::array<uint32_t, 16> colours = {
    0xFF000000, 0xFF0000AA, 0xFF00AA00, 0xFF00AAAA, 0xFFAA0000, 0xFFAA00AA, 0xFFAA5500, 0xFFAAAAAA,
    0xFF555555, 0xFF5555FF, 0xFF55FF55, 0xFF55FFFF, 0xFFFF5555, 0xFFFF55FF, 0xFFFFFF55, 0xFFFFFFFF};

struct canvas {
    int w, h;
    std::vector<uint32_t> pixels;
    canvas(int w, int h) : w(w), h(h), pixels(size_t(w) * size_t(h), untouched) {}
    output out() { return {pixels.data(), w}; }
    uint32_t at(int x, int y) const { return pixels[size_t(y) * size_t(w) + size_t(x)]; }
};

std::vector<uint8_t> randomframe(std::mt19937& random) {
    std::vector<uint8_t> frame(size_t(picturewidth) * pictureheight);
    for (auto& value : frame) value = uint8_t(random() % 16);
    return frame;
}

bool ispalette(uint32_t pixel) {
    for (uint32_t c : colours)
        if (c == pixel) return true;
    return false;
}

struct outputcase {
    int w, h;
    bool aspect;
};

const outputcase outputs[] = {
    {640, 350, false},   {1280, 700, false}, {1280, 1024, true}, {1920, 1080, true},
    {3840, 2160, true},  {800, 1000, true},  {320, 200, true},   {1366, 768, false},
};

}  // namespace

// Changed areas, drawn alone over the old picture, give the pixels of the new
// picture drawn whole; nothing outside the area reported is written, and
// nothing outside the picture's place at all.
TEST(Scaler, ChangedAreasMatchTheWholePicture) {
    const sdlgeometry::rect areas[] = {
        {447, 125, 150, 100},  // a clock digit
        {0, 0, 1, 1},          // the first pixel
        {639, 349, 1, 1},      // the last pixel
        {0, 300, 640, 50},     // a whole band
        {600, 340, 100, 100},  // partly outside the picture
        {9, 0, 48, 48},
    };
    std::mt19937 random(7);
    for (const auto& o : outputs) {
        SCOPED_TRACE(testing::Message() << o.w << "x" << o.h << (o.aspect ? " 4:3" : " square"));
        scaler s = makescaler(fitpicture(o.w, o.h, o.aspect, nolimit));
        const auto& dest = s.layout.dest;
        std::vector<uint8_t> frame = randomframe(random);
        canvas partial(o.w, o.h);
        rect all = draw(s, frame, colours, {0, 0, picturewidth, pictureheight}, partial.out());
        EXPECT_EQ(all.x, dest.x);
        EXPECT_EQ(all.y, dest.y);
        EXPECT_EQ(all.w, dest.w);
        EXPECT_EQ(all.h, dest.h);
        for (const auto& area : areas) {
            for (int y = std::max(area.y, 0); y < std::min(area.y + area.h, pictureheight); y++)
                for (int x = std::max(area.x, 0); x < std::min(area.x + area.w, picturewidth); x++)
                    frame[size_t(y) * picturewidth + size_t(x)] = uint8_t(random() % 16);
            canvas before = partial;
            rect done = draw(s, frame, colours, area, partial.out());
            EXPECT_EQ(done.w > 0, done.h > 0);
            for (int y = 0; y < o.h; y++)
                for (int x = 0; x < o.w; x++) {
                    bool inside = x >= done.x && x < done.x + done.w && y >= done.y && y < done.y + done.h;
                    if (!inside) {
                        ASSERT_EQ(partial.at(x, y), before.at(x, y)) << x << "," << y;
                    }
                }
        }
        canvas whole(o.w, o.h);
        draw(s, frame, colours, {0, 0, picturewidth, pictureheight}, whole.out());
        ASSERT_EQ(partial.pixels, whole.pixels);
        for (int y = 0; y < o.h; y++)
            for (int x = 0; x < o.w; x++) {
                bool inside = x >= dest.x && x < dest.x + dest.w && y >= dest.y && y < dest.y + dest.h;
                ASSERT_EQ(inside, whole.at(x, y) != untouched) << x << "," << y;
            }
    }
}

// Stripes four picture pixels wide, across and down: each stripe keeps its
// whole-number enlargement of pure pixels but one, and the smooth step, which
// enlarges less than twice, blends at most two pixels at each edge. Where the
// enlargement is exact there is no blend at all.
TEST(Scaler, EnlargementStaysSharp) {
    constexpr int stripe = 4;
    for (const auto& o : outputs) {
        scaler s = makescaler(fitpicture(o.w, o.h, o.aspect, nolimit));
        const auto& l = s.layout;
        for (bool across : {true, false}) {
            SCOPED_TRACE(testing::Message() << o.w << "x" << o.h << (o.aspect ? " 4:3" : " square")
                                            << (across ? " columns" : " rows"));
            std::vector<uint8_t> frame(size_t(picturewidth) * pictureheight);
            for (int y = 0; y < pictureheight; y++)
                for (int x = 0; x < picturewidth; x++)
                    frame[size_t(y) * picturewidth + size_t(x)] = uint8_t(((across ? x : y) / stripe % 2) ? 15 : 1);
            canvas c(o.w, o.h);
            draw(s, frame, colours, {0, 0, picturewidth, pictureheight}, c.out());
            int length = across ? l.dest.w : l.dest.h;
            int factor = across ? l.prescalex : l.prescaley;
            bool shrunk = length < (across ? picturewidth : pictureheight);
            // Runs of equal pure pixels and of blended ones, in order.
            std::vector<int> pureruns;
            int blended = 0, blendrun = 0, longestblend = 0, run = 0;
            uint32_t last = 0;
            for (int i = 0; i < length; i++) {
                uint32_t p = across ? c.at(l.dest.x + i, l.dest.y) : c.at(l.dest.x, l.dest.y + i);
                if (!ispalette(p)) {
                    blended++;
                    longestblend = std::max(longestblend, ++blendrun);
                    if (run) pureruns.push_back(run);
                    run = 0;
                    continue;
                }
                blendrun = 0;
                if (p != last && run) {
                    pureruns.push_back(run);
                    run = 0;
                }
                last = p;
                run++;
            }
            if (run) pureruns.push_back(run);
            if (l.exact) {
                EXPECT_EQ(blended, 0);
            }
            EXPECT_LE(longestblend, shrunk ? 1 : 2);
            if (shrunk) continue;
            // The first and last stripes lie at the picture's edges (the last
            // one cut short), where nothing blends.
            ASSERT_GT(pureruns.size(), 2u);
            for (size_t i = 1; i + 1 < pureruns.size(); i++) {
                if (l.exact) {
                    ASSERT_EQ(pureruns[i], stripe * factor) << "run " << i;
                } else {
                    ASSERT_GE(pureruns[i], stripe * factor - 1) << "run " << i;
                }
            }
        }
    }
}

// The part of a put's area sent again: the bounding box of the pixels that
// differ from what the window shows, inside the area and the picture.
TEST(Scaler, ChangedPartIsTheBoxOfTheDifferencesInTheArea) {
    struct point {
        int x, y;
    };
    struct testcase {
        const char* what;
        std::vector<point> changed;
        rect area, expected;
    };
    const int right = picturewidth - 1, bottom = pictureheight - 1;
    const testcase cases[] = {
        {"nothing changed", {}, {273, 125, 144, 150}, {0, 0, 0, 0}},
        {"the area's first pixel", {{273, 125}}, {273, 125, 144, 150}, {273, 125, 1, 1}},
        {"the area's last pixel", {{416, 274}}, {273, 125, 144, 150}, {416, 274, 1, 1}},
        {"opposite corners", {{416, 125}, {273, 274}}, {273, 125, 144, 150}, {273, 125, 144, 150}},
        {"two pixels in different rows and columns", {{300, 200}, {350, 140}}, {273, 125, 144, 150},
         {300, 140, 51, 61}},
        {"just outside each side", {{272, 130}, {417, 130}, {300, 124}, {300, 275}}, {273, 125, 144, 150},
         {0, 0, 0, 0}},
        {"the picture's last pixel, the area past its edges", {{right, bottom}}, {600, 300, 100, 100},
         {right, bottom, 1, 1}},
        {"the picture's first pixel, the area before it", {{0, 0}}, {-5, -5, 10, 10}, {0, 0, 1, 1}},
        {"an area outside the picture", {{0, 0}}, {picturewidth, 0, 10, 10}, {0, 0, 0, 0}},
    };
    for (const testcase& c : cases) {
        std::vector<uint8_t> was(size_t(picturewidth) * pictureheight, 3), now = was;
        for (point p : c.changed) now[size_t(p.y) * picturewidth + size_t(p.x)] = 9;
        rect part = changedpart(now, was, c.area);
        EXPECT_EQ(part.x, c.expected.x) << c.what;
        EXPECT_EQ(part.y, c.expected.y) << c.what;
        EXPECT_EQ(part.w, c.expected.w) << c.what;
        EXPECT_EQ(part.h, c.expected.h) << c.what;
    }
}
