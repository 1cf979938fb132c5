#include "tests/tools/helpers.h"

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "fixtures.h"

// ---------------------------------------------------------------- folders

namespace {

// Removes a folder with all it holds, first giving back the owner's rights
// to any folder a test took them from (a test of a folder one may not
// write in).
void removefolder(const std::string& dir) {
    namespace fs = std::filesystem;
    std::error_code ignored;
    fs::permissions(dir, fs::perms::owner_all, fs::perm_options::add, ignored);
    for (auto it = fs::recursive_directory_iterator(dir, ignored); it != fs::recursive_directory_iterator();
         it.increment(ignored)) {
        if (it->is_directory(ignored) && !it->is_symlink(ignored))
            fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ignored);
    }
    fs::remove_all(dir, ignored);
}

// Every scratch folder a test program made, removed when it ends (ctest
// runs each test as a program of its own), passed or failed.
struct scratchfolders {
    std::vector<std::string> made;
    ~scratchfolders() {
        for (const auto& dir : made) removefolder(dir);
    }
};
scratchfolders& folders() {
    static scratchfolders all;
    return all;
}

std::string newfolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "pkwtool-test-XXXXXX").string();
    if (!mkdtemp(pattern.data())) ADD_FAILURE() << "cannot make a scratch folder";
    return pattern;
}

}  // namespace

std::string scratch() {
    std::string dir = newfolder();
    folders().made.push_back(dir);
    return dir;
}

// ---------------------------------------------------------------- running

// The command's standard streams go through files of a scratch folder of
// their own, so that nothing is written into dir.
result run(const std::string& dir, const std::string& command, const std::string& input) {
    std::string streams = newfolder();
    writefile(streams + "/stdin", input);
    std::string line = "cd '" + dir + "' && " + command + " <'" + streams + "/stdin' >'" + streams +
                       "/stdout' 2>'" + streams + "/stderr'";
    int status = std::system(line.c_str());
    result r;
    r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    r.out = readtext(streams + "/stdout");
    r.err = readtext(streams + "/stderr");
    removefolder(streams);
    return r;
}

result pkwtool(const std::string& dir, const std::string& args, const std::string& input) {
    return run(dir, std::string("'") + PKWTOOL + "' " + args, input);
}

bool havesimulator() { return std::string(SIMULATOR) != ""; }

result simulate(const std::string& dir, const std::string& args) {
    return run(dir, std::string("'") + SIMULATOR + "' " + args);
}

// ---------------------------------------------------------------- files

std::string readtext(const std::string& path) {
    // A file that cannot be opened reads as empty text, with no error.
    std::ifstream file(path, std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

std::vector<std::string> entries(const std::string& dir) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir)) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

std::vector<uint8_t> readfile(const std::string& path) {
    std::string text = readtext(path);
    return std::vector<uint8_t>(text.begin(), text.end());
}

void writefile(const std::string& path, const std::string& bytes) { fixture::writefile(path, bytes); }
void writefile(const std::string& path, const std::vector<uint8_t>& bytes) { fixture::writefile(path, bytes); }

// ---------------------------------------------------------------- pictures

png::image crop(const png::image& picture, uint32_t x, uint32_t y, uint32_t w, uint32_t h) {
    png::image part{w, h, {}};
    for (uint32_t row = 0; row < h; row++) {
        // Three bytes a pixel, row after row: in a picture 10 wide, x 2 and row 4 start at byte (4
        // * 10 + 2) * 3 = 126. The rectangle must lie inside the picture, as nothing here checks
        // it.
        auto start = picture.rgb.begin() + (size_t(y + row) * picture.width + x) * 3;
        part.rgb.insert(part.rgb.end(), start, start + w * 3);
    }
    return part;
}

bool samepixels(const png::image& a, const png::image& b) {
    return a.width == b.width && a.height == b.height && a.rgb == b.rgb;
}
