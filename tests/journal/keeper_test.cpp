// One run's keeping of a journal, through the library: the lock that keeps
// one program per journal (through a compaction and a setting-aside too),
// the state folder's journals of moved league folders, a link in the state
// folder, and reading a large journal in pieces. Each case is checked by
// what it leaves on disk.
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <set>

#include "fixtures.h"
#include "formats/league.h"
#include "journal/journal.h"

namespace fs = std::filesystem;

namespace {

const std::vector<int16_t> order = {1, 2, 3, 1, 2, 3};      // 3 teams, 2 rounds
const std::vector<int16_t> other = {1, 2, 3, 4, 1, 2, 3, 4};  // 4 teams, 2 rounds

draft::league league(const std::vector<int16_t>& picks = order) {
    draft::league l;
    l.numteams = int16_t(picks.size() / 2);
    l.numrounds = 2;
    l.timerseconds = 30;
    l.pickorder = picks;
    return l;
}

draft::moment at(int16_t pick, int32_t left, draft::phase phase = draft::phase::onclock, bool finished = false) {
    return fixture::moment(pick, left, false, phase, finished);
}

std::string bytesof(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// A folder of its own for each case, with the state folder and league
// folders in it; the current folder is the league's while the case runs.
struct place {
    fs::path root, state;
    fs::path before = fs::current_path();
    place() {
        root = fs::temp_directory_path() / ("keeper-test-" + std::to_string(getpid()));
        fs::remove_all(root);
        state = root / "state";
        fs::create_directories(state);
    }
    ~place() {
        fs::current_path(before);
        fs::remove_all(root);
    }
    place(const place&) = delete;
    place& operator=(const place&) = delete;

    fs::path league(const std::string& name) {
        fs::create_directories(root / name);
        return fs::canonical(root / name);
    }
    std::string journalof(const fs::path& folder) const { return (state / journal::filename(folder.string())).string(); }
    // Every name in the state folder.
    std::set<std::string> names() const {
        std::set<std::string> seen;
        for (const auto& e : fs::directory_iterator(state)) seen.insert(e.path().filename().string());
        return seen;
    }
};

// A run in folder of the state folder's journal: start, offer, the answer
// (none: ended before it), the moments, the end.
struct run {
    journal::keeper k;
    journal::started how;
    std::optional<draft::moment> offered;
    std::string note;
};

const std::vector<std::string> foxes = {"FOXES", "GULLS", "OWLS"};

std::unique_ptr<run> startin(place& p, const fs::path& folder, const draft::league& l = league(),
                             const std::vector<std::string>& teams = foxes) {
    fs::current_path(folder);
    auto r = std::make_unique<run>();
    r->how = journal::start(r->k, p.journalof(folder), p.state.string(), r->note);
    r->k.teams = teams;
    if (r->how == journal::started::keeping) r->offered = journal::offer(r->k, l, r->note);
    return r;
}

void keepmoments(run& r, std::optional<bool> answer, const std::vector<draft::moment>& moments, int64_t from = 1000) {
    if (answer) journal::choose(r.k, *answer);
    for (const draft::moment& m : moments) {
        from += 1000;
        EXPECT_EQ(journal::write(r.k, m, from, uint32_t(from)), "");
    }
    journal::close(r.k);
}

// A draft left on the fifth pick with 17 s, its last record at time last.
void leaveadraft(place& p, const fs::path& folder, int64_t last = 5000, const draft::league& l = league()) {
    auto r = startin(p, folder, l);
    ASSERT_EQ(r->how, journal::started::keeping);
    keepmoments(*r, std::nullopt, {at(0, 30), at(3, 30), at(4, 17)}, last - 3000);
}

}  // namespace

// ---------------------------------------------------------------- versions

// A file is of one version to its end: a resumed journal goes on in its
// own, through a compaction too; a fresh one (none before, or N) is of the
// newest, the draft set aside by N left as it was. Each run's first record
// is marked as its start (version 2 has the mark).
TEST(JournalVersion, AFileKeepsItsVersionToItsEnd) {
    using journal::version1, journal::version2;
    struct versioncase {
        const char* name;
        uint16_t before;              // the journal there: 0 none
        std::optional<bool> answer;   // to the offer
        bool compact;                 // enough moments to compact the file
        uint16_t after;
    } const cases[] = {
        {"no journal before", 0, std::nullopt, false, version2},
        {"version 1 resumed", version1, true, false, version1},
        {"version 1 resumed and compacted", version1, true, true, version1},
        {"version 1 answered N", version1, false, false, version2},
        {"version 2 resumed", version2, true, false, version2},
        {"version 2 resumed and compacted", version2, true, true, version2},
    };
    const std::vector<draft::moment> kept = {at(0, 30), at(3, 30), at(4, 17)};
    for (const versioncase& c : cases) {
        place p;
        fs::path folder = p.league("league");
        const std::string path = p.journalof(folder);
        std::vector<uint8_t> old = fixture::journalbytes(league(), kept, c.before ? c.before : version2);
        if (c.before) fixture::writefile(path, old);
        auto r = startin(p, folder);
        ASSERT_EQ(r->offered.has_value(), c.before != 0) << c.name;
        if (c.answer) journal::choose(r->k, *c.answer);
        const uint64_t count = c.compact ? journal::compactjournal / journal::recordbytes + 2 : 3;
        for (uint64_t n = 0; n < count; n++) {
            draft::moment tick = at(4, 17 - int32_t(n % 10));
            tick.cause = draft::cause::tick;
            ASSERT_EQ(journal::write(r->k, tick, 10000 + int64_t(n), uint32_t(n)), "") << c.name;
        }
        journal::close(r->k);

        std::ifstream in(path, std::ios::binary);
        std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), {});
        std::vector<draft::stamped> moments;
        journal::reading found = journal::readmoments(bytes, league(), &moments);
        ASSERT_EQ(found.problem, journal::fault::none) << c.name;
        EXPECT_EQ(found.version, c.after) << c.name;
        // Compacted, a version 1 file holds the last moments alone; a version
        // 2 file the kept draft, this run's first tick (it marks the run's
        // start) and the last moments: the ticks between them are told again.
        const bool goneon = c.answer == true;
        if (c.compact) EXPECT_LT(moments.size(), count) << c.name;
        else ASSERT_EQ(moments.size(), goneon ? kept.size() + count : count) << c.name;
        EXPECT_EQ(moments.back().moment.remaining, 17 - int32_t((count - 1) % 10)) << c.name;
        // this run's first record
        const size_t first = c.compact && c.after == version1 ? moments.size() : goneon ? kept.size() : 0;
        for (size_t i = 0; i < moments.size(); i++) {
            EXPECT_EQ(moments[i].timed, c.after == version2) << c.name << ", " << i;
            bool start = c.after == version2 && (i == first || (i == 0 && c.before == version2));
            EXPECT_EQ(moments[i].runstart, start) << c.name << ", " << i;
        }
        if (c.answer == false) {
            EXPECT_EQ(bytesof(path + ".1"), std::string(old.begin(), old.end())) << c.name;
        }
    }
}

// A version 2 journal compacted in a long night keeps what the night's
// record needs: every moment but the ticks a later moment of the same run
// tells again, however many picks the draft has (the largest league the
// files allow keeps far more than one compaction's worth). The stays, their
// times and endings read from the compacted file are those of every moment
// written; the file stays well below what was written.
TEST(JournalVersion, ACompactedJournalKeepsTheNightsRecord) {
    const int tickscompacting = int(journal::compactjournal / journal::recordbytes / 5);
    std::vector<int16_t> largest(static_cast<size_t>(formats::maxpicks));
    for (size_t i = 0; i < largest.size(); i++) largest[i] = int16_t(i % 7 + 1);
    std::vector<int16_t> everypick(largest.size());
    for (size_t i = 0; i < everypick.size(); i++) everypick[i] = int16_t(i);
    struct night {
        const char* name;
        draft::league league;
        std::vector<int16_t> picks;  // the picks on the clock, in turn (one before its last: B)
        int ticks;                   // counted for each stay
    } const nights[] = {
        // Each pick's stay longer than a compaction's worth of ticks; pick 3
        // brought back once with B after a short first stay.
        {"a few picks of many ticks", league(), {0, 1, 2, 3, 2, 3, 4}, tickscompacting},
        {"the largest league",
         {7, int32_t(largest.size() / 7), 30, largest, {}},
         everypick,
         3},
    };
    for (const night& n : nights) {
        place p;
        fs::path folder = p.league("league");
        auto r = startin(p, folder, n.league);
        std::vector<draft::stamped> written;
        auto keep = [&](draft::moment m, draft::cause cause, bool running) {
            m.cause = cause;
            m.running = running;
            const int64_t t = int64_t(written.size()) * 1000;
            written.push_back({m, 19 * 3600000 + t, uint32_t(t), written.empty(), true});
            ASSERT_EQ(journal::write(r->k, m, written.back().at, written.back().steady), "") << n.name;
        };
        for (size_t i = 0; i < n.picks.size(); i++) {
            const int16_t pick = n.picks[i];
            draft::cause came = i == 0                      ? draft::cause::shown
                                : pick < n.picks[i - 1] ? draft::cause::back
                                                            : draft::cause::enter;
            keep(at(pick, 30), came, false);
            keep(at(pick, 30), draft::cause::startstop, true);
            const bool shortstay = n.picks.size() < 10 && pick == 3 && i == 3;
            for (int t = 0, count = shortstay ? 7 : n.ticks; t < count; t++)
                keep(at(pick, 29 - t % 28), draft::cause::tick, true);
        }
        journal::close(r->k);

        std::vector<draft::stamped> moments;
        std::vector<uint8_t> bytes;
        {
            std::ifstream in(p.journalof(folder), std::ios::binary);
            bytes.assign(std::istreambuf_iterator<char>(in), {});
        }
        journal::reading found = journal::readmoments(bytes, n.league, &moments);
        ASSERT_EQ(found.problem, journal::fault::none) << n.name;
        ASSERT_LT(bytes.size(), written.size() * journal::recordbytes / 2) << n.name << ": the journal was compacted";
        ASSERT_LT(moments.size(), written.size()) << n.name;
        const draft::night whole = draft::nightof(written, n.league), kept = draft::nightof(moments, n.league);
        ASSERT_EQ(kept.visits.size(), whole.visits.size()) << n.name;
        for (size_t i = 0; i < whole.visits.size(); i++) {
            EXPECT_EQ(kept.visits[i].pick, whole.visits[i].pick) << n.name << ", stay " << i;
            EXPECT_EQ(kept.visits[i].clockms, whole.visits[i].clockms) << n.name << ", stay " << i;
            EXPECT_EQ(kept.visits[i].pausedms, whole.visits[i].pausedms) << n.name << ", stay " << i;
            EXPECT_EQ(kept.visits[i].end, whole.visits[i].end) << n.name << ", stay " << i;
            EXPECT_EQ(kept.visits[i].endedat, whole.visits[i].endedat) << n.name << ", stay " << i;
        }
        EXPECT_EQ(kept.totalms, whole.totalms) << n.name;
        EXPECT_EQ(kept.pausedms, whole.pausedms) << n.name;
        EXPECT_TRUE(kept.fromstart) << n.name;
        EXPECT_EQ(found.last->remaining, written.back().moment.remaining) << n.name;
    }
}

// ---------------------------------------------------------------- one program per journal

TEST(JournalLock, ASecondStartOnAHeldJournalIsLocked) {
    place p;
    fs::path folder = p.league("league");
    auto first = startin(p, folder);
    ASSERT_EQ(first->how, journal::started::keeping);
    auto second = startin(p, folder);
    EXPECT_EQ(second->how, journal::started::locked);
    EXPECT_EQ(second->note, "another Pickwatch has the league in \"" + folder.string() + "\" open (it holds the journal \"" +
                                p.journalof(folder) + "\"); end that one first");
    keepmoments(*first, std::nullopt, {at(0, 30), at(1, 30)});
    auto third = startin(p, folder);
    EXPECT_EQ(third->how, journal::started::keeping) << "the first let go at its end";
    ASSERT_TRUE(third->offered);
    EXPECT_EQ(third->offered->pickindex, 1);
}

// The journal's file changes under its name when it is compacted, when N
// sets the old draft aside, and when a damaged one is set aside: the lock
// goes with the name each time.
TEST(JournalLock, TheLockStaysWithTheJournalsName) {
    struct change {
        const char* name;
        std::function<void(run&)> make;
    } const cases[] = {
        {"compacted",
         [](run& r) {
             for (uint64_t n = 0; n < journal::compactjournal / journal::recordbytes + 2; n++)
                 ASSERT_EQ(journal::write(r.k, at(2, 1 + int32_t(n % 30)), int64_t(n), uint32_t(n)), "");
         }},
        {"a draft set aside by N",
         [](run& r) {
             journal::choose(r.k, false);
             ASSERT_EQ(journal::write(r.k, at(0, 30), 1, 1), "");
         }},
    };
    for (const change& c : cases) {
        place p;
        fs::path folder = p.league("league");
        leaveadraft(p, folder);
        auto holder = startin(p, folder);
        ASSERT_TRUE(holder->offered) << c.name;
        if (std::string(c.name) == "compacted") journal::choose(holder->k, true);
        c.make(*holder);
        EXPECT_EQ(startin(p, folder)->how, journal::started::locked) << c.name;
        EXPECT_FALSE(p.names().count(fs::path(p.journalof(folder)).filename().string() + ".new")) << c.name;
        journal::close(holder->k);
        EXPECT_EQ(startin(p, folder)->how, journal::started::keeping) << c.name;
    }
    // A damaged journal is set aside at the offer.
    place p;
    fs::path folder = p.league("league");
    std::ofstream(p.journalof(folder)) << "PKWJ damaged";
    auto holder = startin(p, folder);
    EXPECT_NE(holder->note.find("was set aside as"), std::string::npos) << holder->note;
    EXPECT_EQ(startin(p, folder)->how, journal::started::locked);
    EXPECT_EQ(bytesof(p.journalof(folder) + ".1"), "PKWJ damaged");
}

// A compacted journal is a journal as any other: the header and the last
// moment, then what followed.
TEST(JournalLock, ACompactedJournalReadsAsTheWholeDid) {
    place p;
    fs::path folder = p.league("league");
    auto r = startin(p, folder);
    const uint64_t many = journal::compactjournal / journal::recordbytes + 5;
    for (uint64_t n = 0; n < many; n++) {
        draft::moment tick = at(int16_t(n % 6), 1 + int32_t(n % 29));
        tick.cause = draft::cause::tick;  // told again by the next: the compaction drops it
        ASSERT_EQ(journal::write(r->k, tick, int64_t(n), uint32_t(n)), "");
    }
    journal::close(r->k);
    journal::reading kept = journal::readfile(p.journalof(folder), league());
    ASSERT_EQ(kept.problem, journal::fault::none);
    EXPECT_LT(kept.records, 10u);
    EXPECT_EQ(kept.last->pickindex, int16_t((many - 1) % 6));
    EXPECT_EQ(kept.last->remaining, 1 + int32_t((many - 1) % 29));
    EXPECT_EQ(kept.lastat, int64_t(many - 1));
}

// ---------------------------------------------------------------- the state folder

TEST(JournalStateFolder, ALinkAtTheJournalsNameIsSetAsideNeverFollowed) {
    place p;
    fs::path folder = p.league("league");
    fs::path target = p.root / "outside";
    for (bool dangling : {true, false}) {
        fs::remove(target);
        if (!dangling) std::ofstream(target) << "";
        fs::remove(p.journalof(folder) + ".1");
        fs::remove(p.journalof(folder));
        fs::create_symlink(target, p.journalof(folder));
        auto r = startin(p, folder);
        EXPECT_EQ(r->how, journal::started::keeping);
        EXPECT_EQ(r->note, "the journal \"" + p.journalof(folder) + "\" was set aside as \"" + p.journalof(folder) +
                               ".1\": it is a symbolic link; the draft starts at round 1, pick 1");
        keepmoments(*r, std::nullopt, {at(0, 30), at(0, 29)});
        EXPECT_EQ(fs::exists(target), !dangling) << "the target is never made";
        if (!dangling) {
            EXPECT_EQ(fs::file_size(target), 0u) << "nor written";
        }
        EXPECT_TRUE(fs::is_symlink(p.journalof(folder) + ".1"));
        EXPECT_FALSE(fs::is_symlink(p.journalof(folder)));
        EXPECT_EQ(journal::readfile(p.journalof(folder), league()).records, 2u);
    }
}

// The note naming the league folder, beside the journal, is never written
// through another name of it: a symbolic link or a hard link there keeps
// its file as it was, and the note gets a file of its own.
TEST(JournalStateFolder, TheFolderNoteIsNeverWrittenThroughALink) {
    struct linkcase {
        const char* name;
        std::function<void(const fs::path& target, const fs::path& note)> make;
    } const cases[] = {
        {"a hard link", [](const fs::path& target, const fs::path& note) { fs::create_hard_link(target, note); }},
        {"a symbolic link", [](const fs::path& target, const fs::path& note) { fs::create_symlink(target, note); }},
        {"a hard link at the fresh note's name",
         [](const fs::path& target, const fs::path& note) { fs::create_hard_link(target, note.string() + ".new"); }},
    };
    for (const linkcase& c : cases) {
        place p;
        fs::path folder = p.league("league");
        fs::path target = p.root / "outside";
        std::ofstream(target) << "someone else's file";
        const fs::path note = journal::foldernote(p.journalof(folder));
        c.make(target, note);
        auto r = startin(p, folder);
        keepmoments(*r, std::nullopt, {at(0, 30), at(0, 29)});
        EXPECT_EQ(bytesof(target), "someone else's file") << c.name;
        EXPECT_FALSE(fs::is_symlink(note)) << c.name;
        EXPECT_EQ(bytesof(note), folder.string()) << c.name;
        EXPECT_EQ(fs::hard_link_count(note), 1u) << c.name;
        EXPECT_FALSE(fs::exists(note.string() + ".new")) << c.name;
    }
}

// The league folder moved (a USB stick mounted elsewhere) or was renamed:
// its draft is found by its league among the state folder's journals.
TEST(JournalStateFolder, AMovedLeagueFoldersDraftIsOfferedAndTaken) {
    static const std::vector<int16_t> traded = {1, 2, 3, 1, 3, 2};  // round 2's first two picks swapped
    static const std::vector<std::string> hawks = {"HAWKS", "WOLVES", "BEARS"};
    struct move {
        const char* name;
        std::function<void(place&, const fs::path& old)> make;  // after the old folder's draft
        std::optional<bool> answer;                              // Y, N, or none (ended at the offer)
        bool offered;
        const std::vector<std::string>& teams = foxes;           // the league in the new folder
        const std::vector<int16_t>& picks = order;
    } const cases[] = {
        {"moved, Y", nullptr, true, true},
        {"moved, N", nullptr, false, true},
        {"moved, no answer", nullptr, std::nullopt, true},
        {"moved and traded since, Y", nullptr, true, true, foxes, traded},
        {"the old folder is still there (a copy)", [](place&, const fs::path& old) { fs::create_directory(old); },
         true, false},
        {"another league of the same shape, the folder away (a USB stick not plugged in)", nullptr, true, false,
         hawks},
        {"another league of the same shape in another order", nullptr, true, false, hawks, traded},
        {"a journal kept before its league was noted", [](place& p, const fs::path& old) {
             fs::remove(journal::leaguenotepath(p.journalof(old)));
         }, true, false},
        {"another league's draft", [](place& p, const fs::path& old) {
             fs::remove(p.journalof(old));
             fs::path gone = p.league("gone");
             leaveadraft(p, gone, 9000, league(other));
             fs::current_path(p.root);
             fs::remove(gone);
         }, true, false},
        {"a finished draft", [](place& p, const fs::path& old) {
             journal::keeper k;
             std::string note;
             fs::create_directory(old);
             fs::current_path(old);
             journal::start(k, p.journalof(old), p.state.string(), note);
             k.teams = foxes;
             journal::offer(k, league(), note);
             journal::choose(k, true);
             journal::write(k, at(6, 30, draft::phase::over, true), 9000, 9000);
             journal::close(k);
             fs::current_path(p.root);
             fs::remove(old);
         }, true, false},
    };
    for (const move& c : cases) {
        place p;
        fs::path old = p.league("stick");
        leaveadraft(p, old);
        const std::string oldjournal = p.journalof(old), kept = bytesof(oldjournal);
        EXPECT_EQ(bytesof(journal::foldernote(oldjournal)), old.string());
        EXPECT_EQ(bytesof(journal::leaguenotepath(oldjournal)),
                  "pickwatch league 1\nteam FOXES\nteam GULLS\nteam OWLS\norder 1 2 3 1 2 3\n");
        fs::path now = p.root / "mounted";
        fs::rename(old, now);
        if (c.make) c.make(p, old);
        const auto before = p.names();
        const std::string untouched = bytesof(oldjournal);
        auto r = startin(p, fs::canonical(now), league(c.picks), c.teams);
        const std::string newjournal = p.journalof(fs::canonical(now));
        ASSERT_EQ(r->offered.has_value(), c.offered) << c.name;
        if (!c.offered) {
            journal::close(r->k);
            EXPECT_EQ(p.names(), before) << c.name;
            EXPECT_EQ(bytesof(oldjournal), untouched) << c.name << ": another folder's journal is never touched";
            continue;
        }
        EXPECT_EQ(r->offered->pickindex, 4) << c.name;
        EXPECT_EQ(r->offered->remaining, 17) << c.name;
        EXPECT_EQ(r->k.keptfor, old.string()) << c.name;
        EXPECT_EQ(r->k.keptat, 5000) << c.name;
        EXPECT_EQ(r->k.keptteam, "GULLS") << c.name << ": the kept draft's own team at the pick";
        EXPECT_EQ(r->k.orderchanged, &c.picks == &traded) << c.name;
        const std::vector<draft::moment> afterwards = !c.answer ? std::vector<draft::moment>{}
                                                     : *c.answer ? std::vector{at(4, 17)}
                                                                 : std::vector{at(0, 30), at(1, 30)};
        keepmoments(*r, c.answer, afterwards);
        const std::string newnote = journal::foldernote(newjournal);
        if (!c.answer) {
            EXPECT_EQ(p.names(), before) << c.name << ": nothing moves before the answer";
            continue;
        }
        EXPECT_EQ(bytesof(newnote), fs::canonical(now).string()) << c.name;
        if (*c.answer) {
            EXPECT_FALSE(fs::exists(oldjournal)) << c.name;
            EXPECT_FALSE(fs::exists(journal::foldernote(oldjournal))) << c.name;
            EXPECT_FALSE(fs::exists(journal::leaguenotepath(oldjournal))) << c.name;
            journal::reading back = journal::readfile(newjournal, league(c.picks));
            EXPECT_EQ(back.problem, journal::fault::none) << c.name << ": the header names the order now";
            EXPECT_EQ(back.records, 4u) << c.name << ": every record kept, and the one after";
            std::string records = bytesof(newjournal).substr(journal::headerbytes);
            EXPECT_EQ(records.substr(0, kept.size() - journal::headerbytes), kept.substr(journal::headerbytes))
                << c.name << ": gone on with";
            EXPECT_FALSE(fs::exists(newjournal + ".1")) << c.name;
        } else {
            EXPECT_EQ(bytesof(oldjournal), kept) << c.name << ": the moved folder's draft is left as it was";
            EXPECT_EQ(bytesof(journal::foldernote(oldjournal)), old.string()) << c.name;
            EXPECT_FALSE(fs::exists(newjournal + ".1")) << c.name;
            EXPECT_EQ(journal::readfile(newjournal, league()).records, 2u) << c.name;
            auto again = startin(p, fs::canonical(now));
            ASSERT_TRUE(again->offered) << c.name;
            EXPECT_EQ(again->k.keptfor, "") << c.name << ": this folder's own draft is offered, never the other";
            journal::close(again->k);
        }
    }
}

// A trade on draft night: ROUNDS.PKW changed, the teams the same. The draft
// is offered at the same pick, the offer saying the order changed and whose
// the pick is now; gone on with, the journal names the order now (the next
// start is a plain resume). Other teams in the new order are another
// league: the draft is set aside as before.
TEST(JournalStateFolder, ATradeKeepsTheDraftOfTheSameTeams) {
    static const std::vector<int16_t> traded = {1, 2, 3, 1, 3, 2};  // pick 5 is now OWLS's
    struct tradecase {
        const char* name;
        std::vector<std::string> teams;  // the league's now
        bool kept;
    } const cases[] = {
        {"the same teams", foxes, true},
        {"a team renamed as well", {"FOXES", "GULLS", "HAWKS"}, false},
    };
    for (const tradecase& c : cases) {
        place p;
        fs::path folder = p.league("league");
        leaveadraft(p, folder);
        const std::string path = p.journalof(folder), kept = bytesof(path);
        auto r = startin(p, folder, league(traded), c.teams);
        ASSERT_EQ(r->offered.has_value(), c.kept) << c.name;
        if (!c.kept) {
            EXPECT_EQ(r->note, "the journal \"" + path + "\" was set aside as \"" + path +
                                   ".1\": it belongs to another league (the teams, rounds or pick order differ); the "
                                   "draft starts at round 1, pick 1")
                << c.name;
            journal::close(r->k);
            EXPECT_EQ(bytesof(path + ".1"), kept) << c.name;
            continue;
        }
        EXPECT_EQ(r->offered->pickindex, 4) << c.name;
        EXPECT_EQ(r->offered->remaining, 17) << c.name;
        EXPECT_TRUE(r->k.orderchanged) << c.name;
        journal::offered said{*r->offered, r->k.keptat, r->k.keptfor, r->k.keptteam, r->k.orderchanged};
        EXPECT_EQ(journal::offermessage(said, 3, "OWLS", "TIME"),
                  "a draft was kept at TIME: round 2, pick 2, GULLS, 0:17 left; the pick order has changed since, "
                  "the pick is now OWLS's; Y resumes it at the same pick, N starts afresh at round 1, pick 1")
            << c.name;
        keepmoments(*r, true, {at(4, 17), at(4, 16)});
        EXPECT_FALSE(fs::exists(path + ".1")) << c.name;
        journal::reading back = journal::readfile(path, league(traded));
        EXPECT_EQ(back.problem, journal::fault::none) << c.name;
        EXPECT_EQ(back.records, 5u) << c.name;
        EXPECT_EQ(bytesof(path).substr(journal::headerbytes, kept.size() - journal::headerbytes),
                  kept.substr(journal::headerbytes))
            << c.name << ": the picks made kept";
        EXPECT_EQ(bytesof(journal::leaguenotepath(path)),
                  "pickwatch league 1\nteam FOXES\nteam GULLS\nteam OWLS\nbefore 4 1 2 3 1 2 3\norder 1 2 3 1 3 2\n")
            << c.name << ": the order the picks before the trade were made in";
        auto again = startin(p, folder, league(traded), c.teams);
        ASSERT_TRUE(again->offered) << c.name;
        EXPECT_FALSE(again->k.orderchanged) << c.name << ": the order is the journal's own now";
        EXPECT_EQ(again->k.keptteam, "OWLS") << c.name;
        keepmoments(*again, true, {at(5, 30)});
        EXPECT_NE(bytesof(journal::leaguenotepath(path)).find("\nbefore 4 1 2 3 1 2 3\n"), std::string::npos)
            << c.name << ": kept through the next resume";
    }
}

TEST(JournalStateFolder, OfTwoMovedDraftsTheNewestIsOfferedAndAHeldOneNever) {
    place p;
    fs::path a = p.league("a"), b = p.league("b");
    leaveadraft(p, a, 5000);
    leaveadraft(p, b, 8000);
    fs::remove_all(a);
    fs::remove_all(b);
    fs::path now = p.league("c");
    auto r = startin(p, now);
    ASSERT_TRUE(r->offered);
    EXPECT_EQ(r->k.keptfor, b.string());
    journal::close(r->k);
    // The newest held by a program (its stick pulled while it runs): the other is offered.
    journal::keeper holder;
    std::string error;
    ASSERT_EQ(journal::hold(holder.out, p.journalof(b), false, error, holder.readonly), journal::holding::held);
    r = startin(p, now);
    ASSERT_TRUE(r->offered);
    EXPECT_EQ(r->k.keptfor, a.string());
    journal::close(r->k);
    journal::close(holder);
}

// ---------------------------------------------------------------- memory

// A journal read in pieces: reading 30 MiB raises the program's largest
// memory by far less than the file.
TEST(JournalRecords, ALargeJournalIsReadInPieces) {
    const int pieces = 320;  // of 4096 records, 96 KiB
    place p;
    fs::path path = p.root / "large.journal";
    {
        std::ofstream out(path, std::ios::binary);
        journal::header h = journal::makeheader(league(), journal::newestversion);
        out.write(reinterpret_cast<const char*>(h.data()), h.size());
        journal::record r = journal::makerecord({at(4, 17)}, journal::newestversion);
        std::string piece;
        for (int i = 0; i < 4096; i++) piece.append(reinterpret_cast<const char*>(r.data()), r.size());
        for (int n = 0; n < pieces; n++) out << piece;
    }
    struct rusage before, after;
    getrusage(RUSAGE_SELF, &before);
    journal::reading found = journal::readfile(path.string(), league());
    getrusage(RUSAGE_SELF, &after);
    ASSERT_EQ(found.problem, journal::fault::none);
    EXPECT_EQ(found.records, pieces * 4096u);
    EXPECT_LT(after.ru_maxrss - before.ru_maxrss, 8 * 1024) << "KiB more at most";
}

// ---------------------------------------------------------------- the pick book

// Every recording is kept: through compactions (however small the file
// keeps itself) and a resume, which goes on after the last one; a journal of
// an earlier version keeps none and says so.
TEST(JournalPickBook, EveryRecordingIsKeptThroughCompactionsAndAResume) {
    place p;
    fs::path folder = p.league("league");
    const draft::league l = league();
    std::vector<draft::bookentry> recorded;
    auto record = [&](run& r, int16_t pick, std::string name, uint8_t flags = draft::bookflag::listed) {
        draft::bookentry entry{pick, std::move(name), "QB", "PHI", flags, 0, 0};
        ASSERT_EQ(journal::writebook(r.k, entry), "") << entry.name;
        if (entry.name.empty()) entry.position = entry.team = "";  // a cleared pick keeps no position
        recorded.push_back(entry);
    };
    {
        auto r = startin(p, folder, l);
        r->k.freshversion = journal::version3;
        r->k.compactat = journal::headerbytes + 8 * journal::recordbytes;
        EXPECT_EQ(journal::writebook(r->k, {0, "Early", "", "", 0, 0, 0}), "no moment of the draft is kept yet");
        int64_t t = 1000;
        for (int16_t pick = 0; pick < 4; pick++) {
            for (int32_t left = 30; left > 24; left--) {
                draft::moment m = at(pick, left);
                m.cause = left == 30 ? draft::cause::enter : draft::cause::tick;
                m.running = left < 30;
                t += 1000;
                ASSERT_EQ(journal::write(r->k, m, t, uint32_t(t)), "");
            }
            record(*r, pick, "Player " + std::to_string(pick) + " with a name long enough for three records");
        }
        record(*r, 1, "", draft::bookflag::correction);
        journal::close(r->k);
    }
    std::vector<draft::bookentry> book;
    auto readback = [&] {
        std::string bytes = bytesof(p.journalof(folder));
        book.clear();
        return journal::readnight({reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()}, l, nullptr, &book);
    };
    journal::reading found = readback();
    ASSERT_EQ(found.problem, journal::fault::none) << journal::reason(found);
    EXPECT_EQ(found.version, journal::version3);
    EXPECT_LT(found.records, 4u * 6 + 5 * 4) << "the journal was compacted";
    ASSERT_EQ(book.size(), recorded.size());
    for (size_t i = 0; i < book.size(); i++) EXPECT_EQ(book[i].name, recorded[i].name) << i;

    auto resumed = startin(p, folder, l);
    ASSERT_TRUE(resumed->offered);
    journal::choose(resumed->k, true);
    ASSERT_EQ(journal::write(resumed->k, at(3, 25), 90000, 0), "");
    record(*resumed, 3, "Jos\xC3\xA9 Ram\xC3\xADrez", draft::bookflag::correction | draft::bookflag::listed);
    journal::close(resumed->k);
    found = readback();
    ASSERT_EQ(found.problem, journal::fault::none) << journal::reason(found);
    ASSERT_EQ(book.size(), recorded.size());
    EXPECT_EQ(draft::standing(book, 6)[3].name, "Jos\xC3\xA9 Ram\xC3\xADrez");
    EXPECT_EQ(draft::standing(book, 6)[1].name, "");

    place older;
    fs::path second = older.league("league");
    auto v2 = startin(older, second, l);
    ASSERT_EQ(journal::write(v2->k, at(0, 30), 1000, 0), "");
    EXPECT_NE(journal::writebook(v2->k, {0, "A", "", "", 0, 0, 0}).find("keeps no players"), std::string::npos);
    journal::close(v2->k);
}
