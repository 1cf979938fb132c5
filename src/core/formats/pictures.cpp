// The palette rule, the image block and the two picture files.
#include "formats/pictures.h"

#include <cstdio>
#include <cstring>

#include "formats/files.h"

namespace formats {

// ---------------------------------------------------------------- palette record

void applypalette(const paletterecord& record, std::array<uint8_t, 16>& entries) {
    // The cap serves both arrays: the size byte can be as high as 255, but neither the record nor
    // the entries go past 16. A size of 0 leaves every entry as it was.
    int count = record.size < 16 ? record.size : 16;
    for (int i = 0; i < count; i++)
        if (record.colors[i] >= 0) entries[i] = uint8_t(record.colors[i] & 63);
}

// Starts from a fresh copy of the default palette, so skipped or negative entries show their
// default colour. The value indexes the array directly and must be 0 to 15.
uint8_t shownentry(const paletterecord& record, int value) {
    std::array<uint8_t, 16> entries = defaultpalette;
    applypalette(record, entries);
    return entries[value];
}

// ---------------------------------------------------------------- image block

static uint32_t word(const uint8_t* bytes) { return bytes[0] | bytes[1] << 8; }
// Rounds up to whole bytes: a width of 8 takes (8 + 7) / 8 = 1 byte, a width of 9 takes 16 / 8 =
// 2.
static uint32_t planebytes(uint32_t width) { return (width + 7) / 8; }

// The stored word is one less than the size, so 0 means 1 pixel and 65535 means 65536, which no
// longer fits in 16 bits. The block must hold its four header bytes before this or blockheight is
// called.
uint32_t blockwidth(const uint8_t* block) { return word(block) + 1; }
uint32_t blockheight(const uint8_t* block) { return word(block + 2) + 1; }

// Four header bytes, then four plane rows per pixel row. An image 10 wide and 3 high has 2 bytes a
// plane row and takes 4 + 3 * 4 * 2 = 28 bytes.
uint64_t blockbytes(uint32_t width, uint32_t height) { return 4 + uint64_t(height) * 4 * planebytes(width); }
uint64_t blockbytes(const uint8_t* block) { return blockbytes(blockwidth(block), blockheight(block)); }

// The size test has to come first, since blockbytes reads the four header bytes. A block longer
// than its image needs still passes; only a shorter one fails.
bool wholeimage(std::span<const uint8_t> block) {
    return block.size() >= 4 && blockbytes(block.data()) <= block.size();
}

indexed blankimage(uint32_t width, uint32_t height) {
    return indexed{width, height, std::vector<uint8_t>(size_t(width) * height, 0)};
}

// Where plane row `plane` of pixel row y begins.
static size_t planerow(uint32_t y, int plane, uint32_t bytes) { return 4 + (size_t(y) * 4 + (3 - plane)) * bytes; }

// Each pixel value is split over four planes, one bit in each, and decodeblock puts them together
// again. Width and height must be 1 to 65536, because they are stored less one.
std::vector<uint8_t> encodeblock(const indexed& image, std::span<const uint8_t> padding) {
    uint32_t bytes = planebytes(image.width);
    // Starting from zero matters: the loops below only OR bits in, and unset pixels and padding
    // are never written.
    std::vector<uint8_t> block(blockbytes(image.width, image.height), 0);
    block[0] = uint8_t(image.width - 1);
    block[1] = uint8_t((image.width - 1) >> 8);
    block[2] = uint8_t(image.height - 1);
    block[3] = uint8_t((image.height - 1) >> 8);
    // Padding of any other length, the empty default included, is ignored as a whole and the spare
    // bits stay 0.
    bool keeppadding = padding.size() == size_t(image.height) * 4;
    for (uint32_t y = 0; y < image.height; y++)
        for (int plane = 3; plane >= 0; plane--) {
            size_t row = planerow(y, plane, bytes);
            // Pixel x lies in byte x / 8, leftmost in the top bit: x = 10 sets bit 0x80 >> 2 =
            // 0x20 of byte 1.
            for (uint32_t x = 0; x < image.width; x++)
                if (image.at(x, y) >> plane & 1) block[row + x / 8] |= uint8_t(0x80 >> (x % 8));
            // The padding byte is ORed in without a mask, so it may hold only bits beyond the
            // width, as paddingbits returns them; any other bit would change pixels.
            if (keeppadding) block[row + bytes - 1] |= padding[size_t(y) * 4 + (3 - plane)];
        }
    return block;
}

// Reads without checking sizes, so the block must have passed wholeimage. A pixel set in planes 2
// and 0 comes out as 4 + 1 = 5.
indexed decodeblock(std::span<const uint8_t> block) {
    indexed image = blankimage(blockwidth(block.data()), blockheight(block.data()));
    uint32_t bytes = planebytes(image.width);
    for (uint32_t y = 0; y < image.height; y++)
        for (int plane = 3; plane >= 0; plane--) {
            size_t row = planerow(y, plane, bytes);
            for (uint32_t x = 0; x < image.width; x++)
                if (block[row + x / 8] & (0x80 >> (x % 8))) image.at(x, y) |= uint8_t(1 << plane);
        }
    return image;
}

std::vector<uint8_t> paddingbits(std::span<const uint8_t> block) {
    uint32_t width = blockwidth(block.data()), height = blockheight(block.data());
    uint32_t bytes = planebytes(width);
    // Width 10 uses two bits of its last byte, so the mask is 0xFF >> 2 = 0x3F. A width that is a
    // multiple of 8 needs its own case, since 0xFF >> 0 would take eight real pixels for padding.
    uint8_t mask = width % 8 ? uint8_t(0xFF >> (width % 8)) : 0;
    std::vector<uint8_t> bits(size_t(height) * 4);
    // Rows are numbered straight through the block, four to a pixel row with plane 3 first, the
    // order in which encodeblock looks them up.
    for (size_t row = 0; row < bits.size(); row++) bits[row] = block[4 + row * bytes + bytes - 1] & mask;
    return bits;
}

// ---------------------------------------------------------------- writing

std::vector<uint8_t> picturebytes(const picturefile& picture) {
    std::vector<uint8_t> bytes(headerbytes);
    std::memcpy(bytes.data(), &picture.palette, sizeof(paletterecord));
    // The two words differ by file: LED files store the size of a digit and of the colon, the
    // lights file the number of glyphs and the size of one. Only the first digit or glyph is
    // measured, so the others must match it to be read back correctly. An LED picture without its
    // eleven blocks makes at() throw.
    size_t first = picture.leds ? picture.blocks.at(0).size() : picture.blocks.size();
    size_t second = picture.leds ? picture.blocks.at(colonslot).size()
                                 : (picture.blocks.empty() ? 0 : picture.blocks[0].size());
    bytes[17] = uint8_t(first), bytes[18] = uint8_t(first >> 8);
    bytes[19] = uint8_t(second), bytes[20] = uint8_t(second >> 8);
    for (const auto& block : picture.blocks) bytes.insert(bytes.end(), block.begin(), block.end());
    bytes.insert(bytes.end(), picture.trailing.begin(), picture.trailing.end());
    return bytes;
}

// ---------------------------------------------------------------- reading

const char* picturename(bool leds) { return leds ? filename::lednums : filename::lights; }

namespace {

// Patterns without a %d may be passed too, as printf ignores surplus arguments. Text beyond 159
// characters is cut.
std::string format(const char* pattern, int value = 0) {
    char text[160];
    std::snprintf(text, sizeof text, pattern, value);
    return text;
}

void fault(picturereading& out, picturefault what, const char* pattern, int index = 0) {
    out.faults.push_back(picturefinding{what, index, format(pattern, index)});
}

// The word is left untouched when two bytes cannot be read.
bool readword(source& from, uint16_t& word) {
    uint8_t bytes[2];
    if (!readitem(from, bytes, 2)) return false;
    word = uint16_t(bytes[0] | bytes[1] << 8);
    return true;
}

// The header: the palette record and the two size words.
bool readheader(source& from, picturereading& out) {
    bool leds = out.file.leds;
    if (!readitem(from, reinterpret_cast<uint8_t*>(&out.file.palette), sizeof(paletterecord))) {
        fault(out, picturefault::nopalette,
              leds ? "\nError: Could not read palette in LEDNUMS.PIC\n" : "\nError: Could not read palette in LIGHTS.PIC\n");
        return false;
    }
    if (!readword(from, out.firstsize)) {
        fault(out, picturefault::nofirstsize,
              leds ? "\nError: Could not read size of numbers\n" : "\nError: Could not read number of characters\n");
        return false;
    }
    if (!readword(from, out.secondsize)) {
        fault(out, picturefault::nosecondsize,
              leds ? "\nError: Could not read size of colon\n" : "\nError: Could not read size of characters\n");
        return false;
    }
    return true;
}

// The block joins the list before it is read, so a failed read still leaves an entry of the full
// size at the end. Blocks are later found by their place in this list.
bool readblock(source& from, picturereading& out, uint16_t size) {
    std::vector<uint8_t>& block = out.file.blocks.emplace_back(size);
    return readitem(from, block.data(), size);
}

void readlights(source& from, picturereading& out, void (*dot)()) {
    // Widened before multiplying, since 65535 * 65535 is more than a 32-bit int holds. At 65535
    // bytes a glyph, 1024 glyphs stay under the limit and 1025 exceed it.
    uint64_t table = uint64_t(out.firstsize) * out.secondsize;
    if (table == 0 || table > heaplimit) {
        fault(out, picturefault::nomemory, "\nNot enough memory for lights\n");
        return;
    }
    for (int i = 0; i < out.firstsize; i++) {
        // The dot comes before the read, so a glyph that fails has been counted as well. The count
        // is kept even when no callback is given.
        if (dot) dot();
        out.dots++;
        if (!readblock(from, out, out.secondsize)) {
            fault(out, picturefault::shortblock, "\nError: Could not read character %d\n", i);
            return;
        }
    }
}

// Runs only after a read without faults, which ensures that there is a block for every index below
// firstsize.
void checklights(picturereading& out) {
    if (out.firstsize < boardglyphs) {
        fault(out, picturefault::fewglyphs, "\nError: LIGHTS.PIC has %d characters; the board needs 43\n",
              out.firstsize);
        return;
    }
    // Each glyph that is too short gets a finding of its own; the unused one may hold anything.
    for (int i = 0; i < out.firstsize; i++)
        if (i != unusedglyph && !wholeimage(out.file.blocks[i]))
            fault(out, picturefault::blocktoosmall,
                  "\nError: Character %d in LIGHTS.PIC needs more bytes than its block holds\n", i);
}

void readleds(source& from, picturereading& out, void (*dot)()) {
    for (int d = 0; d < 10; d++) {
        if (dot) dot();
        out.dots++;
        if (!readblock(from, out, out.firstsize)) {
            fault(out, picturefault::shortblock, "\nError: Could not read led number %d\n", d);
            return;
        }
    }
    // Reached only when all ten digits were read, so the colon lands at index 10. It adds no dot.
    if (!readblock(from, out, out.secondsize))
        fault(out, picturefault::shortblock, "\nError: Could not read led colon %d\n", colonslot);
}

// The digits share one size, so an oversized one is reported once, under index 0. A size of
// exactly 11330 still fits.
void checkleds(picturereading& out) {
    if (out.firstsize > ledslotsize)
        fault(out, picturefault::overslot,
              "\nError: LED numbers in LEDNUMS.PIC are larger than their slots of 11330 bytes\n");
    if (out.secondsize > ledslotsize)
        fault(out, picturefault::overslot, "\nError: LED colon in LEDNUMS.PIC is larger than its slot of 11330 bytes\n",
              colonslot);
    // An oversized digit size is already reported, so its blocks are not measured as well; the
    // colon is treated the same way on its own size.
    for (int d = 0; d < 10; d++)
        if (out.firstsize <= ledslotsize && !wholeimage(out.file.blocks[d]))
            fault(out, picturefault::blocktoosmall,
                  "\nError: LED number %d in LEDNUMS.PIC needs more bytes than its block holds\n", d);
    if (out.secondsize <= ledslotsize && !wholeimage(out.file.blocks[colonslot]))
        fault(out, picturefault::blocktoosmall, "\nError: LED colon in LEDNUMS.PIC needs more bytes than its block holds\n",
              colonslot);
}

}  // namespace

picturereading readpicture(source from, bool leds, void (*dot)()) {
    picturereading out;
    out.file.leds = leds;
    if (!readheader(from, out)) return out;
    leds ? readleds(from, out, dot) : readlights(from, out, dot);
    // The checks index the blocks by number, so they may run only when reading found no fault and
    // the list is complete.
    if (!out.faults.empty()) return out;
    leds ? checkleds(out) : checklights(out);
    return out;
}

}  // namespace formats
