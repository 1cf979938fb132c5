// The draft's journal on disk: where it lives, and the writer thread that
// makes each moment durable without the clock ever waiting for the disk.
#include <SDL.h>
#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <thread>

#include "journal/journal.h"
#include "platform/sdl/backend.h"

#ifdef _WIN32
static constexpr int noinherit = O_NOINHERIT;
#else
static constexpr int noinherit = O_CLOEXEC;
#endif

namespace sdlback {

// ---------------------------------------------------------------- where

// The user's state folder; on Windows the folder SDL gives the program for
// its own files.
static std::string defaultfolder() {
#ifdef _WIN32
    std::string folder;
    if (char* pref = SDL_GetPrefPath("Pickwatch", "pickwatch")) {
        folder = pref;
        SDL_free(pref);
    }
    return folder;
#else
    return journal::statefolder([](const char* name) -> const char* { return std::getenv(name); });
#endif
}

static void say(const std::string& message) { complain("pickwatch: %s\n", message.c_str()); }

// ---------------------------------------------------------------- the writer

// Only the latest moment waiting matters: a newer one replaces it. The
// state is never destroyed, since a writer held up in a slow disk's sync may
// still use it while the program exits.
namespace {
struct mailbox {
    std::mutex lock;
    std::condition_variable wake, idle;
    std::optional<pc::draftmoment> pending;
    int64_t pendingat = 0;
    bool busy = false;
    bool started = false;
    bool closing = false;  // the program is ending
    std::string failed;    // the writer's message, said by the program's own thread
};
}  // namespace

static mailbox& box = *new mailbox;
static journal::keeper& kept = *new journal::keeper;  // the writer's once the offer is settled
static bool accepting = false;  // the loop's: moments go to the writer

static void writeloop() {
    for (;;) {
        std::unique_lock<std::mutex> hold(box.lock);
        box.wake.wait(hold, [] { return box.pending.has_value(); });
        pc::draftmoment moment = *box.pending;
        int64_t at = box.pendingat;
        box.pending.reset();
        box.busy = true;
        hold.unlock();

        std::string failed = journal::write(kept, moment, at, true);

        hold.lock();
        if (!failed.empty()) box.failed = failed;
        else if (!kept.off && !box.closing) tracemoment("journal", moment);  // the trace closes at the end
        box.busy = false;
        box.idle.notify_all();
    }
}

static int64_t wallclock() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

// ---------------------------------------------------------------- the program's side

// At start-up: the file, its folder made, and a look at whether it can be
// written at all, so that a journal that cannot be kept is said at once.
void openjournal() {
    if (!config.journal) return;
    std::string path = config.journalfile;
    if (path.empty()) {
        std::string folder = defaultfolder();
        if (folder.empty()) {
            say(journal::nofoldermessage());
            return;
        }
        std::error_code error;
        std::filesystem::path league = std::filesystem::current_path(error);
        std::string made = error ? error.message() : journal::makefolder(folder);
        path = folder + "/" + journal::filename(league.string());
        if (!made.empty()) {
            say(journal::cannotwritemessage(path, made));
            return;
        }
    }
    if (journal::kindof(path) != journal::filekind::folder) {
        int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | noinherit, 0644);
        if (fd >= 0) {
            close(fd);
            unlink(path.c_str());
        } else if (errno != EEXIST) {
            say(journal::cannotwritemessage(path, std::strerror(errno)));
            return;
        }
    }
    kept.path = path;
}

std::optional<pc::draftmoment> offerjournal(const pc::draftleague& league) {
    std::string note;
    std::optional<pc::draftmoment> at = journal::offer(kept, league, note);
    if (!note.empty()) say(note);
    accepting = kept.settled && !kept.off && !kept.path.empty();
    if (at) tracemoment("resume offered", *at);
    return at;
}

void answerjournal(bool resume) {
    journal::choose(kept, resume);
    accepting = !kept.off && !kept.path.empty();
}

// A fault the writer met is said here, on the program's thread, where the
// program's stderr is sure to be its own.
static void saywhatfailed(std::unique_lock<std::mutex>& hold) {
    if (box.failed.empty()) return;
    std::string message = std::move(box.failed);
    box.failed.clear();
    hold.unlock();
    say(message);
    hold.lock();
}

void journalmoment(const pc::draftmoment& moment) {
    if (!accepting || moment.phase == pc::draftphase::title) return;
    std::unique_lock<std::mutex> hold(box.lock);
    saywhatfailed(hold);
    box.pending = moment;
    box.pendingat = wallclock();
    if (!box.started) {
#ifdef _WIN32
        // Windows gives the console's Ctrl+C to a thread of its own.
        std::thread(writeloop).detach();
#else
        // Signals go to the loop, whose waits they cut short; the writer
        // thread starts with every signal blocked.
        sigset_t all, before;
        sigfillset(&all);
        pthread_sigmask(SIG_SETMASK, &all, &before);
        std::thread(writeloop).detach();
        pthread_sigmask(SIG_SETMASK, &before, nullptr);
#endif
        box.started = true;
    }
    box.wake.notify_one();
}

// At the end: the last moment made durable, waiting no longer than a disk
// that answers at all would take.
void closejournal() {
    static constexpr auto longest = std::chrono::seconds(2);
    std::unique_lock<std::mutex> hold(box.lock);
    box.idle.wait_for(hold, longest, [] { return !box.pending && !box.busy; });
    box.closing = true;
    saywhatfailed(hold);
}

}  // namespace sdlback
