// Where journals live, their names, setting one aside, holding one, and
// appending to one.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string_view>
#include <system_error>

#include "formats/files.h"
#include "journal/journal.h"
#include "journal/system.h"

namespace journal {

// ---------------------------------------------------------------- where and what name

std::string statefolder(const char* (*lookup)(const char*)) {
    // An unset variable and one set to an empty text both come back as "", so the fallbacks below
    // treat them alike.
    auto given = [lookup](const char* name) -> std::string {
        const char* value = lookup(name);
        return value ? value : "";
    };
    // A relative XDG_STATE_HOME is to be ignored, as the base directory rules say.
    std::string state = given("XDG_STATE_HOME");
    if (!state.empty() && state[0] == '/') return state + "/pickwatch";
    std::string home = given("HOME");
    if (!home.empty()) return home + "/.local/state/pickwatch";
    return "";
}

std::string journalfolder() { return os::defaultfolder(); }

// FNV-1a, 64 bits: two league folders never share a journal by chance.
static uint64_t pathhash(const std::string& text) {
    uint64_t hash = 0xcbf29ce484222325ull;
    // The bytes are taken unsigned, so a path with bytes above 127 hashes the same whether or not
    // plain char is signed. The product wraps modulo 2^64, as FNV needs.
    for (unsigned char ch : text) hash = (hash ^ ch) * 0x100000001b3ull;
    return hash;
}

// The readable part helps a person find the file, and the hash tells folders apart. "/srv/My
// League" becomes "-srv-My-League", loses its leading dash, and gives "srv-My-League-", 16 hex
// digits and ".journal".
std::string filename(const std::string& leaguefolder) {
    // The cut counts bytes and may fall inside a UTF-8 character. That does no harm, as each byte
    // outside ASCII becomes a dash below.
    static constexpr size_t kept = 40;
    std::string tail = leaguefolder.size() > kept ? leaguefolder.substr(leaguefolder.size() - kept) : leaguefolder;
    std::string name;
    for (char ch : tail) {
        bool safe = (ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z') || (ch >= '0' && ch <= '9') ||
                    ch == '-' || ch == '_' || ch == '.';
        char put = safe ? ch : '-';
        // Runs of dashes shrink to one, real dashes included: "a--b" and "a-b" read the same here
        // and differ in their hash.
        if (put == '-' && !name.empty() && name.back() == '-') continue;
        name += put;
    }
    while (!name.empty() && (name.front() == '-' || name.front() == '.')) name.erase(0, 1);
    char hash[20];
    std::snprintf(hash, sizeof hash, "%016llx", (unsigned long long)pathhash(leaguefolder));
    // A path such as "/" leaves no readable part, and the name is then the hash alone.
    return (name.empty() ? "" : name + "-") + hash + ".journal";
}

std::string foldernote(const std::string& journalpath) {
    static constexpr std::string_view ending = ".journal";
    std::string_view path = journalpath;
    // A path without the ending keeps its whole name: "x.journal" gives "x.folder", but "x.dat"
    // gives "x.dat.folder".
    if (path.ends_with(ending)) path.remove_suffix(ending.size());
    return std::string(path) + ".folder";
}

std::string leaguenotepath(const std::string& journalpath) {
    std::string note = foldernote(journalpath);
    // This relies on foldernote's result ending in ".folder", so both notes share the journal's
    // stem.
    return note.substr(0, note.size() - std::string_view(".folder").size()) + ".league";
}

std::string makefolder(const std::string& folder) {
    std::error_code error;
    // A folder that is already there is no error, so this can be called at every start.
    std::filesystem::create_directories(folder, error);
    if (error) return error.message();
    return "";
}

// ---------------------------------------------------------------- the league's files

bool isleaguefile(const std::string& path) {
    namespace fs = std::filesystem;
    // The name alone decides first, which also covers a path where no file exists yet.
    if (formats::filename::isleague(fs::path(path).filename().string())) return true;
    std::error_code error;
    // This finds a hard or symbolic link to a league file under another name. The comparison has
    // an error code of its own, so that a failed one does not end the walk.
    for (fs::directory_iterator entry(".", error), end; !error && entry != end; entry.increment(error)) {
        std::error_code unlike;
        if (formats::filename::isleague(entry->path().filename().string()) &&
            fs::equivalent(entry->path(), path, unlike))
            return true;
    }
    return false;
}

// ---------------------------------------------------------------- setting aside

std::string setaside(const std::string& from, const std::string& base, bool keep, std::string& error) {
    const std::string& path = from;
    for (int n = 1; n < 10000; n++) {
        std::string name = base + "." + std::to_string(n);
        // link refuses a name that is taken, so nothing is ever replaced;
        // where the file system has no links, rename into a free name.
        if (os::linkname(path.c_str(), name.c_str()) == 0) {
            // The file gains its new name before it loses the old one, so a run that ends between
            // the two calls leaves it with both names rather than none.
            if (keep || unlink(path.c_str()) == 0) return name;
            error = std::strerror(errno);
            return "";
        }
        if (errno == EEXIST) continue;
        // These errors mean that a link cannot be made here, and the rename below is tried
        // instead. The Windows linkname reports EPERM for whatever is not a taken name, so it
        // comes this way too.
        if (errno != EPERM && errno != ENOTSUP && errno != EMLINK) {
            error = std::strerror(errno);
            return "";
        }
        // A POSIX rename replaces an existing file without a word, so the name is looked up first.
        if (os::taken(name.c_str())) continue;
        if (std::rename(path.c_str(), name.c_str()) == 0) return name;
        error = std::strerror(errno);
        return "";
    }
    error = "every name up to .9999 is taken";
    return "";
}

// ---------------------------------------------------------------- appending

std::string openwriter(writer& into, const std::string& path, bool fresh, uint64_t keepbytes) {
    closewriter(into);
    // A missing path counts as regular, since the open below creates it as a plain file.
    into.regular = kindof(path) != filekind::stream;
    int flags = O_WRONLY | O_CREAT | os::openflags | (into.regular && fresh ? O_TRUNC : 0);
    if (!into.regular) flags |= O_APPEND;
    int fd = open(path.c_str(), flags, 0644);
    if (fd < 0) return std::strerror(errno);
    if (into.regular) {
        // Appending goes on right after the last sound record: a torn one is cut away.
        off_t end = fresh ? 0 : off_t(keepbytes);
        // With three sound records and 10 torn bytes, keepbytes is 24 + 3 * 24 = 96 and the
        // 106-byte file is cut to 96. keepbytes must not exceed the file's size, or ftruncate
        // would fill the gap with zeros.
        if ((!fresh && ftruncate(fd, end) != 0) || lseek(fd, end, SEEK_SET) < 0) {
            // The text is taken before the close, which may change errno.
            std::string error = std::strerror(errno);
            ::close(fd);
            return error;
        }
    }
    // The descriptor is handed over last, so after any failure the writer stays closed.
    into.fd = fd;
    return "";
}

std::string append(writer& to, std::span<const uint8_t> bytes, bool durable) {
    size_t done = 0;
    // A write may take fewer bytes than asked: if 10 of a record's 24 go out, the next turn writes
    // the other 14.
    while (done < bytes.size()) {
        ssize_t wrote = os::writebytes(to.fd, bytes.data() + done, bytes.size() - done);
        if (wrote < 0 && errno == EINTR) continue;
        // A write of zero bytes counts as a failure, as trying again could loop forever. Bytes
        // already written stay in the file as a torn record.
        if (wrote <= 0) return wrote < 0 ? std::strerror(errno) : "nothing could be written";
        done += size_t(wrote);
    }
    if (durable && to.regular) {
        while (os::syncdata(to.fd) != 0)
            if (errno != EINTR) return std::strerror(errno);
    }
    return "";
}

// Closing also lets go of the lock taken on the descriptor. A second call does nothing, because fd
// is -1 by then.
void closewriter(writer& w) {
    if (w.fd >= 0) ::close(w.fd);
    w.fd = -1;
}

// ---------------------------------------------------------------- holding

// Another program may have set the journal aside or replaced it between
// the open and the lock: the lock is then on a file that no longer has the
// name, and the name is opened again.
holding hold(writer& into, const std::string& path, bool create, std::string& error, std::string& readonly) {
    closewriter(into);
    for (int tries = 0; tries < 100; tries++) {
        std::string cannotwrite;
        int fd = os::openfile(path.c_str(), true, create);
        // A file that refuses writing is opened again for reading, without creating it, so that
        // its draft can still be read and its lock taken.
        if (fd < 0 && (errno == EACCES || errno == EROFS || errno == EPERM)) {
            cannotwrite = std::strerror(errno);
            fd = os::openfile(path.c_str(), false, false);
        }
        if (fd < 0) {
            if (errno == ENOENT && !create) return holding::missing;
            // The refusal to write is told in preference to the second open's error, as it came
            // first.
            error = cannotwrite.empty() ? std::strerror(errno) : cannotwrite;
            return holding::failed;
        }
        int lock = os::trylock(fd);
        if (lock == 1) {
            ::close(fd);
            return holding::locked;
        }
        // lock -1: a file system without locks; the journal is kept all the same.
        if (lock == 0 && !os::samefile(fd, path.c_str())) {
            ::close(fd);
            continue;
        }
        // The locked descriptor itself is kept, since opening the file anew would need a new lock.
        into.fd = fd;
        into.regular = true;
        readonly = cannotwrite;
        return holding::held;
    }
    error = "it is replaced again and again";
    return holding::failed;
}

// A PATH.new that is empty or begins as a journal is a fresh journal left
// by a run that ended before it took its name; anything else there is not
// this program's to remove.
static bool leftover(const std::string& name) {
    int fd = os::openfile(name.c_str(), false, false);
    if (fd < 0) return false;
    uint8_t first[4];
    auto got = ::read(fd, first, sizeof first);
    ::close(fd);
    // Four bytes are enough for the "PKWJ" a journal starts with. A shorter file is compared as
    // far as it goes, and a failed read counts as not ours.
    return got == 0 || (got > 0 && beginsasjournal({first, size_t(got)}));
}

std::string makefresh(writer& into, const std::string& path) {
    closewriter(into);
    std::string name = path + ".new";
    // The exclusive open fails on a name that exists, so a file already there is not written into.
    // It is removed only when leftover knows it, and the open is then tried once more.
    int fd = os::openfile(name.c_str(), true, true, true);
    if (fd < 0 && errno == EEXIST && leftover(name) && unlink(name.c_str()) == 0)
        fd = os::openfile(name.c_str(), true, true, true);
    if (fd < 0) return std::strerror(errno);
    // Locking before the rename means that the new journal is already held when it takes its final
    // name.
    os::trylock(fd);  // a new name: no other program has it
    into.fd = fd;
    into.regular = true;
    return "";
}

// ---------------------------------------------------------------- messages

std::string setasidemessage(const std::string& path, const std::string& newname, const std::string& why) {
    return "the journal \"" + path + "\" was set aside as \"" + newname + "\": " + why +
           "; the draft starts at round 1, pick 1";
}

std::string notusedmessage(const std::string& path, const std::string& why) {
    return "the journal \"" + path + "\" is not used: " + why + "; the draft goes on without a journal";
}

std::string nofoldermessage() {
    return "the journal has no folder: neither XDG_STATE_HOME nor HOME is set; the draft goes on without a journal";
}

std::string cannotwritemessage(const std::string& path, const std::string& error) {
    return "cannot write the journal \"" + path + "\": " + error + "; the draft goes on without a journal";
}

std::string refusedmessage(const std::string& path, const std::string& why) {
    return "the journal \"" + path + "\" is refused: " + why +
           "; the file is left as it is (name a new file, or a journal)";
}

// numteams must not be zero, as the pick index is divided by it. With 12 teams, index 27 is round
// 27 / 12 + 1 = 3, pick 27 % 12 + 1 = 4, and 75 seconds show as "1:15".
std::string offermessage(const offered& kept, int16_t numteams, const std::string& team, const std::string& when) {
    const draft::moment& at = kept.at;
    char clock[16];
    std::snprintf(clock, sizeof clock, "%d:%02d", int(at.remaining / 60), int(at.remaining % 60));
    std::string text = "a draft was kept at " + when;
    if (!kept.keptfor.empty()) text += " for the folder \"" + kept.keptfor + "\"";
    const std::string& onclock = kept.keptteam.empty() ? team : kept.keptteam;
    text += ": round " + std::to_string(at.pickindex / numteams + 1) + ", pick " +
            std::to_string(at.pickindex % numteams + 1) + ", " + onclock + ", " + clock + " left";
    // The team now due is named only when it differs from the one shown. With no kept team name
    // the two are equal, and just the changed order is told.
    if (kept.orderchanged)
        text += "; the pick order has changed since" + (team == onclock ? std::string() : ", the pick is now " + team + "'s");
    return text + "; Y resumes it" + (kept.orderchanged ? " at the same pick" : "") +
           ", N starts afresh at round 1, pick 1";
}

std::string lockedmessage(const std::string& leaguefolder, const std::string& path) {
    return "another Pickwatch has the league in \"" + leaguefolder + "\" open (it holds the journal \"" + path +
           "\"); end that one first";
}

// ---------------------------------------------------------------- the tests' fault seam

int (*os::fault)(os::call) = nullptr;

// The error goes into errno, so writebytes and syncdata can return -1 just as a failed system call
// would. With no hook set, or a hook that returns 0, the real call goes ahead.
bool os::faulted(call what) {
    int error = fault ? fault(what) : 0;
    if (error) errno = error;
    return error != 0;
}

}  // namespace journal
