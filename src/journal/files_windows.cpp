// The journal's system calls on Windows. A journal is opened as bytes (no
// text-mode line ends) and not inherited, its data is flushed with _commit,
// a name is linked with CreateHardLink, and a folder is never flushed (NTFS
// logs its own entries).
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

int syncdata(int fd) { return _commit(fd); }

int linkname(const char* from, const char* to) {
    if (CreateHardLinkA(to, from, nullptr)) return 0;
    errno = GetLastError() == ERROR_ALREADY_EXISTS ? EEXIST : EPERM;
    return -1;
}

bool taken(const char* name) {
    struct stat info;
    return stat(name, &info) == 0;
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
