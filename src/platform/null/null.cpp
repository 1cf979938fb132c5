// The null back end of null.h. The keyboard reports Esc at once, so that any
// loop that waits for a key comes to an end; the clock stands still.
#include "platform/null/null.h"

#include <cstdio>
#include <cstdlib>

#include "feed/host.h"
#include "pc/graphics.h"
#include "pc/keyboard.h"
#include "pc/runtime.h"
#include "pc/speaker.h"
#include "pc/timing.h"
#include "pc/video.h"

namespace nullpc {

int16_t adapter = pc::grNotDetected;
bool modeworks = false;
void (*imageput)(int, int, const uint8_t*, bool) = nullptr;
void (*palettechanged)() = nullptr;
void (*textmode)() = nullptr;
void (*exit)(int) = nullptr;
void (*faultreported)(const pc::startupfault&) = nullptr;

}  // namespace nullpc

// ---------------------------------------------------------------- screen

namespace vid {
int16_t detect() { return nullpc::adapter; }
bool setmode() { return nullpc::modeworks; }
void palettechanged() {
    if (nullpc::palettechanged) nullpc::palettechanged();
}
void imageput(int x, int y, const uint8_t* block, bool drawn) {
    if (nullpc::imageput) nullpc::imageput(x, y, block, drawn);
}
void textmode() {
    if (nullpc::textmode) nullpc::textmode();
}
}  // namespace vid

// ---------------------------------------------------------------- keyboard, speaker, clock, end

namespace pc {
int kbhit() { return 1; }
int getch() { return 27; }
void sound(unsigned) {}
void nosound() {}
void delay(unsigned) {}
void sleep(unsigned) {}
int32_t time() { return 0; }
void faultreported(const startupfault& fault) {
    if (nullpc::faultreported) nullpc::faultreported(fault);
}
void exit(int code) {
    std::fflush(stdout);
    if (nullpc::exit) nullpc::exit(code);
    std::exit(code);
}
}  // namespace pc

// ---------------------------------------------------------------- services

const char* const host::programname = "pickwatch";
double host::elapsed() { return 0; }
int64_t host::momenttime() { return 0; }
std::string host::timetext(int64_t) { return ""; }
void host::say(const char*, ...) {}
void host::trace(const char*, ...) {}
void host::tracesound(double, const char*, ...) {}
