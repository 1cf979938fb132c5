// The drawing and palette rules, one pixel at a time.
#include "drawingrule.h"

#include <algorithm>
#include <cstring>

namespace fuzz {

// Each row holds four runs of planebytes bytes, plane 3 first, after a four-byte header. At width
// 12 a run is 2 bytes, so row 1 starts at byte 12; column 10 is mask 0x20 in the second byte of
// each run.
static int pixelof(const uint8_t* block, uint32_t width, uint32_t col, uint32_t row) {
    uint32_t planebytes = (width + 7) / 8;
    const uint8_t* planes = block + 4 + size_t(row) * 4 * planebytes;
    int value = 0;
    for (int plane = 3; plane >= 0; plane--) {
        uint8_t byte = planes[(3 - plane) * planebytes + col / 8];
        if (byte & (0x80 >> (col % 8))) value |= 1 << plane;
    }
    return value;
}

void expectdrawing(pc::screenstate& screen, int x, int y, const uint8_t* block) {
    int64_t width = pc::imagewidth(block), height = pc::imageheight(block);
    // Crossing the left, top or right edge draws nothing at all, while the row loop merely cuts
    // off what hangs below the bottom.
    if (x < 0 || y < 0 || x + width - 1 > pc::screenwidth - 1) return;
    for (int64_t row = 0; row < height && y + row < pc::screenheight; row++)
        for (int64_t col = 0; col < width; col++)
            screen.pixels[(y + row) * pc::screenwidth + x + col] =
                uint8_t(pixelof(block, uint32_t(width), uint32_t(col), uint32_t(row)));
}

void expectpalette(pc::screenstate& screen, const pc::palettetype& record) {
    // A negative entry leaves its colour as it was; others keep their low six bits.
    for (int i = 0; i < std::min<int>(record.size, 16); i++)
        if (record.colors[i] >= 0) screen.palette[i] = uint8_t(record.colors[i]) & 63;
}

bool samepixels(const pc::screenstate& a, const pc::screenstate& b) {
    return std::memcmp(a.pixels.data(), b.pixels.data(), a.pixels.size()) == 0;
}

}  // namespace fuzz
