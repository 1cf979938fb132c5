// What the shared graphics code keeps, and what each back end provides to it.
// The palette rule and the drawing rule live once in graphics.cpp over this
// indexed framebuffer; a back end only finds the adapter, enters and leaves
// the mode, and shows or records what changed.
#pragma once
#include <array>
#include <cstdint>

#include "formats/pictures.h"

namespace pc {

inline constexpr int screenwidth = 640;
inline constexpr int screenheight = 350;

inline constexpr std::array<uint8_t, 16> defaultpalette = formats::defaultpalette;

struct screenstate {
    bool graphicson;                                            // between initgraph and closegraph
    std::array<uint8_t, screenwidth * screenheight> pixels;    // values 0-15, row by row
    std::array<uint8_t, 16> palette;                            // EGA colour of each value
};
extern screenstate screen;

}  // namespace pc

// Implemented once per back end; graphics.cpp calls each on the program's
// own thread, after it has changed pc::screen. A back end shows what
// changed when the program next waits (kbhit, getch, delay, sleep), and
// after showing it tells the feed (feed::screenshown).
namespace vid {

int16_t detect();         // from detectgraph, once at start-up: the driver number found
bool setmode();           // from initgraph: enter the 640x350 mode; false when it cannot be set
void palettechanged();    // from setallpalette, after pc::screen.palette was loaded
// From putimage, after the block went into pc::screen: drawn, or left
// undrawn by the drawing rule.
void imageput(int x, int y, const uint8_t* block, bool drawn);
void textmode();          // from closegraph, after the mode was left

}  // namespace vid
