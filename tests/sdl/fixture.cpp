// Writes a small league and its two picture files into a folder, for the
// tests that run the real program: sdl-fixture DIR SECONDS TEAMS ROUNDS.
// Every glyph and digit has its own pattern and colours, so that a picture
// shown in the wrong place or in the wrong colours is seen in a comparison.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

// ---------------------------------------------------------------- image blocks

using image = std::vector<uint8_t>;  // one pixel value 0-15 per byte, row by row

static std::vector<uint8_t> block(const image& pixels, int width, int height) {
    int planebytes = (width + 7) / 8;
    std::vector<uint8_t> out = {uint8_t(width - 1), uint8_t((width - 1) >> 8), uint8_t(height - 1),
                                uint8_t((height - 1) >> 8)};
    for (int y = 0; y < height; y++)
        for (int plane = 3; plane >= 0; plane--)
            for (int b = 0; b < planebytes; b++) {
                uint8_t byte = 0;
                for (int bit = 0; bit < 8 && 8 * b + bit < width; bit++)
                    if (pixels[y * width + 8 * b + bit] >> plane & 1) byte |= 0x80 >> bit;
                out.push_back(byte);
            }
    return out;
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

static void put16(std::vector<uint8_t>& out, unsigned value) {
    out.push_back(uint8_t(value));
    out.push_back(uint8_t(value >> 8));
}

static void write(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file || std::fwrite(bytes.data(), 1, bytes.size(), file) != bytes.size() ||
        std::fclose(file) != 0) {
        std::fprintf(stderr, "sdl-fixture: cannot write %s\n", path.c_str());
        std::exit(1);
    }
}

static void writetext(const std::string& path, const std::string& text) {
    write(path, std::vector<uint8_t>(text.begin(), text.end()));
}

// Size 16; entry 6 is left at its default, the others are changed.
static std::vector<uint8_t> palette() {
    std::vector<uint8_t> out = {16};
    const int8_t colours[16] = {0, 9, 18, 27, 36, 45, -1, 7, 56, 57, 58, 59, 60, 38, 62, 63};
    for (int8_t colour : colours) out.push_back(uint8_t(colour));
    return out;
}

static void writelights(const std::string& dir) {
    const int glyphs = 43, size = 48;
    std::vector<uint8_t> out = palette();
    auto sample = block(tile(size, size, 0), size, size);
    put16(out, glyphs);
    put16(out, unsigned(sample.size()));
    for (int g = 0; g < glyphs; g++) {
        auto glyph = block(tile(size, size, g), size, size);
        out.insert(out.end(), glyph.begin(), glyph.end());
    }
    write(dir + "/LIGHTS.PIC", out);
}

static void writeleds(const std::string& dir) {
    std::vector<uint8_t> out = palette();
    auto digitblock = [](int d) { return block(tile(150, 100, d + 50), 150, 100); };
    auto colon = block(tile(40, 100, 99), 40, 100);
    put16(out, unsigned(digitblock(0).size()));
    put16(out, unsigned(colon.size()));
    for (int d = 0; d < 10; d++) {
        auto digit = digitblock(d);
        out.insert(out.end(), digit.begin(), digit.end());
    }
    out.insert(out.end(), colon.begin(), colon.end());
    write(dir + "/LEDNUMS.PIC", out);
}

static void writeleague(const std::string& dir, int seconds, int teams, int rounds) {
    std::string names = std::to_string(seconds) + "\n" + std::to_string(teams) + "\n";
    for (int t = 1; t <= teams; t++) names += "Team " + std::to_string(t) + "\nThe " + std::to_string(t) + "s\n";
    writetext(dir + "/NAMES.PKW", names);
    std::string order = std::to_string(rounds) + "\n* draft order\n";
    for (int r = 0; r < rounds; r++)
        for (int t = 1; t <= teams; t++) order += std::to_string(r % 2 ? teams + 1 - t : t) + "\n";
    writetext(dir + "/ROUNDS.PKW", order);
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
