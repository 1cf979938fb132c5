// Pickwatch's own pictures, drawn here: a light board of round bulbs and
// red seven-segment LED digits. Everything is whole-number arithmetic, so the
// bytes come out the same on every run and every machine.
#include <array>
#include <algorithm>
#include <cstdlib>

#include "tools/pkwtool.h"

namespace tool {

// ---------------------------------------------------------------- palette

// Pixel values and the EGA colour each shows.
enum : uint8_t {
    black,
    unlitrim,     // unlit bulb: just visible on the black board
    unlitglass,
    litedge,      // lit bulb, from its rim to its bright centre
    litamber,
    lityellow,
    litcentre,
    glint,
    unlitsegment,
    segmentedge,  // lit LED segment, from its edge to its middle line
    segmentred,
    segmentcore,
};

static constexpr std::array<int8_t, 16> egacolours = {
    0,   // black
    56,  // 55 55 55
    48,  // 55 55 00
    20,  // AA 55 00
    38,  // FF AA 00
    62,  // FF FF 55
    55,  // FF FF AA
    63,  // FF FF FF
    32,  // 55 00 00
    4,   // AA 00 00
    36,  // FF 00 00
    60,  // FF 55 55
    7, 1, 2, 3,  // unused, each a colour of its own
};

formats::paletterecord boardpalette() {
    formats::paletterecord palette{16, {}};
    for (int i = 0; i < 16; i++) palette.colors[i] = egacolours[i];
    return palette;
}

// ---------------------------------------------------------------- geometry

// Distances are measured as the screen shows them: an EGA pixel is 1.37
// times as tall as it is wide, so a pixel is 200 units wide and 274 tall,
// and its centre lies at (200 x + 100, 274 y + 137).
static constexpr int64_t unitx = 200, unity = 274;
static int64_t centrex(int64_t x) { return unitx * x + unitx / 2; }
static int64_t centrey(int64_t y) { return unity * y + unity / 2; }

// Square of the distance from (x, y) to (cx, cy), in thousandths of r squared.
static int64_t closeness(int64_t x, int64_t y, int64_t cx, int64_t cy, int64_t r) {
    int64_t dx = x - cx, dy = y - cy;
    return (dx * dx + dy * dy) * 1000 / (r * r);
}

// ---------------------------------------------------------------- board glyphs

static constexpr uint32_t cellwidth = 48, cellheight = 50;

// 5 x 7 bulb patterns in the board's glyph order; '#' is a lit bulb.
using pattern = std::array<const char*, 7>;
static constexpr std::array<pattern, boardglyphs> patterns = {{
    {".###.", "#...#", "#..##", "#.#.#", "##..#", "#...#", ".###."},  // 0
    {"..#..", ".##..", "..#..", "..#..", "..#..", "..#..", ".###."},  // 1
    {".###.", "#...#", "....#", "...#.", "..#..", ".#...", "#####"},  // 2
    {"#####", "...#.", "..#..", "...#.", "....#", "#...#", ".###."},  // 3
    {"...#.", "..##.", ".#.#.", "#..#.", "#####", "...#.", "...#."},  // 4
    {"#####", "#....", "####.", "....#", "....#", "#...#", ".###."},  // 5
    {"..##.", ".#...", "#....", "####.", "#...#", "#...#", ".###."},  // 6
    {"#####", "....#", "...#.", "..#..", ".#...", ".#...", ".#..."},  // 7
    {".###.", "#...#", "#...#", ".###.", "#...#", "#...#", ".###."},  // 8
    {".###.", "#...#", "#...#", ".####", "....#", "...#.", ".##.."},  // 9
    {".....", ".....", ".....", ".....", ".....", ".....", "....."},  // space
    {"..#..", "..#..", "..#..", "..#..", "..#..", ".....", "..#.."},  // !
    {"..#..", "..#..", ".#...", ".....", ".....", ".....", "....."},  // '
    {".....", ".....", ".....", ".###.", ".....", ".....", "....."},  // -
    {".....", ".....", ".....", ".....", ".....", ".....", "..#.."},  // .
    {".....", ".....", "..#..", ".....", ".....", "..#..", "....."},  // :
    {".....", ".....", ".....", ".....", ".....", ".....", "....."},  // never shown
    {".###.", "#...#", "#...#", "#####", "#...#", "#...#", "#...#"},  // A
    {"####.", "#...#", "#...#", "####.", "#...#", "#...#", "####."},  // B
    {".###.", "#...#", "#....", "#....", "#....", "#...#", ".###."},  // C
    {"####.", "#...#", "#...#", "#...#", "#...#", "#...#", "####."},  // D
    {"#####", "#....", "#....", "####.", "#....", "#....", "#####"},  // E
    {"#####", "#....", "#....", "####.", "#....", "#....", "#...."},  // F
    {".###.", "#...#", "#....", "#.###", "#...#", "#...#", ".####"},  // G
    {"#...#", "#...#", "#...#", "#####", "#...#", "#...#", "#...#"},  // H
    {".###.", "..#..", "..#..", "..#..", "..#..", "..#..", ".###."},  // I
    {"..###", "...#.", "...#.", "...#.", "...#.", "#..#.", ".##.."},  // J
    {"#...#", "#..#.", "#.#..", "##...", "#.#..", "#..#.", "#...#"},  // K
    {"#....", "#....", "#....", "#....", "#....", "#....", "#####"},  // L
    {"#...#", "##.##", "#.#.#", "#.#.#", "#...#", "#...#", "#...#"},  // M
    {"#...#", "#...#", "##..#", "#.#.#", "#..##", "#...#", "#...#"},  // N
    {".###.", "#...#", "#...#", "#...#", "#...#", "#...#", ".###."},  // O
    {"####.", "#...#", "#...#", "####.", "#....", "#....", "#...."},  // P
    {".###.", "#...#", "#...#", "#...#", "#.#.#", "#..#.", ".##.#"},  // Q
    {"####.", "#...#", "#...#", "####.", "#.#..", "#..#.", "#...#"},  // R
    {".####", "#....", "#....", ".###.", "....#", "....#", "####."},  // S
    {"#####", "..#..", "..#..", "..#..", "..#..", "..#..", "..#.."},  // T
    {"#...#", "#...#", "#...#", "#...#", "#...#", "#...#", ".###."},  // U
    {"#...#", "#...#", "#...#", "#...#", "#...#", ".#.#.", "..#.."},  // V
    {"#...#", "#...#", "#...#", "#.#.#", "#.#.#", "#.#.#", ".#.#."},  // W
    {"#...#", "#...#", ".#.#.", "..#..", ".#.#.", "#...#", "#...#"},  // X
    {"#...#", "#...#", ".#.#.", "..#..", "..#..", "..#..", "..#.."},  // Y
    {"#####", "....#", "...#.", "..#..", ".#...", "#....", "#####"},  // Z
}};

// Bulb centres: 9 pixels apart across, 6.5 rows apart down (the same
// distance on the screen), the matrix centred in its 48 x 50 cell.
static constexpr int64_t bulbpitchx = 9 * unitx, bulbpitchy = 13 * unity / 2;
static constexpr int64_t firstbulbx = 24 * unitx - 2 * bulbpitchx, firstbulby = 25 * unity - 3 * bulbpitchy;
static constexpr int64_t bulbradius = 37 * unitx / 10;

// Faint colours are laid on every other pixel, a checkerboard, to look
// darker than the darkest colour the palette can give.
static bool faintpixel(uint32_t x, uint32_t y) { return (x + y) % 2 == 0; }

// The colour of one pixel of a bulb at closeness c (1000 at its rim) from
// its centre and h from its highlight, a spot up and to the left.
static uint8_t bulbshade(bool lit, int64_t c, int64_t h, bool faint) {
    if (c > 1000) return black;
    if (!lit) return !faint ? black : h < 200 ? unlitrim : unlitglass;
    if (h < 90) return glint;
    if (h < 260) return litcentre;
    if (c < 520) return lityellow;
    return c < 820 ? litamber : litedge;
}

static void drawbulb(indexed& image, int64_t cx, int64_t cy, bool lit) {
    int64_t hx = cx - bulbradius / 3, hy = cy - bulbradius / 3;
    for (uint32_t y = 0; y < image.height; y++)
        for (uint32_t x = 0; x < image.width; x++) {
            int64_t c = closeness(centrex(x), centrey(y), cx, cy, bulbradius);
            if (c > 1000) continue;
            image.at(x, y) = bulbshade(lit, c, closeness(centrex(x), centrey(y), hx, hy, bulbradius), faintpixel(x, y));
        }
}

indexed drawglyph(int index) {
    indexed image = blankimage(cellwidth, cellheight);
    const pattern& rows = patterns.at(index);
    for (int r = 0; r < 7; r++)
        for (int c = 0; c < 5; c++)
            drawbulb(image, firstbulbx + c * bulbpitchx, firstbulby + r * bulbpitchy, rows[r][c] == '#');
    return image;
}

// ---------------------------------------------------------------- LED digits

// A digit block is 144 x 150 pixels, put at y = 125: it ends at y 274, clear
// of the bottom row at 300. Its segments lean right by slant units over the
// digit's height.
static constexpr uint32_t digitwidth = 144, digitheight = 150, colonwidth = 48;
static constexpr int64_t digitleft = 6 * unitx, digittop = 4 * unity;
static constexpr int64_t digitw = 120 * unitx, digith = 142 * unity;
static constexpr int64_t slant = 12 * unitx;
static constexpr int64_t thick = 19 * unitx, gap = unitx;

// Segments a-g, the usual way round: a top, b upper right, c lower right,
// d bottom, e lower left, f upper left, g middle.
static constexpr std::array<uint8_t, 10> segmentsof = {
    0b0111111, 0b0000110, 0b1011011, 0b1001111, 0b1100110,
    0b1101101, 0b1111101, 0b0000111, 0b1111111, 0b1101111};

// How far (u, v) lies inside a bar along a centre line, in thousandths of
// half its thickness from its middle; -1 outside. The ends are pointed.
static int64_t barinside(int64_t along, int64_t across, int64_t from, int64_t to) {
    int64_t off = std::llabs(across);
    if (off > thick / 2) return -1;
    if (along < from + gap + off || along > to - gap - off) return -1;
    return off * 1000 / (thick / 2);
}

// Distance into segment s of the unslanted point (u, v), or -1.
static int64_t segmentinside(int s, int64_t u, int64_t v) {
    int64_t left = thick / 2, right = digitw - thick / 2;
    int64_t top = thick / 2, middle = digith / 2, bottom = digith - thick / 2;
    switch (s) {
        case 0: return barinside(u, v - top, left, right);
        case 1: return barinside(v, u - right, top, middle);
        case 2: return barinside(v, u - right, middle, bottom);
        case 3: return barinside(u, v - bottom, left, right);
        case 4: return barinside(v, u - left, middle, bottom);
        case 5: return barinside(v, u - left, top, middle);
        default: return barinside(u, v - middle, left, right);
    }
}

static uint8_t segmentshade(bool lit, int64_t inside, bool faint) {
    if (!lit) return faint ? unlitsegment : black;
    if (inside > 760) return segmentedge;
    return inside < 260 ? segmentcore : segmentred;
}

// The unslanted u of a pixel centre in a block whose digit box starts at left.
static int64_t unslant(int64_t x, int64_t v, int64_t left) { return x - left - slant * (digith - v) / digith; }

indexed drawdigit(int digit) {
    indexed image = blankimage(digitwidth, digitheight);
    for (uint32_t y = 0; y < digitheight; y++)
        for (uint32_t x = 0; x < digitwidth; x++) {
            int64_t v = centrey(y) - digittop, u = unslant(centrex(x), v, digitleft);
            for (int s = 0; s < 7; s++) {
                int64_t inside = segmentinside(s, u, v);
                if (inside >= 0) image.at(x, y) = segmentshade(segmentsof.at(digit) >> s & 1, inside, faintpixel(x, y));
            }
        }
    return image;
}

// The colon's dots stand midway between the first digit's right edge and the
// second digit's left edge (digits at x 45 and 273, the colon at 219), at a
// third and two thirds of the digit's height, leaning with the digits.
static constexpr int64_t firstdigitx = 45 * unitx, seconddigitx = 273 * unitx, colonx = 219 * unitx;

static constexpr int64_t dotsize = thick * 6 / 10;  // half the side of a square dot

indexed drawcolon() {
    indexed image = blankimage(colonwidth, digitheight);
    for (int dot = 1; dot <= 2; dot++) {
        int64_t v = digith * (dot == 1 ? 30 : 70) / 100;
        int64_t shift = slant * (digith - v) / digith;
        int64_t rightedge = firstdigitx + digitleft + shift + digitw;
        int64_t leftedge = seconddigitx + digitleft + shift;
        int64_t cx = (rightedge + leftedge) / 2 - colonx;
        for (uint32_t y = 0; y < digitheight; y++)
            for (uint32_t x = 0; x < colonwidth; x++) {
                int64_t dv = centrey(y) - digittop - v;
                int64_t du = centrex(x) - cx + slant * dv / digith;
                int64_t inside = std::max(std::llabs(du), std::llabs(dv)) * 1000 / dotsize;
                if (inside <= 1000) image.at(x, y) = segmentshade(true, inside, true);
            }
    }
    return image;
}

// ---------------------------------------------------------------- picture files

// Blocks are stored as the graphics layer sizes a saved rectangle: the
// bytes that drawing reads and two spare bytes.
static std::vector<uint8_t> storedblock(const indexed& image) {
    std::vector<uint8_t> block = encodeblock(image);
    block.resize(block.size() + 2, 0);
    return block;
}

picturefile lightsfile() {
    picturefile picture{false, boardpalette(), {}, {}};
    for (int i = 0; i < boardglyphs; i++) picture.blocks.push_back(storedblock(drawglyph(i)));
    return picture;
}

picturefile lednumsfile() {
    picturefile picture{true, boardpalette(), {}, {}};
    for (int d = 0; d < 10; d++) picture.blocks.push_back(storedblock(drawdigit(d)));
    picture.blocks.push_back(storedblock(drawcolon()));
    return picture;
}

}  // namespace tool
