#include "pc/layout.h"

#include <algorithm>

namespace pc {

screenlayout layout;

void layoutcleared() {
    layout.blocks.clear();
    layout.clears++;
}

// Whether the later block's pixels hide every pixel of the earlier one.
static bool covers(const placedblock& later, const placedblock& earlier) {
    return earlier.x >= later.x && earlier.y >= later.y && earlier.x + earlier.width <= later.x + later.width &&
           earlier.y + earlier.rows <= later.y + later.rows;
}

void layoutdrawn(int x, int y, uint32_t width, uint32_t rows, const uint8_t* block) {
    if (width == 0 || rows == 0) return;
    const placedblock drawn{int16_t(x), int16_t(y), uint16_t(width), uint16_t(rows), block, ++layout.puts};
    // The board redraws its cells and the face its digits in place: the list
    // stays as long as the number of places, however long the draft runs.
    std::erase_if(layout.blocks, [&](const placedblock& earlier) { return covers(drawn, earlier); });
    // Puts that never cover each other (no screen of this program's) are
    // not kept without end: the oldest go, and whoever reads the layout
    // finds that it no longer makes the screen's pixels.
    if (layout.blocks.size() >= mostplaced)
        layout.blocks.erase(layout.blocks.begin(), layout.blocks.begin() + mostplaced / 2);
    layout.blocks.push_back(drawn);
}

}  // namespace pc
