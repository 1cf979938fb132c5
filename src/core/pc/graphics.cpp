// The graphics operations over the shared indexed framebuffer: the palette
// rule and the drawing rule, the same on every back end.
#include "pc/graphics.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdio>
#include <cstring>

#include "pc/layout.h"
#include "pc/runtime.h"
#include "pc/video.h"

namespace pc {

screenstate screen;
const uint8_t egavgadriver[] = {'E', 'G', 'A', 'V', 'G', 'A'};

// ---------------------------------------------------------------- mode

void detectgraph(int16_t* driver, int16_t* mode) {
    *driver = vid::detect();
    *mode = *driver == VGA ? VGAHI : EGAHI;
}

int registerfarbgidriver(const void* driver) { return driver == egavgadriver ? EGA : -1; }

void initgraph(int16_t* driver, int16_t* mode, const char*) {
    if (!vid::setmode()) {
        *driver = grNotDetected;
        return;
    }
    screen.graphicson = true;
    screen.pixels.fill(0);
    screen.palette = defaultpalette;
    layoutcleared();
    *driver = EGA;
    *mode = EGAHI;
}

void closegraph() {
    if (!screen.graphicson) return;
    screen.graphicson = false;
    screen.pixels.fill(0);
    screen.palette = defaultpalette;
    layoutcleared();
    vid::textmode();
}

// The graphics layer's own stop, with its own exit code.
inline constexpr int notinitializedexit = 255;

[[noreturn]] static void notinitialized() {
    static const char message[] = "\r\nBGI Error: Graphics not initialized (use 'initgraph')\r\n\r\n";
    std::printf("%s", message);
    std::fflush(stdout);
    faultreported({faultkind::nographics, nullptr, message});
    pc::exit(notinitializedexit);
}

// ---------------------------------------------------------------- palette rule

void setallpalette(const palettetype* palette) {
    if (!screen.graphicson) return;
    formats::applypalette(*palette, screen.palette);
    vid::palettechanged();
}

// ---------------------------------------------------------------- drawing rule

// spread[b] has one byte per bit of b, leftmost pixel (bit 7) first, each
// byte 0 or 1: eight pixels of one plane at once.
static constexpr std::array<uint64_t, 256> spreadtable() {
    std::array<uint64_t, 256> table{};
    for (int b = 0; b < 256; b++)
        for (int bit = 0; bit < 8; bit++)
            if (b & (0x80 >> bit)) table[b] |= uint64_t(1) << (8 * bit);
    return table;
}
static constexpr auto spread = spreadtable();
static_assert(std::endian::native == std::endian::little);

// Eight pixels of one pixel row from byte b of each plane row (plane 3
// first): byte i of the word is pixel i (little-endian).
static inline uint64_t eightpixels(const uint8_t* planes, uint32_t planebytes, uint32_t b) {
    return spread[planes[b]] << 3 | spread[planes[planebytes + b]] << 2 | spread[planes[2 * planebytes + b]] << 1 |
           spread[planes[3 * planebytes + b]];
}

// Draws one pixel row of a block: four plane rows, plane 3 first. The whole
// bytes go eight pixels to a store; only the row's last, partial byte is
// copied pixel by pixel.
static void drawrow(uint8_t* out, const uint8_t* planes, uint32_t planebytes, uint32_t width) {
    const uint32_t whole = width / 8;
    for (uint32_t byte = 0; byte < whole; byte++) {
        uint64_t eight = eightpixels(planes, planebytes, byte);
        std::memcpy(out + 8 * byte, &eight, 8);
    }
    if (whole == planebytes) return;
    uint64_t last = eightpixels(planes, planebytes, whole);
    uint8_t values[8];
    std::memcpy(values, &last, 8);
    for (uint32_t i = 0; i < width % 8; i++) out[8 * whole + i] = values[i];
}

void putimage(int x, int y, const void* bitmap, int) {
    if (!screen.graphicson) notinitialized();
    const uint8_t* block = static_cast<const uint8_t*>(bitmap);
    int64_t width = imagewidth(block), height = imageheight(block);
    bool fits = x >= 0 && y >= 0 && x + width - 1 <= screenwidth - 1;
    if (fits) {
        uint32_t planebytes = (width + 7) / 8;
        int64_t rows = std::min<int64_t>(height, int64_t(screenheight) - y);
        for (int64_t r = 0; r < rows; r++)
            drawrow(&screen.pixels[(y + r) * screenwidth + x], block + 4 + r * 4 * planebytes,
                    planebytes, width);
        if (rows > 0) layoutdrawn(x, y, uint32_t(width), uint32_t(rows), block);
    }
    vid::imageput(x, y, block, fits);
}

}  // namespace pc
