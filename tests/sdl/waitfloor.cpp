// The floors beside which bench/sdl-idle.sh shows the program's cost, each
// run for SECONDS:
//   sdl-waitfloor busy SECONDS   a loop that looks for input without ever
//                                sleeping (what a polling clock would cost)
//   sdl-waitfloor sdl SECONDS    a static SDL window drawn once, then waiting
//                                in SDL_WaitEvent (the least a window costs)
// Prints the share of one core used and the wake-ups a second (context
// switches, voluntary and not).
#include <SDL.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/socket.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>

static double cputime(const rusage& usage) {
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

static rusage now() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage;
}

static double since(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

static void busy(double seconds) {
    int ends[2];
    if (socketpair(AF_UNIX, SOCK_STREAM, 0, ends) != 0) std::exit(1);
    auto start = std::chrono::steady_clock::now();
    while (since(start) < seconds) {
        pollfd watched{ends[0], POLLIN, 0};
        poll(&watched, 1, 0);
    }
}

// Measured once the window is up: its start-up is not the floor.
static rusage before;
static std::chrono::steady_clock::time_point start;

static void staticwindow(double seconds) {
    SDL_SetMainReady();
    if (SDL_Init(SDL_INIT_VIDEO) != 0) std::exit(1);
    SDL_Window* window = SDL_CreateWindow("floor", 0, 0, 640, 480, 0);
    if (!window) std::exit(1);
    SDL_Surface* surface = SDL_GetWindowSurface(window);
    SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, 40, 40, 40));
    SDL_UpdateWindowSurface(window);
    // SDL_WaitEvent with the run's end as its only timeout.
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
    }
    before = now();
    start = std::chrono::steady_clock::now();
    for (double left = seconds; left > 0; left = seconds - since(start))
        if (SDL_WaitEventTimeout(&event, int(left * 1000) + 1) && event.type == SDL_QUIT) break;
    SDL_Quit();
}

int main(int argc, char** argv) {
    if (argc != 3 || (std::strcmp(argv[1], "busy") != 0 && std::strcmp(argv[1], "sdl") != 0)) {
        std::fprintf(stderr, "usage: sdl-waitfloor busy|sdl SECONDS\n");
        return 2;
    }
    double seconds = std::atof(argv[2]);
    before = now();
    start = std::chrono::steady_clock::now();
    if (argv[1][0] == 'b') busy(seconds);
    else staticwindow(seconds);
    rusage after = now();
    double wall = since(start);
    long switches = (after.ru_nvcsw - before.ru_nvcsw) + (after.ru_nivcsw - before.ru_nivcsw);
    std::printf("%.3f %.1f\n", 100 * (cputime(after) - cputime(before)) / wall, double(switches) / wall);
    return 0;
}
