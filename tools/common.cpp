// How pkwtool ends on a fault, and how it reads and writes files.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

#include <filesystem>
#include <random>
#include <string>
#include <utility>

#ifndef O_BINARY
#define O_BINARY 0  // only Windows tells text from binary files
#endif

#include "tools/pkwtool.h"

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

std::string readinput(const std::string& path, std::vector<uint8_t>& bytes, uint64_t limit) {
    bytes.clear();
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) return path + ": cannot open: " + std::strerror(errno);
    uint8_t chunk[65536];
    size_t got;
    while (bytes.size() <= limit && (got = std::fread(chunk, 1, sizeof chunk, file)) > 0)
        bytes.insert(bytes.end(), chunk, chunk + got);
    bool failed = std::ferror(file);
    int error = errno;
    std::fclose(file);
    if (failed) return path + ": cannot read: " + std::strerror(error);
    if (bytes.size() > limit) {
        bytes.clear();
        return path + ": is larger than " + std::to_string(limit >> 20) + " MiB, more than any such file pkwtool reads";
    }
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
// a link included, is opened), and then renamed over the target. Only a
// regular file is replaced, and it keeps its permissions; a link is followed
// to the file it names.

namespace fs = std::filesystem;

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

// Where path's bytes really go, and whether a file stands there: the
// target of a link, checked to be a regular file that may be written.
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
    out.existed = status.type() != fs::file_type::not_found;
    if (!out.existed) return "";
    if (status.type() != fs::file_type::regular)
        return target + via + ": " + notafile(status.type()) + "; nothing written" +
               (status.type() == fs::file_type::directory ? "" : " (- writes to standard output)");
    if (readonly(target, status.permissions())) return target + via + ": is read-only; nothing written";
    out.perms = status.permissions() & fs::perms::all;  // not set-user-ID and the like
    return "";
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

static bool writeall(int fd, std::span<const uint8_t> bytes) {
    while (!bytes.empty()) {
        ssize_t put = ::write(fd, bytes.data(), bytes.size() < (1u << 30) ? bytes.size() : (1u << 30));
        if (put <= 0) return false;
        bytes = bytes.subspan(size_t(put));
    }
    return true;
}

std::string preparefile(const std::string& path, std::span<const uint8_t> bytes, pendingfile& out) {
    out = pendingfile{};
    std::string problem = findtarget(path, out);
    if (!problem.empty()) return problem;
    fs::path target = out.target;
    if (target.parent_path().empty()) target = fs::path(".") / target;
    int fd = createexclusive(target, out.temporary);
    if (fd < 0) return out.target + ": cannot write: " + std::strerror(errno);
    bool written = writeall(fd, bytes);
    int error = errno;
    if (close(fd) != 0 && written) written = false, error = errno;
    std::error_code ignored;
    if (written && out.existed) fs::permissions(out.temporary, out.perms, ignored);
    if (!written) {
        fs::remove(out.temporary, ignored);
        out.temporary.clear();
        return out.target + ": cannot write: " + std::strerror(error) + "; nothing written";
    }
    return "";
}

void discardfiles(std::span<pendingfile> files) {
    std::error_code ignored;
    for (pendingfile& file : files)
        if (!file.temporary.empty()) fs::remove(file.temporary, ignored), file.temporary.clear();
}

// Every file replaced or none: an old file is kept under a second name until
// every rename has gone through, and put back if one fails.
std::string commitfiles(std::span<pendingfile> files) {
    std::vector<std::string> backups(files.size());
    std::error_code error;
    size_t done = 0;
    std::string problem;
    for (; done < files.size() && problem.empty(); done++) {
        pendingfile& file = files[done];
        if (files.size() > 1 && file.existed) {
            int fd = createexclusive(file.target, backups[done]);
            if (fd >= 0) close(fd);
            if (fd < 0 || !fs::copy_file(file.target, backups[done], fs::copy_options::overwrite_existing, error))
                problem = file.target + ": cannot keep a copy of the old file: " +
                          (error ? error.message() : std::strerror(errno));
        }
        if (problem.empty()) fs::rename(file.temporary, file.target, error);
        if (problem.empty() && error) problem = file.target + ": cannot write: " + error.message();
        if (problem.empty()) file.temporary.clear();
    }
    if (!problem.empty())
        for (size_t i = 0; i + 1 < done; i++)
            if (!backups[i].empty()) fs::rename(backups[i], files[i].target, error), backups[i].clear();
    std::error_code ignored;
    for (const std::string& backup : backups)
        if (!backup.empty()) fs::remove(backup, ignored);
    discardfiles(files);
    return problem.empty() ? "" : problem + "; nothing written";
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

void writefiles(const std::vector<std::pair<std::string, std::span<const uint8_t>>>& files) {
    std::vector<pendingfile> pending(files.size());
    for (size_t i = 0; i < files.size(); i++) {
        std::string problem = preparefile(files[i].first, files[i].second, pending[i]);
        for (size_t j = 0; j < i && problem.empty(); j++)
            if (samefile(pending[j].target, pending[i].target))
                problem = files[j].first + " and " + files[i].first + " are the same file (" + pending[i].target +
                          "); nothing written";
        if (!problem.empty()) {
            discardfiles(pending);
            fail(problem);
        }
    }
    std::string problem = commitfiles(pending);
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

std::string joinpath(const std::string& dir, const std::string& name) {
    return (std::filesystem::path(dir) / name).string();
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

}  // namespace tool
