// The running program's journal: where it lives, and the writer that makes
// each moment durable without the clock ever waiting for the disk.
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <filesystem>
#include <mutex>

#include "feed/host.h"
#include "journal/journal.h"
#include "journal/system.h"

namespace journal {

static void say(const std::string& message) {
    if (!message.empty()) host::say("%s: %s\n", host::programname, message.c_str());
}

static void tracemoment(const char* what, const draft::moment& moment) {
    host::trace("%s %s", what, draft::describe(moment).c_str());
}

// ---------------------------------------------------------------- the writer

// Only the latest moment waiting matters: a newer one replaces it. The
// state is never destroyed, since a writer held up in a slow disk's sync may
// still use it while the program exits.
namespace {
struct mailbox {
    std::mutex lock;
    std::condition_variable wake, idle;
    std::optional<draft::moment> pending;
    int64_t pendingat = 0;
    bool busy = false;
    bool started = false;
    bool closing = false;  // the program is ending
    std::string failed;    // the writer's message, said by the program's own thread
};
}  // namespace

static mailbox& box = *new mailbox;
static keeper& kept = *new keeper;  // the writer's once the offer is settled
static bool durable = false;        // moments go through the writer thread, synced
static bool accepting = false;      // the loop's: moments are kept

static void writeloop() {
    for (;;) {
        std::unique_lock<std::mutex> hold(box.lock);
        box.wake.wait(hold, [] { return box.pending.has_value(); });
        draft::moment moment = *box.pending;
        int64_t at = box.pendingat;
        box.pending.reset();
        box.busy = true;
        hold.unlock();

        std::string failed = write(kept, moment, at, true);

        hold.lock();
        if (!failed.empty()) box.failed = failed;
        else if (!kept.off && !box.closing) tracemoment("journal", moment);  // the trace closes at the end
        box.busy = false;
        box.idle.notify_all();
    }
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

static void handover(const draft::moment& moment) {
    std::unique_lock<std::mutex> hold(box.lock);
    saywhatfailed(hold);
    box.pending = moment;
    box.pendingat = host::momenttime();
    if (!box.started) {
        os::startquietthread(writeloop);
        box.started = true;
    }
    box.wake.notify_one();
}

// ---------------------------------------------------------------- where

// The league folder's own journal in the user's state folder, its folder
// made; "" (said why) when there is none.
static std::string leaguejournal() {
    std::string folder = os::defaultfolder();
    if (folder.empty()) {
        say(nofoldermessage());
        return "";
    }
    std::error_code error;
    std::filesystem::path league = std::filesystem::current_path(error);
    std::string made = error ? error.message() : makefolder(folder);
    std::string path = folder + "/" + filename(league.string());
    if (!made.empty()) {
        say(cannotwritemessage(path, made));
        return "";
    }
    return path;
}

// Whether a journal could be made at path: "" or the system's reason.
static std::string probe(const std::string& path) {
    if (kindof(path) == filekind::folder) return "";
    int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | os::openflags, 0644);
    if (fd >= 0) {
        ::close(fd);
        ::unlink(path.c_str());
    } else if (errno != EEXIST) {
        return std::strerror(errno);
    }
    return "";
}

// ---------------------------------------------------------------- the program's side

void startrun(const std::string& given, bool statefolder, bool writesdurably) {
    durable = writesdurably;
    std::string path = given.empty() && statefolder ? leaguejournal() : given;
    if (path.empty()) return;
    std::string failed = probe(path);
    if (!failed.empty()) {
        say(cannotwritemessage(path, failed));
        return;
    }
    kept.path = path;
}

std::optional<draft::moment> offerrun(const draft::league& league) {
    std::string note;
    std::optional<draft::moment> at = offer(kept, league, note);
    say(note);
    accepting = kept.settled && !kept.off && !kept.path.empty();
    if (at) tracemoment("resume offered", *at);
    return at;
}

void answerrun(bool resume) {
    choose(kept, resume);
    accepting = !kept.off && !kept.path.empty();
}

void keeprun(const draft::moment& moment) {
    if (!accepting || moment.phase == draft::phase::title) return;
    if (durable) handover(moment);
    else say(write(kept, moment, host::momenttime(), false));
}

// At the end: the last moment made durable, waiting no longer than a disk
// that answers at all would take.
void finishrun() {
    static constexpr auto longest = std::chrono::seconds(2);
    std::unique_lock<std::mutex> hold(box.lock);
    box.idle.wait_for(hold, longest, [] { return !box.pending && !box.busy; });
    box.closing = true;
    saywhatfailed(hold);
}

}  // namespace journal
