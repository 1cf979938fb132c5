// The journal library on its own: records read back as written, a torn
// last record ignored, every damage found, the moment a journal leads to,
// and its file names and folder.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <vector>

#include "fixtures.h"
#include "journal/format.h"
#include "journal/journal.h"

namespace {

using bytes = std::vector<uint8_t>;

// Builds journals in memory from lists of moments, damages or cuts them, and checks what the
// reader still takes, where appending may go on, and which moment a draft would resume at. The
// later tests work on real files in a temporary folder and on the totals of a whole night. Most
// cases share one small league of 3 teams and 2 rounds, so its pick indexes run from 0 to 5 and
// index 6 stands for the end. Tests that alter bytes inside a record or header make its checksum
// right again when the content, not the checksum, is what should be refused.
draft::league league(std::span<const int16_t> picks = fixture::journalorder, int16_t teams = 3, int32_t rounds = 2) {
    draft::league l;
    l.numteams = teams;
    l.numrounds = rounds;
    l.timerseconds = 30;
    l.pickorder = picks;
    return l;
}

using fixture::moment;

// A night's stays (clock and paused ms, and how each ended) and its totals.
void expectnight(const draft::night& n, const std::vector<std::pair<int64_t, int64_t>>& visits,
                 const std::vector<draft::ending>& ends, int64_t total, int64_t paused, int64_t gap, const char* name) {
    // The sizes must match before the loop indexes visits by n's count; ends needs one entry for
    // each stay too. A failed ASSERT leaves only this helper, so the calling test goes on with its
    // next case.
    ASSERT_EQ(n.visits.size(), visits.size()) << name;
    for (size_t i = 0; i < n.visits.size(); i++) {
        EXPECT_EQ(n.visits[i].clockms, visits[i].first) << name << ", stay " << i;
        EXPECT_EQ(n.visits[i].pausedms, visits[i].second) << name << ", stay " << i;
        EXPECT_EQ(n.visits[i].end, ends[i]) << name << ", stay " << i;
    }
    EXPECT_EQ(n.totalms, total) << name;
    EXPECT_EQ(n.pausedms, paused) << name;
    EXPECT_EQ(n.gapms, gap) << name;
}

bytes journalof(const std::vector<draft::moment>& moments, const draft::league& l = league()) {
    return fixture::journalbytes(l, moments);
}

journal::reading read(const bytes& data, const draft::league& l = league()) { return journal::readbytes(data, l); }

// Seven moments over two picks. The last two differ only in the seconds left (30 and 20), so a
// reader that falls back one record too few or too many is noticed.
const std::vector<draft::moment> night = {
    moment(0, 30), moment(0, 30, true), moment(0, 29, true), moment(0, 29),
    moment(1, 30), moment(1, 30, true), moment(1, 20, true),
};

// The cause is left out on purpose of this comparison: version 1 reads it back as none, so tests
// that care about it compare it on their own.
bool same(const draft::moment& a, const draft::moment& b) {
    return a.phase == b.phase && a.pickindex == b.pickindex && a.roundnumber == b.roundnumber &&
           a.remaining == b.remaining && a.running == b.running && a.finished == b.finished;
}

}  // namespace

// ---------------------------------------------------------------- reading back

TEST(JournalRecords, ReadBackAsWrittenUpToAnyCut) {
    const bytes whole = journalof(night);
    ASSERT_EQ(whole.size(), journal::headerbytes + night.size() * journal::recordbytes);
    for (size_t cut = 0; cut <= whole.size(); cut++) {
        journal::reading got = read(bytes(whole.begin(), whole.begin() + cut));
        // An empty file is a journal not yet begun: no fault, but no last moment either.
        if (cut == 0) {
            EXPECT_EQ(got.problem, journal::fault::none);
            EXPECT_FALSE(got.last);
            continue;
        }
        // With even one byte there, a header that is not whole is a fault, unlike a record that is
        // not whole.
        if (cut < journal::headerbytes) {
            EXPECT_EQ(got.problem, journal::fault::cutshort) << cut;
            continue;
        }
        ASSERT_EQ(got.problem, journal::fault::none) << cut;
        // Whole records only, as the division drops the rest: a cut 5 bytes into the third record
        // gives 2 records, keepbytes at the end of the second, and night[1] as the last moment.
        size_t records = (cut - journal::headerbytes) / journal::recordbytes;
        EXPECT_EQ(got.records, records) << cut;
        EXPECT_EQ(got.keepbytes, journal::headerbytes + records * journal::recordbytes) << cut;
        ASSERT_EQ(got.last.has_value(), records > 0) << cut;
        if (records > 0) {
            EXPECT_TRUE(same(*got.last, night[records - 1])) << cut;
        }
    }
}

TEST(JournalRecords, ATornLastRecordIsIgnoredAndTheOneBeforeHolds) {
    const bytes whole = journalof(night);
    const size_t last = whole.size() - journal::recordbytes;
    // One bit is flipped in each byte of the last record in turn, the checksum's own bytes
    // included. Whichever byte it is, the reader must drop that record, report no fault and fall
    // back to the sixth moment.
    for (size_t at = last; at < whole.size(); at++) {
        bytes torn = whole;
        torn[at] ^= 0x40;
        journal::reading got = read(torn);
        ASSERT_EQ(got.problem, journal::fault::none) << at;
        EXPECT_EQ(got.keepbytes, last) << "appending goes on where the torn record began";
        EXPECT_TRUE(same(*got.last, night[night.size() - 2])) << at;
    }
    // A record the disk left as zeros, as a power cut can, is torn as well.
    bytes zeros = whole;
    // The checksum field is zero here as well, so this holds only if a record of nothing but zeros
    // does not pass as a whole one.
    std::fill(zeros.begin() + last, zeros.end(), 0);
    EXPECT_TRUE(same(*read(zeros).last, night[night.size() - 2]));
}

TEST(JournalRecords, DamageBeforeTheLastRecordIsFound) {
    const bytes whole = journalof(night);
    // Stops where the last record begins, since damage there counts as a torn write and is no
    // fault. Everything before it, the header and six records, was followed by later writes, so a
    // change there cannot be a write that was cut off.
    for (size_t at = 0; at + journal::recordbytes < whole.size(); at++) {
        bytes damaged = whole;
        damaged[at] ^= 0x01;
        journal::reading got = read(damaged);
        EXPECT_NE(got.problem, journal::fault::none) << "a changed byte at " << at << " went unseen";
        // A damaged journal must not offer a moment to resume at, even when the records before the
        // damage read well.
        EXPECT_FALSE(got.resume) << at;
    }
}

TEST(JournalRecords, WhatASoundRecordMayNotHold) {
    // Picks are indexes from 0 in the moment but are told from 1 in the message: index 6 of this
    // six-pick league is named pick 7, and index -1 is named pick 0.
    struct refused {
        const char* name;
        draft::moment m;
        journal::fault problem;
        std::string says;
    } const cases[] = {
        {"a pick beyond the draft", moment(6, 30), journal::fault::beyonddraft, "it names pick 7, beyond the draft"},
        {"the end beyond the pick after the last",
         moment(7, 30, false, draft::phase::over, true), journal::fault::beyonddraft,
         "it names pick 8, beyond the draft"},
        {"a negative pick", moment(-1, 30), journal::fault::beyonddraft, "it names pick 0, beyond the draft"},
        {"no seconds left on the clock", moment(1, 0), journal::fault::badrecord,
         "record 2 holds a moment the clock never has"},
        {"more than the face shows", moment(1, 600), journal::fault::badrecord,
         "record 2 holds a moment the clock never has"},
        {"a time-out with time left", moment(1, 5, false, draft::phase::timeout), journal::fault::badrecord,
         "record 2 holds a moment the clock never has"},
        {"the title", moment(1, 30, false, draft::phase::title), journal::fault::badrecord,
         "record 2 holds a moment the clock never has"},
        {"a phase that does not exist", moment(1, 30, false, draft::phase(9)), journal::fault::badrecord,
         "record 2 holds a moment the clock never has"},
    };
    for (const refused& c : cases) {
        // The refused moment stands between two good ones, so it is record 2 in the message and
        // cannot be passed over as a torn last record.
        journal::reading got = read(journalof({moment(0, 30), c.m, moment(1, 30)}));
        EXPECT_EQ(got.problem, c.problem) << c.name;
        EXPECT_EQ(journal::reason(got), c.says) << c.name;
    }
}

// A record's flags and bytes 16-19 as each version may hold them: version 1
// two flags and zeros, as it always did; version 2 the run's start, a cause
// that exists and any steady time; version 3 as 2, and the desk's change of
// the time too. Each case is a sound record (its checksum made right)
// between two others.
TEST(JournalRecords, TheFlagsAndSteadyTimeEachVersionTakes) {
    using journal::version1, journal::version2, journal::version3;
    // The cause sits in the high four bits of the flags byte, the flags in the low four. The last
    // case of bit 3 shows both: 1 | 4 | 8 | 0x20 is 0x2D, cause 2 with bits 0, 2 and 3 set,
    // refused because of bit 3.
    const uint8_t cause = uint8_t(journal::lastcausein(version2) << 4);
    const uint8_t desktime = uint8_t(uint8_t(draft::cause::desktime) << 4);
    struct flagcase {
        const char* name;
        uint16_t version;
        uint8_t flags;
        uint32_t steady;  // bytes 16-19
        bool taken;
    } const cases[] = {
        {"version 1: running", version1, 1, 0, true},
        {"version 1: the run's start flag", version1, 4, 0, false},
        {"version 1: a cause", version1, 0x10, 0, false},
        {"version 1: a steady time", version1, 0, 1, false},
        {"version 1: bit 3", version1, 8, 0, false},
        {"version 2: running, the run's start", version2, 1 | 4, 0, true},
        {"version 2: the last cause", version2, cause, 0, true},
        {"version 2: no cause known", version2, 0, 0, true},
        {"version 2: any steady time", version2, 1, 0xFFFFFFFF, true},
        {"version 2: a cause past the last", version2, uint8_t(cause + 0x10), 0, false},
        {"version 2: cause 15", version2, 0xF0, 0, false},
        {"version 2: bit 3", version2, 8, 0, false},
        {"version 2: bit 3 beside known flags", version2, 1 | 4 | 8 | 0x20, 0, false},
        {"version 2: the desk's change, which only version 3 holds", version2, desktime, 0, false},
        {"version 3: the desk's change", version3, uint8_t(1 | desktime), 0, true},
        {"version 3: a cause past the last", version3, uint8_t(desktime + 0x10), 0, false},
        {"version 3: bit 3", version3, 8, 0, false},
    };
    for (const flagcase& c : cases) {
        bytes data = fixture::journalbytes(league(), {moment(0, 30), moment(1, 30), moment(1, 30)}, c.version);
        // Points at the second of the three records: past the header and one whole record.
        uint8_t* r = data.data() + journal::headerbytes + journal::recordbytes;
        r[3] = c.flags;
        journal::put32(r + 16, c.steady);
        // The checksum must be worked out after both changes. With the old one the record would be
        // refused for its checksum, and the refused cases would pass without testing the flags at
        // all.
        journal::put32(r + journal::checkedbytes, journal::checksum(r, journal::checkedbytes));
        journal::reading got = read(data);
        EXPECT_EQ(got.problem, c.taken ? journal::fault::none : journal::fault::badrecord) << c.name;
        // Reading stops at the first refused record, so only the one before it is counted, though
        // a good third record follows.
        EXPECT_EQ(got.records, c.taken ? 3u : 1u) << c.name;
        if (!c.taken) {
            EXPECT_EQ(journal::reason(got), "record 2 holds a moment the clock never has") << c.name;
        }
    }
}

// The header's version: 1 to 3 are read, and said; any other is no journal.
TEST(JournalRecords, EachVersionReadsBackAsWritten) {
    // Besides the numbers just outside the range, 0x0201 has two bytes that are each a known
    // version. A reader that looked at only one of them would take it.
    for (uint16_t v : {uint16_t(0), uint16_t(journal::version3 + 1), uint16_t(0x0201)}) {
        bytes data = journalof({moment(0, 30)});
        journal::put16(&data[4], v);
        // The header carries a checksum in the same place as a record. It is made right again so
        // that the version is the only thing left to refuse.
        journal::put32(&data[journal::checkedbytes], journal::checksum(data.data(), journal::checkedbytes));
        EXPECT_EQ(read(data).problem, journal::fault::notjournal) << v;
    }
    draft::moment enter = moment(1, 30), tick = moment(1, 29, true);
    enter.cause = draft::cause::enter;
    tick.cause = draft::cause::tick;
    // The times are awkward by design: the steady time wraps from 0xFFFFFF00 to 0x00000100, 512 ms
    // on, and the wall clock steps back from 2000 to 1500. Reading must hand back both as they
    // were written and neither sort nor mend them.
    const std::vector<draft::stamped> kept = {
        {moment(0, 30), 1000, 0xFFFFFF00u, true, true},
        {enter, 2000, 0x00000100u, false, true},
        {tick, 1500, 0x00000500u, true, true},
    };
    for (uint16_t v : {journal::version1, journal::version2, journal::version3}) {
        std::vector<draft::stamped> back;
        journal::reading got = journal::readmoments(fixture::journalbytes(league(), kept, v), league(), &back);
        ASSERT_EQ(got.problem, journal::fault::none) << v;
        EXPECT_EQ(got.version, v);
        ASSERT_EQ(back.size(), kept.size()) << v;
        for (size_t i = 0; i < kept.size(); i++) {
            // Version 1 has no room for the steady time, the run's start or the cause. They read
            // back as 0, false and none, with timed false to tell a missing steady time from a
            // real 0. The moment and its wall time survive in every version.
            const bool two = v >= journal::version2;
            EXPECT_TRUE(same(back[i].moment, kept[i].moment)) << v << ", " << i;
            EXPECT_EQ(back[i].at, kept[i].at) << v << ", " << i;
            EXPECT_EQ(back[i].timed, two) << v << ", " << i;
            EXPECT_EQ(back[i].steady, two ? kept[i].steady : 0u) << v << ", " << i;
            EXPECT_EQ(back[i].runstart, two && kept[i].runstart) << v << ", " << i;
            EXPECT_EQ(back[i].moment.cause, two ? kept[i].moment.cause : draft::cause::none) << v << ", " << i;
        }
    }
}

// The desk's change of the time, kept in each version a journal may be
// gone on in: version 3 holds its cause; a version 2 journal resumed with the
// desk on writes it as a cause not known, so its reader still takes every
// record and the resume finds the count the change left.
TEST(JournalRecords, TheDesksChangeIsKeptAsEachVersionCanHoldIt) {
    // 45 s is more than the league's pick time of 30, so a reader that held the count to the pick
    // time would lose the desk's change.
    draft::moment change = moment(1, 45, true);
    change.cause = draft::cause::desktime;
    const std::vector<draft::stamped> kept = {{moment(1, 30, true), 1000, 100, true, true}, {change, 1500, 600, false, true}};
    for (uint16_t v : {journal::version2, journal::version3}) {
        std::vector<draft::stamped> back;
        journal::reading got = journal::readmoments(fixture::journalbytes(league(), kept, v), league(), &back);
        ASSERT_EQ(got.problem, journal::fault::none) << v;
        ASSERT_EQ(back.size(), 2u) << v;
        EXPECT_EQ(back[1].moment.remaining, 45) << v;
        EXPECT_EQ(back[1].moment.cause, v == journal::version3 ? draft::cause::desktime : draft::cause::none) << v;
    }
}

TEST(JournalRecords, AnotherLeagueIsRefusedButTeamNamesAreNotPartOfIt) {
    const bytes kept = journalof(night);
    // Each list differs from the kept league in one way that counts: the same teams and rounds in
    // another order, a third round, and a fourth team.
    const std::vector<int16_t> reordered = {1, 2, 3, 3, 2, 1}, longer = {1, 2, 3, 1, 2, 3, 1, 2, 3};
    const std::vector<int16_t> fourteams = {1, 2, 3, 4, 1, 2, 3, 4};
    EXPECT_EQ(read(kept, league(reordered)).problem, journal::fault::otherleague);
    EXPECT_EQ(read(kept, league(longer, 3, 3)).problem, journal::fault::otherleague);
    EXPECT_EQ(read(kept, league(fourteams, 4, 2)).problem, journal::fault::otherleague);
    draft::league longerpicks = league();
    longerpicks.timerseconds = 45;  // a new pick time is not another league
    EXPECT_EQ(read(kept, longerpicks).problem, journal::fault::none);
    EXPECT_EQ(journal::reason(read(kept, league(reordered))),
              "it belongs to another league (the teams, rounds or pick order differ)");
}

TEST(JournalRecords, RandomBytesAreNeverAResumedDraft) {
    // The seed is fixed, so a failure comes back with the same bytes on the next run.
    std::mt19937 random(8);
    // With no moments the journal is its header alone.
    const bytes header(journalof({}));
    for (int n = 0; n < 2000; n++) {
        bytes data(random() % 200);
        for (uint8_t& b : data) b = uint8_t(random());
        // half of them after a sound header, so the records are what is random
        if (n % 2) data.insert(data.begin(), header.begin(), header.end());
        journal::reading got = read(data);
        // No fault with no records is a fair answer: it is what an empty file gives, or a header
        // followed by less than a whole record. Only a record accepted out of random bytes is a
        // failure, and one is enough to end the loop.
        if (got.problem == journal::fault::none && got.records > 0) {
            ADD_FAILURE() << "random bytes read as " << got.records << " sound records";
            break;
        }
    }
}

// ---------------------------------------------------------------- the moment it leads to

TEST(JournalResume, TheMomentALastRecordLeadsTo) {
    using draft::phase;
    // When offered is false, pick and left are not looked at. The time-outs show the step to the
    // next pick: index 2 leads to index 3 with the full 30 s, while index 5 is the last pick and
    // leaves nothing to resume.
    struct leadsto {
        const char* name;
        draft::moment last;
        bool offered;
        int16_t pick;
        int32_t left;
    } const cases[] = {
        {"running: stopped at its second", moment(4, 17, true), true, 4, 17},
        {"stopped", moment(2, 9), true, 2, 9},
        {"a new pick, untouched", moment(1, 30), true, 1, 30},
        {"the first pick, untouched", moment(0, 30), false, 0, 0},
        {"the first pick, started", moment(0, 30, true), true, 0, 30},
        {"the first pick, counted", moment(0, 28), true, 0, 28},
        {"a time-out under way: the next pick", moment(2, 0, false, draft::phase::timeout), true, 3, 30},
        {"the first pick's time-out", moment(0, -1, false, draft::phase::timeout), true, 1, 30},
        {"the last pick's time-out: finished", moment(5, 0, false, draft::phase::timeout), false, 0, 0},
        {"Esc", moment(3, 12, false, draft::phase::over), true, 3, 12},
        {"the end after the last pick", moment(6, 30, false, draft::phase::over, true), false, 0, 0},
    };
    for (const leadsto& c : cases) {
        // The first pick is offered only once something has happened to it: 30 s left and stopped
        // is a draft not begun, while the same 30 s running, or 28 s stopped, is one under way.
        std::optional<draft::moment> at = journal::resumepoint(c.last, league());
        ASSERT_EQ(at.has_value(), c.offered) << c.name;
        if (!at) continue;
        EXPECT_EQ(at->pickindex, c.pick) << c.name;
        EXPECT_EQ(at->remaining, c.left) << c.name;
        // Three picks to a round, so index 4 gives 4 / 3 + 1, round 2. The round has to follow the
        // pick when a time-out moves it on.
        EXPECT_EQ(at->roundnumber, c.pick / 3 + 1) << c.name;
        // A resumed clock stands still until someone starts it, even if the last record had it
        // running.
        EXPECT_FALSE(at->running) << c.name;
        EXPECT_EQ(at->phase, draft::phase::onclock) << c.name;
    }
}

// ---------------------------------------------------------------- names and folders

TEST(JournalFiles, TheStateFolder) {
    // Static, so that the lambda below can reach it without a capture. As getenv does, the lambda
    // gives null for a name that is not set, but an empty string for one that is set to nothing.
    static std::map<std::string, std::string> env;
    auto lookup = [](const char* name) -> const char* {
        auto it = env.find(name);
        return it == env.end() ? nullptr : it->second.c_str();
    };
    struct where {
        std::map<std::string, std::string> set;
        std::string folder;
    } const cases[] = {
        {{{"XDG_STATE_HOME", "/s"}, {"HOME", "/h"}}, "/s/pickwatch"},
        {{{"HOME", "/h"}}, "/h/.local/state/pickwatch"},
        {{{"XDG_STATE_HOME", ""}, {"HOME", "/h"}}, "/h/.local/state/pickwatch"},
        {{{"XDG_STATE_HOME", "relative"}, {"HOME", "/h"}}, "/h/.local/state/pickwatch"},
        {{}, ""},
    };
    // XDG_STATE_HOME counts only as an absolute path; an empty or relative one falls back to
    // .local/state under HOME. With neither variable set the folder is empty, which tells the
    // caller there is no place for a journal.
    for (const where& c : cases) {
        env = c.set;
        EXPECT_EQ(journal::statefolder(lookup), c.folder);
    }
}

TEST(JournalFiles, NamesFromTheLeagueFoldersFullPath) {
    // The readable part drops the leading slash and turns slashes and spaces into hyphens. What
    // follows the last hyphen has to tell apart paths whose readable parts come out alike.
    std::string a = journal::filename("/home/lee/drafts/2026 league");
    EXPECT_EQ(a, journal::filename("/home/lee/drafts/2026 league"));
    EXPECT_EQ(a.rfind("home-lee-drafts-2026-league-", 0), 0u) << a;
    // "2026 league" and "2026-league" give the same readable part, so only the rest of the name
    // keeps two leagues from sharing one journal. The path is taken as text: a slash at its end
    // makes another name.
    EXPECT_NE(a, journal::filename("/home/lee/drafts/2026-league"));
    EXPECT_NE(a, journal::filename("/home/lee/drafts/2026 league/"));
    // Hard paths for a file name: one with no letters, one with dots, one of 300 characters, and
    // one with UTF-8, a line break and signs that some file systems refuse.
    for (std::string folder : {std::string("/"), std::string("/a/../b"), std::string(300, 'x'),
                               std::string("/m\xc3\xa9" "dia/\n*?:\\<>|\"")}) {
        std::string name = journal::filename(folder);
        EXPECT_LE(name.size(), 80u) << name;
        // The cast matters, because isalnum is undefined for the negative values a plain char can
        // hold.
        for (char ch : name) EXPECT_TRUE(std::isalnum((unsigned char)ch) || ch == '-' || ch == '_' || ch == '.') << name;
        EXPECT_NE(name[0], '.') << name;
    }
}

TEST(JournalFiles, SettingAsideNeverReplacesAFile) {
    // The process id in the folder's name keeps test programs that run at the same time out of
    // each other's files.
    std::filesystem::path dir = std::filesystem::temp_directory_path() / ("journal-test-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    std::string path = (dir / "j").string();
    auto put = [](const std::string& p, const std::string& text) { std::ofstream(p) << text; };
    auto get = [](const std::string& p) {
        std::ifstream in(p);
        return std::string(std::istreambuf_iterator<char>(in), {});
    };
    put(path, "first");
    // With .1 already there the journal must move on to .2, and the file at .1 must keep its text.
    put(path + ".1", "taken");
    std::string error;
    EXPECT_EQ(journal::setaside(path, error), path + ".2");
    EXPECT_EQ(get(path + ".1"), "taken");
    EXPECT_EQ(get(path + ".2"), "first");
    EXPECT_FALSE(std::filesystem::exists(path));
    // The journal has just been moved away, so there is nothing left to set aside: an empty name
    // comes back, with the reason in error.
    EXPECT_EQ(journal::setaside(path, error), "");
    EXPECT_NE(error, "");
    std::filesystem::remove_all(dir);
}

TEST(JournalFiles, GoingOnCutsATornRecordAway) {
    std::filesystem::path dir = std::filesystem::temp_directory_path() / ("journal-going-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    std::string path = (dir / "j").string();
    bytes kept = journalof(night);
    bytes torn = kept;
    torn.erase(torn.end() - 7, torn.end());  // the last record cut
    // The stream is a temporary, closed at the end of this statement, so the bytes are in the file
    // before it is read below.
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(torn.data()), torn.size());
    journal::reading found = journal::readfile(path, league());
    journal::writer w;
    // keepbytes ends after the sixth record, and the writer has to cut the file there. If the rest
    // of the torn record stayed, the new record would start in the middle of a record's place and
    // neither would read.
    ASSERT_EQ(journal::openwriter(w, path, false, found.keepbytes), "");
    journal::record r = journal::makerecord({moment(2, 30)}, journal::newestversion);
    ASSERT_EQ(journal::append(w, r, true), "");
    journal::closewriter(w);
    journal::reading again = journal::readfile(path, league());
    EXPECT_EQ(again.problem, journal::fault::none);
    // Six whole records and the new one make seven again, the same count as before the tear.
    EXPECT_EQ(again.records, night.size());  // the torn one gone, the new one last
    EXPECT_TRUE(same(*again.last, moment(2, 30)));
    std::filesystem::remove_all(dir);
}

// ---------------------------------------------------------------- the night's record

// The moments as the clock writes them, each at its time (ms), read back as
// the night went: what each stretch between two moments counts as. The
// journal ending with a pick on the clock leaves that stay open.
TEST(JournalNight, EachStretchCountsAsTheClockStood) {
    using draft::ending;
    // Only a wall time, as version 1 keeps it: the steady time is left at its default when the
    // loop below makes the stamped moments.
    struct at {
        draft::moment m;
        int64_t ms;
    };
    // A stretch belongs to the moment that begins it. In the first case the clock stands from 0 to
    // 500 (paused 500) and runs from 500 to 1800 (clock 1300). The total is clock and paused time
    // together with any TIME'S UP, which no stay holds: 1000 + 4000 in the last case. A gap is
    // kept apart from the total.
    struct nightcase {
        const char* name;
        std::vector<at> moments;
        std::vector<std::pair<int64_t, int64_t>> visits;  // clock, paused ms
        std::vector<ending> ends;
        int64_t total, paused, gap;
        bool fromstart;  // the first moment is the draft's first: nothing compacted away
    } const cases[] = {
        {"the last pick made: its end is Enter",
         {{moment(5, 30), 0}, {moment(5, 30, true), 500}, {moment(5, 29, true), 1500},
          {moment(6, 29, false, draft::phase::over, true), 1800}},
         {{1300, 500}}, {ending::enter}, 1800, 500, 0, false},
        {"a running clock silent for 5 s: a crash, left out; the resume goes on with the same stay",
         {{moment(0, 30, true), 0}, {moment(0, 29, true), 1000}, {moment(0, 29), 6000}, {moment(0, 29, true), 7000},
          {moment(1, 30), 7400}},
         {{1400, 1000}, {0, 0}}, {ending::enter, ending::open}, 2400, 1000, 5000, false},
        {"a wall clock stepped back counts no time",
         {{moment(0, 30), 10000}, {moment(0, 30, true), 4000}, {moment(0, 29, true), 5000}},
         {{1000, 0}}, {ending::open}, 1000, 0, 0, true},
        {"Esc, then a resume an hour on: two stays, the hour left out",
         {{moment(2, 12, true), 0}, {moment(2, 12, true, draft::phase::over), 300}, {moment(2, 12), 3600300},
          {moment(0, 30), 3601300}},
         {{300, 0}, {0, 1000}, {0, 0}}, {ending::esc, ending::back, ending::open}, 1300, 1000, 3600000, false},
        {"a time-out: TIME'S UP counts in the whole only",
         {{moment(1, 1, true), 0}, {moment(1, 0, true, draft::phase::timeout), 1000}, {moment(2, 30), 5000}},
         {{1000, 0}, {0, 0}}, {ending::timeout, ending::open}, 5000, 0, 0, false},
    };
    for (const nightcase& c : cases) {
        std::vector<draft::stamped> moments;
        // The stamped moments carry no steady time, so nightof must judge each span by the wall
        // clock: a running clock silent for 5 s is a gap, and a step backwards counts as 0.
        for (const at& a : c.moments) moments.push_back({a.m, a.ms});
        draft::night n = draft::nightof(moments, league());
        expectnight(n, c.visits, c.ends, c.total, c.paused, c.gap, c.name);
        EXPECT_EQ(n.fromstart, c.fromstart) << c.name;
    }
}

// Version 2's moments: within a run the steady clock measures each span,
// whatever the wall clock does; a run's first moment ends a time the
// program did not run (told by the wall clock), counted as a restart unless
// the run before ended with Esc. The same crash in version 1 reads as paused.
TEST(JournalNight, SteadyTimesAreExactAndARestartIsNoPause) {
    using draft::ending;
    constexpr int64_t hour = 3600000;
    // Takes the moment by value, so the cause is set on a copy and the shared moments below stay
    // as they are.
    auto with = [](draft::moment m, draft::cause cause) {
        m.cause = cause;
        return m;
    };
    const draft::moment shown = moment(0, 30), started = with(moment(0, 30, true), draft::cause::startstop);
    const draft::moment enter = with(moment(1, 30), draft::cause::enter);
    // Each moment gives its wall time, its steady time, whether it begins a run, and whether the
    // steady time is known. Steady spans are differences modulo 2^32: from 0xFFFFFC18 to 0 is 1000
    // ms. A steady time means nothing across a run's start, as the crash case shows: it falls from
    // 3000 to 300 there, and the gap of 600000 ms comes from the wall times 3000 and 603000.
    struct nightcase {
        const char* name;
        std::vector<draft::stamped> moments;
        std::vector<std::pair<int64_t, int64_t>> visits;  // clock, paused ms
        std::vector<ending> ends;
        int64_t total, paused, gap;
        int restarts;
        bool timed;
    } const cases[] = {
        {"the wall clock stepped back an hour while the clock ran",
         {{shown, 5 * hour, 1000, true, true}, {started, 5 * hour + 500, 1500, false, true},
          {moment(0, 29, true), 4 * hour + 1500, 2500, false, true},
          {moment(0, 28, true), 4 * hour + 2500, 3500, false, true}, {enter, 4 * hour + 2800, 3800, false, true}},
         {{2300, 500}, {0, 0}}, {ending::enter, ending::open}, 2800, 500, 0, 0, true},
        {"the wall clock jumped an hour on while the clock ran",
         {{shown, 0, 1000, true, true}, {started, 500, 1500, false, true},
          {moment(0, 29, true), hour + 1500, 2500, false, true}, {enter, hour + 1800, 2800, false, true}},
         {{1300, 500}, {0, 0}}, {ending::enter, ending::open}, 1800, 500, 0, 0, true},
        {"the steady clock wrapped past 2^32 ms",
         {{shown, 0, 0xFFFFFC18u, true, true}, {started, 1000, 0, false, true},
          {enter, 3000, 2000, false, true}},
         {{2000, 1000}, {0, 0}}, {ending::enter, ending::open}, 3000, 1000, 0, 0, true},
        {"a crash while the clock stood: the time until the resume is a gap, not paused",
         {{shown, 0, 0, true, true}, {started, 1000, 1000, false, true},
          {with(moment(0, 28), draft::cause::startstop), 3000, 3000, false, true},
          {with(moment(0, 28), draft::cause::shown), 603000, 300, true, true},
          {with(moment(0, 28, true), draft::cause::startstop), 605000, 2300, false, true},
          {enter, 607000, 4300, false, true}},
         {{4000, 3000}, {0, 0}}, {ending::enter, ending::open}, 7000, 3000, 600000, 1, true},
        {"the same crash kept in version 1: the ten minutes count as paused",
         {{shown, 0}, {started, 1000}, {moment(0, 28), 3000}, {moment(0, 28), 603000},
          {moment(0, 28, true), 605000}, {moment(1, 30), 607000}},
         {{4000, 603000}, {0, 0}}, {ending::enter, ending::open}, 607000, 603000, 0, 0, false},
        {"Esc, then a resume an hour on: two stays, and no restart",
         {{moment(2, 12, true), 0, 0, true, true},
          {with(moment(2, 12, true, draft::phase::over), draft::cause::esc), 300, 300, false, true},
          {with(moment(2, 12), draft::cause::shown), hour + 300, 50, true, true},
          {with(moment(2, 12, true), draft::cause::startstop), hour + 1300, 1050, false, true},
          {with(moment(3, 30), draft::cause::enter), hour + 2300, 2050, false, true}},
         {{300, 0}, {1000, 1000}, {0, 0}}, {ending::esc, ending::enter, ending::open}, 2300, 1000, hour, 0, true},
        {"B, then the pick made again: each stay ended by its key",
         {{with(moment(1, 30, true), draft::cause::startstop), 0, 0, true, true},
          {with(moment(0, 30), draft::cause::back), 4000, 4000, false, true},
          {with(moment(1, 30), draft::cause::enter), 6000, 6000, false, true},
          {with(moment(1, 30, true), draft::cause::startstop), 7000, 7000, false, true},
          {with(moment(1, 0, true, draft::phase::timeout), draft::cause::timeout), 37000, 37000, false, true}},
         {{4000, 0}, {0, 2000}, {30000, 1000}}, {ending::back, ending::enter, ending::timeout}, 37000, 3000, 0, 0,
         true},
    };
    // In the crash case the clock runs 2000 ms before the crash and 2000 after it, and stands 1000
    // before and 2000 after: 4000 and 3000, 7000 in all. In version 1 nothing marks the new run,
    // so the 600000 ms are added to the pause instead.
    for (const nightcase& c : cases) {
        draft::night n = draft::nightof(c.moments, league());
        expectnight(n, c.visits, c.ends, c.total, c.paused, c.gap, c.name);
        // Only a run that begins without an Esc before it counts here, so the crash gives 1, while
        // the resume after Esc gives 0 although its hour is a gap as well.
        EXPECT_EQ(n.restarts, c.restarts) << c.name;
        EXPECT_EQ(n.timed, c.timed) << c.name;
    }
}
