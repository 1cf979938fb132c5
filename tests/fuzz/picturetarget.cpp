// The picture files from any bytes, read by the formats library: either a
// refusal with the program's message, or tables whose every image can be
// drawn without reading outside them.
#include "picturetarget.h"

#include "draft/draftstate.h"
#include "display/display.h"
#include "league/league.h"
#include "fuzzmachine.h"
#include "formats/pictures.h"
#include "pc/graphics.h"

namespace fuzz {

// ---------------------------------------------------------------- rules

static bool blockfits(const uint8_t* block, uint32_t size) {
    return size >= 4 && pc::imagebytes(block) <= size;
}

static void checkloaded() {
    require(draftstate.numchars >= 43, "the glyph table has a glyph for every board character");
    require(draftstate.digitsize <= ledslotsize && draftstate.colonsize <= ledslotsize,
            "every LED image fits its slot");
    for (int g = 0; g < draftstate.numchars; g++)
        if (g != 16)
            require(blockfits(draftstate.lightimages + uint32_t(g) * draftstate.charsize,
                              draftstate.charsize),
                    "drawing a glyph reads only its own bytes");
    for (int d = 0; d < 10; d++)
        require(blockfits(draftstate.ledimages + d * ledslotsize, draftstate.digitsize),
                "drawing a digit reads only its own bytes");
    require(blockfits(draftstate.ledimages + 10 * ledslotsize, draftstate.colonsize),
            "drawing the colon reads only its own bytes");
}

// ---------------------------------------------------------------- drawing

// Every board character, then bytes the board has no glyph for, lower case
// among them: the board draws them all from its table.
static constexpr char boardtexts[][29] = {
    "0123456789 !'-.:ABCDEFGHIJKL",
    "MNOPQRSTUVWXYZ\0@\x7f\xff\x01zaq,\t#*/",
    "\x80@     PKW       DRAFT TIM",
};

static void drawall() {
    initscreen();
    for (const char* text : boardtexts) {
        showlights(2, text);
        showlights(1, text + 14);
    }
    for (int i = 0; i < 3; i++)
        for (int16_t d = 0; d <= 9; d++) putdigit(digitx[i], d);
    putcolon();
    for (int32_t seconds : {-100000, -61, -1, 0, 9, 60, 599, 600, 5999, 100000}) {
        showclock(draftstate.clockdigits, seconds);
        require(draftstate.clockdigits[3] == '\0', "the clock text is three digits");
    }
}

static formats::picturereading readbytes(std::span<const uint8_t> bytes, bool leds) {
    formats::memory from{bytes};
    formats::picturereading reading = formats::readpicture(formats::frommemory(from), leds);
    size_t blocks = 0;
    for (const auto& block : reading.file.blocks) blocks += block.size();
    require(from.at <= formats::headerbytes + blocks, "no byte after the last block is read");
    return reading;
}

void fuzzpictures(bool leds, std::span<const uint8_t> input, std::span<const uint8_t> partner) {
    formats::picturereading fuzzed = readbytes(input, leds);
    formats::picturereading other = readbytes(partner, !leds);
    require(other.faults.empty(), "the partner file is sound");
    for (const formats::picturefinding& fault : fuzzed.faults)
        require(fault.message.size() > 1 && fault.message[0] == '\n', "a refusal is a message on a line of its own");
    if (!fuzzed.faults.empty()) return;
    resetprogram();
    int code = run([&] { leds ? storepictures(other, fuzzed) : storepictures(fuzzed, other); });
    require(code == -1, "accepted pictures are stored");
    checkloaded();
    require(run(drawall) == -1, "drawing accepted pictures never ends the program");
    resetprogram();  // what an input takes, it gives back: no leak is reported
}

}  // namespace fuzz
