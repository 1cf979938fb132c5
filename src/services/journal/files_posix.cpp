// The journal's system calls on POSIX systems.
#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <thread>

#include "journal/journal.h"
#include "journal/system.h"

namespace journal::os {

const int openflags = O_CLOEXEC;

int openfile(const char* path, bool write, bool create, bool exclusive) {
    int flags = (write ? O_RDWR : O_RDONLY) | O_NOFOLLOW | openflags | (create ? O_CREAT : 0) |
                (exclusive ? O_EXCL : 0);
    int fd;
    do fd = open(path, flags, 0644);
    while (fd < 0 && errno == EINTR);
    return fd;
}

// flock, not fcntl's locks: those belong to the process, and any close of
// the file by the same process (a second descriptor of it) would drop them.
int trylock(int fd) {
    while (flock(fd, LOCK_EX | LOCK_NB) != 0) {
        if (errno == EINTR) continue;
        return errno == EWOULDBLOCK ? 1 : -1;
    }
    return 0;
}

bool samefile(int fd, const char* name) {
    struct stat open, named;
    return fstat(fd, &open) == 0 && lstat(name, &named) == 0 && open.st_dev == named.st_dev &&
           open.st_ino == named.st_ino;
}

// A name can be renamed over while the file it names is open: the held
// journal stays open (and locked) until the new one has its name.
int replaceheld(const char* from, const char* to, int&) { return std::rename(from, to); }

bool islink(const char* name) {
    struct stat info;
    return lstat(name, &info) == 0 && S_ISLNK(info.st_mode);
}

ssize_t writebytes(int fd, const void* bytes, size_t size) {
    return faulted(call::write) ? -1 : ::write(fd, bytes, size);
}

int syncdata(int fd) { return faulted(call::sync) ? -1 : fdatasync(fd); }

int linkname(const char* from, const char* to) { return link(from, to); }

bool taken(const char* name) {
    struct stat info;
    return lstat(name, &info) == 0;
}

void syncfolder(const std::string& path) {
    std::string folder = std::filesystem::path(path).parent_path().string();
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
    pthread_sigmask(SIG_SETMASK, &all, &before);
    std::thread(body).detach();
    pthread_sigmask(SIG_SETMASK, &before, nullptr);
}

}  // namespace journal::os
