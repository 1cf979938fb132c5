// LIGHTS.PIC and LEDNUMS.PIC: the palette, the board's glyphs and the LED
// digits and colon, read as the image blocks that drawing takes unchanged.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

#include "league/league.h"
#include "draft/draftstate.h"
#include "formats/pictures.h"
#include "pc/runtime.h"

// ---------------------------------------------------------------- reading

static size_t readfile(void* context, uint8_t* into, size_t size, bool& error) {
    pc::FILE* file = static_cast<pc::FILE*>(context);
    size_t count = pc::fread(into, 1, size, file);
    if (count < size && !pc::feof(file)) error = true;
    return count;
}

static void dot() {
    std::printf(".");
    std::fflush(stdout);
}

[[noreturn]] static void refuse(const char* name, const formats::picturefinding& fault) {
    fatalerror(pc::faultkind::badfile, name, fault.message);
}

// Reads one file through the formats library; a fault of reading ends the
// program at once. What the checks refuse is kept for after both files.
static formats::picturereading readfile(bool leds) {
    const char* name = formats::picturename(leds);
    pc::FILE* file = pc::fopen(name, "rb");
    if (!file) fatalerror(pc::faultkind::missingfile, name, std::string("\nCould not open ") + name + "\n\n");
    formats::picturereading picture = formats::readpicture(formats::source{file, readfile}, leds, dot);
    pc::fclose(file);
    if (!picture.faults.empty() && picture.faults[0].whileread()) refuse(name, picture.faults[0]);
    return picture;
}

static void storelights(const formats::picturereading& lights) {
    draftstate.lightpalette = lights.file.palette;
    draftstate.numchars = lights.firstsize;
    draftstate.charsize = lights.secondsize;
    draftstate.lightimages = static_cast<uint8_t*>(pc::farcalloc(draftstate.numchars, draftstate.charsize));
    if (!draftstate.lightimages)
        fatalerror(pc::faultkind::badfile, formats::picturename(false), "\nNot enough memory for lights\n");
    uint8_t* glyph = draftstate.lightimages;
    for (const auto& block : lights.file.blocks) glyph = std::copy(block.begin(), block.end(), glyph);
}

// A block too big for its slot keeps only its first ledslotsize bytes; the
// checks refuse it.
static void storeleds(const formats::picturereading& leds) {
    draftstate.ledpalette = leds.file.palette;
    draftstate.digitsize = leds.firstsize;
    draftstate.colonsize = leds.secondsize;
    draftstate.ledimages = static_cast<uint8_t*>(pc::farcalloc(ledslots, ledslotsize));
    if (!draftstate.ledimages)
        fatalerror(pc::faultkind::badfile, formats::picturename(true), "\nNot enough memory for leds\n");
    for (int slot = 0; slot < ledslots; slot++) {
        const auto& block = leds.file.blocks[slot];
        std::copy_n(block.begin(), std::min<size_t>(block.size(), ledslotsize),
                    draftstate.ledimages + uint32_t(slot) * ledslotsize);
    }
}

// ---------------------------------------------------------------- loadpictures

// Both files are read first, so that every fault of reading gets its own
// message; the blocks are then checked, so that drawing never reads past one.
void storepictures(const formats::picturereading& lights, const formats::picturereading& leds) {
    storelights(lights);
    storeleds(leds);
}

void loadpictures() {
    formats::picturereading lights = readfile(false);
    storelights(lights);
    lights.file.blocks = {};  // held in the draft state now
    formats::picturereading leds = readfile(true);
    storeleds(leds);
    if (!lights.faults.empty()) refuse(formats::picturename(false), lights.faults[0]);
    if (!leds.faults.empty()) refuse(formats::picturename(true), leds.faults[0]);
}
