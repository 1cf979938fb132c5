// The floors beside which bench/sdl-idle.sh shows the program's cost, each
// run for SECONDS:
//   sdl-waitfloor busy SECONDS   a loop that looks for input without ever
//                                sleeping (what a polling clock would cost)
//   sdl-waitfloor sdl SECONDS    a static SDL window full screen (the
//                                display's size, as the program's), drawn
//                                once, then waiting in SDL_WaitEvent (the
//                                least a window costs)
// Prints the share of one core used (every thread's time on a CPU from
// /proc/self/task/*/schedstat, in nanoseconds), the wake-ups a second
// (voluntary switches) and the preemptions a second (involuntary ones).
#include <SDL.h>
#include <poll.h>
#include <sys/socket.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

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

// Measured once the window is up: its start-up is not the floor; and
// before SDL ends its threads.
static usage before, after;
static std::chrono::steady_clock::time_point start;
static double wall;

static void busy(double seconds) {
    int ends[2];
    if (socketpair(AF_UNIX, SOCK_STREAM, 0, ends) != 0) std::exit(1);
    auto start = std::chrono::steady_clock::now();
    while (since(start) < seconds) {
        pollfd watched{ends[0], POLLIN, 0};
        poll(&watched, 1, 0);
    }
    after = now();
    wall = since(start);
}


static void staticwindow(double seconds) {
    SDL_SetMainReady();
    if (SDL_Init(SDL_INIT_VIDEO) != 0) std::exit(1);
    SDL_Rect screen{0, 0, 640, 480};
    SDL_GetDisplayBounds(0, &screen);
    SDL_Window* window = SDL_CreateWindow("floor", screen.x, screen.y, screen.w, screen.h, SDL_WINDOW_FULLSCREEN_DESKTOP);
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
    after = now();  // before SDL's threads end with it
    wall = since(start);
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
    std::printf("%.4f %.2f %.2f\n", 100 * (after.cpu - before.cpu) / 1e9 / wall, (after.voluntary - before.voluntary) / wall,
                (after.involuntary - before.involuntary) / wall);
    return 0;
}
