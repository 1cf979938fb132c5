// LIGHTS.PIC and LEDNUMS.PIC: the palette record, the image block, the
// limits of the two files, and a reader that returns what the program takes
// from a picture file, or the faults it would meet, each with its message.
#pragma once
#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "formats/board.h"
#include "formats/source.h"

namespace formats {

// ---------------------------------------------------------------- limits

inline constexpr uint16_t ledslotsize = 11330;  // bytes of each LED image slot
inline constexpr int ledslots = 11;             // digits 0-9, then the colon
inline constexpr int colonslot = 10;
// The most one zero-filled block may take, as a PC's memory would allow.
inline constexpr uint64_t heaplimit = 64ull << 20;
inline constexpr size_t headerbytes = 21;       // the palette record and two size words

// ---------------------------------------------------------------- palette record

// A size byte, then the EGA colour value (0-63) of pixel values 0-15; a
// negative value leaves its entry unchanged.
struct paletterecord {
    uint8_t size;
    int8_t colors[16];
};
static_assert(sizeof(paletterecord) == 17);

// The palette of the 640x350 mode as it is entered.
inline constexpr std::array<uint8_t, 16> defaultpalette = {
    0, 1, 2, 3, 4, 5, 20, 7, 56, 57, 58, 59, 60, 61, 62, 63};

// The palette rule: the first min(size, 16) entries count, a negative one
// leaves the entry as it is, and only the low six bits are used.
void applypalette(const paletterecord& record, std::array<uint8_t, 16>& entries);
// The EGA colour that pixel value v shows once the record is applied to the
// default palette.
uint8_t shownentry(const paletterecord& record, int value);

// An EGA colour value (six bits: 1/2/4 blue/green/red at two thirds,
// 8/16/32 at one third) as 0xRRGGBB.
constexpr uint32_t egargb(uint8_t colour) {
    auto level = [colour](int twothirds, int onethird) {
        return (colour & twothirds ? 0xAAu : 0u) + (colour & onethird ? 0x55u : 0u);
    };
    return level(4, 32) << 16 | level(2, 16) << 8 | level(1, 8);
}

// ---------------------------------------------------------------- image block

// Width-1 and height-1 as little-endian 16-bit words, then for each pixel
// row the four plane rows (plane 3 first) of B = (width+7)/8 bytes, the
// leftmost pixel in the top bit.
uint32_t blockwidth(const uint8_t* block);
uint32_t blockheight(const uint8_t* block);
// The bytes that drawing reads from a block of that width and height.
uint64_t blockbytes(uint32_t width, uint32_t height);
uint64_t blockbytes(const uint8_t* block);
// Whether a stored block holds all the bytes that drawing it reads.
bool wholeimage(std::span<const uint8_t> block);

// An image as pixel values 0-15, rows top first.
struct indexed {
    uint32_t width = 0, height = 0;
    std::vector<uint8_t> pixels;
    uint8_t& at(uint32_t x, uint32_t y) { return pixels[size_t(y) * width + x]; }
    uint8_t at(uint32_t x, uint32_t y) const { return pixels[size_t(y) * width + x]; }
};
indexed blankimage(uint32_t width, uint32_t height);

// The image as a drawable block of exactly blockbytes bytes. padding, when
// it has one byte per plane row, gives the never-drawn bits beyond the width.
std::vector<uint8_t> encodeblock(const indexed& image, std::span<const uint8_t> padding = {});
// The pixels of a whole image block.
indexed decodeblock(std::span<const uint8_t> block);
// The bits beyond the width in the last byte of every plane row.
std::vector<uint8_t> paddingbits(std::span<const uint8_t> block);

// ---------------------------------------------------------------- picture files

// LIGHTS.PIC or LEDNUMS.PIC as stored: the palette record, every block at
// its stored size, and any bytes after the last block (which the program
// never reads). The size words follow from the blocks.
struct picturefile {
    bool leds = false;
    paletterecord palette{};
    std::vector<std::vector<uint8_t>> blocks;
    std::vector<uint8_t> trailing;
};
std::vector<uint8_t> picturebytes(const picturefile& picture);

enum class picturefault : uint8_t {
    // while reading: the program stops reading at the first
    nopalette,
    nofirstsize,    // numchars, or the digits' size
    nosecondsize,   // charsize, or the colon's size
    nomemory,       // a glyph table of 0 bytes, or over the heap limit
    shortblock,     // the file ends inside block index
    // once both files are read
    fewglyphs,      // fewer than 43
    overslot,       // an LED block larger than its slot (index 0: the digits, 10: the colon)
    blocktoosmall,  // block index holds less than drawing it reads
};

struct picturefinding {
    picturefault what;
    int index = 0;         // the glyph, digit or slot concerned
    std::string message;   // what the program prints for it, byte for byte
    bool whileread() const { return what <= picturefault::shortblock; }
};

struct picturereading {
    picturefile file;                     // what was read; trailing stays empty
    uint16_t firstsize = 0, secondsize = 0;  // the two size words as stored
    int dots = 0;                         // the progress dots the program prints reading it
    // A fault of reading first, if any (nothing after it is read), then what
    // the checks after loading refuse, in the order the program checks.
    std::vector<picturefinding> faults;
};

// Reads one picture file as the program does. dot, when given, is called
// where the program prints a progress dot: before each glyph or digit.
picturereading readpicture(source from, bool leds, void (*dot)() = nullptr);
const char* picturename(bool leds);  // "LIGHTS.PIC" or "LEDNUMS.PIC"

}  // namespace formats
