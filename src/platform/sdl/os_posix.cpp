// The operating system's part of the SDL back end on POSIX systems: signals
// through a self-pipe, the pipe that wakes a wait from another thread, and
// descriptor-level stderr and file handling. The wait itself is a file of
// its own for what it needs: wait_linux.cpp (timerfd) or wait_posix.cpp
// (poll's own timeout).
#include "platform/sdl/os_posix.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

extern char** environ;

namespace sdlos {

// ---------------------------------------------------------------- stops from outside

// The handler notes the first signal and writes a byte to a pipe, so that a
// wait on poll ends at once; the wait and the event pump then end the
// program through its one way out. SDL's own waits are not ended by a
// signal, which is why the pipe is watched and not the call's return.
static volatile std::sig_atomic_t caught = 0;
static int stoppipe[2] = {-1, -1};

static void notestop(int signal) {
    int saved = errno;
    if (!caught) caught = signal;
    if (stoppipe[1] >= 0) {
        ssize_t ignored = write(stoppipe[1], "", 1);
        (void)ignored;
    }
    errno = saved;
}

static void nonblockingcloexec(int descriptor) {
    fcntl(descriptor, F_SETFL, fcntl(descriptor, F_GETFL) | O_NONBLOCK);
    fcntl(descriptor, F_SETFD, FD_CLOEXEC);
}

void catchstops() {
    if (stoppipe[0] < 0 && pipe(stoppipe) == 0) {
        nonblockingcloexec(stoppipe[0]);
        nonblockingcloexec(stoppipe[1]);
    }
    struct sigaction action {};
    action.sa_handler = notestop;
    sigemptyset(&action.sa_mask);
    action.sa_flags = 0;  // no restart: a system call in progress is cut short
    for (int signal : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) {
        struct sigaction before {};
        sigaction(signal, nullptr, &before);
        if (before.sa_handler == SIG_IGN) continue;  // nohup and the like: stays ignored
        sigaction(signal, &action, nullptr);
    }
}

void stopsatonce() {
    for (int signal : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) {
        struct sigaction now {};
        sigaction(signal, nullptr, &now);
        if (now.sa_handler == notestop) std::signal(signal, SIG_DFL);
    }
}

int stoprequested() {
    switch (caught) {
    case 0: return 0;
    case SIGTERM: return 143;
    case SIGHUP: return 129;
    case SIGQUIT: return 131;
    default: return 130;
    }
}

// ---------------------------------------------------------------- the console

bool hasterminal() { return isatty(STDIN_FILENO) || isatty(STDOUT_FILENO) || isatty(STDERR_FILENO); }

bool sameoutput() {
    struct stat out {}, err {};
    if (fstat(STDOUT_FILENO, &out) != 0 || fstat(STDERR_FILENO, &err) != 0) return false;
    return out.st_dev == err.st_dev && out.st_ino == err.st_ino;
}

std::vector<std::string> environmentnames() {
    std::vector<std::string> names;
    for (char** entry = environ; entry && *entry; entry++) {
        std::string text = *entry;
        names.push_back(text.substr(0, text.find('=')));
    }
    return names;
}

// ---------------------------------------------------------------- what ends a wait

// A key typed on another thread writes a byte here; the wait drains it
// after it wakes, so a wake that comes before the wait still ends it.
static int wakepipe[2] = {-1, -1};

int wakereader() {
    static bool made = [] {
        if (pipe(wakepipe) != 0) return false;
        nonblockingcloexec(wakepipe[0]);
        nonblockingcloexec(wakepipe[1]);
        return true;
    }();
    return made ? wakepipe[0] : -1;
}

void wake() {
    if (wakereader() < 0) return;
    ssize_t ignored = write(wakepipe[1], "", 1);
    (void)ignored;
}

void drainwakes() {
    char bytes[64];
    while (read(wakepipe[0], bytes, sizeof bytes) > 0) {
    }
}

// ---------------------------------------------------------------- waiting

int timeoutms(clock::time_point deadline) {
    auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - clock::now()).count();
    return left < 0 ? 0 : left > 1000000 ? 1000000 : int(left);
}

woke pollwait(int descriptor, int timer, int timeout, clock::time_point deadline) {
    if (caught) return woke::stop;
    if (clock::now() >= deadline) return woke::deadline;
    pollfd watched[4] = {{stoppipe[0], POLLIN, 0}, {timer, POLLIN, 0}, {descriptor, POLLIN, 0}, {wakereader(), POLLIN, 0}};
    int ready = poll(watched, 4, timeout);
    if (timer >= 0) {
        uint64_t expirations;
        ssize_t ignored = read(timer, &expirations, sizeof expirations);
        (void)ignored;
    }
    if (watched[3].revents & POLLIN) drainwakes();
    if (caught) return woke::stop;
    if (ready > 0 && (watched[2].revents & (POLLIN | POLLHUP | POLLERR))) return woke::input;
    if (clock::now() >= deadline) return woke::deadline;
    return woke::input;  // an interrupted wait: the caller looks again
}

// ---------------------------------------------------------------- stderr

int silencestderr() {
    std::fflush(stderr);
    int saved = fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, 0);
    int null = open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (saved >= 0 && null >= 0) dup2(null, STDERR_FILENO);
    if (null >= 0) close(null);
    return saved;
}

void restorestderr(int saved) {
    std::fflush(stderr);
    if (saved < 0) return;
    dup2(saved, STDERR_FILENO);
    close(saved);
}

// ---------------------------------------------------------------- log files

// Opened without following a link and without blocking (a FIFO with no
// reader would hold the program), then emptied only once it is known to be
// a regular file.
std::FILE* createlog(const std::string& path, std::string& whynot) {
    int descriptor = open(path.c_str(), O_WRONLY | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0644);
    if (descriptor < 0) {
        // ENXIO: a FIFO that no one reads, which would not open without blocking.
        whynot = errno == ELOOP ? "it is a symbolic link"
                 : errno == ENXIO ? "it is not a regular file"
                                  : std::strerror(errno);
        return nullptr;
    }
    struct stat info {};
    if (fstat(descriptor, &info) != 0 || !S_ISREG(info.st_mode)) {
        whynot = "it is not a regular file";
        close(descriptor);
        return nullptr;
    }
    fcntl(descriptor, F_SETFL, fcntl(descriptor, F_GETFL) & ~O_NONBLOCK);
    if (ftruncate(descriptor, 0) != 0) {
        whynot = std::strerror(errno);
        close(descriptor);
        return nullptr;
    }
    std::FILE* file = fdopen(descriptor, "w");
    if (!file) {
        whynot = std::strerror(errno);
        close(descriptor);
    }
    return file;
}

}  // namespace sdlos
