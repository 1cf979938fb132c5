// A back end for tests that link the program's pieces directly: it records
// what the graphics layer hands to the video hooks, and ends the program by
// throwing, so that a test can see the exit code and go on.
#pragma once
#include <cstdint>
#include <vector>

#include "pc/runtime.h"

namespace unit {

struct exited {
    int code;
};

struct putcall {
    int x, y;
    const uint8_t* block;
    bool drawn;
};

extern int16_t& adapter;      // what detect reports
extern bool& modeworks;       // whether setmode succeeds
extern int palettechanges;    // palettechanged calls
extern int textmodes;         // textmode calls
extern std::vector<putcall> puts;
extern std::vector<pc::startupfault> faults;  // told by the program before it ends

// Back to a VGA in text mode, nothing recorded.
void reset();
// reset, then enter the graphics mode through initgraph.
void startgraphics();

}  // namespace unit
