// pkwtool's safe writing on a POSIX system: fsync of the file and of its
// folder, fchown, and the folder held by a descriptor.
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdio>

#include "tools/system.h"

namespace tool::sys {

static fileinfo infoof(const struct stat& status) {
    return {uint64_t(status.st_dev), uint64_t(status.st_ino), uint64_t(status.st_nlink),
            uint32_t(status.st_uid), uint32_t(status.st_gid), true};
}

bool identify(const std::string& path, fileinfo& out) {
    struct stat status;
    if (stat(path.c_str(), &status) != 0) return false;
    out = infoof(status);
    return true;
}

bool identify(int fd, fileinfo& out) {
    struct stat status;
    if (fstat(fd, &status) != 0) return false;
    out = infoof(status);
    return true;
}

// A file system that cannot sync (EINVAL: it keeps nothing to sync) has
// nothing more to give; only a real failure is one.
static int syncresult(int result) {
    if (result == 0 || errno == EINVAL || errno == ENOTSUP) return 0;
    return errno;
}

int syncfile(int fd) { return syncresult(fsync(fd)); }

bool keepowner(int fd, const fileinfo& old) {
    fileinfo made;
    if (!identify(fd, made)) return false;
    if (made.owner == old.owner && made.group == old.group) return true;
    // Only root may give a file away; a user may still give it a group of
    // theirs. What cannot be kept stays this user's, as in any new file.
    if (fchown(fd, old.owner, old.group) == 0) return true;
    if (made.group != old.group && fchown(fd, uid_t(-1), old.group) != 0) return false;
    return made.owner == old.owner;
}

int replacefile(const std::string& from, const std::string& to) {
    return std::rename(from.c_str(), to.c_str()) == 0 ? 0 : errno;
}

int holdfolder(const std::string& path) { return open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); }

void releasefolder(int folder) {
    if (folder >= 0) close(folder);
}

int syncfolder(int folder) { return folder < 0 ? 0 : syncresult(fsync(folder)); }

void removefile(int folder, const std::string& name, const std::string& path) {
    if (folder >= 0) unlinkat(folder, name.c_str(), 0);
    else unlink(path.c_str());
}

// ---------------------------------------------------------------- signals

static constexpr std::array<int, 4> endings = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};
static std::array<struct sigaction, endings.size()> before;
static bool caught = false;

void catchendings(void (*handler)(int)) {
    if (caught) return;
    struct sigaction action{};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    for (size_t i = 0; i < endings.size(); i++) {
        sigaction(endings[i], nullptr, &before[i]);
        if (before[i].sa_handler != SIG_IGN) sigaction(endings[i], &action, nullptr);
    }
    caught = true;
}

void releaseendings() {
    if (!caught) return;
    for (size_t i = 0; i < endings.size(); i++) sigaction(endings[i], &before[i], nullptr);
    caught = false;
}

}  // namespace tool::sys
