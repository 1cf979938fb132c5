// The running program's journal, through the calls the feed makes: the
// writer's mailbox, the steady time each moment is handed over with, the
// run's first record, and the moments of a resumed journal read back.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <deque>
#include <filesystem>
#include <fstream>
#include <thread>

#include "fixtures.h"
#include "journal/journal.h"
#include "runhost.h"

namespace fs = std::filesystem;

namespace {

draft::league league() { return fixture::journalleague(); }

draft::moment moment(int16_t pick, int32_t left, draft::cause cause, bool running = false,
                     draft::phase phase = draft::phase::onclock) {
    draft::moment m = fixture::moment(pick, left, running, phase);
    m.cause = cause;
    return m;
}

std::vector<draft::stamped> momentsin(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), {});
    std::vector<draft::stamped> moments;
    journal::readmoments(bytes, league(), &moments);
    return moments;
}

// A folder of its own, the current one while the case runs.
struct place {
    fs::path root = fs::temp_directory_path() / ("journal-run-test-" + std::to_string(getpid()));
    fs::path before = fs::current_path();
    place() {
        fs::remove_all(root);
        fs::create_directories(root);
        fs::current_path(root);
    }
    ~place() {
        fs::current_path(before);
        fs::remove_all(root);
    }
    place(const place&) = delete;
    place& operator=(const place&) = delete;
};

// One run with the journal at path: started, offered, answered when there
// was an offer, its moments kept at steady times of their own, ended.
struct runresult {
    bool offered = false;
    std::vector<draft::stamped> kept;  // keptmoments() after the answer
};
runresult runwith(const std::string& path, bool resume, const std::vector<draft::moment>& moments,
                  bool statefolder = false) {
    runresult r;
    EXPECT_EQ(journal::startrun(path, statefolder, false), journal::started::keeping);
    r.offered = journal::offerrun(league(), {}).has_value();
    if (r.offered) journal::answerrun(resume);
    r.kept = journal::keptmoments();
    for (const draft::moment& m : moments) {
        runhost::elapsed = runhost::elapsed + 1;
        runhost::momentms = runhost::momentms + 1000;
        journal::keeprun(m);
    }
    journal::finishrun();
    return r;
}

}  // namespace

// ---------------------------------------------------------------- the mailbox

// What waits for the writer after each handover: a newer moment replaces
// a waiting tick only, so an Enter, a B or a stop is never lost to a slow
// disk, and the ticks waiting never pile up.
TEST(JournalMailbox, AWaitingTickIsReplacedAndEveryOtherMomentWaitsItsTurn) {
    using draft::cause;
    struct policy {
        const char* name;
        std::vector<cause> posted;   // each moment's steady time is its place, from 1
        std::vector<uint32_t> left;  // the steady times left waiting, in order
    } const cases[] = {
        {"ticks: the newest alone", {cause::tick, cause::tick, cause::tick}, {3}},
        {"Enter, then a tick: both", {cause::enter, cause::tick}, {1, 2}},
        {"a tick, then Enter: Enter says it again", {cause::tick, cause::enter}, {2}},
        {"keys in a row: all of them", {cause::enter, cause::back, cause::enter, cause::reset}, {1, 2, 3, 4}},
        {"a stop between ticks",
         {cause::tick, cause::startstop, cause::tick, cause::tick, cause::enter}, {2, 5}},
        {"a time-out and the next pick it shows", {cause::tick, cause::timeout, cause::timeout}, {2, 3}},
        {"Esc after the ticks", {cause::startstop, cause::tick, cause::tick, cause::esc}, {1, 4}},
        {"moments of no known cause wait too", {cause::none, cause::shown, cause::none}, {1, 2, 3}},
    };
    for (const policy& c : cases) {
        std::deque<draft::stamped> waiting;
        uint32_t place = 0;
        for (cause made : c.posted) journal::post(waiting, {moment(0, 20, made, true), 0, ++place});
        std::vector<uint32_t> left;
        for (const draft::stamped& s : waiting) left.push_back(s.steady);
        EXPECT_EQ(left, c.left) << c.name;
    }
}

// The writer thread on a real disk, handed moments faster than it syncs
// them: every moment but a replaced tick is in the file, in order, each
// with the steady time it was handed over at (not the time it was
// written), and only the run's first record is marked as its start.
TEST(JournalRun, NoKeyIsLostToTheDiskAndEachMomentKeepsItsHandoverTime) {
    place p;
    const std::string path = (p.root / "j").string();
    ASSERT_EQ(journal::startrun(path, false, true), journal::started::keeping);
    EXPECT_FALSE(journal::offerrun(league(), {}));
    std::vector<draft::moment> handed;
    for (int n = 0; n < 60; n++) {
        int16_t pick = int16_t(n % 5);
        handed.push_back(moment(pick, 30, n % 3 == 2 ? draft::cause::back : draft::cause::enter));
        handed.push_back(moment(pick, 29, draft::cause::tick, true));
        handed.push_back(moment(pick, 28, draft::cause::tick, true));
    }
    handed.push_back(moment(0, 28, draft::cause::esc, false, draft::phase::over));
    runhost::elapsed = 1000;
    for (const draft::moment& m : handed) {
        runhost::elapsed = runhost::elapsed + 1;  // a second later at each handover
        journal::keeprun(m);
    }
    // The last moment is Esc: the file is whole once it is there.
    std::vector<draft::stamped> got;
    do {
        journal::finishrun();
        got = momentsin(path);
    } while (got.empty() || got.back().moment.phase != draft::phase::over);

    size_t next = 0;  // the handed moment each record is looked for from
    for (size_t i = 0; i < got.size(); i++) {
        while (next < handed.size() && handed[next].cause == draft::cause::tick &&
               got[i].moment.cause != draft::cause::tick)
            next++;  // a tick replaced while it waited
        while (next < handed.size() && got[i].steady != (1001 + next) * 1000) {
            ASSERT_EQ(handed[next].cause, draft::cause::tick) << "record " << i << ": a key was lost, or the time is not its handover's";
            next++;
        }
        ASSERT_LT(next, handed.size()) << "record " << i << " was never handed over";
        EXPECT_EQ(got[i].moment.cause, handed[next].cause) << "record " << i;
        EXPECT_EQ(got[i].moment.remaining, handed[next].remaining) << "record " << i;
        EXPECT_EQ(got[i].runstart, i == 0) << "record " << i;
        EXPECT_TRUE(got[i].timed);
        next++;
    }
    EXPECT_EQ(next, handed.size());
}

// ---------------------------------------------------------------- the resumed journal's moments

// After the answer, keptmoments gives what the resumed journal held before
// this run (its own version's fields), and nothing after N, without an
// offer, or for a journal set aside.
TEST(JournalRun, TheMomentsOfAResumedJournal) {
    using draft::cause;
    const std::vector<draft::moment> night = {moment(0, 30, cause::shown), moment(0, 30, cause::startstop, true),
                                              moment(0, 29, cause::tick, true), moment(1, 30, cause::enter)};
    struct resumecase {
        const char* name;
        std::vector<uint8_t> journal;  // empty: none
        bool resume;
        size_t kept;
        bool timed;
    } const cases[] = {
        {"version 2, resumed", fixture::journalbytes(league(), night, journal::version2), true, 4, true},
        {"version 1, resumed", fixture::journalbytes(league(), night, journal::version1), true, 4, false},
        {"answered N", fixture::journalbytes(league(), night), false, 0, false},
        {"no journal", {}, true, 0, false},
        {"a damaged journal: set aside, nothing offered",
         [&] {
             auto bytes = fixture::journalbytes(league(), night);
             bytes[journal::headerbytes + 2] ^= 1;
             return bytes;
         }(),
         true, 0, false},
    };
    for (const resumecase& c : cases) {
        place p;
        const fs::path path = p.root / "j";
        if (!c.journal.empty()) fixture::writefile(path, c.journal);
        runresult r = runwith(path.string(), c.resume, {moment(1, 30, cause::shown), moment(1, 29, cause::tick, true)});
        ASSERT_EQ(r.kept.size(), c.kept) << c.name;
        for (size_t i = 0; i < r.kept.size(); i++) {
            EXPECT_EQ(r.kept[i].moment.remaining, night[i].remaining) << c.name << ", " << i;
            EXPECT_EQ(r.kept[i].at, int64_t(i + 1) * 1000) << c.name << ", " << i;
            EXPECT_EQ(r.kept[i].timed, c.timed) << c.name << ", " << i;
            EXPECT_EQ(r.kept[i].moment.cause, c.timed ? night[i].cause : cause::none) << c.name << ", " << i;
        }
    }
}

// A moved league folder's journal, resumed: its moments are read from that
// file, before it takes this folder's name.
TEST(JournalRun, TheMomentsOfAMovedFoldersJournal) {
    using draft::cause;
    place p;
    const char* before = std::getenv("XDG_STATE_HOME");
    const std::string saved = before ? before : "";
    setenv("XDG_STATE_HOME", (p.root / "state").c_str(), 1);
    fs::create_directories(p.root / "stick");
    fs::current_path(p.root / "stick");
    runwith("", false, {moment(0, 30, cause::shown), moment(0, 30, cause::startstop, true),
                        moment(0, 29, cause::tick, true)}, true);
    fs::current_path(p.root);
    fs::rename(p.root / "stick", p.root / "mounted");
    fs::current_path(p.root / "mounted");
    runresult r = runwith("", true, {moment(0, 29, cause::shown)}, true);
    fs::current_path(p.root);
    if (before) setenv("XDG_STATE_HOME", saved.c_str(), 1);
    else unsetenv("XDG_STATE_HOME");
    EXPECT_TRUE(r.offered);
    ASSERT_EQ(r.kept.size(), 3u);
    EXPECT_EQ(r.kept.back().moment.remaining, 29);
    EXPECT_TRUE(r.kept.front().runstart);
}

// ---------------------------------------------------------------- the pick book

// A recording is on the disk when recordrun returns, before any moment
// waiting behind it and before the run ends, from another thread as from
// the clock's; a resume brings every one back.
TEST(JournalRunBook, ARecordingIsOnTheDiskWhenItIsAnswered) {
    for (bool durable : {true, false}) {
        place here;
        const std::string path = (here.root / "j").string();
        ASSERT_EQ(journal::startrun(path, false, durable, journal::version3), journal::started::keeping);
        EXPECT_FALSE(journal::offerrun(league(), {}).has_value());
        journal::keeprun(moment(0, 30, draft::cause::shown));
        journal::keeprun(moment(0, 30, draft::cause::startstop, true));
        std::string answered;
        std::thread desk([&] { answered = journal::recordrun({0, "Jalen Hurts", "QB", "PHI", draft::bookflag::listed, 0, 0}); });
        desk.join();
        EXPECT_EQ(answered, "") << durable;
        std::vector<draft::bookentry> book;
        {
            std::ifstream in(path, std::ios::binary);
            std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), {});
            journal::readnight(bytes, league(), nullptr, &book);
        }
        ASSERT_EQ(book.size(), 1u) << durable << ": on the disk before the run ends";
        EXPECT_EQ(book[0].name, "Jalen Hurts");
        journal::keeprun(moment(1, 30, draft::cause::enter));
        journal::finishrun();

        ASSERT_EQ(journal::startrun(path, false, durable, journal::version3), journal::started::keeping);
        ASSERT_TRUE(journal::offerrun(league(), {}).has_value());
        journal::answerrun(true);
        ASSERT_EQ(journal::keptbook().size(), 1u) << durable;
        EXPECT_EQ(journal::keptbook()[0].position, "QB");
        journal::finishrun();
    }
}
