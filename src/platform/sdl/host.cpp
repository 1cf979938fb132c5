// What the services need of the SDL back end: its clock, its stderr and its trace.
#include <chrono>
#include <ctime>

#include "feed/host.h"
#include "platform/sdl/backend.h"

// Joins the services to the back end: the variadic calls pass their arguments on as a va_list,
// since a function cannot forward its own "...".
const char* const host::programname = "pickwatch";

double host::elapsed() { return sdlback::elapsed(); }

int64_t host::momenttime() {
    using namespace std::chrono;
    // Wall-clock time, which can be set back or forward, unlike elapsed.
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

std::string host::timetext(int64_t momentms) {
    std::time_t seconds = std::time_t(momentms / 1000);
    const std::tm* local = std::localtime(&seconds);
    char text[40];
    // strftime returns 0 when the text does not fit; this one takes 22 characters for a four-digit
    // year.
    if (!local || !std::strftime(text, sizeof text, "%H:%M:%S on %Y-%m-%d", local)) return "an unknown time";
    return text;
}

void host::say(const char* format, ...) {
    va_list arguments;
    va_start(arguments, format);
    sdlback::vcomplain(format, arguments);
    va_end(arguments);
}

void host::trace(const char* format, ...) {
    va_list arguments;
    va_start(arguments, format);
    sdlback::vtrace(format, arguments);
    va_end(arguments);
}

// Uses the caller's time as the stamp, not the moment of the call.
void host::tracesound(double time, const char* format, ...) {
    va_list arguments;
    va_start(arguments, format);
    sdlback::vtraceat(time, format, arguments);
    va_end(arguments);
}
