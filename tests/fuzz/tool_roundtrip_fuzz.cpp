// Any picture file through pkwtool pictures export and back through import:
// the same bytes come back, unless a colour shared by two pixel values was
// noted on the way out; a file the program would refuse is refused on the
// way in.
#include <cstring>
#include <map>

#include "fuzzmachine.h"
#include "tools/pkwtool.h"

using fuzz::require;

// ---------------------------------------------------------------- a picture file from bytes

namespace {
struct bytereader {
    const uint8_t* data;
    size_t size, at = 0;
    uint8_t next() { return at < size ? data[at++] : 0; }
    uint16_t word() { return uint16_t(next() | next() << 8); }
};
}  // namespace

// Blocks of a shared size cut from the input, each led by a small width and
// height so that most are whole images; sizes stay small enough to fuzz fast.
static std::vector<uint8_t> block(bytereader& in, size_t size) {
    std::vector<uint8_t> bytes(size, 0);
    for (size_t i = 0; i < size; i++) bytes[i] = in.next();
    if (size >= 4) bytes[1] &= 0x01, bytes[3] &= 0x01;  // at most 512 x 512
    return bytes;
}

static tool::picturefile picture(bytereader& in) {
    tool::picturefile file;
    file.leds = in.next() & 1;
    std::memcpy(&file.palette, in.data + std::min(in.at, in.size), std::min<size_t>(17, in.size - std::min(in.at, in.size)));
    in.at += 17;
    size_t count = file.leds ? 11 : in.next() % 48;
    size_t first = in.word() % 1200, second = file.leds ? in.word() % 1200 : first;
    for (size_t i = 0; i < count; i++) file.blocks.push_back(block(in, file.leds && i == 10 ? second : first));
    size_t trailing = in.next() % 8;
    for (size_t i = 0; i < trailing; i++) file.trailing.push_back(in.next());
    return file;
}

// ---------------------------------------------------------------- target

extern "C" int LLVMFuzzerInitialize(int*, char***) { return 0; }

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    bytereader in{data, size};
    tool::picturefile original = picture(in);
    if (original.leds && (original.blocks[0].empty() || original.blocks[10].empty())) return 0;
    tool::exported out = tool::exportpicture(original);
    std::map<std::string, std::vector<uint8_t>> images(out.images.begin(), out.images.end());
    require(images.size() == out.images.size(), "every image has a file name of its own");
    tool::imagereader fromexport = [&](const std::string& name, std::vector<uint8_t>& bytes) -> std::string {
        auto found = images.find(name);
        if (found == images.end()) return name + ": not exported";
        bytes = found->second;
        return "";
    };
    tool::imported back = tool::importpicture(out.text, "picture.txt", fromexport);
    bool shared = false;
    for (const std::string& note : out.notes) shared = shared || note.find("uses pixel value") != std::string::npos;
    if (!tool::pictureproblem(original).empty()) {
        // (an empty block, which only a refused file has, is a bare raw line)
        require(!back.problem.empty(), "a file the program refuses is refused on import");
        return 0;
    }
    require(back.problem.empty(), "what export writes, import reads");
    if (!shared) require(tool::picturebytes(back.picture) == tool::picturebytes(original), "the same bytes come back");
    return 0;
}
