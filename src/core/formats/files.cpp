// Finding a file by its name as DOS does, without case.
#include "formats/files.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

namespace formats {

static char upper(char ch) { return ch >= 'a' && ch <= 'z' ? char(ch - 'a' + 'A') : ch; }

bool samefilename(const std::string& a, const std::string& b) {
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return upper(x) == upper(y); });
}

// Of several names that differ only in case, the first in byte order is
// taken, so the same folder always gives the same file.
std::string findfile(const char* name) {
    namespace fs = std::filesystem;
    std::error_code error;
    fs::path path(name);
    if (fs::exists(fs::symlink_status(path, error))) return name;
    fs::path folder = path.has_parent_path() ? path.parent_path() : fs::path(".");
    std::string wanted = path.filename().string(), found;
    for (fs::directory_iterator entry(folder, error), end; !error && entry != end; entry.increment(error)) {
        std::string candidate = entry->path().filename().string();
        if (samefilename(candidate, wanted) && (found.empty() || candidate < found)) found = candidate;
    }
    return found.empty() ? std::string() : (folder / found).string();
}

bool filename::isleague(std::string_view name) {
    return std::any_of(all.begin(), all.end(), [name](const char* file) { return samefilename(std::string(name), file); });
}

}  // namespace formats
