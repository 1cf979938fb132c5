// Any picture.txt, with any PNG behind every image it names, through
// pkwtool pictures import: a problem naming its line, or a picture file the
// program loads that export and import give back unchanged.
#include <map>
#include <string_view>

#include "fuzzmachine.h"
#include "tools/pkwtool.h"

using fuzz::require;

extern "C" int LLVMFuzzerInitialize(int*, char***) { return 0; }

// The input: a 16-bit length, that many bytes of PNG, then picture.txt. An
// image name starting with 'x' has no file.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    size_t pngsize = size >= 2 ? std::min<size_t>(size - 2, size_t(data[0] | data[1] << 8)) : 0;
    std::vector<uint8_t> pngbytes(data + std::min<size_t>(size, 2), data + std::min<size_t>(size, 2) + pngsize);
    std::string_view text(reinterpret_cast<const char*>(data) + std::min<size_t>(size, 2) + pngsize,
                          size - std::min<size_t>(size, 2) - pngsize);
    tool::imagereader reader = [&](const std::string& name, std::vector<uint8_t>& bytes) -> std::string {
        if (name.starts_with("x")) return name + ": cannot open: No such file or directory";
        bytes = pngbytes;
        return "";
    };
    tool::imported result = tool::importpicture(text, "picture.txt", reader);
    if (!result.problem.empty()) {
        require(result.problem.starts_with("picture.txt") || result.problem.starts_with("Pickwatch would refuse it: "),
                "a problem names picture.txt or what the program refuses");
        return 0;
    }
    require(tool::pictureproblem(result.picture).empty(), "an imported file is one the program loads");
    std::vector<uint8_t> bytes = tool::picturebytes(result.picture);
    tool::exported out = tool::exportpicture(result.picture);
    std::map<std::string, std::vector<uint8_t>> images(out.images.begin(), out.images.end());
    tool::imagereader fromexport = [&](const std::string& name, std::vector<uint8_t>& png) -> std::string {
        png = images[name];
        return "";
    };
    tool::imported again = tool::importpicture(out.text, "picture.txt", fromexport);
    require(again.problem.empty(), "an imported file exports and imports again");
    bool shared = false;
    for (const std::string& note : out.notes) shared = shared || note.find("uses pixel value") != std::string::npos;
    if (!shared) require(tool::picturebytes(again.picture) == bytes, "and comes back unchanged");
    return 0;
}
