// Which block sits where on the screen: every drawn putimage since the
// screen was last cleared, less those that later ones cover entirely. The
// blocks drawn in this order over a cleared screen make pc::screen's pixels,
// so another screen can redraw the picture from the same blocks (the live
// view's page) without a copy of its pixels.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

namespace pc {

struct placedblock {
    int16_t x, y;              // where putimage drew it
    uint16_t width, rows;      // the pixels it drew: its width, its rows on the screen
    const uint8_t* block;      // the image block, as putimage was given it
    uint64_t serial;           // the put's number in the run: later puts, higher numbers
};

inline constexpr size_t mostplaced = 4096;  // blocks kept; the board has fewer than 100 places

struct screenlayout {
    std::vector<placedblock> blocks;  // in drawing order
    uint64_t puts = 0;                // drawn puts ever; the last one's serial
    uint64_t clears = 0;              // screens cleared ever (initgraph, closegraph)
};
extern screenlayout layout;

// The screen was cleared to pixel value 0.
void layoutcleared();
// A put that drew rows rows of width pixels at x, y.
void layoutdrawn(int x, int y, uint32_t width, uint32_t rows, const uint8_t* block);

}  // namespace pc
