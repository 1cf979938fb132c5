// PNG files: 8-bit RGB pictures written and read through libpng. Nothing
// here ends the program: each call returns what went wrong and the caller
// decides.
#pragma once
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace png {

struct image {
    uint32_t width = 0, height = 0;
    std::vector<uint8_t> rgb;  // 3 bytes a pixel, rows top first
};

// The picture as the bytes of an 8-bit RGB PNG; empty when it cannot be made
// (no pixels, pixel data that does not match the size, out of memory).
std::vector<uint8_t> encode(const image& picture);

// The 640x350 screen in its palette's colours, as every screenshot shows it.
image screenpicture(std::span<const uint8_t> pixels, std::span<const uint8_t, 16> palette);

// Writes the PNG into path as it stands (a device or a FIFO is written to,
// never replaced, and a failed write leaves the path in place). Returns ""
// or "PATH: cannot write PNG: reason".
[[nodiscard]] std::string write(const char* path, const image& picture);

// The width and height a PNG's header gives, read before anything is
// decoded. Returns "" or the reason it is no PNG.
[[nodiscard]] std::string readheader(std::span<const uint8_t> bytes, uint32_t& width, uint32_t& height);

// Decodes any PNG that libpng reads into 8-bit RGB: palette and grey
// expanded, alpha dropped, 16-bit samples stripped to 8. A header asking for
// more than maxpixels pixels is refused before any pixel is decoded. Returns
// "" or the reason.
inline constexpr uint64_t maxpixels = uint64_t(1) << 26;
[[nodiscard]] std::string decode(std::span<const uint8_t> bytes, image& out, uint64_t limit = maxpixels);

// Reads and decodes the file at path. Returns "" or "PATH: cannot read PNG: reason".
[[nodiscard]] std::string read(const char* path, image& out, uint64_t limit = maxpixels);

}  // namespace png
