// Draws the 640x350 indexed picture into a 32-bit output in its final size:
// the whole-number nearest-neighbour enlargement and the smooth step after it
// in one pass, for the whole picture or only the part that changed.
#pragma once
#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "platform/sdl/geometry.h"

namespace sdlscaler {

using sdlgeometry::rect;

// Where one output column (or row) takes its colour: a blend of picture
// column (row) first and second, weight 0-256 of the second.
struct sample {
    uint16_t first, second;
    uint16_t weight;
};

struct scaler {
    sdlgeometry::layout layout;
    std::vector<sample> columns;  // one per column of layout.dest
    std::vector<sample> rows;     // one per row of layout.dest
};

scaler makescaler(const sdlgeometry::layout& layout);

// The output rectangle whose pixels depend on the picture's pixels in area
// (picture coordinates); empty (w or h 0) when area lies outside the picture.
rect outputarea(const scaler& scaler, rect area);

// The smallest rectangle of area (picture coordinates) holding every pixel
// that differs between now and was, two pictures of values; empty (w and h
// 0) when none does. A put that leaves its area as it was (the tens digit,
// drawn again each second with the same figure) then sends nothing, and one
// that changes a part of its area sends that part alone.
rect changedpart(std::span<const uint8_t> now, std::span<const uint8_t> was, rect area);

// An output of 32-bit pixels whose four bytes are blended each on its own,
// whatever colour channel each byte holds.
struct output {
    uint32_t* pixels;
    int pitch;  // pixels from one row to the next
};

// Draws the output pixels that depend on area (picture coordinates) and
// returns their rectangle. pixels are the picture's values 0-15, colours the
// output pixel of each value.
rect draw(const scaler& scaler, std::span<const uint8_t> pixels, const std::array<uint32_t, 16>& colours,
          rect area, output out);

}  // namespace sdlscaler
