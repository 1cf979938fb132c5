// LIGHTS.PIC and LEDNUMS.PIC: the palette, the board's glyphs and the LED
// digits and colon, read as the image blocks that drawing takes unchanged.
#include <algorithm>
#include <cstdio>

#include "control/draftstate.h"
#include "display/display.h"
#include "platform/runtime.h"

static constexpr const char* couldnotread = "Error: Could not read";
static constexpr int boardglyphs = 43;  // digits, six marks, index 16, A-Z
static constexpr int unusedglyph = 16;

// ---------------------------------------------------------------- reading

[[noreturn]] static void readfailed(pc::FILE* file, const char* format, int index = 0) {
    std::printf(format, couldnotread, index);
    pc::fclose(file);
    pc::exit(0);
}

[[noreturn]] static void outofmemory(pc::FILE* file, const char* message) {
    std::printf("%s", message);
    pc::fclose(file);
    pc::exit(0);
}

// One item of exactly size bytes; a size of 0 counts as a failed read.
static bool readitem(void* into, size_t size, pc::FILE* file) {
    return pc::fread(into, size, 1, file) == 1;
}

static bool readword(uint16_t& word, pc::FILE* file) {
    uint8_t bytes[2];
    if (!readitem(bytes, 2, file)) return false;
    word = uint16_t(bytes[0] | bytes[1] << 8);
    return true;
}

// A block of size bytes into an LED slot. A block too big for its slot is
// read whole, so that a short file is still reported as such, but only its
// first ledslotsize bytes are kept; the check after loading refuses it.
static bool readslot(uint8_t* slot, uint16_t size, pc::FILE* file) {
    if (size <= ledslotsize) return readitem(slot, size, file);
    uint8_t rest[0x10000];
    return readitem(slot, ledslotsize, file) && readitem(rest, size - ledslotsize, file);
}

static pc::FILE* openpicture(const char* name) {
    pc::FILE* file = pc::fopen(name, "rb");
    if (!file) {
        std::printf("\nCould not open %s\n\n", name);
        pc::exit(0);
    }
    return file;
}

static void dot() {
    std::printf(".");
    std::fflush(stdout);
}

static uint8_t* glyph(int index) { return draftstate.lightimages + uint32_t(index) * draftstate.charsize; }
static uint8_t* ledslot(int slot) { return draftstate.ledimages + uint32_t(slot) * ledslotsize; }

static void loadlights() {
    pc::FILE* file = openpicture("LIGHTS.PIC");
    if (!readitem(&draftstate.lightpalette, 17, file)) readfailed(file, "\n%s palette in LIGHTS.PIC\n");
    if (!readword(draftstate.numchars, file)) readfailed(file, "\n%s number of characters\n");
    if (!readword(draftstate.charsize, file)) readfailed(file, "\n%s size of characters\n");
    draftstate.lightimages =
        static_cast<uint8_t*>(pc::farcalloc(draftstate.numchars, draftstate.charsize));
    if (!draftstate.lightimages) outofmemory(file, "\nNot enough memory for lights\n");
    for (int i = 0; i < draftstate.numchars; i++) {
        dot();
        if (!readitem(glyph(i), draftstate.charsize, file)) readfailed(file, "\n%s character %d\n", i);
    }
    pc::fclose(file);
}

static void loadleds() {
    pc::FILE* file = openpicture("LEDNUMS.PIC");
    if (!readitem(&draftstate.ledpalette, 17, file)) readfailed(file, "\n%s palette in LEDNUMS.PIC\n");
    if (!readword(draftstate.digitsize, file)) readfailed(file, "\n%s size of numbers\n");
    if (!readword(draftstate.colonsize, file)) readfailed(file, "\n%s size of colon\n");
    draftstate.ledimages = static_cast<uint8_t*>(pc::farcalloc(ledslots, ledslotsize));
    if (!draftstate.ledimages) outofmemory(file, "\nNot enough memory for leds\n");
    for (int d = 0; d < 10; d++) {
        dot();
        if (!readslot(ledslot(d), draftstate.digitsize, file)) readfailed(file, "\n%s led number %d\n", d);
    }
    if (!readslot(ledslot(10), draftstate.colonsize, file)) readfailed(file, "\n%s led colon %d\n", 10);
    pc::fclose(file);
}

// ---------------------------------------------------------------- checks

// Whether a stored block of size bytes holds all that drawing it reads.
static bool blockfits(const uint8_t* block, uint32_t size) {
    return size >= 4 && pc::imagebytes(block) <= size;
}

[[noreturn]] static void refusepicture(const char* format, int index = 0) {
    std::printf(format, index);
    pc::exit(0);
}

static void checklights() {
    if (draftstate.numchars < boardglyphs)
        refusepicture("\nError: LIGHTS.PIC has %d characters; the board needs 43\n", draftstate.numchars);
    for (int i = 0; i < draftstate.numchars; i++)
        if (i != unusedglyph && !blockfits(glyph(i), draftstate.charsize))
            refusepicture("\nError: Character %d in LIGHTS.PIC needs more bytes than its block holds\n", i);
}

static void checkleds() {
    if (draftstate.digitsize > ledslotsize)
        refusepicture("\nError: LED numbers in LEDNUMS.PIC are larger than their slots of 11330 bytes\n");
    if (draftstate.colonsize > ledslotsize)
        refusepicture("\nError: LED colon in LEDNUMS.PIC is larger than its slot of 11330 bytes\n");
    for (int d = 0; d < 10; d++)
        if (!blockfits(ledslot(d), draftstate.digitsize))
            refusepicture("\nError: LED number %d in LEDNUMS.PIC needs more bytes than its block holds\n", d);
    if (!blockfits(ledslot(10), draftstate.colonsize))
        refusepicture("\nError: LED colon in LEDNUMS.PIC needs more bytes than its block holds\n");
}

// ---------------------------------------------------------------- loadpictures

// Both files are read first, so that every fault of reading gets its own
// message; the blocks are then checked, so that drawing never reads past one.
void loadpictures() {
    loadlights();
    loadleds();
    checklights();
    checkleds();
}
