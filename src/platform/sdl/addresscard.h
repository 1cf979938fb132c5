// The live view's address beside the picture: its QR code and the address
// in plain text, in the black bar to the right of the 4:3 picture when the
// output is wider than the picture. Never over the picture, nor in the edge
// that PICKWATCH_MARGIN keeps free; where the bar has no room for a code
// that a phone reads (at least minmodule pixels a module), nothing is drawn.
#pragma once
#include <cstdint>
#include <string>

#include "platform/sdl/geometry.h"
#include "qr/qr.h"

namespace sdladdress {

using sdlgeometry::rect;

inline constexpr int minmodule = 2;  // output pixels a module, at the least
inline constexpr int glyphwidth = 5, glyphheight = 7;  // the address's letters, before enlarging

struct card {
    bool shown = false;
    rect code{};       // the code with its quiet zone, light
    int module = 0;    // output pixels a module
    rect text{};       // the address's lines under it
    int textscale = 0; // output pixels a letter's pixel
    int linechars = 0; // letters a line
};

// Where the card goes for a code of modules a side and an address of chars
// letters, on an output of outw x outh with the picture at picture and
// margin percent of each edge kept free.
card placecard(int outw, int outh, int margin, rect picture, int modules, int chars);

struct canvas {
    uint32_t* pixels;
    int pitch;  // pixels from one row to the next
};

// Draws the card: dark modules in dark on a light square, the address in
// light letters below it.
void drawcard(canvas out, const card& place, const qr::code& made, const std::string& address, uint32_t dark,
              uint32_t light);

}  // namespace sdladdress
