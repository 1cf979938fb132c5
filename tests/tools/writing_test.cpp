// pkwtool's writes: on the disk before the rename and the folder after it,
// refused where they would split a file's names or replace an input, and
// nothing left behind however a write ends. The calls are seen through a
// preloaded shim (syscallshim.c), which also makes a call fail or the folder
// move away at the moment a test names.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "tests/tools/helpers.h"

namespace {

namespace fs = std::filesystem;

// The standard input that undershim gives when a test passes none of its own.
const std::string teams = "Owls\nElks\n";
// The exact bytes that "league names 60" must write for the two teams above: the 60 of the
// command, the 2 teams, then each name in capitals with an empty line after it. Tests compare a
// written NAMES.PKW with this, so it has to change together with teams.
const std::string onefile = "60\n2\nOWLS\n\nELKS\n\n";

// Splits at each newline and drops it. A last line without a newline still counts, and empty text
// gives no lines at all.
std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> all;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) all.push_back(line);
    return all;
}

// Quotes a path or setting for the shell, which expands nothing between single quotes, so blanks
// and $ arrive as they are. A single quote inside text is not escaped and would end the quoting
// there.
std::string inquotes(const std::string& text) { return "'" + text + "'"; }

// ---------------------------------------------------------------- the shim

struct traced {
    result r;
    std::vector<std::string> calls;  // "open PATH", "fsync PATH", "rename FROM TO", "unlink NAME"
};

// pkwtool under the shim, with its settings ("PKWTOOL_SHIM_FAIL=rename:2:1").
traced undershim(const std::string& dir, const std::string& args, const std::string& settings = "",
                 const std::string& input = teams) {
    // The log gets a scratch folder of its own: inside dir it would show up in entries(dir) and
    // upset the tests that compare a folder before and after.
    std::string logs = scratch(), log = logs + "/calls";
    // env sets the variables and then starts pkwtool, so the shim is loaded into pkwtool and not
    // into the shell. settings and args stay unquoted so that the shell splits them into words.
    // AddressSanitizer insists on being the first library loaded, which a preloaded shim prevents;
    // the added option turns that check off, and the ${...:+...} form keeps options already set,
    // joined by a colon.
    std::string command = "env PKWTOOL_SHIM_LOG=" + inquotes(log) + " LD_PRELOAD=" + inquotes(SHIM) +
                          " ASAN_OPTIONS=\"${ASAN_OPTIONS:+$ASAN_OPTIONS:}verify_asan_link_order=0\" " + settings +
                          " " + inquotes(PKWTOOL) + " " + args;
    // Values in braces are evaluated from left to right, so pkwtool has ended before its log is
    // read. With parentheses in a plain function call that order would not be promised.
    traced out{run(dir, command, input), lines(readtext(log))};
    fs::remove_all(logs);
    return out;
}

// The position of the first call equal to the given text, or calls.size() when there is none. A
// missing call therefore counts as later than every real one, and a check such as "synced before
// first" fails for it without a separate test.
size_t find(const std::vector<std::string>& calls, const std::string& call) {
    return size_t(std::find(calls.begin(), calls.end(), call) - calls.begin());
}

// Builds the shim's setting for one failing call, counted from 1. On Linux, where EPERM is 1,
// failing("rename", 2, EPERM) gives "PKWTOOL_SHIM_FAIL=rename:2:1".
std::string failing(const char* call, int which, int error) {
    return std::string("PKWTOOL_SHIM_FAIL=") + call + ":" + std::to_string(which) + ":" + std::to_string(error);
}

// The old files of a folder, by name, to be found again unchanged.
std::map<std::string, std::string> contents(const std::string& dir) {
    // A map compares names and bytes together, so one == finds a file added, lost or changed.
    // Folders are noted but not looked into.
    std::map<std::string, std::string> files;
    for (const std::string& name : entries(dir))
        files[name] = fs::is_directory(dir + "/" + name) ? "(a folder)" : readtext(dir + "/" + name);
    return files;
}

// Makes the folder even when names is empty. Each file holds its own name, so two files swapped by
// a faulty restore would differ from what was there before.
void writeold(const std::string& dir, const std::vector<std::string>& names) {
    fs::create_directories(dir);
    for (const std::string& name : names) writefile(dir + "/" + name, "old " + name + "\n");
}

// ---------------------------------------------------------------- durability

struct durablecase {
    const char* what;
    std::vector<std::string> old;  // files already in night/
    const char* args;
    // The names in night/ that must each be renamed into place; the commands run from the folder
    // above, so the log shows them as "night/NAME".
    std::vector<std::string> targets;
};

// The cases cover new files only, one file replaced, and two replaced together. In each, the old
// files are among the targets, which the count at the end of the test relies on.
const durablecase durables[] = {
    {"league new: four new files", {}, "league new night --rounds 1",
     {"NAMES.PKW", "ROUNDS.PKW", "LIGHTS.PIC", "LEDNUMS.PIC"}},
    {"-o over an old file", {"NAMES.PKW"}, "league names 60 -o night/NAMES.PKW", {"NAMES.PKW"}},
    {"pictures make over two old files", {"LIGHTS.PIC", "LEDNUMS.PIC"}, "pictures make night",
     {"LIGHTS.PIC", "LEDNUMS.PIC"}},
};

// Each temporary file is on the disk before any is renamed over its target,
// and the folder after the last rename: a power cut leaves the old file or
// the new, never a name without its bytes.
TEST(WritingFiles, EachFileIsOnTheDiskBeforeItsRenameAndTheFolderAfter) {
    for (const durablecase& c : durables) {
        std::string dir = scratch();
        // Without old files night/ is not made here, so "league new night" has to create the
        // folder itself.
        if (!c.old.empty()) writeold(dir + "/night", c.old);
        traced t = undershim(dir, c.args);
        ASSERT_EQ(t.r.code, 0) << c.what << "\n" << t.r.err;
        std::vector<std::string> temporaries;
        // first and last close in on the span of the renames over the targets: first starts past
        // the end and can only fall, last starts at 0 and can only rise.
        size_t first = t.calls.size(), last = 0;
        for (const std::string& target : c.targets) {
            // The blank before night/ ties the match to the rename's destination, not its source.
            // A rename that failed is logged as "rename-failed" and does not match.
            auto renamed = std::find_if(t.calls.begin(), t.calls.end(), [&](const std::string& call) {
                return call.starts_with("rename ") && call.ends_with(" night/" + target);
            });
            ASSERT_NE(renamed, t.calls.end()) << c.what << ": " << target << " is never renamed into place";
            // Takes the source path, from after "rename " (7 characters) up to the next blank:
            // "rename night/.NAMES.PKW.x.tmp night/NAMES.PKW" gives "night/.NAMES.PKW.x.tmp". This
            // needs paths without blanks.
            std::string temporary = renamed->substr(7, renamed->find(' ', 7) - 7);
            // The temporary file must lie in the target's own folder, because a rename cannot
            // cross from one file system to another.
            EXPECT_TRUE(temporary.starts_with("night/." + target + ".") && temporary.ends_with(".tmp")) << temporary;
            temporaries.push_back(temporary);
            size_t at = size_t(renamed - t.calls.begin());
            first = std::min(first, at), last = std::max(last, at);
        }
        // A second loop, because first is final only after every target has been seen. With four
        // files, all four syncs must come before the earliest of the four renames.
        for (const std::string& temporary : temporaries) {
            size_t made = find(t.calls, "open " + temporary), synced = find(t.calls, "fsync " + temporary);
            EXPECT_LT(made, synced) << c.what << ": " << temporary;
            EXPECT_LT(synced, first) << c.what << ": " << temporary << " is not on the disk before the first rename";
        }
        // This is the first sync of the folder, so a sync made before the renames fails the check
        // below even if another follows them.
        size_t folder = find(t.calls, "fsync night");
        EXPECT_LT(folder, t.calls.size()) << c.what << ": the folder is never synced";
        EXPECT_GT(folder, last) << c.what << ": the folder is synced before the last rename";
        // A temporary file or a kept copy left behind would raise the count. The cases expect
        // max(0, 4) = 4, max(1, 1) = 1 and max(2, 2) = 2 files.
        EXPECT_EQ(entries(dir + "/night").size(), std::max(c.old.size(), c.targets.size())) << c.what;
    }
}

TEST(WritingFiles, AReplacedFileKeepsItsOwnerAndGroup) {
    if (geteuid() != 0) GTEST_SKIP() << "only root may give a file to another user";
    std::string dir = scratch();
    writeold(dir, {"NAMES.PKW", "LIGHTS.PIC", "LEDNUMS.PIC"});
    for (const char* name : {"NAMES.PKW", "LIGHTS.PIC", "LEDNUMS.PIC"}) {
        // Neither number is root's 0, so a new file left with the owner that root gives it by
        // default would be noticed.
        ASSERT_EQ(chown((dir + "/" + name).c_str(), 12345, 23456), 0);
        fs::permissions(dir + "/" + name, fs::perms(0640));
    }
    ASSERT_EQ(pkwtool(dir, "league names 60 -o NAMES.PKW", teams).code, 0);
    ASSERT_EQ(pkwtool(dir, "pictures make .").code, 0);  // both at once, each kept beside as it is replaced
    for (const char* name : {"NAMES.PKW", "LIGHTS.PIC", "LEDNUMS.PIC"}) {
        struct stat status;
        ASSERT_EQ(stat((dir + "/" + name).c_str(), &status), 0);
        EXPECT_EQ(status.st_uid, 12345u) << name;
        EXPECT_EQ(status.st_gid, 23456u) << name;
        // The mask drops the file type, which st_mode holds beside the permission bits.
        EXPECT_EQ(status.st_mode & 07777, 0640u) << name;
    }
    // Shows that the file really was replaced: an untouched old file would also have kept its
    // owner, group and mode.
    EXPECT_EQ(readtext(dir + "/NAMES.PKW"), onefile);
}

// ---------------------------------------------------------------- files with other names

struct linkcase {
    const char* what;
    const char* args;
    int links;          // names of NAMES.PKW: itself and other1.pkw, other2.pkw ...
    int code;
    // With nullptr, a refused case is checked only for the part of the message that counts the
    // names; a case that succeeds must print nothing to stderr.
    const char* error;  // all of stderr; DIR stands for the folder's full path
};

// Both refusal and consent are tried, the option before and after the arguments, and the message
// in its singular and plural forms ("its other name", "its other 2 names").
const linkcase linkcases[] = {
    {"two names", "league names 60 -o NAMES.PKW", 2, 1,
     "pkwtool: NAMES.PKW: has 2 names (hard links); writing it would give this name a new file and leave its "
     "other name on the old one; nothing written (--break-links writes it all the same)\n"},
    {"three names", "league names 60 -o NAMES.PKW", 3, 1,
     "pkwtool: NAMES.PKW: has 3 names (hard links); writing it would give this name a new file and leave its "
     "other 2 names on the old one; nothing written (--break-links writes it all the same)\n"},
    {"through a symbolic link", "league names 60 -o link.pkw", 2, 1,
     "pkwtool: DIR/NAMES.PKW (link.pkw links to it): has 2 names (hard links); writing it would give this name a "
     "new file and leave its other name on the old one; nothing written (--break-links writes it all the same)\n"},
    {"league order too", "league order 2 1 -o NAMES.PKW", 2, 1, nullptr},
    {"--break-links", "league names 60 -o NAMES.PKW --break-links", 2, 0, nullptr},
    {"--break-links before the arguments", "league names --break-links 60 -o NAMES.PKW", 3, 0, nullptr},
};

TEST(WritingFiles, AFileWithOtherNamesIsRefusedUnlessTheLinksMayBreak) {
    for (const linkcase& c : linkcases) {
        // The message gives the resolved path for a symbolic link, so the folder's path is
        // resolved here too; otherwise the two would differ where the temporary folder is itself
        // reached through a link.
        std::string dir = fs::canonical(scratch()).string();
        writefile(dir + "/NAMES.PKW", "old\n");
        // NAMES.PKW is the first name, so links = 3 adds other1.pkw and other2.pkw.
        for (int n = 1; n < c.links; n++) fs::create_hard_link(dir + "/NAMES.PKW", dir + "/other" + std::to_string(n) + ".pkw");
        // Made in every case, since a symbolic link does not add to the count of hard links.
        fs::create_symlink("NAMES.PKW", dir + "/link.pkw");
        std::vector<std::string> before = entries(dir);
        result r = pkwtool(dir, c.args, teams);
        EXPECT_EQ(r.code, c.code) << c.what << "\n" << r.err;
        // The same names are expected whether the write is refused or done: breaking the links
        // changes which file NAMES.PKW is, not which names exist.
        EXPECT_EQ(entries(dir), before) << c.what;
        // The other names keep the old bytes either way. Writing into the old file in place would
        // change them as well and fail here.
        for (int n = 1; n < c.links; n++)
            EXPECT_EQ(readtext(dir + "/other" + std::to_string(n) + ".pkw"), "old\n") << c.what;
        if (c.code == 0) {
            EXPECT_EQ(r.err, "") << c.what;
            EXPECT_EQ(readtext(dir + "/NAMES.PKW"), onefile) << c.what;
            // One name is left because NAMES.PKW now belongs to a new file, while the old file
            // lives on under the other names.
            EXPECT_EQ(fs::hard_link_count(dir + "/NAMES.PKW"), 1u) << c.what;
            continue;
        }
        EXPECT_EQ(readtext(dir + "/NAMES.PKW"), "old\n") << c.what;
        if (c.error) {
            std::string expected = c.error;
            if (size_t at = expected.find("DIR"); at != std::string::npos) expected.replace(at, 3, dir);
            EXPECT_EQ(r.err, expected) << c.what;
        } else {
            EXPECT_NE(r.err.find("NAMES.PKW: has 2 names (hard links)"), std::string::npos) << c.what << "\n" << r.err;
        }
    }
}

// The extra name is on LEDNUMS.PIC, the second file written, so this shows that LIGHTS.PIC is not
// replaced before the refusal.
TEST(WritingFiles, AllOrNoneStopsAtAFileWithOtherNames) {
    std::string dir = scratch();
    writeold(dir, {"LIGHTS.PIC", "LEDNUMS.PIC"});
    fs::create_hard_link(dir + "/LEDNUMS.PIC", dir + "/spare.pic");
    std::map<std::string, std::string> before = contents(dir);
    result r = pkwtool(dir, "pictures make .");
    EXPECT_EQ(r.code, 1);
    EXPECT_NE(r.err.find("LEDNUMS.PIC: has 2 names (hard links)"), std::string::npos) << r.err;
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(contents(dir), before);

    // Only the commands that write take the option.
    result check = pkwtool(dir, "league check --break-links");
    // A command line that is not understood ends with 2, where a refused write ends with 1.
    EXPECT_EQ(check.code, 2);
    EXPECT_NE(check.err.find("unknown option: --break-links"), std::string::npos) << check.err;
}

// ---------------------------------------------------------------- outputs that are inputs

struct inputcase {
    const char* what;
    const char* command;  // in a folder with teams.txt, art/ (an export of our LIGHTS.PIC) and LIGHTS.PIC
    const char* error;
};

// The input is met in several ways: as standard input, under a second hard link, behind a symbolic
// link, and as a file that the command itself opens. The second case shows that --break-links
// lifts the rule on hard links but not this one.
const inputcase inputcases[] = {
    {"the names read from the output itself", "{ PKWTOOL league names 60 -o teams.txt < teams.txt; }",
     "pkwtool: teams.txt: is the same file as the input (standard input); nothing written\n"},
    {"... even where the links may break",
     "ln teams.txt other.txt && { PKWTOOL league names 60 -o other.txt --break-links < teams.txt; }",
     "pkwtool: other.txt: is the same file as the input (standard input); nothing written\n"},
    {"... through a symbolic link", "ln -s teams.txt link.txt && { PKWTOOL league names 60 -o link.txt < teams.txt; }",
     "pkwtool: DIR/teams.txt (link.txt links to it): is the same file as the input (standard input); nothing written\n"},
    {"an import over its own picture.txt", "PKWTOOL pictures import art art/picture.txt",
     "pkwtool: art/picture.txt: is the same file as the input (art/picture.txt); nothing written\n"},
    {"an import over one of its images", "PKWTOOL pictures import art art/glyph03.png",
     "pkwtool: art/glyph03.png: is the same file as the input (art/glyph03.png); nothing written\n"},
    {"an export into a folder whose picture.txt is the picture file",
     "rm art/picture.txt && ln -s ../LIGHTS.PIC art/picture.txt && PKWTOOL pictures export LIGHTS.PIC art",
     "pkwtool: DIR/LIGHTS.PIC (art/picture.txt links to it): is the same file as the input (LIGHTS.PIC); nothing written\n"},
};

// Which file each name in a folder is, to tell a file replaced from one left alone.
std::map<std::string, ino_t> inodes(const std::string& dir) {
    std::map<std::string, ino_t> files;
    for (const std::string& name : entries(dir)) {
        struct stat status;
        // lstat gives the number of a symbolic link itself, not of the file it leads to. Comparing
        // numbers finds a file replaced by another with the same bytes, which comparing contents
        // would miss.
        if (lstat((dir + "/" + name).c_str(), &status) == 0) files[name] = status.st_ino;
    }
    return files;
}

TEST(WritingFiles, AnOutputThatIsAnInputIsRefused) {
    for (const inputcase& c : inputcases) {
        std::string dir = fs::canonical(scratch()).string();
        writefile(dir + "/teams.txt", teams);
        // The inputs are made by the tool itself, so each case starts from a real picture file and
        // a real export of it.
        ASSERT_EQ(pkwtool(dir, "pictures make .").code, 0);
        ASSERT_EQ(pkwtool(dir, "pictures export LIGHTS.PIC art").code, 0);
        std::string command = c.command;
        // Each command in the table holds the word PKWTOOL once, and its 7 letters give way to the
        // quoted path of the program.
        command.replace(command.find("PKWTOOL"), 7, inquotes(PKWTOOL));
        std::string lights = readtext(dir + "/LIGHTS.PIC");
        std::map<std::string, ino_t> images = inodes(dir + "/art");
        // The last case swaps picture.txt for a link before the tool starts, which changes its
        // number through no act of the tool. It is left out of both maps.
        images.erase("picture.txt");
        result r = run(dir, command);
        EXPECT_EQ(r.code, 1) << c.what;
        std::string expected = c.error;
        if (size_t at = expected.find("DIR"); at != std::string::npos) expected.replace(at, 3, dir);
        EXPECT_EQ(r.err, expected) << c.what;
        EXPECT_EQ(readtext(dir + "/teams.txt"), teams) << c.what;
        // Compared inside EXPECT_TRUE so that a failure does not print the whole picture file.
        EXPECT_TRUE(readtext(dir + "/LIGHTS.PIC") == lights) << c.what << ": LIGHTS.PIC changed";
        std::map<std::string, ino_t> after = inodes(dir + "/art");
        after.erase("picture.txt");
        EXPECT_TRUE(after == images) << c.what << ": an image was replaced (an export writes all or none)";
        for (const std::string& folder : {dir, dir + "/art"})
            for (const std::string& name : entries(folder)) EXPECT_FALSE(name.ends_with(".tmp")) << c.what << ": " << name;
    }
}

// ---------------------------------------------------------------- writes that fail

struct failcase {
    const char* what;
    std::vector<std::string> old;  // files already in the folder
    const char* args;
    std::string settings;
    // For failcases, the message between "pkwtool: " and the line's end; for the moved folders
    // further down, only the path it starts with.
    std::string error;
};

// Taken from the system, so the expected messages follow its wording. They must stand above
// failcases: globals of one file are set up in the order they are written, and the table joins
// these strings into its messages.
const std::string nospace = std::strerror(ENOSPC), notpermitted = std::strerror(EPERM);

// The shim's count picks the moment. With two files, both temporary files are synced before any
// rename, so fsync 2 falls on LEDNUMS.PIC. Only exclusive creations count as open, so open 3 comes
// after the two temporary files and hits the copy of the old LIGHTS.PIC. Of four new files the
// third rename is that of LIGHTS.PIC, after NAMES.PKW and ROUNDS.PKW are already in place.
const failcase failcases[] = {
    {"no temporary file can be made", {"NAMES.PKW"}, "league names 60 -o NAMES.PKW", failing("open", 1, ENOSPC),
     "NAMES.PKW: cannot write: " + nospace + "; nothing written"},
    {"the disk fills as the file is made durable", {"NAMES.PKW"}, "league names 60 -o NAMES.PKW",
     failing("fsync", 1, ENOSPC), "NAMES.PKW: cannot write: " + nospace + "; nothing written"},
    {"the rename is not permitted", {"NAMES.PKW"}, "league names 60 -o NAMES.PKW", failing("rename", 1, EPERM),
     "NAMES.PKW: cannot write: " + notpermitted + "; nothing written"},
    {"the second file of two cannot be made durable", {"LIGHTS.PIC", "LEDNUMS.PIC"}, "pictures make .",
     failing("fsync", 2, ENOSPC), "LEDNUMS.PIC: cannot write: " + nospace + "; nothing written"},
    {"the second rename of two fails: the first file is put back", {"LIGHTS.PIC", "LEDNUMS.PIC"}, "pictures make .",
     failing("rename", 2, EPERM), "LEDNUMS.PIC: cannot write: " + notpermitted + "; nothing written"},
    {"the old file cannot be kept aside", {"LIGHTS.PIC", "LEDNUMS.PIC"}, "pictures make .",
     failing("open", 3, ENOSPC), "LIGHTS.PIC: cannot keep a copy of the old file: " + nospace + "; nothing written"},
    {"the third rename of four new files fails: the two made are taken away", {}, "league new .",
     failing("rename", 3, EPERM), "LIGHTS.PIC: cannot write: " + notpermitted + "; nothing written"},
};

// The system's own reason reaches the message, and the folder holds what it
// held before: the old files as they were, no new file, nothing temporary.
TEST(WritingFiles, AFailedWriteSaysWhyAndLeavesTheFolderAsItWas) {
    for (const failcase& c : failcases) {
        std::string dir = scratch();
        writeold(dir, c.old);
        std::map<std::string, std::string> before = contents(dir);
        traced t = undershim(dir, c.args, c.settings);
        EXPECT_EQ(t.r.code, 1) << c.what;
        EXPECT_EQ(t.r.err, "pkwtool: " + c.error + "\n") << c.what;
        EXPECT_EQ(contents(dir), before) << c.what;
    }
}

// A folder moved away (a USB stick's folder renamed, a league folder moved)
// while its files are written: the write fails naming the folder, and no
// temporary file (nor an old file's copy) is left in it where it went.
TEST(WritingFiles, AFolderMovedAwayMidWriteIsLeftWithoutATemporaryFile) {
    // The settings stay empty because each case gets the same move, given in the call below.
    const failcase moves[] = {
        {"one file", {"NAMES.PKW"}, "league names 60 -o night/NAMES.PKW", "", "night/NAMES.PKW"},
        {"two files, each kept aside as it is replaced", {"LIGHTS.PIC", "LEDNUMS.PIC"}, "pictures make night", "",
         "night/LIGHTS.PIC"},
        {"four new files", {}, "league new night --rounds 1", "", "night/NAMES.PKW"},
    };
    for (const failcase& c : moves) {
        std::string dir = scratch();
        // night/ is made even for the case without old files, where before is then an empty map
        // and the moved folder must end up empty too.
        writeold(dir + "/night", c.old);
        std::map<std::string, std::string> before = contents(dir + "/night");
        // The folder moves just before the first rename, when the temporary files are already
        // written. From then on no path through night/ reaches them.
        traced t = undershim(dir, c.args, "PKWTOOL_SHIM_MOVE=night:moved");
        EXPECT_EQ(t.r.code, 1) << c.what;
        EXPECT_EQ(t.r.err, "pkwtool: " + c.error + ": cannot write: the folder night was moved or removed while it "
                                                    "was written; nothing written\n")
            << c.what;
        // The tool must not make the folder anew under its old name to finish the write.
        EXPECT_FALSE(fs::exists(dir + "/night")) << c.what;
        EXPECT_EQ(contents(dir + "/moved"), before) << c.what;
    }
}

TEST(WritingFiles, ASignalEndsTheWriteWithNothingLeftBehind) {
    for (int signal : {SIGINT, SIGTERM, SIGHUP}) {
        struct sigaction given;
        // An ignored signal stays ignored in the programs a process starts, so under nohup, for
        // example, SIGHUP would not end pkwtool and there would be nothing to check.
        if (sigaction(signal, nullptr, &given) == 0 && given.sa_handler == SIG_IGN) continue;  // stays ignored
        std::string dir = scratch();
        writeold(dir, {"LIGHTS.PIC", "LEDNUMS.PIC"});
        std::map<std::string, std::string> before = contents(dir);
        // The signal comes once the first sync is done: a temporary file exists by then, and no
        // target has been renamed over yet.
        traced t = undershim(dir, "pictures make .", "PKWTOOL_SHIM_SIGNAL=fsync:" + std::to_string(signal));
        // A shell reports a program ended by a signal as 128 plus its number: 130 for SIGINT (2),
        // 143 for SIGTERM (15), 129 for SIGHUP (1).
        EXPECT_EQ(t.r.code, 128 + signal) << "the program ends by the signal, as it would have";
        // The shell may add its own word on the ending ("Terminated").
        EXPECT_TRUE(t.r.err.starts_with("pkwtool: interrupted; nothing written\n")) << signal << "\n" << t.r.err;
        EXPECT_EQ(contents(dir), before) << signal;
    }
}

// ---------------------------------------------------------------- folders that may not be written

// Runs sh -c script with a private mount table, as a root of its own user
// namespace; "" when this system does not allow it.
result inmountspace(const std::string& dir, const std::string& script, const std::string& input = "") {
    // Tried first with a command that does nothing, so that a system refusing such namespaces is
    // told apart from a script that fails. The caller knows the empty result by its code below 0.
    if (run(dir, "unshare -rm true").code != 0) return {};
    return run(dir, "unshare -rm sh -c " + inquotes(script), input);
}

TEST(WritingFiles, AFolderOnAReadOnlyOrFullFileSystemIsNamed) {
    std::string dir = scratch();
    fs::create_directory(dir + "/locked");
    fs::create_directory(dir + "/full");
    std::string tool = inquotes(PKWTOOL);
    // The mount exists only inside the namespace, so the script itself has to look into the
    // folder. echo $? must follow the tool directly, before ls sets a new code, and ls -A also
    // lists names that begin with a dot, as the temporary files do.
    result readonly = inmountspace(dir, "mount -t tmpfs -o ro tmpfs locked && " + tool +
                                            " league names 60 -o locked/NAMES.PKW; echo $?; ls -A locked",
                                   teams);
    if (readonly.code < 0) GTEST_SKIP() << "no private mounts here (unshare -rm)";
    // Only the exit code is printed: no line from ls follows it, so the folder is empty.
    EXPECT_EQ(readonly.out, "1\n");
    EXPECT_EQ(readonly.err, "pkwtool: locked/NAMES.PKW: cannot write: the folder locked is on a read-only file "
                            "system; nothing written\n");

    // Our pictures take 160 KB: the second one finds the disk full.
    result full = inmountspace(dir, "mount -t tmpfs -o size=64k tmpfs full && " + tool +
                                        " pictures make full; echo $?; ls -A full");
    EXPECT_EQ(full.out, "1\n") << "nothing is left on the full disk";
    // The message names the second picture, yet the listing above is empty, so the first one's
    // temporary file was removed as well.
    EXPECT_EQ(full.err, "pkwtool: full/LEDNUMS.PIC: cannot write: " + nospace + "; nothing written\n");
}

// As root, the folder's permissions hold only for another user: the tool
// then runs as nobody.
std::string asanotheruser() {
    // Three answers: empty when the tests already run as an ordinary user, "-" when root has no
    // way to change user, and otherwise a prefix whose last blank lets it stand directly before a
    // command.
    if (geteuid() != 0) return "";
    if (run("/", "command -v setpriv >/dev/null").code != 0) return "-";
    // The groups are cleared because root's extra groups would otherwise stay and could still open
    // the folder.
    return "setpriv --reuid=65534 --regid=65534 --clear-groups ";
}

TEST(WritingFiles, AFolderThisUserMayNotWriteInIsNamed) {
    std::string as = asanotheruser();
    if (as == "-") GTEST_SKIP() << "root, and no setpriv to run as another user";
    std::string dir = scratch();
    // The other user must be able to pass through this folder to reach locked/.
    fs::permissions(dir, fs::perms(0755));
    fs::create_directory(dir + "/locked");
    writefile(dir + "/locked/NAMES.PKW", "old\n");
    fs::permissions(dir + "/locked/NAMES.PKW", fs::perms(0666));  // the file may be written, its folder not
    // The folder can be entered and listed, but no name can be made in it. The write needs one for
    // its temporary file, so the file's own 0666 does not help.
    fs::permissions(dir + "/locked", fs::perms(0555));
    // Asks the system itself, since some users may write whatever the permission bits say, and the
    // refusal tested here would then not come.
    if (run(dir, as + "test -w locked").code == 0) GTEST_SKIP() << "this user may write in any folder";
    std::string denied = std::strerror(EACCES);
    result inside = run(dir, as + inquotes(PKWTOOL) + " league names 60 -o locked/NAMES.PKW", teams);
    EXPECT_EQ(inside.code, 1);
    EXPECT_EQ(inside.err, "pkwtool: locked/NAMES.PKW: cannot write: this user may not write in the folder locked (" +
                              denied + "); nothing written\n");
    // Run from inside the folder with a bare file name: there is no folder in the path to name, so
    // the message speaks of the current folder.
    result here = run(dir + "/locked", as + inquotes(PKWTOOL) + " league order 2 1 -o ROUNDS.PKW");
    EXPECT_EQ(here.code, 1);
    EXPECT_EQ(here.err, "pkwtool: ROUNDS.PKW: cannot write: this user may not write in the current folder (" +
                            denied + "); nothing written\n");
    EXPECT_EQ(entries(dir + "/locked"), std::vector<std::string>{"NAMES.PKW"});
    EXPECT_EQ(readtext(dir + "/locked/NAMES.PKW"), "old\n");
    // Removing a file takes write permission on its folder, so this lets an ordinary user clear
    // the folder again.
    fs::permissions(dir + "/locked", fs::perms(0755));
}

TEST(WritingFiles, AMissingFolderIsNamed) {
    std::string dir = scratch();
    result r = pkwtool(dir, "league names 60 -o nowhere/NAMES.PKW", teams);
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(r.err, "pkwtool: nowhere/NAMES.PKW: cannot write: there is no folder nowhere; nothing written\n");
    // The missing folder is not created for -o, unlike the folder given to "league new".
    EXPECT_TRUE(entries(dir).empty());
}

}  // namespace
