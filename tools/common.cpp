// How pkwtool ends on a fault, and its file helpers.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "tools/pkwtool.h"

namespace tool {

// ---------------------------------------------------------------- ending

void fail(const std::string& message) {
    std::fflush(stdout);
    std::fprintf(stderr, "pkwtool: %s\n", message.c_str());
    std::exit(1);
}

void usage(const std::string& message) {
    std::fflush(stdout);
    std::fprintf(stderr, "pkwtool: %s\n(pkwtool --help lists the commands)\n", message.c_str());
    std::exit(2);
}

// ---------------------------------------------------------------- files

std::vector<uint8_t> readbytes(const std::string& path) {
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) fail(path + ": cannot open: " + std::strerror(errno));
    std::vector<uint8_t> bytes;
    uint8_t chunk[65536];
    size_t got;
    while ((got = std::fread(chunk, 1, sizeof chunk, file)) > 0) bytes.insert(bytes.end(), chunk, chunk + got);
    bool failed = std::ferror(file);
    std::fclose(file);
    if (failed) fail(path + ": cannot read");
    return bytes;
}

// The new file is written beside the old one and renamed over it, so that a
// failed write never leaves half a file where a good one stood.
void writebytes(const std::string& path, std::span<const uint8_t> bytes) {
    std::string temporary = path + ".new";
    std::FILE* file = std::fopen(temporary.c_str(), "wb");
    if (!file) fail(path + ": cannot write: " + std::strerror(errno));
    bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    written = std::fclose(file) == 0 && written;
    if (!written || std::rename(temporary.c_str(), path.c_str()) != 0) {
        std::string reason = std::strerror(errno);
        std::remove(temporary.c_str());
        fail(path + ": cannot write: " + reason);
    }
}

void writetext(const std::string& path, const std::string& text) {
    writebytes(path, std::span(reinterpret_cast<const uint8_t*>(text.data()), text.size()));
}

void writeoutput(const std::string& path, const std::string& text) {
    if (!path.empty() && path != "-") return writetext(path, text);
    if (std::fwrite(text.data(), 1, text.size(), stdout) != text.size() || std::fflush(stdout) != 0)
        fail("cannot write to standard output");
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

int32_t numberarg(const std::string& text, int32_t low, int32_t high, const char* what) {
    bool digits = !text.empty() && text.size() <= 9 &&
                  text.find_first_not_of("0123456789") == std::string::npos;
    long value = digits ? std::strtol(text.c_str(), nullptr, 10) : 0;
    if (!digits || value < low || value > high)
        usage(std::string(what) + " must be a whole number from " + std::to_string(low) + " to " +
              std::to_string(high) + ", not \"" + text + "\"");
    return int32_t(value);
}

}  // namespace tool
