// What the clock loop's waits alone cost on this machine: waits of one
// millisecond on an idle socket, one after another, as the program makes them
// when no key comes. Prints the share of one core they used.
//   sdl-waitfloor SECONDS
#include <poll.h>
#include <sys/resource.h>
#include <sys/socket.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>

static double cputime() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

int main(int argc, char** argv) {
    double seconds = argc > 1 ? std::atof(argv[1]) : 10;
    int ends[2];
    if (socketpair(AF_UNIX, SOCK_STREAM, 0, ends) != 0) return 1;
    auto start = std::chrono::steady_clock::now();
    double cpu = cputime();
    long waits = 0;
    for (;;) {
        double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        if (wall >= seconds) {
            std::printf("%.2f %ld\n", 100 * (cputime() - cpu) / wall, long(waits / wall));
            return 0;
        }
        pollfd watched{ends[0], POLLIN, 0};
        poll(&watched, 1, 1);
        waits++;
    }
}
