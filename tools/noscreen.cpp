// pkwtool uses the shared image and palette code but never opens a screen:
// these are the hooks that code expects of a back end, for a PC without one.
#include <cstdio>
#include <cstdlib>

#include "platform/draftfeed.h"
#include "platform/graphics.h"
#include "platform/runtime.h"
#include "platform/video.h"

namespace vid {

int16_t detect() { return pc::grNotDetected; }
bool setmode() { return false; }
void palettechanged() {}
void imageput(int, int, const uint8_t*, bool) {}
void textmode() {}

}  // namespace vid

void pc::draftchanged(const draftmoment&) {}

void pc::exit(int code) {
    std::fflush(stdout);
    std::exit(code);
}
