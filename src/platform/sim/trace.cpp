// The trace: one line per event of the machine, led by the virtual time.
#include <cerrno>
#include <cstdarg>
#include <cstring>

#include "platform/sim/sim.h"

namespace sim {

// Writes the trace through one global stream, which opentrace sets and closetrace closes and
// clears. trace stamps a line with the current virtual time and passes it to vtraceat, which uses
// the stream without a test, so callers check tracefile first.
std::FILE* tracefile = nullptr;
static const char* tracepath = nullptr;

static void tracefailed(const char* reason) {
    std::fprintf(stderr, "%s: cannot write trace: %s\n", tracepath, reason);
    outputfailed = true;
}

void opentrace(const char* path) {
    tracepath = path;
    tracefile = std::fopen(path, "w");
    if (!tracefile) tracefailed(std::strerror(errno));
}

void vtraceat(int64_t time, const char* format, va_list arguments) {
    std::fprintf(tracefile, "%lld.%03lld ", (long long)(time / 1000), (long long)(time % 1000));
    std::vfprintf(tracefile, format, arguments);
    std::fputc('\n', tracefile);
}

void trace(const char* format, ...) {
    va_list args;
    va_start(args, format);
    vtraceat(now, format, args);
    va_end(args);
}

void closetrace() {
    if (!tracefile) return;
    // Has to be read before fclose, which ends the stream. Keeping it also means that a failed
    // write and a failed close are reported once, not twice.
    bool failed = std::ferror(tracefile);
    if (std::fclose(tracefile) != 0 && !failed) {
        tracefile = nullptr;
        tracefailed(std::strerror(errno));
        return;
    }
    tracefile = nullptr;
    if (failed) tracefailed("write error");
}

}  // namespace sim
