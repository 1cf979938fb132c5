// The journal's system calls on Windows. A journal is opened as bytes (no
// text-mode line ends), not inherited, and shared for renaming, so that the
// program can set it aside while it holds it; its data is flushed with
// _commit, a name is linked with CreateHardLink, and a folder is never
// flushed (NTFS logs its own entries). The lock is one byte far beyond any
// journal's end: Windows locks are mandatory, and a lock on the data would
// keep the program's own reads out.
#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>
#include <windows.h>
#include <shlobj.h>

#include <cerrno>
#include <thread>

#include "journal/system.h"

namespace journal::os {

const int openflags = O_BINARY | O_NOINHERIT;

static int errnoof(DWORD error) {
    switch (error) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND: return ENOENT;
    case ERROR_FILE_EXISTS:
    case ERROR_ALREADY_EXISTS: return EEXIST;
    case ERROR_ACCESS_DENIED:
    case ERROR_SHARING_VIOLATION: return EACCES;
    case ERROR_WRITE_PROTECT: return EROFS;
    case ERROR_DISK_FULL: return ENOSPC;
    default: return EIO;
    }
}

static HANDLE handleof(int fd) { return reinterpret_cast<HANDLE>(_get_osfhandle(fd)); }

static bool idof(HANDLE file, BY_HANDLE_FILE_INFORMATION& info) {
    return file != INVALID_HANDLE_VALUE && GetFileInformationByHandle(file, &info);
}

int openfile(const char* path, bool write, bool create, bool exclusive) {
    DWORD access = GENERIC_READ | (write ? GENERIC_WRITE : 0);
    DWORD disposition = exclusive ? CREATE_NEW : create ? OPEN_ALWAYS : OPEN_EXISTING;
    HANDLE file = CreateFileA(path, access, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                              disposition, FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        errno = errnoof(GetLastError());
        return -1;
    }
    BY_HANDLE_FILE_INFORMATION info;
    if (idof(file, info) && (info.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT)) {
        CloseHandle(file);
        errno = ELOOP;
        return -1;
    }
    int fd = _open_osfhandle(reinterpret_cast<intptr_t>(file), _O_BINARY | (write ? 0 : _O_RDONLY));
    if (fd < 0) CloseHandle(file);
    return fd;
}

int trylock(int fd) {
    OVERLAPPED beyond{};
    beyond.OffsetHigh = 0x7fffffff;
    if (LockFileEx(handleof(fd), LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &beyond)) return 0;
    if (GetLastError() == ERROR_LOCK_VIOLATION || GetLastError() == ERROR_IO_PENDING) return 1;
    errno = errnoof(GetLastError());
    return -1;
}

bool samefile(int fd, const char* name) {
    HANDLE named = CreateFileA(name, 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                               OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    BY_HANDLE_FILE_INFORMATION open, other;
    bool same = idof(handleof(fd), open) && idof(named, other) &&
                open.dwVolumeSerialNumber == other.dwVolumeSerialNumber &&
                open.nFileIndexHigh == other.nFileIndexHigh && open.nFileIndexLow == other.nFileIndexLow;
    if (named != INVALID_HANDLE_VALUE) CloseHandle(named);
    return same;
}

// MoveFileEx cannot replace a file that is open, even one shared for
// deleting: the held journal is closed first. The new one is locked already.
int replaceheld(const char* from, const char* to, int& held) {
    if (held >= 0) _close(held);
    held = -1;
    if (MoveFileExA(from, to, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) return 0;
    errno = errnoof(GetLastError());
    return -1;
}

bool islink(const char* name) {
    DWORD attributes = GetFileAttributesA(name);
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_REPARSE_POINT);
}

ssize_t writebytes(int fd, const void* bytes, size_t size) {
    return faulted(call::write) ? -1 : _write(fd, bytes, unsigned(size));
}

int syncdata(int fd) { return faulted(call::sync) ? -1 : _commit(fd); }

int linkname(const char* from, const char* to) {
    if (CreateHardLinkA(to, from, nullptr)) return 0;
    errno = GetLastError() == ERROR_ALREADY_EXISTS ? EEXIST : EPERM;
    return -1;
}

bool taken(const char* name) {
    struct stat info;
    return stat(name, &info) == 0 || islink(name);
}

void syncfolder(const std::string&) {}

// The user's roaming application data, as every Windows program keeps its
// own files there: %APPDATA%\Pickwatch\pickwatch\.
std::string defaultfolder() {
    wchar_t wide[MAX_PATH];
    if (SHGetFolderPathW(nullptr, CSIDL_APPDATA | CSIDL_FLAG_CREATE, nullptr, 0, wide) != S_OK) return "";
    int size = WideCharToMultiByte(CP_UTF8, 0, wide, -1, nullptr, 0, nullptr, nullptr);
    if (size <= 1) return "";
    std::string folder(size_t(size - 1), '\0');
    WideCharToMultiByte(CP_UTF8, 0, wide, -1, folder.data(), size, nullptr, nullptr);
    return folder + "\\Pickwatch\\pickwatch\\";
}

// Windows gives the console's Ctrl+C to a thread of its own.
void startquietthread(void (*body)()) { std::thread(body).detach(); }

}  // namespace journal::os
