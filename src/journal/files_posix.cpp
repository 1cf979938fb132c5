// The journal's system calls on POSIX systems.
#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <thread>

#include "journal/journal.h"
#include "journal/system.h"

namespace journal::os {

// Close-on-exec keeps a program started from this one from inheriting the open journal.
const int openflags = O_CLOEXEC;

int syncdata(int fd) { return fdatasync(fd); }

int linkname(const char* from, const char* to) { return link(from, to); }

bool taken(const char* name) {
    struct stat info;
    // lstat does not follow links, so a symbolic link that points nowhere still counts as taken.
    return lstat(name, &info) == 0;
}

void syncfolder(const std::string& path) {
    std::string folder = std::filesystem::path(path).parent_path().string();
    // A bare file name has an empty parent path, which stands for the current folder.
    int fd = open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    while (fsync(fd) != 0 && errno == EINTR) {
    }
    ::close(fd);
}

std::string defaultfolder() {
    return statefolder([](const char* name) -> const char* { return std::getenv(name); });
}

void startquietthread(void (*body)()) {
    sigset_t all, before;
    sigfillset(&all);
    // A new thread inherits its creator's signal mask, so signals are blocked before it starts and
    // the caller's mask is put back afterwards.
    pthread_sigmask(SIG_SETMASK, &all, &before);
    std::thread(body).detach();
    pthread_sigmask(SIG_SETMASK, &before, nullptr);
}

}  // namespace journal::os
