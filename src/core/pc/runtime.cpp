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

bool isleaguefilename(const char* name) { return formats::filename::isleague(name); }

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
