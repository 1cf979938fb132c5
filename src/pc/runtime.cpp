// Files found and read as on DOS, and zero-filled memory.
#include "pc/runtime.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <system_error>
#include <vector>

namespace pc {

// ---------------------------------------------------------------- names

static char upper(char ch) { return ch >= 'a' && ch <= 'z' ? char(ch - 'a' + 'A') : ch; }

static bool samewithoutcase(const std::string& a, const std::string& b) {
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return upper(x) == upper(y); });
}

bool isleaguefilename(const char* name) { return formats::filename::isleague(name); }

// Only the last part of a path is looked up without case; of several names
// that differ only in case, the first in byte order is taken, so the same
// folder always gives the same file.
std::string findfile(const char* name) {
    namespace fs = std::filesystem;
    std::error_code error;
    fs::path path(name);
    if (fs::exists(fs::symlink_status(path, error))) return name;
    fs::path folder = path.has_parent_path() ? path.parent_path() : fs::path(".");
    std::string wanted = path.filename().string(), found;
    for (fs::directory_iterator entry(folder, error), end; !error && entry != end; entry.increment(error)) {
        std::string candidate = entry->path().filename().string();
        if (samewithoutcase(candidate, wanted) && (found.empty() || candidate < found)) found = candidate;
    }
    return found.empty() ? std::string() : (folder / found).string();
}

// A FIFO would hold the program until someone writes to it, and a directory
// or a device is no file of a league: only a regular file is opened.
static bool regularfile(const std::string& path) {
    std::error_code error;
    return std::filesystem::is_regular_file(path, error);
}

// ---------------------------------------------------------------- files

struct FILE {
    std::FILE* stream;
    bool atend;  // the end-of-file indicator
};

FILE* fopen(const char* name, const char* mode) {
    if (mode[0] != 'r') return nullptr;
    std::string path = findfile(name);
    if (path.empty() || !regularfile(path)) return nullptr;
    std::FILE* stream = std::fopen(path.c_str(), "rb");
    if (!stream) return nullptr;
    return new FILE{stream, false};
}

size_t fread(void* buffer, size_t size, size_t count, FILE* file) {
    if (size == 0 || count == 0) return 0;
    if (file->atend) return 0;
    size_t items = std::fread(buffer, size, count, file->stream);
    if (items < count && std::feof(file->stream)) file->atend = true;
    return items;
}

int feof(FILE* file) { return file->atend; }

int fclose(FILE* file) {
    int result = std::fclose(file->stream);
    delete file;
    return result;
}

// ---------------------------------------------------------------- memory

static std::vector<std::unique_ptr<uint8_t[]>> farblocks;

void* farcalloc(unsigned long count, unsigned long size) {
    uint64_t bytes = uint64_t(count) * size;
    if (count == 0 || size == 0 || bytes / size != count || bytes > farheaplimit) return nullptr;
    farblocks.emplace_back(new (std::nothrow) uint8_t[bytes]());
    return farblocks.back().get();
}

void farfreeall() { farblocks.clear(); }

}  // namespace pc
