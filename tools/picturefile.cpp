// Image blocks and the two picture files, byte for byte as the program
// reads them.
#include <cstring>
#include <string>

#include "platform/runtime.h"
#include "platform/video.h"
#include "tools/pkwtool.h"

namespace tool {

// ---------------------------------------------------------------- image blocks

indexed blankimage(uint32_t width, uint32_t height) {
    return indexed{width, height, std::vector<uint8_t>(size_t(width) * height, 0)};
}

static uint32_t planebytes(uint32_t width) { return (width + 7) / 8; }

std::vector<uint8_t> encodeblock(const indexed& image, std::span<const uint8_t> padding) {
    uint32_t bytes = planebytes(image.width);
    std::vector<uint8_t> block(pc::imagebytes(image.width, image.height), 0);
    block[0] = uint8_t(image.width - 1);
    block[1] = uint8_t((image.width - 1) >> 8);
    block[2] = uint8_t(image.height - 1);
    block[3] = uint8_t((image.height - 1) >> 8);
    bool keeppadding = padding.size() == size_t(image.height) * 4;
    for (uint32_t y = 0; y < image.height; y++)
        for (int plane = 3; plane >= 0; plane--) {
            size_t row = 4 + (size_t(y) * 4 + (3 - plane)) * bytes;
            for (uint32_t x = 0; x < image.width; x++)
                if (image.at(x, y) >> plane & 1) block[row + x / 8] |= uint8_t(0x80 >> (x % 8));
            if (keeppadding) block[row + bytes - 1] |= padding[size_t(y) * 4 + (3 - plane)];
        }
    return block;
}

bool wholeimage(std::span<const uint8_t> block) {
    return block.size() >= 4 && pc::imagebytes(block.data()) <= block.size();
}

indexed decodeblock(std::span<const uint8_t> block) {
    indexed image = blankimage(pc::imagewidth(block.data()), pc::imageheight(block.data()));
    uint32_t bytes = planebytes(image.width);
    for (uint32_t y = 0; y < image.height; y++)
        for (int plane = 3; plane >= 0; plane--) {
            size_t row = 4 + (size_t(y) * 4 + (3 - plane)) * bytes;
            for (uint32_t x = 0; x < image.width; x++)
                if (block[row + x / 8] & (0x80 >> (x % 8))) image.at(x, y) |= uint8_t(1 << plane);
        }
    return image;
}

std::vector<uint8_t> paddingbits(std::span<const uint8_t> block) {
    uint32_t width = pc::imagewidth(block.data()), height = pc::imageheight(block.data());
    uint32_t bytes = planebytes(width);
    uint8_t mask = width % 8 ? uint8_t(0xFF >> (width % 8)) : 0;
    std::vector<uint8_t> bits(size_t(height) * 4);
    for (size_t row = 0; row < bits.size(); row++) bits[row] = block[4 + row * bytes + bytes - 1] & mask;
    return bits;
}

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

// The palette rule: the first min(size, 16) entries count, a negative one
// leaves the mode's own colour in place, and only six bits are used.
uint32_t showncolour(const pc::palettetype& palette, int value) {
    int entries = palette.size < 16 ? palette.size : 16;
    int8_t given = palette.colors[value];
    uint8_t colour = value < entries && given >= 0 ? uint8_t(given & 63) : pc::defaultpalette[value];
    return pc::egargb(colour);
}

// ---------------------------------------------------------------- reading

static uint16_t word(const std::vector<uint8_t>& bytes, size_t at) {
    return uint16_t(bytes[at] | bytes[at + 1] << 8);
}

picturefile readpicture(const std::string& path, bool leds) {
    std::vector<uint8_t> bytes = readbytes(path);
    if (bytes.size() < 21)
        fail(path + ": the file has " + std::to_string(bytes.size()) +
             " bytes; a picture file begins with 21 (the palette and two sizes)");
    picturefile picture;
    picture.leds = leds;
    std::memcpy(&picture.palette, bytes.data(), 17);
    uint16_t first = word(bytes, 17), second = word(bytes, 19);
    std::vector<size_t> sizes = leds ? std::vector<size_t>(10, first) : std::vector<size_t>(first, second);
    if (leds) sizes.push_back(second);
    size_t at = 21;
    for (size_t i = 0; i < sizes.size(); i++) {
        if (bytes.size() - at < sizes[i])
            fail(path + ": the file ends inside " + blockname(leds, i) + ": it has " +
                 std::to_string(bytes.size()) + " bytes, and that block needs bytes " +
                 std::to_string(at) + " to " + std::to_string(at + sizes[i] - 1));
        picture.blocks.emplace_back(bytes.begin() + at, bytes.begin() + at + sizes[i]);
        at += sizes[i];
    }
    picture.trailing.assign(bytes.begin() + at, bytes.end());
    return picture;
}

std::vector<uint8_t> picturebytes(const picturefile& picture) {
    std::vector<uint8_t> bytes(21);
    std::memcpy(bytes.data(), &picture.palette, 17);
    size_t first = picture.leds ? picture.blocks.at(0).size() : picture.blocks.size();
    size_t second = picture.leds ? picture.blocks.at(10).size()
                                 : (picture.blocks.empty() ? 0 : picture.blocks[0].size());
    bytes[17] = uint8_t(first), bytes[18] = uint8_t(first >> 8);
    bytes[19] = uint8_t(second), bytes[20] = uint8_t(second >> 8);
    for (const auto& block : picture.blocks) bytes.insert(bytes.end(), block.begin(), block.end());
    bytes.insert(bytes.end(), picture.trailing.begin(), picture.trailing.end());
    return bytes;
}

// ---------------------------------------------------------------- what the program accepts

static std::string lightsproblem(const picturefile& picture) {
    size_t count = picture.blocks.size(), size = count ? picture.blocks[0].size() : 0;
    if (count == 0 || size == 0) return "a light board needs glyphs of more than 0 bytes";
    if (uint64_t(count) * size > pc::farheaplimit) return "the glyph table is larger than the program can hold";
    if (count < size_t(boardglyphs))
        return "it has " + std::to_string(count) + " glyphs; the board needs 43";
    for (size_t i = 0; i < count; i++)
        if (i != size_t(unusedglyph) && !wholeimage(picture.blocks[i]))
            return blockname(false, i) + " needs more bytes than its block of " + std::to_string(size) + " holds";
    return "";
}

static std::string ledsproblem(const picturefile& picture) {
    for (size_t i = 0; i < picture.blocks.size(); i++) {
        size_t size = picture.blocks[i].size();
        if (size == 0) return blockname(true, i) + " has a size of 0 bytes";
        if (size > ledslot)
            return blockname(true, i) + " has " + std::to_string(size) +
                   " bytes; the program's slots hold 11330";
        if (!wholeimage(picture.blocks[i]))
            return blockname(true, i) + " needs more bytes than its block of " + std::to_string(size) + " holds";
    }
    return "";
}

std::string pictureproblem(const picturefile& picture) {
    return picture.leds ? ledsproblem(picture) : lightsproblem(picture);
}

}  // namespace tool
