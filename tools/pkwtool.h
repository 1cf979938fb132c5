// pkwtool: makes and checks the files Pickwatch reads (the two picture files
// and the two league files).
#pragma once
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "platform/graphics.h"

namespace tool {

// ---------------------------------------------------------------- ending

// A fault in the user's files or data: message on stderr, exit code 1.
[[noreturn]] void fail(const std::string& message);
// A command line that cannot be run: message and a hint on stderr, exit code 2.
[[noreturn]] void usage(const std::string& message);

// ---------------------------------------------------------------- files

std::vector<uint8_t> readbytes(const std::string& path);
// Writes the whole file or ends the program; an existing file is replaced
// only once the new one is complete.
void writebytes(const std::string& path, std::span<const uint8_t> bytes);
void writetext(const std::string& path, const std::string& text);
// Writes to the file, or to stdout when path is empty or "-".
void writeoutput(const std::string& path, const std::string& text);
void makedirectory(const std::string& path);
std::string joinpath(const std::string& dir, const std::string& name);
std::string hexbytes(std::span<const uint8_t> bytes);
// A whole number in [low, high], or usage() naming what it is.
int32_t numberarg(const std::string& text, int32_t low, int32_t high, const char* what);

// ---------------------------------------------------------------- images

// An image as pixel values 0-15, rows top first.
struct indexed {
    uint32_t width = 0, height = 0;
    std::vector<uint8_t> pixels;
    uint8_t& at(uint32_t x, uint32_t y) { return pixels[size_t(y) * width + x]; }
    uint8_t at(uint32_t x, uint32_t y) const { return pixels[size_t(y) * width + x]; }
};
indexed blankimage(uint32_t width, uint32_t height);

// The image as a drawable block of exactly pc::imagebytes bytes. padding, when
// it has one byte per plane row, gives the never-drawn bits beyond the width.
std::vector<uint8_t> encodeblock(const indexed& image, std::span<const uint8_t> padding = {});
// Whether a stored block holds all the bytes that drawing it reads.
bool wholeimage(std::span<const uint8_t> block);
// The pixels of a whole image block.
indexed decodeblock(std::span<const uint8_t> block);
// The bits beyond the width in the last byte of every plane row.
std::vector<uint8_t> paddingbits(std::span<const uint8_t> block);

// ---------------------------------------------------------------- picture files

inline constexpr int boardglyphs = 43;       // digits, six marks, index 16, A-Z
inline constexpr int unusedglyph = 16;
inline constexpr uint32_t ledslot = 11330;   // the program's slot for each LED block
inline constexpr int ledimages = 11;         // digits 0-9, then the colon

// LIGHTS.PIC or LEDNUMS.PIC as stored: the palette record, the two size
// words, every block at its stored size, and any bytes after the last block.
struct picturefile {
    bool leds = false;
    pc::palettetype palette{};
    std::vector<std::vector<uint8_t>> blocks;
    std::vector<uint8_t> trailing;
};
picturefile readpicture(const std::string& path, bool leds);
std::vector<uint8_t> picturebytes(const picturefile& picture);
// What the program would refuse in a picture file, or "" when it loads it.
std::string pictureproblem(const picturefile& picture);
// The 0xRRGGBB that pixel value v shows once the program applies the palette.
uint32_t showncolour(const pc::palettetype& palette, int value);
std::string blockname(bool leds, size_t index);  // "glyph 17 (A)", "LED digit 3", "LED colon"

// ---------------------------------------------------------------- artwork

pc::palettetype boardpalette();
indexed drawglyph(int index);  // glyph index 0-42 of the light board
indexed drawdigit(int digit);  // 0-9 of the LED face
indexed drawcolon();
picturefile lightsfile();
picturefile lednumsfile();

// ---------------------------------------------------------------- commands

void picturesmake(const std::vector<std::string>& args);
void picturesexport(const std::vector<std::string>& args);
void picturesimport(const std::vector<std::string>& args);
void leaguecheck(const std::vector<std::string>& args);
void leaguenames(const std::vector<std::string>& args);
void leagueorder(const std::vector<std::string>& args);

}  // namespace tool
