// PNG files: 8-bit RGB pictures written and read through libpng.
#pragma once
#include <cstdint>
#include <span>
#include <vector>

namespace png {

struct image {
    uint32_t width = 0, height = 0;
    std::vector<uint8_t> rgb;  // 3 bytes a pixel, rows top first
};

// Writes an 8-bit RGB PNG. On failure prints "PATH: cannot write PNG: reason"
// to standard error and ends the program with exit code 1.
void write(const char* path, const image& picture);

// The same PNG in memory; empty when it cannot be made (no pixels, or the
// pixel data does not match the size, or out of memory).
std::vector<uint8_t> encode(const image& picture);

// The 640x350 screen in its palette's colours, as every screenshot shows it.
image screenpicture(std::span<const uint8_t> pixels, std::span<const uint8_t, 16> palette);

// Reads any PNG that libpng reads, converted to 8-bit RGB: palette and grey
// expanded, alpha dropped, 16-bit samples stripped to 8. On failure prints
// "PATH: cannot read PNG: reason" to standard error and ends the program
// with exit code 1.
image read(const char* path);

}  // namespace png
