// The operating system's part of the SDL back end on Windows: the console's
// Ctrl+C, Ctrl+Break and close through a control handler, waits on a
// high-resolution waitable timer, and handle-level stderr and file handling.
#include "platform/sdl/os.h"

#define WIN32_LEAN_AND_MEAN
#include <windows.h>
#include <mmsystem.h>

#include <fcntl.h>
#include <io.h>

#include <algorithm>
#include <atomic>
#include <cstring>

namespace sdlos {

// ---------------------------------------------------------------- stops from outside

// Windows calls the handler on a thread of its own. It notes the first stop
// and sets an event, so that a wait ends at once; the wait and the event pump
// then end the program through its one way out, as a signal does on POSIX.
static std::atomic<int> caught{0};
static HANDLE stopevent = nullptr;

// The exit codes a shell gives a program ended by the matching signal:
// Ctrl+C and Ctrl+Break as SIGINT, the console closed as SIGHUP, a logoff
// or a shutdown as SIGTERM.
static int exitcodeof(DWORD event) {
    switch (event) {
    case CTRL_C_EVENT:
    case CTRL_BREAK_EVENT: return 130;
    case CTRL_CLOSE_EVENT: return 129;
    default: return 143;
    }
}

static BOOL WINAPI notestop(DWORD event) {
    int none = 0;
    caught.compare_exchange_strong(none, exitcodeof(event));
    if (stopevent) SetEvent(stopevent);
    // After a close, logoff or shutdown Windows ends the process as soon as
    // the handler returns: it waits here while the program fades its tone
    // and exits (Windows allows it about five seconds).
    if (event == CTRL_CLOSE_EVENT || event == CTRL_LOGOFF_EVENT || event == CTRL_SHUTDOWN_EVENT) Sleep(INFINITE);
    return TRUE;
}

void catchstops() {
    if (!stopevent) stopevent = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    SetConsoleCtrlHandler(notestop, TRUE);
}

int stoprequested() { return caught.load(); }

void stopsatonce() { SetConsoleCtrlHandler(notestop, FALSE); }

// ---------------------------------------------------------------- the console

// A console that Windows made for the program alone (a double-click in
// Explorer) holds only it, and closes the moment it ends; one opened by a
// shell holds the shell too. No console at all lists none.
bool hasterminal() {
    DWORD processes[2];
    return GetConsoleProcessList(processes, 2) > 1;
}

static bool isconsole(HANDLE handle) {
    DWORD mode;
    return GetConsoleMode(handle, &mode) != 0;
}

bool sameoutput() {
    HANDLE out = GetStdHandle(STD_OUTPUT_HANDLE), err = GetStdHandle(STD_ERROR_HANDLE);
    if (out == INVALID_HANDLE_VALUE || err == INVALID_HANDLE_VALUE || !out || !err) return false;
    if (isconsole(out) && isconsole(err)) return true;
    BY_HANDLE_FILE_INFORMATION one{}, other{};
    return GetFileType(out) == FILE_TYPE_DISK && GetFileType(err) == FILE_TYPE_DISK &&
           GetFileInformationByHandle(out, &one) && GetFileInformationByHandle(err, &other) &&
           one.dwVolumeSerialNumber == other.dwVolumeSerialNumber && one.nFileIndexHigh == other.nFileIndexHigh &&
           one.nFileIndexLow == other.nFileIndexLow;
}

// The block holds NAME=VALUE strings one after another, ended by an empty
// one; the entries for the drives' folders begin with '=' and are no names.
std::vector<std::string> environmentnames() {
    std::vector<std::string> names;
    char* block = GetEnvironmentStringsA();
    if (!block) return names;
    for (const char* entry = block; *entry; entry += std::strlen(entry) + 1) {
        if (*entry == '=') continue;
        std::string name(entry, std::strcspn(entry, "="));
        for (char& c : name)
            if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
        names.push_back(name);
    }
    FreeEnvironmentStringsA(block);
    return names;
}

// ---------------------------------------------------------------- waiting

// A high-resolution timer (Windows 10 1803 and later) wakes within a fraction
// of a millisecond; where there is none, the system timer is set to 1 ms and
// an ordinary one is used.
#ifndef CREATE_WAITABLE_TIMER_HIGH_RESOLUTION
#define CREATE_WAITABLE_TIMER_HIGH_RESOLUTION 0x00000002
#endif

static HANDLE deadlinetimer() {
    static HANDLE timer = [] {
        HANDLE made = CreateWaitableTimerExW(nullptr, nullptr, CREATE_WAITABLE_TIMER_HIGH_RESOLUTION, TIMER_ALL_ACCESS);
        if (made) return made;
        timeBeginPeriod(1);
        return CreateWaitableTimerExW(nullptr, nullptr, 0, TIMER_ALL_ACCESS);
    }();
    return timer;
}

// A key typed on another thread sets this auto-reset event.
static HANDLE wakeevent() {
    static HANDLE event = CreateEventW(nullptr, FALSE, FALSE, nullptr);
    return event;
}

void wake() {
    if (HANDLE event = wakeevent()) SetEvent(event);
}

// The descriptor is not watched: Windows has no display connection to wait
// on (the back end gives -1 and waits for window events through SDL).
woke waituntil(int, clock::time_point deadline) {
    if (caught) return woke::stop;
    auto left = deadline - clock::now();
    if (left <= clock::duration::zero()) return woke::deadline;
    // A relative due time, in 100 ns units and negative: the system's wall
    // clock may be set while the program waits.
    LARGE_INTEGER due;
    due.QuadPart = -std::max<long long>(1, std::chrono::duration_cast<std::chrono::nanoseconds>(left).count() / 100);
    HANDLE timer = deadlinetimer();
    HANDLE watched[3];
    DWORD count = 0;
    if (timer) watched[count++] = timer;
    if (stopevent) watched[count++] = stopevent;
    if (HANDLE woken = wakeevent()) watched[count++] = woken;
    if (timer && SetWaitableTimer(timer, &due, 0, nullptr, nullptr, FALSE)) {
        WaitForMultipleObjects(count, watched, FALSE, INFINITE);
    } else {
        auto ms = std::chrono::ceil<std::chrono::milliseconds>(left).count();
        if (stopevent) WaitForSingleObject(stopevent, DWORD(std::min<long long>(ms, 1000000)));
        else Sleep(DWORD(std::min<long long>(ms, 1000000)));
    }
    if (caught) return woke::stop;
    if (clock::now() >= deadline) return woke::deadline;
    return woke::input;  // woken early: the caller looks again
}

// ---------------------------------------------------------------- stderr

int silencestderr() {
    std::fflush(stderr);
    int saved = _dup(_fileno(stderr));
    int null = _open("NUL", _O_WRONLY);
    if (saved >= 0 && null >= 0) _dup2(null, _fileno(stderr));
    if (null >= 0) _close(null);
    return saved;
}

void restorestderr(int saved) {
    std::fflush(stderr);
    if (saved < 0) return;
    _dup2(saved, _fileno(stderr));
    _close(saved);
}

// ---------------------------------------------------------------- log files

static std::string lasterror() {
    char text[256] = {};
    DWORD length = FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
                                  GetLastError(), 0, text, sizeof text, nullptr);
    while (length > 0 && (text[length - 1] == '\n' || text[length - 1] == '\r' || text[length - 1] == '.'))
        text[--length] = '\0';
    return length ? text : "unknown error";
}

// Opened without following a link (the reparse point itself is opened), then
// emptied only once it is known to be a file on a disk: a folder, a device
// such as NUL or CON, or a pipe is refused.
std::FILE* createlog(const std::string& path, std::string& whynot) {
    HANDLE file = CreateFileA(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, OPEN_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        DWORD attributes = GetFileAttributesA(path.c_str());
        bool folder = attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
        whynot = folder ? "it is not a regular file" : lasterror();
        return nullptr;
    }
    BY_HANDLE_FILE_INFORMATION info{};
    bool disk = GetFileType(file) == FILE_TYPE_DISK && GetFileInformationByHandle(file, &info);
    if (disk && (info.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT)) {
        whynot = "it is a symbolic link";
        CloseHandle(file);
        return nullptr;
    }
    if (!disk || (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) {
        whynot = "it is not a regular file";
        CloseHandle(file);
        return nullptr;
    }
    if (!SetEndOfFile(file)) {
        whynot = lasterror();
        CloseHandle(file);
        return nullptr;
    }
    int descriptor = _open_osfhandle(reinterpret_cast<intptr_t>(file), _O_WRONLY);
    if (descriptor < 0) {
        whynot = "no file descriptor is left";
        CloseHandle(file);
        return nullptr;
    }
    std::FILE* stream = _fdopen(descriptor, "w");
    if (!stream) {
        whynot = "no stream is left";
        _close(descriptor);
    }
    return stream;
}

}  // namespace sdlos
