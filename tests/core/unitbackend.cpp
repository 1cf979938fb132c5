// The recording back end of unitbackend.h.
#include "unitbackend.h"

#include <cstdio>

#include "platform/draftfeed.h"
#include "platform/graphics.h"
#include "platform/keyboard.h"
#include "platform/runtime.h"
#include "platform/speaker.h"
#include "platform/timing.h"
#include "platform/video.h"

namespace unit {

int16_t adapter = pc::VGA;
bool modeworks = true;
int palettechanges = 0;
int textmodes = 0;
std::vector<putcall> puts;

void reset() {
    pc::closegraph();
    adapter = pc::VGA;
    modeworks = true;
    palettechanges = 0;
    textmodes = 0;
    puts.clear();
}

void startgraphics() {
    reset();
    int16_t driver = pc::EGA, mode = pc::EGAHI;
    pc::initgraph(&driver, &mode, "");
}

}  // namespace unit

// ---------------------------------------------------------------- video hooks

namespace vid {
int16_t detect() { return unit::adapter; }
bool setmode() { return unit::modeworks; }
void palettechanged() { unit::palettechanges++; }
void imageput(int x, int y, const uint8_t* block, bool drawn) { unit::puts.push_back({x, y, block, drawn}); }
void textmode() { unit::textmodes++; }
}  // namespace vid

// ---------------------------------------------------------------- the rest of the machine

namespace pc {
int kbhit() { return 1; }
int getch() { return 27; }
void sound(unsigned) {}
void nosound() {}
void delay(unsigned) {}
void sleep(unsigned) {}
int32_t time() { return 0; }
void draftchanged(const draftmoment&) {}
void exit(int code) {
    std::fflush(stdout);
    throw unit::exited{code};
}
}  // namespace pc
