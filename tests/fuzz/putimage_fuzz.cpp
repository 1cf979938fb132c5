// The drawing rule and the palette rule from any bytes. The input is a flag
// byte, x and y as signed 16-bit words, a 17-byte palette record, then an
// image block, padded with zeros to the bytes its header says drawing reads.
// Each draw is checked against the rule pixel by pixel over the whole screen.
#include <algorithm>
#include <cstring>
#include <vector>

#include "drawingrule.h"
#include "fuzzmachine.h"
#include "pc/graphics.h"
#include "pc/video.h"

using fuzz::require;

static constexpr size_t headerbytes = 1 + 2 + 2 + 17;
static constexpr uint64_t largestblock = 1 << 20;

// ---------------------------------------------------------------- target

static std::vector<uint8_t> block, original;  // kept between inputs, so their memory is too
static pc::screenstate expected;

static void startgraphics() {
    int16_t driver = pc::EGA, mode = pc::EGAHI;
    pc::initgraph(&driver, &mode, "");
}

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    fuzz::usescratchfolder(argc, argv);
    startgraphics();
    return 0;
}

// With graphics off, drawing ends the program with the graphics layer's
// message and exit code 255, and changes nothing.
static void drawwithoutgraphics(int x, int y) {
    pc::closegraph();
    fuzz::clearconsole();
    expected = pc::screen;
    int code = fuzz::run([&] { pc::putimage(x, y, block.data(), pc::COPY_PUT); });
    require(code == 255, "drawing without graphics ends with exit code 255");
    require(fuzz::console() == "\r\nBGI Error: Graphics not initialized (use 'initgraph')\r\n\r\n",
            "drawing without graphics prints the graphics layer's message");
    require(std::memcmp(&expected, &pc::screen, sizeof expected) == 0,
            "drawing without graphics changes nothing");
    startgraphics();
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < headerbytes + 4) return 0;
    uint8_t flags = data[0];
    int x = int16_t(data[1] | data[2] << 8), y = int16_t(data[3] | data[4] << 8);
    pc::palettetype record;
    std::memcpy(&record, data + 5, sizeof record);
    const uint8_t* given = data + headerbytes;
    size_t givensize = size - headerbytes;
    uint64_t needed = pc::imagebytes(given);
    if (needed > largestblock) return 0;
    block.assign(given, given + std::min<uint64_t>(givensize, needed));
    block.resize(std::max<size_t>(block.size(), needed), 0);
    original = block;

    if (flags & 1) return drawwithoutgraphics(x, y), 0;

    expected = pc::screen;
    fuzz::expectdrawing(expected, x, y, block.data());
    long puts = fuzz::lastput.count;
    pc::putimage(x, y, block.data(), pc::COPY_PUT);
    require(fuzz::lastput.count == puts + 1 && fuzz::lastput.block == block.data() &&
                fuzz::lastput.x == x && fuzz::lastput.y == y,
            "the back end hears of every putimage");
    require(fuzz::samepixels(expected, pc::screen),
            "putimage changes exactly the pixels of its rectangle that lie on the screen");
    require(block == original, "putimage leaves the block as it was");

    fuzz::expectpalette(expected, record);
    pc::setallpalette(&record);
    require(expected.palette == pc::screen.palette, "setallpalette follows the palette rule");
    if (flags & 2) pc::screen.palette = pc::defaultpalette;
    return 0;
}
