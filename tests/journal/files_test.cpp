// What pickwatch-sim --journal FILE does with each kind of file it is given,
// checked by what it leaves on disk: a file that is no journal is refused
// and left exactly as it was, a journal another program holds stops the
// run before it starts, and a journal of any size is read and kept small.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>

#include "fixtures.h"
#include "journal/journal.h"
#include "simrun.h"

namespace fs = std::filesystem;

namespace {

// Everything under a folder: each entry's kind and size, a link's target,
// a small file's bytes. Two snapshots that compare equal left it as it was.
std::map<std::string, std::string> snapshot(const fs::path& top) {
    std::map<std::string, std::string> seen;
    for (auto it = fs::recursive_directory_iterator(top); it != fs::recursive_directory_iterator(); ++it) {
        const fs::path& p = it->path();
        std::string name = fs::relative(p, top).string();
        if (name.rfind("run.", 0) == 0) continue;  // the harness's own output
        if (fs::is_symlink(fs::symlink_status(p))) {
            seen[name] = "link to " + fs::read_symlink(p).string();
        } else if (fs::is_directory(p)) {
            seen[name] = "folder";
        } else {
            uintmax_t size = fs::file_size(p);
            std::string bytes;
            if (size <= (1u << 20)) {
                std::ifstream in(p, std::ios::binary);
                bytes.assign(std::istreambuf_iterator<char>(in), {});
            }
            seen[name] = std::to_string(size) + " bytes: " + bytes;
        }
    }
    return seen;
}

draft::league league() { return fixture::journalleague(); }

draft::moment stopped(int16_t pick, int32_t left) {
    draft::moment m;
    m.phase = draft::phase::onclock;
    m.pickindex = pick;
    m.roundnumber = int16_t(pick / 3 + 1);
    m.remaining = left;
    return m;
}

// A journal of records records, the last one at pick 5 (index 4) with 17 s
// left, written in pieces.
void writejournal(const fs::path& path, uint64_t records) {
    std::ofstream out(path, std::ios::binary);
    journal::header h = journal::makeheader(league(), journal::newestversion);
    out.write(reinterpret_cast<const char*>(h.data()), h.size());
    std::vector<uint8_t> piece;
    for (uint64_t i = 0; i < records; i++) {
        draft::moment tick = stopped(4, i + 1 == records ? 17 : 20);
        tick.cause = draft::cause::tick;  // each told again by the next
        journal::record r = journal::makerecord({tick, int64_t(i) * 1000}, journal::newestversion);
        piece.insert(piece.end(), r.begin(), r.end());
        if (piece.size() >= (1u << 16) || i + 1 == records) {
            out.write(reinterpret_cast<const char*>(piece.data()), std::streamsize(piece.size()));
            piece.clear();
        }
    }
}

std::string refusedline(const std::string& path, const std::string& why) {
    return "pickwatch-sim: the journal \"" + path + "\" is refused: " + why +
           "; the file is left as it is (name a new file, or a journal)\n";
}

const std::string script = "x +1 space +3 esc x";

}  // namespace

// ---------------------------------------------------------------- files that are no journal

TEST(JournalFile, WhatIsNoJournalIsRefusedAndLeftAsItWas) {
    struct refused {
        const char* name;
        std::string journal;                               // what --journal names
        std::function<void(const fixture::folder&)> make;  // what is there before
        std::string why;
    } const cases[] = {
        {"the league's names file", "NAMES.PKW", nullptr, "it is one of the league's files"},
        {"a league file in another case", "rounds.pkw", nullptr, "it is one of the league's files"},
        {"the pictures' name in any folder, where none is", "elsewhere/Lights.Pic",
         [](const fixture::folder& d) { fs::create_directory(d.path / "elsewhere"); },
         "it is one of the league's files"},
        {"a shell's settings", ".bashrc",
         [](const fixture::folder& d) { d.write(".bashrc", "export PATH=$HOME/bin:$PATH\n"); },
         "it is not empty and not a Pickwatch journal"},
        {"one byte", "notes", [](const fixture::folder& d) { d.write("notes", "x"); },
         "it is not empty and not a Pickwatch journal"},
        {"a link to nothing, outside the folder", "draft.journal",
         [](const fixture::folder& d) {
             fs::create_directory(d.path / "out");
             fs::create_symlink(d.path / "out" / "target", d.path / "draft.journal");
         },
         "it is a symbolic link"},
        {"a link to an empty file", "draft.journal",
         [](const fixture::folder& d) {
             d.write("empty", "");
             fs::create_symlink("empty", d.path / "draft.journal");
         },
         "it is a symbolic link"},
        {"a link to a journal", "draft.journal",
         [](const fixture::folder& d) {
             writejournal(d.path / "kept", 3);
             fs::create_symlink("kept", d.path / "draft.journal");
         },
         "it is a symbolic link"},
        {"a folder", "drafts", [](const fixture::folder& d) { fs::create_directory(d.path / "drafts"); },
         "it is a folder"},
    };
    for (const refused& c : cases) {
        fixture::folder dir;
        fixture::writeleague(dir, 30, 3, 2);
        if (c.make) c.make(dir);
        auto before = snapshot(dir.path);
        sim::run r = sim::runkeys(dir, script, {"--journal", c.journal});
        EXPECT_EQ(r.code, 2) << c.name;
        EXPECT_EQ(r.err, refusedline(c.journal, c.why)) << c.name;
        EXPECT_EQ(r.out, "") << c.name << ": the program never started";
        EXPECT_EQ(snapshot(dir.path), before) << c.name << ": nothing may be renamed, made or written";
    }
}

TEST(JournalFile, AnEmptyOrNewFileBecomesTheJournal) {
    for (bool empty : {true, false}) {
        fixture::folder dir;
        fixture::writeleague(dir, 30, 3, 2);
        if (empty) dir.write("draft.journal", "");
        sim::run r = sim::runkeys(dir, script, {"--journal", "draft.journal"});
        EXPECT_EQ(r.code, 0);
        EXPECT_EQ(r.err, "");
        journal::reading kept = journal::readfile((dir.path / "draft.journal").string(), league());
        EXPECT_EQ(kept.problem, journal::fault::none);
        EXPECT_GT(kept.records, 0u) << (empty ? "an empty file" : "a new file");
        EXPECT_FALSE(fs::exists(dir.path / "draft.journal.1"));
        EXPECT_FALSE(fs::exists(dir.path / "draft.journal.new"));
    }
}

// A run that ends before its first moment (here: a league that cannot be
// read) leaves no journal behind where there was none.
TEST(JournalFile, ARunThatKeepsNothingMakesNoFile) {
    fixture::folder dir;
    fixture::writeleague(dir, 30, 3, 2);
    dir.remove("ROUNDS.PKW");
    sim::run r = sim::runkeys(dir, script, {"--journal", "draft.journal"});
    EXPECT_NE(r.out.find("Could not open ROUNDS.PKW"), std::string::npos) << r.out;
    EXPECT_FALSE(fs::exists(fs::symlink_status(dir.path / "draft.journal")));
}

// ---------------------------------------------------------------- one program per journal

TEST(JournalFile, AJournalAnotherProgramHoldsStopsTheRunBeforeItStarts) {
    fixture::folder dir;
    fixture::writeleague(dir, 30, 3, 2);
    writejournal(dir.path / "draft.journal", 5);
    auto before = snapshot(dir.path);
    int held = open((dir.path / "draft.journal").c_str(), O_RDWR);
    ASSERT_GE(held, 0);
    ASSERT_EQ(flock(held, LOCK_EX | LOCK_NB), 0);

    sim::run r = sim::runkeys(dir, script, {"--journal", "draft.journal"});
    EXPECT_EQ(r.code, 75);
    EXPECT_EQ(r.err, "pickwatch-sim: another Pickwatch has the league in \"" + fs::canonical(dir.path).string() +
                         "\" open (it holds the journal \"draft.journal\"); end that one first\n");
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(snapshot(dir.path), before);

    // Let go (as any ending of the other program lets go), the journal is offered.
    close(held);
    r = sim::runkeys(dir, "x y +1 esc x", {"--journal", "draft.journal"});
    EXPECT_EQ(r.code, 0);
    EXPECT_EQ(r.err.rfind("pickwatch-sim: a draft was kept at ", 0), 0u) << r.err;
}

// ---------------------------------------------------------------- size

// Past the reader's limit a journal is set aside whole (and not read: the
// file is sparse); one past the compaction size is read, offered, and
// written on small.
TEST(JournalFile, AHugeJournalIsSetAsideAndALargeOneKeptSmall) {
    {
        fixture::folder dir;
        fixture::writeleague(dir, 30, 3, 2);
        writejournal(dir.path / "draft.journal", 1);
        fs::resize_file(dir.path / "draft.journal", journal::largestjournal + 1);
        sim::run r = sim::runkeys(dir, script, {"--journal", "draft.journal"});
        EXPECT_EQ(r.code, 0);
        EXPECT_EQ(r.err, "pickwatch-sim: the journal \"draft.journal\" was set aside as \"draft.journal.1\": it is "
                         "larger than any draft's journal; the draft starts at round 1, pick 1\n");
        EXPECT_EQ(fs::file_size(dir.path / "draft.journal.1"), journal::largestjournal + 1);
        EXPECT_LT(fs::file_size(dir.path / "draft.journal"), 1000u);
    }
    fixture::folder dir;
    fixture::writeleague(dir, 30, 3, 2);
    const uint64_t records = journal::compactjournal / journal::recordbytes + 10;
    writejournal(dir.path / "draft.journal", records);
    sim::run r = sim::runkeys(dir, "x y +1 space +2 esc x", {"--journal", "draft.journal"});
    EXPECT_EQ(r.code, 0);
    EXPECT_EQ(r.err.rfind("pickwatch-sim: a draft was kept at ", 0), 0u) << r.err;
    // The first moment written compacted the journal to the last tick; the rest followed it.
    EXPECT_LT(fs::file_size(dir.path / "draft.journal"), journal::headerbytes + 10 * journal::recordbytes);
    EXPECT_FALSE(fs::exists(dir.path / "draft.journal.1"));
    EXPECT_FALSE(fs::exists(dir.path / "draft.journal.new"));
    journal::reading kept = journal::readfile((dir.path / "draft.journal").string(), league());
    ASSERT_EQ(kept.problem, journal::fault::none);
    ASSERT_TRUE(kept.resume);
    EXPECT_EQ(kept.resume->pickindex, 4);
    EXPECT_EQ(kept.resume->remaining, 15);
}
