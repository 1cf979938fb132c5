// What the services need of the simulated PC: its virtual clock and stderr.
// The simulator's trace holds the PC's own events only, so the draft's
// lines are not kept in it; the room's sound is, the announcer's voice too.
#include <cmath>
#include <cstdarg>
#include <cstdio>

#include "feed/host.h"
#include "platform/sim/sim.h"

const char* const host::programname = "pickwatch-sim";

double host::elapsed() { return double(sim::now) / 1000.0; }

int64_t host::momenttime() { return sim::now; }

// The virtual clock's time of day, to the millisecond, as the trace counts it.
std::string host::timetext(int64_t momentms) {
    if (momentms < 0) return "an unknown time";
    char text[32];
    std::snprintf(text, sizeof text, "%02lld:%02lld:%02lld.%03lld", (long long)(momentms / 3600000),
                  (long long)(momentms / 60000 % 60), (long long)(momentms / 1000 % 60), (long long)(momentms % 1000));
    return text;
}

void host::say(const char* format, ...) {
    va_list arguments;
    va_start(arguments, format);
    std::vfprintf(stderr, format, arguments);
    va_end(arguments);
}

void host::trace(const char*, ...) {}

void host::tracesound(double time, const char* format, ...) {
    if (!sim::tracefile) return;
    va_list arguments;
    va_start(arguments, format);
    sim::vtraceat(int64_t(std::ceil(time * 1000 - 1e-6)), format, arguments);
    va_end(arguments);
}
