// The null back end: the platform layer with no screen, keyboard, speaker,
// clock or services behind it, for the tools and the test harnesses that
// link the program's code without running it on a PC. By default the
// adapter is missing, every hook does nothing and pc::exit ends the process;
// a harness may set what it needs to hear or to change below.
#pragma once
#include <cstdint>

#include "pc/runtime.h"

namespace nullpc {

extern int16_t adapter;   // what detectgraph finds (grNotDetected)
extern bool modeworks;    // whether the graphics mode can be set (false)

// Heard of each video hook when set.
extern void (*imageput)(int x, int y, const uint8_t* block, bool drawn);
extern void (*palettechanged)();
extern void (*textmode)();
// Called by pc::exit before it ends the process; it may throw to return to
// a harness instead.
extern void (*exit)(int code);
// Heard of a fault the program reports, before its pc::exit, when set.
extern void (*faultreported)(const pc::startupfault& fault);

}  // namespace nullpc
