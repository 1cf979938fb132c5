// The timestamped event log of PICKWATCH_TRACE, and the program's clock.
#include <cerrno>
#include <chrono>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/sdl/backend.h"

namespace sdlback {

// ---------------------------------------------------------------- clock

static std::chrono::steady_clock::time_point origin = std::chrono::steady_clock::now();

void startclock() { origin = std::chrono::steady_clock::now(); }

double elapsed() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - origin).count();
}

// ---------------------------------------------------------------- trace

static std::FILE* tracefile;

void opentrace(const std::string& path) {
    if (path.empty()) return;
    tracefile = std::fopen(path.c_str(), "w");
    if (!tracefile) {
        std::fprintf(stderr, "pickwatch: cannot write the trace file \"%s\": %s\n", path.c_str(),
                     std::strerror(errno));
        std::exit(2);
    }
    // The wall-clock time of the start lets a harness measure what came
    // before it (loading the program).
    auto wall = std::chrono::system_clock::now().time_since_epoch();
    trace("start %lld", static_cast<long long>(
                            std::chrono::duration_cast<std::chrono::nanoseconds>(wall).count()));
}

bool tracing() { return tracefile != nullptr; }

void trace(const char* format, ...) {
    if (!tracefile) return;
    std::fprintf(tracefile, "%.6f ", elapsed());
    va_list arguments;
    va_start(arguments, format);
    std::vfprintf(tracefile, format, arguments);
    va_end(arguments);
    std::fputc('\n', tracefile);
    std::fflush(tracefile);  // read while the program runs
}

void closetrace() {
    if (tracefile) std::fclose(tracefile);
    tracefile = nullptr;
}

}  // namespace sdlback
