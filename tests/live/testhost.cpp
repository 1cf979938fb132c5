// The test host of testhost.h, and the few calls of the emulated PC that the
// graphics code holding pc::screen makes: the tests draw into pc::screen
// themselves and never enter a graphics mode.
#include "testhost.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <mutex>

#include "feed/host.h"
#include "pc/graphics.h"
#include "pc/runtime.h"
#include "pc/video.h"

namespace testhost {

std::atomic<double> clock{0};
std::atomic<int64_t> wallclock{0};

// One mutex guards both lists: host::say and host::trace append under it, and said and traced copy
// under it, so a test can walk its copy while other threads go on adding.
static std::mutex lock;
static std::vector<std::string> sayings, tracelines;

static std::string format(const char* text, va_list arguments) {
    // vsnprintf ends the text within the buffer, so a text longer than 1023 characters is kept cut
    // short instead of overrunning it.
    char line[1024];
    std::vsnprintf(line, sizeof line, text, arguments);
    return line;
}

std::vector<std::string> said() {
    std::lock_guard<std::mutex> hold(lock);
    return sayings;
}

std::vector<std::string> traced() {
    std::lock_guard<std::mutex> hold(lock);
    return tracelines;
}

int tracedport() {
    // The loop walks the copy that traced returns, without holding the lock. "live 8080" converts
    // one number and gives 8080; a line with no number after "live" converts none and is passed
    // over. The first match wins.
    for (const std::string& line : traced()) {
        int port = -1;
        if (std::sscanf(line.c_str(), "live %d", &port) == 1) return port;
    }
    return -1;
}

}  // namespace testhost

const char* const host::programname = testhost::name;
double host::elapsed() { return testhost::clock.load(); }
int64_t host::momenttime() { return testhost::wallclock.load(); }
std::string host::timetext(int64_t) { return ""; }
void host::tracesound(double, const char*, ...) {}

void host::say(const char* format, ...) {
    va_list arguments;
    va_start(arguments, format);
    // The text is built before the lock is taken, so threads wait for each other just while the
    // list grows.
    std::string text = testhost::format(format, arguments);
    va_end(arguments);
    std::lock_guard<std::mutex> hold(testhost::lock);
    testhost::sayings.push_back(text);
}

void host::trace(const char* format, ...) {
    va_list arguments;
    va_start(arguments, format);
    std::string text = testhost::format(format, arguments);
    va_end(arguments);
    std::lock_guard<std::mutex> hold(testhost::lock);
    testhost::tracelines.push_back(text);
}

namespace vid {
int16_t detect() { return pc::grNotDetected; }
bool setmode() { return false; }
void palettechanged() {}
void imageput(int, int, const uint8_t*, bool) {}
void textmode() {}
}  // namespace vid

namespace pc {
void faultreported(const startupfault&) {}
void exit(int code) {
    std::fflush(stdout);
    // std::exit does not return and does not unwind the caller's stack, so locals of the calling
    // test are not destroyed.
    std::exit(code);
}
}  // namespace pc
