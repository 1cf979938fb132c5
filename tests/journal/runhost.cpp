// The host of runhost.h.
#include "runhost.h"

#include <cstdarg>
#include <cstdio>
#include <mutex>

#include "feed/host.h"

namespace runhost {

std::atomic<double> elapsed{0};
std::atomic<int64_t> momentms{0};

// Guards sayings, so that say and said may be called from different threads.
static std::mutex lock;
static std::vector<std::string> sayings;

// Hands out a copy made under the lock: a later say leaves a list already returned unchanged.
std::vector<std::string> said() {
    std::lock_guard<std::mutex> hold(lock);
    return sayings;
}

}  // namespace runhost

const char* const host::programname = "pickwatch-test";
double host::elapsed() { return runhost::elapsed.load(); }
int64_t host::momenttime() { return runhost::momentms.load(); }
std::string host::timetext(int64_t ms) { return std::to_string(ms); }
void host::trace(const char*, ...) {}
void host::tracesound(double, const char*, ...) {}

void host::say(const char* format, ...) {
    // A text longer than 1023 characters is cut there; formatting comes before the lock, which is
    // held for the append alone.
    char line[1024];
    va_list arguments;
    va_start(arguments, format);
    std::vsnprintf(line, sizeof line, format, arguments);
    va_end(arguments);
    std::lock_guard<std::mutex> hold(runhost::lock);
    runhost::sayings.push_back(line);
}
