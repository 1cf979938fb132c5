// The running program's journal: where it lives, and the writer that makes
// each moment durable without the clock ever waiting for the disk.
#include <chrono>
#include <condition_variable>
#include <deque>
#include <filesystem>
#include <map>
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

void post(std::deque<draft::stamped>& waiting, const draft::stamped& next) {
    if (!waiting.empty() && waiting.back().moment.cause == draft::cause::tick) waiting.back() = next;
    else waiting.push_back(next);
}

// The moments waiting for the writer, in the order post keeps them. The
// state is never destroyed, since a writer held up in a slow disk's sync may
// still use it while the program exits.
namespace {
struct mailbox {
    std::mutex lock;
    std::condition_variable wake, idle;
    std::deque<draft::stamped> pending;
    // The pick book's recordings waiting, each with its ticket; written before any moment.
    std::deque<std::pair<uint64_t, draft::bookentry>> books;
    uint64_t ticketed = 0, booked = 0;      // the last ticket given, and the last written
    std::map<uint64_t, std::string> bookfailed;  // why a ticket's recording was not kept
    bool busy = false;
    bool waiting = false;  // the writer sleeps with nothing to write: a moment must wake it
    bool started = false;
    bool closing = false;  // the program is ending
    std::string failed;    // the writer's message, said by the program's own thread
};
}  // namespace

static mailbox& box = *new mailbox;
static keeper& kept = *new keeper;  // the writer's once the offer is settled
static bool durable = false;        // moments go through the writer thread, synced
static bool accepting = false;      // the loop's: moments are kept
static std::vector<draft::stamped> resumed;  // the kept journal's moments, read when it is resumed
static std::vector<draft::bookentry> resumedbook;
static std::mutex direct;  // without the writer thread: the one writing at a time

// The recordings waiting, once no moment waits before them (the first
// moment begins the file).
static void writebooks(std::unique_lock<std::mutex>& hold) {
    while (!box.books.empty() && box.pending.empty()) {
        auto [ticket, entry] = std::move(box.books.front());
        box.books.pop_front();
        box.busy = true;
        hold.unlock();
        std::string failed = writebook(kept, entry);
        hold.lock();
        if (!failed.empty()) box.bookfailed[ticket] = failed;
        box.booked = ticket;
        box.busy = false;
        box.idle.notify_all();
    }
}

// Sleeps until there is something to write.
static void awaitwork(std::unique_lock<std::mutex>& hold) {
    while (box.pending.empty() && box.books.empty()) {
        box.waiting = true;
        box.wake.wait(hold);
        box.waiting = false;
    }
}

static void writeloop() {
    for (;;) {
        std::unique_lock<std::mutex> hold(box.lock);
        awaitwork(hold);
        writebooks(hold);
        if (box.pending.empty()) continue;
        draft::stamped next = box.pending.front();
        box.pending.pop_front();
        box.busy = true;
        hold.unlock();

        std::string failed = write(kept, next.moment, next.at, next.steady);

        hold.lock();
        if (!failed.empty()) box.failed = failed;
        else if (!kept.off && !box.closing) tracemoment("journal", next.moment);  // the trace closes at the end
        box.busy = false;
        if (box.pending.empty()) box.idle.notify_all();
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

// The writer is woken only when it sleeps with nothing to do (busy, it
// finds the work when it looks again), and told after the lock is let go,
// so that it never wakes only to sleep again on the lock.
static void startwriter(std::unique_lock<std::mutex>& hold) {
    if (!box.started) {
        os::startquietthread(writeloop);
        box.started = true;
    }
    const bool wake = box.waiting;
    hold.unlock();
    if (wake) box.wake.notify_one();
}

static void handover(const draft::stamped& moment) {
    std::unique_lock<std::mutex> hold(box.lock);
    saywhatfailed(hold);
    post(box.pending, moment);
    startwriter(hold);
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

// ---------------------------------------------------------------- the program's side

started startrun(const std::string& given, bool statefolder, bool writesdurably, uint16_t freshversion) {
    close(kept);
    kept = keeper{};
    kept.freshversion = freshversion;
    resumed.clear();
    kept.durable = durable = writesdurably;
    std::string path = given.empty() && statefolder ? leaguejournal() : given;
    if (path.empty()) return started::keeping;
    std::string note;
    started how = start(kept, path, given.empty() ? std::filesystem::path(path).parent_path().string() : "", note);
    say(note);
    return how;
}

std::optional<offered> offerrun(const draft::league& league, const std::vector<std::string>& teams) {
    std::string note;
    kept.teams = teams;
    std::optional<draft::moment> at = offer(kept, league, note);
    say(note);
    accepting = kept.settled && !kept.off && !kept.path.empty();
    if (!at) return std::nullopt;
    tracemoment("resume offered", *at);
    return offered{*at, kept.keptat, kept.keptfor, kept.keptteam, kept.orderchanged, kept.keptbyesc};
}

// The journal offered, read again from the file held: the moved league
// folder's while it has not taken this one's name, else the own one.
static std::vector<draft::stamped> readkept(const keeper& k, std::vector<draft::bookentry>& book) {
    int fd = k.movedfrom.empty() ? k.out.fd : k.moved.fd;
    std::vector<draft::stamped> moments;
    book.clear();
    if (fd < 0 || readopen(fd, keptleague(k), &moments, &book).problem != fault::none) {
        book.clear();
        return {};
    }
    return moments;
}

void answerrun(bool resume) {
    choose(kept, resume);
    // Read here, on the program's thread, before the writer thread has the keeper.
    resumed = resume ? readkept(kept, resumedbook) : std::vector<draft::stamped>{};
    if (!resume) resumedbook.clear();
    accepting = !kept.off && !kept.path.empty();
}

std::vector<draft::stamped> keptmoments() { return resumed; }
std::vector<draft::bookentry> keptbook() { return resumedbook; }

std::string recordrun(const draft::bookentry& given) {
    draft::bookentry entry = given;
    entry.at = host::momenttime();
    entry.steady = host::steadyms();
    if (!durable) {
        std::lock_guard<std::mutex> hold(direct);
        return writebook(kept, entry);
    }
    std::unique_lock<std::mutex> hold(box.lock);
    if (box.closing) return "the program is ending";
    const uint64_t ticket = ++box.ticketed;
    box.books.push_back({ticket, entry});
    startwriter(hold);
    hold.lock();
    if (!box.idle.wait_for(hold, std::chrono::milliseconds(bookwaitms), [ticket] { return box.booked >= ticket; }))
        return "the disk has not answered in " + std::to_string(bookwaitms / 1000) + " s";
    auto failed = box.bookfailed.find(ticket);
    if (failed == box.bookfailed.end()) return "";
    std::string why = failed->second;
    box.bookfailed.erase(failed);
    return why;
}

std::string runpath() { return kept.path; }

std::string statefile(const std::string& name) {
    std::string folder = os::defaultfolder();
    if (folder.empty() || !makefolder(folder).empty()) return "";
    return folder + "/" + name;
}

void keeprun(const draft::moment& moment) {
    // The keeper is the writer thread's now: only the moment is looked at here.
    if (!accepting || moment.phase == draft::phase::title || moment.phase == draft::phase::offer) return;
    const draft::stamped now{moment, host::momenttime(), host::steadyms()};
    if (durable) {
        handover(now);
    } else {
        std::lock_guard<std::mutex> hold(direct);
        say(write(kept, now.moment, now.at, now.steady));
    }
}

// At the end: the last moment made durable, waiting no longer than a disk
// that answers at all would take.
void finishrun() {
    static constexpr auto longest = std::chrono::seconds(2);
    std::unique_lock<std::mutex> hold(box.lock);
    bool idle = box.idle.wait_for(hold, longest, [] { return box.pending.empty() && box.books.empty() && !box.busy; });
    box.closing = true;
    accepting = false;
    saywhatfailed(hold);
    // A writer still held up by the disk keeps its file until the program exits.
    if (idle) close(kept);
}

}  // namespace journal
