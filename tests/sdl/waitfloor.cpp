// The floors beside which bench/sdl-idle.sh shows the program's cost, each
// run for SECONDS:
//   sdl-waitfloor busy SECONDS   a loop that looks for input without ever
//                                sleeping (what a polling clock would cost)
//   sdl-waitfloor sdl SECONDS    a static SDL window full screen (the
//                                display's size, as the program's), drawn
//                                once, then waiting in SDL_WaitEvent (the
//                                least a window costs)
//   sdl-waitfloor tick SECONDS   the same window, which at each turn of the
//                                wall clock's second fills the area of the
//                                program's seconds digit in a new colour and
//                                sends only that area to the display (the
//                                least a clock that shows each second costs)
//   sdl-waitfloor sync SECONDS DIR  no window: at each turn of the second a
//                                24-byte record appended to a file of its own
//                                in DIR and made durable with fdatasync (the
//                                least a journal that keeps each second costs)
// Prints the share of one core used (every thread's time on a CPU from
// /proc/self/task/*/schedstat, in nanoseconds), the wake-ups a second
// (voluntary switches) and the preemptions a second (involuntary ones);
// tick then the digit's area drawn, as WIDTHxHEIGHT.
#include <SDL.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <time.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "display/display.h"
#include "platform/sdl/geometry.h"
#include "platform/sdl/scaler.h"
#include "platform/sdl/settings.h"

// Every thread's CPU time (ns) and switches, summed.
struct usage {
    double cpu = 0, voluntary = 0, involuntary = 0;
};

static usage now() {
    usage total;
    for (const auto& task : std::filesystem::directory_iterator("/proc/self/task")) {
        std::ifstream sched(task.path() / "schedstat");
        double ns = 0;
        if (sched >> ns) total.cpu += ns;
        std::ifstream status(task.path() / "status");
        for (std::string line; std::getline(status, line);) {
            if (line.rfind("voluntary_ctxt_switches:", 0) == 0) total.voluntary += std::atof(line.c_str() + 24);
            if (line.rfind("nonvoluntary_ctxt_switches:", 0) == 0) total.involuntary += std::atof(line.c_str() + 27);
        }
    }
    return total;
}

static double since(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Measured once the window (or the file) is ready: its start-up is not the
// floor; and before SDL ends its threads.
static usage before, after;
static std::chrono::steady_clock::time_point start;
static double wall;

static void begin() {
    before = now();
    start = std::chrono::steady_clock::now();
}

static void end() {
    after = now();
    wall = since(start);
}

[[noreturn]] static void fail(const char* what) {
    std::fprintf(stderr, "sdl-waitfloor: %s\n", what);
    std::exit(1);
}

// ---------------------------------------------------------------- the wall clock's second

static int64_t wallnanoseconds() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

static int64_t wallsecond() { return wallnanoseconds() / 1000000000; }

// Milliseconds to the next turn of the second, rounded up so that a wait of
// that long ends after it, not just before.
static int untilturn() {
    int64_t left = 1000000000 - wallnanoseconds() % 1000000000;
    return int((left + 999999) / 1000000);
}

// ---------------------------------------------------------------- busy

static void busy(double seconds) {
    int ends[2];
    if (socketpair(AF_UNIX, SOCK_STREAM, 0, ends) != 0) fail("no socket pair");
    begin();
    while (since(start) < seconds) {
        pollfd watched{ends[0], POLLIN, 0};
        poll(&watched, 1, 0);
    }
    end();
}

// ---------------------------------------------------------------- windows

// Full screen at the display's size, its pixels sent to the X server as the
// program's are (shared memory, not an OpenGL texture), drawn once dark.
static SDL_Window* fullscreenwindow() {
    SDL_SetMainReady();
    if (SDL_Init(SDL_INIT_VIDEO) != 0) fail(SDL_GetError());
    if (SDL_strcasecmp(SDL_GetCurrentVideoDriver(), "x11") == 0)
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    SDL_Rect screen{0, 0, 640, 480};
    SDL_GetDisplayBounds(0, &screen);
    SDL_Window* window = SDL_CreateWindow("floor", screen.x, screen.y, screen.w, screen.h, SDL_WINDOW_FULLSCREEN_DESKTOP);
    if (!window) fail(SDL_GetError());
    SDL_Surface* surface = SDL_GetWindowSurface(window);
    if (!surface) fail(SDL_GetError());
    SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, 40, 40, 40));
    SDL_UpdateWindowSurface(window);
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
    }
    return window;
}

static int waitms(double seconds) { return int(std::ceil(seconds * 1000)); }

static void staticwindow(double seconds) {
    fullscreenwindow();
    begin();
    SDL_Event event;
    for (double left = seconds; left > 0; left = seconds - since(start))
        if (SDL_WaitEventTimeout(&event, waitms(left)) && event.type == SDL_QUIT) break;
    end();  // before SDL's threads end with it
    SDL_Quit();
}

// The output pixels of the program's seconds digit: the bulbs' picture
// (144x150 in the league's files, traced as "put 447 125 144 150") at its
// place in the 640x350 picture, enlarged as the program enlarges it with its
// default settings.
static constexpr sdlgeometry::rect digitpicture{digitx[2], ledy, 144, 150};

static SDL_Rect secondsdigit(int outw, int outh) {
    const sdlsettings::settings defaults;
    sdlscaler::scaler scaler =
        sdlscaler::makescaler(sdlgeometry::fitwithmargin(outw, outh, defaults.aspect, defaults.margin));
    sdlgeometry::rect area = sdlscaler::outputarea(scaler, digitpicture);
    return {area.x, area.y, area.w, area.h};
}

static SDL_Rect tickwindow(double seconds) {
    SDL_Window* window = fullscreenwindow();
    SDL_Surface* surface = SDL_GetWindowSurface(window);
    SDL_Rect digit = secondsdigit(surface->w, surface->h);
    begin();
    SDL_Event event;
    int64_t shown = wallsecond();
    uint8_t shade = 0;
    for (double left = seconds; left > 0; left = seconds - since(start)) {
        if (wallsecond() != shown) {
            shown = wallsecond();
            shade = uint8_t(shade + 37);
            SDL_FillRect(surface, &digit, SDL_MapRGB(surface->format, shade, uint8_t(255 - shade), 128));
            SDL_UpdateWindowSurfaceRects(window, &digit, 1);
            continue;
        }
        if (SDL_WaitEventTimeout(&event, std::min(untilturn(), waitms(left))) && event.type == SDL_QUIT) break;
    }
    end();
    SDL_Quit();
    return digit;
}

// ---------------------------------------------------------------- sync

// Sleeps to the next turn of the second, or to the run's end if that comes
// first; false at the end.
static bool sleeptoturn(double seconds) {
    double left = seconds - since(start);
    if (left <= 0) return false;
    int64_t turn = (wallsecond() + 1) * 1000000000;
    if (double(turn - wallnanoseconds()) / 1e9 >= left) {
        timespec rest{time_t(left), long((left - std::floor(left)) * 1e9)};
        while (nanosleep(&rest, &rest) != 0) {
        }
        return false;
    }
    timespec at{time_t(turn / 1000000000), 0};
    while (clock_nanosleep(CLOCK_REALTIME, TIMER_ABSTIME, &at, nullptr) != 0) {
    }
    return true;
}

static void syncedrecords(double seconds, const char* folder) {
    std::string path = std::string(folder) + "/waitfloor-XXXXXX";
    int file = mkstemp(path.data());
    if (file < 0) fail("no file can be made in the folder given");
    std::array<char, 24> record{};
    bool written = true;
    begin();
    for (int64_t count = 0; written && sleeptoturn(seconds); count++) {
        std::snprintf(record.data(), record.size(), "%023lld", static_cast<long long>(count));
        record.back() = '\n';  // 23 digits and a newline
        written = write(file, record.data(), record.size()) == ssize_t(record.size()) && fdatasync(file) == 0;
    }
    end();
    close(file);
    unlink(path.c_str());
    if (!written) fail("a record could not be written and synced");
}

// ---------------------------------------------------------------- main

int main(int argc, char** argv) {
    std::string mode = argc > 1 ? argv[1] : "";
    bool known = ((mode == "busy" || mode == "sdl" || mode == "tick") && argc == 3) || (mode == "sync" && argc == 4);
    double seconds = known ? std::atof(argv[2]) : 0;
    if (!known || !(seconds > 0)) {
        std::fprintf(stderr, "usage: sdl-waitfloor busy|sdl|tick SECONDS, or sdl-waitfloor sync SECONDS DIR\n");
        return 2;
    }
    SDL_Rect drawn{0, 0, 0, 0};
    if (mode == "busy") busy(seconds);
    else if (mode == "sdl") staticwindow(seconds);
    else if (mode == "tick") drawn = tickwindow(seconds);
    else syncedrecords(seconds, argv[3]);
    std::printf("%.4f %.2f %.2f", 100 * (after.cpu - before.cpu) / 1e9 / wall, (after.voluntary - before.voluntary) / wall,
                (after.involuntary - before.involuntary) / wall);
    if (mode == "tick") std::printf(" %dx%d", drawn.w, drawn.h);
    std::printf("\n");
    return 0;
}
