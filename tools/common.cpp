// How pkwtool ends on a fault, and how it reads and writes files.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <random>
#include <string>
#include <string_view>
#include <utility>

#ifndef O_BINARY
#define O_BINARY 0  // only Windows tells text from binary files
#endif

#include "formats/edits.h"
#include "tools/pkwtool.h"
#include "tools/system.h"

namespace tool {

// ---------------------------------------------------------------- ending

void fail(const std::string& message) {
    std::fflush(stdout);
    std::fprintf(stderr, "pkwtool: %s\n", message.c_str());
    std::exit(1);
}

const char* command = nullptr;

void usage(const std::string& message) {
    std::fflush(stdout);
    if (command)
        std::fprintf(stderr, "pkwtool: %s\n(pkwtool %s --help explains it)\n", message.c_str(), command);
    else
        std::fprintf(stderr, "pkwtool: %s\n(pkwtool --help lists the commands)\n", message.c_str());
    std::exit(2);
}

// ---------------------------------------------------------------- files

// A file larger than the limit is refused by its size before a byte is
// read; a stream (a pipe, a device) is read no further than one byte past
// the limit, so that no input, however large, fills the memory.
std::string readinput(const std::string& path, std::vector<uint8_t>& bytes, uint64_t limit) {
    bytes.clear();
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) return path + ": cannot open: " + std::strerror(errno);
    noteinput(path, fileno(file));
    auto toolarge = [&] {
        bytes.clear();
        std::fclose(file);
        return path + ": is larger than " + std::to_string(limit >> 20) + " MiB, more than any such file pkwtool reads";
    };
    struct stat status;
    if (fstat(fileno(file), &status) == 0 && S_ISREG(status.st_mode)) {
        if (uint64_t(status.st_size) > limit) return toolarge();
        bytes.reserve(size_t(status.st_size));
    }
    uint8_t chunk[65536];
    size_t got;
    while (bytes.size() <= limit &&
           (got = std::fread(chunk, 1, size_t(std::min<uint64_t>(sizeof chunk, limit + 1 - bytes.size())), file)) > 0)
        bytes.insert(bytes.end(), chunk, chunk + got);
    bool failed = std::ferror(file);
    int error = errno;
    if (failed) {
        std::fclose(file);
        return path + ": cannot read: " + std::strerror(error);
    }
    if (bytes.size() > limit) return toolarge();
    std::fclose(file);
    return "";
}

std::vector<uint8_t> readbytes(const std::string& path) {
    std::vector<uint8_t> bytes;
    std::string problem = readinput(path, bytes, maxinput);
    if (!problem.empty()) fail(problem);
    return bytes;
}

// ---------------------------------------------------------------- safe writing

// A new file is written whole into a temporary file of a fresh name beside
// its target, made with exclusive creation (so that nothing already there,
// a link included, is opened), made durable, and then renamed over the
// target; the folder is made durable after the rename. Whatever stops the
// program, a power cut included, the target holds the old bytes or the new,
// never a part. Only a regular file with one name is replaced, and it keeps
// its permissions and, where this user may give them, its owner and group; a
// link is followed to the file it names. The folder is held open meanwhile,
// so that a temporary file is removed even from a folder moved away.

namespace fs = std::filesystem;

bool breaklinks = false;

// Every file read as input, so that no output replaces one.
static std::vector<std::pair<std::string, sys::fileinfo>> inputs;

void noteinput(const std::string& name, int fd) {
    sys::fileinfo info;
    if (sys::identify(fd, info)) inputs.emplace_back(name, info);
}

namespace {
// A file written but not yet in place: its bytes wait in a temporary file
// beside the target (the file a link names).
struct pendingfile {
    std::string target, temporary;
    std::string folder;  // of both, as written ("" for the current folder)
    int held = -1;       // that folder held open, or -1
    bool existed = false;
    fs::perms perms{};
    sys::fileinfo old;   // the file replaced
};
}  // namespace

// A signal that ends the program, caught while files are written.
static volatile std::sig_atomic_t ending = 0;
static void onending(int signal) { ending = signal; }

static std::string reason(int error) { return std::strerror(error); }

static const char* notafile(fs::file_type type) {
    switch (type) {
        case fs::file_type::directory: return "is a folder, not a file";
        case fs::file_type::block:
        case fs::file_type::character: return "is a device, not a regular file";
        case fs::file_type::fifo: return "is a FIFO (a named pipe), not a regular file";
        case fs::file_type::socket: return "is a socket, not a regular file";
        default: return "is not a regular file";
    }
}

static bool readonly(const std::string& path, fs::perms perms) {
    constexpr fs::perms writable = fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write;
    return (perms & writable) == fs::perms::none || access(path.c_str(), W_OK) != 0;
}

static std::string names(uint64_t count) { return std::to_string(count) + (count == 1 ? " name" : " names"); }

// What replacing an existing file would harm: a file this command reads, or
// the other names of a file with several (each would keep the old bytes).
static std::string sharedproblem(const std::string& shown, pendingfile& out) {
    if (!sys::identify(out.target, out.old)) return "";
    for (const auto& [name, info] : inputs)
        if (info.samefile(out.old)) return shown + ": is the same file as the input (" + name + "); nothing written";
    if (out.old.links < 2 || breaklinks) return "";
    std::string others = out.old.links == 2 ? "its other name" : "its other " + names(out.old.links - 1);
    return shown + ": has " + names(out.old.links) + " (hard links); writing it would give this name a new file " +
           "and leave " + others + " on the old one; nothing written (--break-links writes it all the same)";
}

// Where path's bytes really go, and whether a file stands there: the
// target of a link, checked to be a regular file that may be replaced.
static std::string findtarget(const std::string& path, pendingfile& out) {
    std::error_code error;
    fs::file_status link = fs::symlink_status(path, error);
    std::string target = path, via;
    if (link.type() == fs::file_type::symlink) {
        fs::path resolved = fs::canonical(path, error);
        if (error) return path + ": is a link to " + fs::read_symlink(path, error).string() +
                          ", which does not exist; nothing written";
        target = resolved.string();
        via = " (" + path + " links to it)";
    }
    fs::file_status status = fs::status(target, error);
    out.target = target;
    out.folder = fs::path(target).parent_path().string();
    out.existed = status.type() != fs::file_type::not_found;
    if (!out.existed) return "";
    if (status.type() != fs::file_type::regular)
        return target + via + ": " + notafile(status.type()) + "; nothing written" +
               (status.type() == fs::file_type::directory ? "" : " (- writes to standard output)");
    if (readonly(target, status.permissions())) return target + via + ": is read-only; nothing written";
    out.perms = status.permissions() & fs::perms::all;  // not set-user-ID and the like
    return sharedproblem(target + via, out);
}

static std::string foldername(const pendingfile& file) {
    return file.folder.empty() ? "the current folder" : "the folder " + file.folder;
}

// Why no file can be made beside the target, naming the folder when it is the folder's doing.
static std::string cannotcreate(const pendingfile& file, int error) {
    std::string why;
    if (error == EACCES || error == EPERM)
        why = "this user may not write in " + foldername(file) + " (" + reason(error) + ")";
    else if (error == EROFS)
        why = foldername(file) + " is on a read-only file system";
    else if (error == ENOENT)
        why = "there is no " + foldername(file).substr(4);
    else
        why = reason(error);
    return file.target + ": cannot write: " + why + "; nothing written";
}

static std::string temporaryname(const fs::path& target, unsigned attempt) {
    static std::random_device seed;
    char tag[32];
    std::snprintf(tag, sizeof tag, ".%08x%02x.tmp", unsigned(seed()), attempt);
    return (target.parent_path() / ("." + target.filename().string() + tag)).string();
}

static int createexclusive(const fs::path& target, std::string& name) {
    for (unsigned attempt = 0; attempt < 100; attempt++) {
        name = temporaryname(target, attempt);
        int fd = open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_BINARY, 0666);
        if (fd >= 0 || errno != EEXIST) return fd;
    }
    return -1;
}

// Removes a file beside the target, through the folder held (wherever it is now).
static void removebeside(const pendingfile& file, const std::string& name) {
    sys::removefile(file.held, fs::path(name).filename().string(), name);
}

static void removetemporary(const pendingfile& file, std::string& name) {
    if (!name.empty()) removebeside(file, name), name.clear();
}

// The bytes into fd, in pieces small enough that a signal ends it soon: 0 or the errno.
static int writeall(int fd, std::span<const uint8_t> bytes) {
    constexpr size_t piece = size_t(1) << 20;
    while (!bytes.empty()) {
        if (ending) return EINTR;
        ssize_t put = ::write(fd, bytes.data(), bytes.size() < piece ? bytes.size() : piece);
        if (put < 0 && errno == EINTR) continue;
        if (put <= 0) return put < 0 ? errno : EIO;
        bytes = bytes.subspan(size_t(put));
    }
    return 0;
}

// Checks the target and writes the temporary file, on the disk before it is
// renamed. Returns "" or what stands in the way.
static std::string preparefile(const std::string& path, std::span<const uint8_t> bytes, pendingfile& out) {
    std::string problem = findtarget(path, out);
    if (!problem.empty()) return problem;
    fs::path target = out.target;
    if (out.folder.empty()) target = fs::path(".") / target;
    out.held = sys::holdfolder(target.parent_path().string());
    int fd = createexclusive(target, out.temporary);
    if (fd < 0) {
        int error = errno;
        out.temporary.clear();
        return cannotcreate(out, error);
    }
    int error = writeall(fd, bytes);
    std::error_code ignored;
    if (!error && out.existed) {
        sys::keepowner(fd, out.old);
        fs::permissions(out.temporary, out.perms, ignored);
    }
    if (!error) error = sys::syncfile(fd);
    if (close(fd) != 0 && !error) error = errno;
    if (!error) return "";
    removetemporary(out, out.temporary);
    return out.target + ": cannot write: " + reason(error) + "; nothing written";
}

// Every temporary file removed and every folder let go.
static void finish(std::span<pendingfile> files) {
    for (pendingfile& file : files) {
        removetemporary(file, file.temporary);
        sys::releasefolder(file.held);
        file.held = -1;
    }
}

// Why a temporary file could not be renamed over its target.
static std::string cannotrename(const pendingfile& file, int error) {
    std::error_code ignored;
    if (error == ENOENT && !fs::is_directory(file.folder.empty() ? "." : file.folder, ignored))
        return file.target + ": cannot write: " + foldername(file) + " was moved or removed while it was written";
    return file.target + ": cannot write: " + reason(error);
}

// The new names on the disk: each folder's entries made durable once.
static std::string syncfolders(std::span<pendingfile> files) {
    std::vector<std::string> synced;
    for (const pendingfile& file : files) {
        if (std::find(synced.begin(), synced.end(), file.folder) != synced.end()) continue;
        synced.push_back(file.folder);
        if (int error = sys::syncfolder(file.held))
            return file.target + ": written, but " + foldername(file) + " cannot be made durable (" + reason(error) +
                   "): a power cut could still undo it";
    }
    return "";
}

// Keeps a copy of the old file under a temporary name, to be put back with
// its permissions and owner.
static std::string keepcopy(const pendingfile& file, std::string& backup) {
    int fd = createexclusive(file.target, backup);
    if (fd < 0) {
        int error = errno;
        backup.clear();
        return file.target + ": cannot keep a copy of the old file: " + reason(error);
    }
    close(fd);
    std::error_code error;
    if (!fs::copy_file(file.target, backup, fs::copy_options::overwrite_existing, error))
        return file.target + ": cannot keep a copy of the old file: " + error.message();
    fd = open(backup.c_str(), O_WRONLY | O_BINARY);
    if (fd >= 0) sys::keepowner(fd, file.old), close(fd);
    return "";
}

// Renames every prepared file over its target, all or none: an old file is
// kept under a second name until every rename has gone through, and put back
// if one fails; a file that was new is taken away again. Returns "" or why not.
static std::string commitfiles(std::span<pendingfile> files) {
    std::vector<std::string> backups(files.size());
    size_t renamed = 0;
    std::string problem;
    for (; renamed < files.size(); renamed++) {
        pendingfile& file = files[renamed];
        if (files.size() > 1 && file.existed) problem = keepcopy(file, backups[renamed]);
        int error = problem.empty() ? sys::replacefile(file.temporary, file.target) : 0;
        if (error) problem = cannotrename(file, error);
        if (!problem.empty()) break;
        file.temporary.clear();
    }
    for (size_t i = 0; !problem.empty() && i < renamed; i++) {
        if (!files[i].existed) removebeside(files[i], files[i].target);
        else if (sys::replacefile(backups[i], files[i].target) == 0) backups[i].clear();
    }
    for (size_t i = 0; i < files.size(); i++) removetemporary(files[i], backups[i]);
    std::string synced = syncfolders(files);
    return problem.empty() ? synced : problem + "; nothing written";
}

static bool tostdout(const std::string& path) { return path == "-"; }

static void writestdout(std::span<const uint8_t> bytes) {
    if (std::fwrite(bytes.data(), 1, bytes.size(), stdout) != bytes.size() || std::fflush(stdout) != 0)
        fail("cannot write to standard output");
}

static bool samefile(const std::string& a, const std::string& b) {
    std::error_code error;
    return fs::weakly_canonical(a, error) == fs::weakly_canonical(b, error);
}

// A signal came while the files were written: it ends the program as it
// would have, once nothing of the write is left behind.
static void endbysignal(bool written) {
    std::fflush(stdout);
    if (!written) std::fprintf(stderr, "pkwtool: interrupted; nothing written\n");
    std::raise(ending);
    std::exit(1);
}

void writefiles(const std::vector<std::pair<std::string, std::span<const uint8_t>>>& files) {
    std::vector<pendingfile> pending(files.size());
    sys::catchendings(onending);
    std::string problem;
    for (size_t i = 0; i < files.size() && problem.empty() && !ending; i++) {
        problem = preparefile(files[i].first, files[i].second, pending[i]);
        for (size_t j = 0; j < i && problem.empty(); j++)
            if (samefile(pending[j].target, pending[i].target))
                problem = files[j].first + " and " + files[i].first + " are the same file (" + pending[i].target +
                          "); nothing written";
    }
    bool written = problem.empty() && !ending;
    if (written) problem = commitfiles(pending);
    finish(pending);
    sys::releaseendings();
    if (ending) endbysignal(written);
    if (!problem.empty()) fail(problem);
}

void writebytes(const std::string& path, std::span<const uint8_t> bytes) {
    if (tostdout(path)) return writestdout(bytes);
    writefiles({{path, bytes}});
}

std::span<const uint8_t> textbytes(const std::string& text) {
    return std::span(reinterpret_cast<const uint8_t*>(text.data()), text.size());
}

void writetext(const std::string& path, const std::string& text) { writebytes(path, textbytes(text)); }

void writeoutput(const std::string& path, const std::string& text) {
    writebytes(path.empty() ? "-" : path, textbytes(text));
}

void makedirectory(const std::string& path) {
    std::error_code error;
    std::filesystem::create_directories(path, error);
    if (error || !std::filesystem::is_directory(path))
        fail(path + ": cannot make the folder" + (error ? ": " + error.message() : ""));
}

// A name in a folder, as the user would write it, and with '/' on every
// system (Windows takes it too), so that both say the same.
std::string joinpath(const std::string& dir, const std::string& name) {
    if (dir.empty() || dir == ".") return name;
    bool windows = std::filesystem::path::preferred_separator == '\\';
    char last = dir.back();
    bool ended = last == '/' || (windows && (last == '\\' || last == ':'));
    return dir + (ended ? "" : "/") + name;
}

bool takeflag(std::vector<std::string>& args, const char* flag) {
    auto given = std::remove(args.begin(), args.end(), std::string(flag));
    bool found = given != args.end();
    args.erase(given, args.end());
    return found;
}

std::string hexbytes(std::span<const uint8_t> bytes) {
    static constexpr char digits[] = "0123456789abcdef";
    std::string text;
    for (uint8_t b : bytes) {
        text += digits[b >> 4];
        text += digits[b & 15];
    }
    return text;
}

std::string numberproblem(const std::string& text, int32_t low, int32_t high, const std::string& what, int32_t& value) {
    bool digits = !text.empty() && text.size() <= 9 &&
                  text.find_first_not_of("0123456789") == std::string::npos;
    long number = digits ? std::strtol(text.c_str(), nullptr, 10) : 0;
    value = int32_t(number);
    if (digits && number >= low && number <= high) return "";
    return what + " must be a whole number from " + std::to_string(low) + " to " + std::to_string(high) +
           ", not \"" + text + "\"";
}

int32_t numberarg(const std::string& text, int32_t low, int32_t high, const char* what) {
    int32_t value = 0;
    std::string problem = numberproblem(text, low, high, what, value);
    if (!problem.empty()) usage(problem);
    return value;
}

int32_t secondsarg(const std::string& text, int32_t high, const char* what) {
    size_t colon = text.find(':');
    if (colon == std::string::npos) return numberarg(text, 1, high, what);
    std::string minutes = text.substr(0, colon), seconds = text.substr(colon + 1);
    int32_t m = 0, s = 0;
    bool clock = seconds.size() == 2 && numberproblem(minutes, 0, high / 60, what, m).empty() &&
                 numberproblem(seconds, 0, 59, what, s).empty();
    int32_t total = m * 60 + s;
    if (!clock || total < 1 || total > high)
        usage(std::string(what) + " must be seconds from 1 to " + std::to_string(high) + " (or M:SS, from 0:01 to " +
              std::to_string(high / 60) + ":" + (high % 60 < 10 ? "0" : "") + std::to_string(high % 60) +
              "), not \"" + text + "\"");
    return total;
}

void unknownoption(const std::string& given, const std::vector<const char*>& known) {
    const std::string name = given.substr(0, given.find('='));  // a string: a view of substr's temporary would dangle
    const char* best = nullptr;
    size_t bestdistance = 0;
    for (const char* option : known) {
        size_t d = formats::editdistance(name, option);
        if (!best || d < bestdistance) best = option, bestdistance = d;
    }
    // Only a near miss is named: a far one would send the user astray.
    bool near = best && bestdistance <= std::max<size_t>(2, std::string_view(best).size() / 3);
    usage("unknown option: " + given + (near ? std::string(" (did you mean ") + best + "?)" : ""));
}

}  // namespace tool
