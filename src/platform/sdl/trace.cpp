// The timestamped event log of PICKWATCH_TRACE, the program's clock, and
// stderr kept quiet while libraries probe.
#include <chrono>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <system_error>

#include "pc/runtime.h"
#include "platform/sdl/backend.h"

namespace sdlback {

// ---------------------------------------------------------------- clock

static sdlos::clock::time_point origin = sdlos::clock::now();

void startclock() { origin = sdlos::clock::now(); }

sdlos::clock::time_point clockorigin() { return origin; }

double elapsed() { return std::chrono::duration<double>(sdlos::clock::now() - origin).count(); }

// ---------------------------------------------------------------- trace

static std::FILE* tracefile;
static std::mutex tracelock;  // the audio thread's set-up and the journal's writer write lines too

// The log must never take the place of a league file: not by its name (the
// program would then read the log, or find its file emptied), nor as another
// name of one that is there.
static bool isleaguefile(const std::filesystem::path& path) {
    if (pc::isleaguefilename(path.filename().string().c_str())) return true;
    std::error_code error;
    for (const char* name : pc::leaguefiles) {
        std::string found = pc::findfile(name);
        if (!found.empty() && std::filesystem::equivalent(path, found, error)) return true;
    }
    return false;
}

[[noreturn]] static void refusetrace(const std::string& path, const std::string& why) {
    refusestart("pickwatch: cannot write the trace file \"" + path + "\": " + why, config);
}

void opentrace(const std::string& path) {
    if (path.empty()) return;
    if (isleaguefile(path)) refusetrace(path, "it is one of the league's files");
    std::string whynot;
    tracefile = sdlos::createlog(path, whynot);
    if (!tracefile) refusetrace(path, whynot);
    // The wall-clock time of the start lets a harness measure what came
    // before it (loading the program).
    auto wall = std::chrono::system_clock::now().time_since_epoch();
    trace("start %lld", static_cast<long long>(
                            std::chrono::duration_cast<std::chrono::nanoseconds>(wall).count()));
}

bool tracing() { return tracefile != nullptr; }

static void writeline(double time, const char* format, va_list arguments) {
    std::fprintf(tracefile, "%.6f ", time);
    std::vfprintf(tracefile, format, arguments);
    std::fputc('\n', tracefile);
    std::fflush(tracefile);  // read while the program runs
}

void trace(const char* format, ...) {
    std::lock_guard hold(tracelock);
    if (!tracefile) return;
    va_list arguments;
    va_start(arguments, format);
    writeline(elapsed(), format, arguments);
    va_end(arguments);
}

void vtrace(const char* format, va_list arguments) {
    std::lock_guard hold(tracelock);
    if (tracefile) writeline(elapsed(), format, arguments);
}

void vtraceat(double time, const char* format, va_list arguments) {
    std::lock_guard hold(tracelock);
    if (tracefile) writeline(time, format, arguments);
}

void traceat(double time, const char* format, ...) {
    std::lock_guard hold(tracelock);
    if (!tracefile) return;
    va_list arguments;
    va_start(arguments, format);
    writeline(time, format, arguments);
    va_end(arguments);
}

void closetrace() {
    std::lock_guard hold(tracelock);
    if (tracefile) std::fclose(tracefile);
    tracefile = nullptr;
}

// ---------------------------------------------------------------- quiet stderr

static std::mutex quietlock;
static int quietcount = 0, savedstderr = -1;

quietstderr::quietstderr() {
    std::lock_guard hold(quietlock);
    if (quietcount++ == 0) savedstderr = sdlos::silencestderr();
}

quietstderr::~quietstderr() {
    std::lock_guard hold(quietlock);
    if (--quietcount == 0) sdlos::restorestderr(savedstderr);
}

}  // namespace sdlback
