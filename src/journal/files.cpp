// Where journals live, their names, setting one aside, and appending to one.
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "journal/journal.h"
#include "journal/system.h"


namespace journal {

// ---------------------------------------------------------------- where and what name

std::string statefolder(const char* (*lookup)(const char*)) {
    // A null from lookup becomes an empty string, so an unset variable and an empty one are
    // treated alike.
    auto given = [lookup](const char* name) -> std::string {
        const char* value = lookup(name);
        return value ? value : "";
    };
    // A relative XDG_STATE_HOME is to be ignored, as the base directory rules say.
    std::string state = given("XDG_STATE_HOME");
    if (!state.empty() && state[0] == '/') return state + "/pickwatch";
    std::string home = given("HOME");
    if (!home.empty()) return home + "/.local/state/pickwatch";
    // An empty result means that there is no folder; nofoldermessage has the words for it.
    return "";
}

// FNV-1a, 64 bits: two league folders never share a journal by chance.
static uint64_t pathhash(const std::string& text) {
    uint64_t hash = 0xcbf29ce484222325ull;
    // The unsigned char matters: a signed one would spread a byte above 127 over the high bits of
    // the hash.
    for (unsigned char ch : text) hash = (hash ^ ch) * 0x100000001b3ull;
    return hash;
}

// The tail of the path makes the name readable, and the hash of the whole path tells apart folders
// whose tails agree. "/srv/My League" gives "srv-My-League-", then 16 hex digits and ".journal".
std::string filename(const std::string& leaguefolder) {
    static constexpr size_t kept = 40;
    std::string tail = leaguefolder.size() > kept ? leaguefolder.substr(leaguefolder.size() - kept) : leaguefolder;
    std::string name;
    for (char ch : tail) {
        bool safe = (ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z') || (ch >= '0' && ch <= '9') ||
                    ch == '-' || ch == '_' || ch == '.';
        char put = safe ? ch : '-';
        // A run of replaced characters leaves a single hyphen.
        if (put == '-' && !name.empty() && name.back() == '-') continue;
        name += put;
    }
    while (!name.empty() && (name.front() == '-' || name.front() == '.')) name.erase(0, 1);
    char hash[20];
    std::snprintf(hash, sizeof hash, "%016llx", (unsigned long long)pathhash(leaguefolder));
    return (name.empty() ? "" : name + "-") + hash + ".journal";
}

// Returns an empty string on success, also when the folder is already there, and otherwise the
// system's message.
std::string makefolder(const std::string& folder) {
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    if (error) return error.message();
    return "";
}

// ---------------------------------------------------------------- setting aside

std::string setaside(const std::string& path, std::string& error) {
    // Tries path.1, path.2 and so on, and returns the first name it could give the file; an empty
    // result means failure, with the reason in error.
    for (int n = 1; n < 10000; n++) {
        std::string name = path + "." + std::to_string(n);
        // link refuses a name that is taken, so nothing is ever replaced;
        // where the file system has no links, rename into a free name.
        if (os::linkname(path.c_str(), name.c_str()) == 0) {
            // The old name goes only after the new one exists, so the file is never without a
            // name. If unlink fails, both names remain.
            if (unlink(path.c_str()) == 0) return name;
            error = std::strerror(errno);
            return "";
        }
        if (errno == EEXIST) continue;
        // These errors mean that a link cannot be made here, which leaves rename to try. Any other
        // error ends the search at once.
        if (errno != EPERM && errno != ENOTSUP && errno != EMLINK) {
            error = std::strerror(errno);
            return "";
        }
        // On POSIX rename replaces an existing file without a word, so the name is tested first.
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
    // Closing first lets a writer be used again, and leaves fd at -1 if anything below fails.
    closewriter(into);
    into.regular = kindof(path) != filekind::stream;
    int flags = O_WRONLY | O_CREAT | os::openflags | (into.regular && fresh ? O_TRUNC : 0);
    // A stream is neither cut nor positioned, so what is written goes to its end.
    if (!into.regular) flags |= O_APPEND;
    int fd = open(path.c_str(), flags, 0644);
    if (fd < 0) return std::strerror(errno);
    if (into.regular) {
        // Appending goes on right after the last sound record: a torn one is cut away.
        off_t end = fresh ? 0 : off_t(keepbytes);
        // A regular file is opened without O_APPEND and starts at offset 0, so without the seek
        // new records would overwrite the oldest ones.
        if ((!fresh && ftruncate(fd, end) != 0) || lseek(fd, end, SEEK_SET) < 0) {
            // The message is taken before close, which may change errno.
            std::string error = std::strerror(errno);
            ::close(fd);
            return error;
        }
    }
    into.fd = fd;
    return "";
}

std::string append(writer& to, std::span<const uint8_t> bytes, bool durable) {
    size_t done = 0;
    while (done < bytes.size()) {
        // write may take only part of the bytes, so each turn goes on from done.
        ssize_t wrote = ::write(to.fd, bytes.data() + done, bytes.size() - done);
        if (wrote < 0 && errno == EINTR) continue;
        // A result of 0 sets no errno and could repeat forever, so it gets its own message.
        if (wrote <= 0) return wrote < 0 ? std::strerror(errno) : "nothing could be written";
        done += size_t(wrote);
    }
    // Only a regular file is flushed to the disk; a stream skips this even when durable is asked
    // for.
    if (durable && to.regular) {
        while (os::syncdata(to.fd) != 0)
            if (errno != EINTR) return std::strerror(errno);
    }
    return "";
}

void closewriter(writer& w) {
    // An fd of -1 means closed, so a second call does nothing.
    if (w.fd >= 0) ::close(w.fd);
    w.fd = -1;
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

}  // namespace journal
