// pkwtool's safe writing on Windows: _commit for a file's bytes, a rename
// that returns once it is on the disk, and the file index for which file a
// name is. A folder is never flushed (NTFS logs its own entries) nor held: a
// folder that holds an open file cannot be moved or removed on Windows.
#include <io.h>
#include <signal.h>
#include <windows.h>

#include <array>
#include <cerrno>
#include <cstdio>

#include "tools/system.h"

namespace tool::sys {

static bool infoof(HANDLE handle, fileinfo& out) {
    BY_HANDLE_FILE_INFORMATION info;
    if (handle == INVALID_HANDLE_VALUE || !GetFileInformationByHandle(handle, &info)) return false;
    out = {info.dwVolumeSerialNumber, uint64_t(info.nFileIndexHigh) << 32 | info.nFileIndexLow,
           info.nNumberOfLinks, 0, 0, true};
    return true;
}

bool identify(const std::string& path, fileinfo& out) {
    // Opened only to ask about it: no access, shared with every other use.
    HANDLE handle = CreateFileA(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    bool known = infoof(handle, out);
    if (handle != INVALID_HANDLE_VALUE) CloseHandle(handle);
    return known;
}

bool identify(int fd, fileinfo& out) { return infoof(HANDLE(_get_osfhandle(fd)), out); }

int syncfile(int fd) { return _commit(fd) == 0 ? 0 : errno; }

// A new file takes the permissions its folder hands down, as Explorer's own copies do.
bool keepowner(int, const fileinfo&) { return true; }

static int errnoof(DWORD error) {
    switch (error) {
        case ERROR_FILE_NOT_FOUND:
        case ERROR_PATH_NOT_FOUND: return ENOENT;
        case ERROR_ACCESS_DENIED:
        case ERROR_SHARING_VIOLATION: return EACCES;
        case ERROR_WRITE_PROTECT: return EROFS;
        case ERROR_DISK_FULL:
        case ERROR_HANDLE_DISK_FULL: return ENOSPC;
        default: return EIO;
    }
}

int replacefile(const std::string& from, const std::string& to) {
    if (MoveFileExA(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) return 0;
    return errnoof(GetLastError());
}

int holdfolder(const std::string&) { return -1; }
void releasefolder(int) {}
int syncfolder(int) { return 0; }
void removefile(int, const std::string&, const std::string& path) { DeleteFileA(path.c_str()); }

// ---------------------------------------------------------------- signals

static constexpr std::array<int, 3> endings = {SIGINT, SIGTERM, SIGBREAK};
static std::array<void (*)(int), endings.size()> before;
static bool caught = false;

void catchendings(void (*handler)(int)) {
    if (caught) return;
    for (size_t i = 0; i < endings.size(); i++) {
        before[i] = signal(endings[i], handler);
        if (before[i] == SIG_IGN) signal(endings[i], SIG_IGN);
    }
    caught = true;
}

void releaseendings() {
    if (!caught) return;
    for (size_t i = 0; i < endings.size(); i++) signal(endings[i], before[i] == SIG_ERR ? SIG_DFL : before[i]);
    caught = false;
}

}  // namespace tool::sys
