// Image blocks and the two picture files, byte for byte as the program
// reads them.
#include <cstring>
#include <string>

#include "tools/pkwtool.h"

namespace tool {

// ---------------------------------------------------------------- names and colours

std::string blockname(bool leds, size_t index) {
    if (leds) return index == 10 ? "LED colon" : "LED digit " + std::to_string(index);
    static constexpr char marks[] = " !'-.:";
    std::string name = "glyph " + std::to_string(index);
    if (index < 10) return name + " (" + char('0' + index) + ")";
    if (index == 10) return name + " (space)";
    if (index < 16) return name + " (" + marks[index - 10] + ")";
    if (index == 16) return name + " (never shown)";
    if (index < 43) return name + " (" + char('0' + index) + ")";
    return name + " (not used by the board)";
}

// The 0xRRGGBB that pixel value v shows once the program applies the palette.
uint32_t showncolour(const formats::paletterecord& palette, int value) {
    return formats::egargb(formats::shownentry(palette, value));
}

// ---------------------------------------------------------------- reading

static uint16_t word(const std::vector<uint8_t>& bytes, size_t at) {
    return uint16_t(bytes[at] | bytes[at + 1] << 8);
}

// The blocks as the size words lay them out, for a file that the program
// stops reading early (a size of 0, a table it cannot take, a short file).
static void splitblocks(picturefile& picture, const std::vector<uint8_t>& bytes, const std::string& path) {
    bool leds = picture.leds;
    uint16_t first = word(bytes, 17), second = word(bytes, 19);
    std::vector<size_t> sizes = leds ? std::vector<size_t>(10, first) : std::vector<size_t>(first, second);
    if (leds) sizes.push_back(second);
    picture.blocks.clear();
    size_t at = formats::headerbytes;
    for (size_t i = 0; i < sizes.size(); i++) {
        if (bytes.size() - at < sizes[i])
            fail(path + ": the file ends inside " + blockname(leds, i) + ": it has " + std::to_string(bytes.size()) +
                 " bytes, and that block needs bytes " + std::to_string(at) + " to " + std::to_string(at + sizes[i] - 1));
        picture.blocks.emplace_back(bytes.begin() + at, bytes.begin() + at + sizes[i]);
        at += sizes[i];
    }
    picture.trailing.assign(bytes.begin() + at, bytes.end());
}

picturefile readpicture(const std::string& path, bool leds) {
    std::vector<uint8_t> bytes = readbytes(path);
    formats::memory from{bytes};
    formats::picturereading reading = formats::readpicture(formats::frommemory(from), leds);
    picturefile picture = std::move(reading.file);
    if (reading.faults.empty() || !reading.faults[0].whileread()) {
        picture.trailing.assign(bytes.begin() + from.at, bytes.end());
        return picture;
    }
    if (reading.faults[0].what <= formats::picturefault::nosecondsize)
        fail(path + ": the file has " + std::to_string(bytes.size()) +
             " bytes; a picture file begins with 21 (the palette and two sizes)");
    splitblocks(picture, bytes, path);
    return picture;
}

// ---------------------------------------------------------------- what the program accepts

// One refusal of the program, in the tool's words.
static std::string problemwords(const picturefile& picture, const formats::picturereading& reading,
                                const formats::picturefinding& fault) {
    bool leds = picture.leds;
    size_t index = size_t(fault.index);
    size_t size = index < picture.blocks.size() ? picture.blocks[index].size() : 0;
    switch (fault.what) {
        case formats::picturefault::nomemory:
            if (reading.firstsize == 0 || reading.secondsize == 0) return "a light board needs glyphs of more than 0 bytes";
            return "the glyph table is larger than the program can hold";
        case formats::picturefault::fewglyphs:
            return "it has " + std::to_string(reading.firstsize) + " glyphs; the board needs 43";
        case formats::picturefault::shortblock:
            return blockname(leds, index) + " has a size of 0 bytes";
        case formats::picturefault::overslot:
            return blockname(true, index) + " has " + std::to_string(size) + " bytes; the program's slots hold 11330";
        case formats::picturefault::blocktoosmall:
            return blockname(leds, index) + " needs more bytes than its block of " + std::to_string(size) + " holds";
        default:
            return fault.message.substr(1, fault.message.size() - 2);
    }
}

// Every refusal of the program, in the order it checks, in the tool's words.
std::string pictureproblem(const picturefile& picture) {
    std::vector<uint8_t> bytes = picturebytes(picture);
    formats::memory from{bytes};
    formats::picturereading reading = formats::readpicture(formats::frommemory(from), picture.leds);
    std::string problems;
    for (const formats::picturefinding& fault : reading.faults)
        problems += (problems.empty() ? "" : "; ") + problemwords(picture, reading, fault);
    return problems;
}

}  // namespace tool
