// Writes a small league and its two picture files into a folder, for the
// tests that run the real program: sdl-fixture DIR SECONDS TEAMS ROUNDS.
// Every glyph and digit has its own pattern and colours, so that a picture
// shown in the wrong place or in the wrong colours is seen in a comparison.
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "fixtures.h"

// ---------------------------------------------------------------- images

using image = std::vector<uint8_t>;  // one pixel value 0-15 per byte, row by row

static fixture::bytes block(const image& pixels, int width, int height) {
    return fixture::encodeimage(formats::indexed{uint32_t(width), uint32_t(height), pixels});
}

// A framed tile of one colour with a stripe pattern that depends on seed.
static image tile(int width, int height, int seed) {
    image pixels(width * height);
    for (int y = 0; y < height; y++)
        for (int x = 0; x < width; x++) {
            bool frame = x < 2 || y < 2 || x >= width - 2 || y >= height - 2;
            bool stripe = (x + y * (seed % 5 + 1)) % (seed % 7 + 3) == 0;
            pixels[y * width + x] = frame ? 0 : stripe ? uint8_t(15 - seed % 15) : uint8_t(1 + seed % 14);
        }
    return pixels;
}

// ---------------------------------------------------------------- files

// Size 16; entry 6 is left at its default, the others are changed.
static const std::array<uint8_t, 17> palette = {16, 0, 9, 18, 27, 36, 45, uint8_t(-1), 7, 56, 57, 58, 59, 60, 38, 62, 63};

static void writelights(const std::string& dir) {
    const int glyphs = 43, size = 48;
    std::vector<fixture::bytes> blocks;
    for (int g = 0; g < glyphs; g++) blocks.push_back(block(tile(size, size, g), size, size));
    fixture::writefile(dir + "/LIGHTS.PIC", fixture::picturebytes(false, palette, blocks));
}

static void writeleds(const std::string& dir) {
    std::vector<fixture::bytes> blocks;
    for (int d = 0; d < 10; d++) blocks.push_back(block(tile(150, 100, d + 50), 150, 100));
    blocks.push_back(block(tile(40, 100, 99), 40, 100));
    fixture::writefile(dir + "/LEDNUMS.PIC", fixture::picturebytes(true, palette, blocks));
}

static void writeleague(const std::string& dir, int seconds, int teams, int rounds) {
    std::string names = std::to_string(seconds) + "\n" + std::to_string(teams) + "\n";
    for (int t = 1; t <= teams; t++) names += "Team " + std::to_string(t) + "\nThe " + std::to_string(t) + "s\n";
    fixture::writefile(dir + "/NAMES.PKW", names);
    std::string order = std::to_string(rounds) + "\n* draft order\n";
    for (int r = 0; r < rounds; r++)
        for (int t = 1; t <= teams; t++) order += std::to_string(r % 2 ? teams + 1 - t : t) + "\n";
    fixture::writefile(dir + "/ROUNDS.PKW", order);
}

int main(int argc, char** argv) {
    if (argc != 5) {
        std::fprintf(stderr, "usage: sdl-fixture DIR SECONDS TEAMS ROUNDS\n");
        return 2;
    }
    std::string dir = argv[1];
    writeleague(dir, std::atoi(argv[2]), std::atoi(argv[3]), std::atoi(argv[4]));
    writelights(dir);
    writeleds(dir);
    return 0;
}
