// The test league and pictures; see fixtures.h.
#include "fixtures.h"

#include <zlib.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <set>
#include <sstream>
#include <stdexcept>

#include "journal/journal.h"

namespace fixture {

// ---------------------------------------------------------------- league files

std::string namestext(int seconds, const std::vector<team>& teams) {
    // The team count comes from the vector itself, so the count line and the name lines cannot
    // disagree here. A test that needs a file where they do must build its own text.
    std::string text = std::to_string(seconds) + "\n" + std::to_string(teams.size()) + "\n";
    for (const team& t : teams) text += t.upper + "\n" + t.lower + "\n";
    return text;
}

// rounds is written as given and is not compared with the number of picks, so a caller can make a
// file whose pick list is too short or too long.
std::string roundstext(int rounds, const std::vector<int>& picks) {
    std::string text = std::to_string(rounds) + "\n";
    for (int pick : picks) text += std::to_string(pick) + "\n";
    return text;
}

std::vector<int> inorder(int teams, int rounds) {
    std::vector<int> picks;
    for (int r = 0; r < rounds; r++)
        for (int t = 1; t <= teams; t++) picks.push_back(t);
    return picks;
}

std::vector<team> numberedteams(int count) {
    std::vector<team> teams;
    for (int n = 1; n <= count; n++)
        teams.push_back({"TEAM " + std::to_string(n), "CITY " + std::to_string(n)});
    return teams;
}

// ---------------------------------------------------------------- image blocks

static size_t planebytes(int width) { return size_t(width + 7) / 8; }
// The two extra bytes are the spare ones that imageblock appends by default, so the two must
// change together. A 16 x 10 glyph takes 4 + 10 * 4 * 2 = 84 bytes, stored as 86; a 24 x 20 digit
// takes 244, stored as 246.
static uint16_t blocksize(int width, int height) { return uint16_t(formats::blockbytes(width, height) + 2); }

const uint16_t charsize = blocksize(glyphwidth, glyphheight);
const uint16_t digitsize = blocksize(digitwidth, digitheight);
const uint16_t colonsize = blocksize(colonwidth, colonheight);

const std::array<uint8_t, 17> lightpalette = {16, 0,  8,  13, 18, 23, 28, 33, 38,
                                              43, 48, 53, 58, 63, 4,  9,  14};
const std::array<uint8_t, 17> ledpalette = {16, 63, 63, 63, 63, 63, 63, 63, 63,
                                            63, 63, 63, 63, 63, 63, 63, 63};

// Both writes are bounds-checked and throw std::out_of_range past the end of data. The value
// 0x1234 is stored as 34 12.
void setword(bytes& data, size_t offset, uint16_t value) {
    data.at(offset) = uint8_t(value & 0xFF);
    data.at(offset + 1) = uint8_t(value >> 8);
}

// The same arguments give the same bytes on every run, which lets a CRC computed in a test be
// matched against one from a trace. Each row holds four planes of b bytes one after another,
// behind a header of two words.
bytes imageblock(int width, int height, uint32_t seed, size_t padding) {
    size_t b = planebytes(width);
    bytes block(4 + height * 4 * b + padding, 0);
    // The header holds each dimension less one, so a width of 16 is stored as 15.
    setword(block, 0, uint16_t(width - 1));
    setword(block, 2, uint16_t(height - 1));
    // The multiplier spreads neighbouring seeds far apart. A state of zero would stay zero through
    // every shift below, and the added constant keeps seed 0 away from that.
    uint32_t state = seed * 2654435761u + 12345u;
    // Clears the bits past the width in the last byte of each plane row. A width of 12 has b = 2
    // and a shift of 4, which leaves 0xF0; a width that is a multiple of 8 leaves 0xFF.
    uint8_t lastmask = uint8_t(0xFF << (8 * b - width));
    for (int row = 0; row < height; row++)
        for (int plane = 0; plane < 4; plane++)
            for (size_t i = 0; i < b; i++) {
                // One xorshift step for each byte. Changing the shifts or the loop order changes
                // every block, and with it every CRC.
                state ^= state << 13, state ^= state >> 17, state ^= state << 5;
                uint8_t value = uint8_t(state >> 24);
                if (i == b - 1) value &= lastmask;
                block[4 + (row * 4 + plane) * b + i] = value;
            }
    return block;
}

// The seeds of glyphs (1000 to 1042), digits (2000 to 2009) and the colon (3000) do not overlap,
// so no two blocks start from the same state.
bytes glyphblock(int index) { return imageblock(glyphwidth, glyphheight, 1000 + index); }
bytes digitblock(int digit) { return imageblock(digitwidth, digitheight, 2000 + digit); }
bytes colonblock() { return imageblock(colonwidth, colonheight, 3000); }

uint64_t drawnbytes(const uint8_t* block) { return formats::blockbytes(block); }

// The length comes from the block's own header and not from block.size(), so spare bytes after the
// pixels do not affect the name. The block must hold at least the bytes its header calls for.
std::string blockcrc(const bytes& block) {
    uLong crc = crc32(0L, Z_NULL, 0);
    crc = crc32(crc, block.data(), uInt(drawnbytes(block.data())));
    // Eight digits and the terminating zero.
    char hex[9];
    std::snprintf(hex, sizeof hex, "%08lx", crc);
    return hex;
}

char glyphchar(int index) { return index == formats::unusedglyph ? '#' : formats::glyphcharacter(index); }

// ---------------------------------------------------------------- picture files

bytes encodeimage(const formats::indexed& image, size_t spare) {
    bytes block = formats::encodeblock(image);
    block.resize(block.size() + spare, 0);
    return block;
}

bytes picturebytes(bool leds, const std::array<uint8_t, 17>& palette, const std::vector<bytes>& blocks) {
    formats::picturefile file;
    file.leds = leds;
    // The count is the size of the destination, so the palette record must be no longer than the
    // 17 bytes of the array.
    std::memcpy(&file.palette, palette.data(), sizeof file.palette);
    file.blocks = blocks;
    return formats::picturebytes(file);
}

bytes picturebytes(const std::array<uint8_t, 17>& palette, uint16_t first, uint16_t second,
                   const std::vector<bytes>& blocks) {
    formats::picturefile file;
    std::memcpy(&file.palette, palette.data(), sizeof file.palette);
    // The blocks go in as trailing bytes and not as file.blocks, so they are carried along
    // unexamined and may contradict the header words.
    for (const bytes& block : blocks) file.trailing.insert(file.trailing.end(), block.begin(), block.end());
    bytes data = formats::picturebytes(file);
    // The two words follow the 17 palette bytes, at offsets 17 and 19. They are overwritten after
    // encoding, so the caller's values stand whatever the encoder put there.
    setword(data, 17, first);
    setword(data, 19, second);
    return data;
}

bytes lightsfile(uint16_t numchars, uint16_t size, const std::vector<bytes>& glyphs) {
    return picturebytes(lightpalette, numchars, size, glyphs);
}

bytes lednumsfile(uint16_t digits, uint16_t colon, const std::vector<bytes>& blocks) {
    return picturebytes(ledpalette, digits, colon, blocks);
}

void writefile(const std::filesystem::path& path, const bytes& data) {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(data.data()), std::streamsize(data.size()));
    // A failed open also leaves the stream in a failed state, so this one test covers both the
    // open and the write.
    if (!out) throw std::runtime_error("cannot write " + path.string());
}

void writefile(const std::filesystem::path& path, const std::string& text) {
    writefile(path, bytes(text.begin(), text.end()));
}

// The CRCs name the blocks only while they all differ; a pattern change
// that broke this would make every board read-back wrong.
static void checkdistinct() {
    std::set<std::string> crcs;
    for (int i = 0; i < glyphcount; i++) crcs.insert(blockcrc(glyphblock(i)));
    for (int d = 0; d < 10; d++) crcs.insert(blockcrc(digitblock(d)));
    crcs.insert(blockcrc(colonblock()));
    // Duplicates collapse in the set, so anything below 43 glyphs + 10 digits + 1 colon = 54 means
    // that two blocks share a name.
    if (crcs.size() != glyphcount + 11) throw std::logic_error("fixture image blocks share a CRC");
}

bytes lightsfile() {
    // Covers the digits and the colon as well, so writeleague, which builds this file first, has
    // the check done before lednumsfile runs.
    checkdistinct();
    std::vector<bytes> glyphs;
    for (int i = 0; i < glyphcount; i++) glyphs.push_back(glyphblock(i));
    return lightsfile(glyphcount, charsize, glyphs);
}

bytes lednumsfile() {
    std::vector<bytes> blocks;
    for (int d = 0; d < 10; d++) blocks.push_back(digitblock(d));
    blocks.push_back(colonblock());
    return lednumsfile(digitsize, colonsize, blocks);
}

// ---------------------------------------------------------------- a folder of files

folder::folder() {
    // mkdtemp replaces the six X characters in place, so it needs a writable string, and pattern
    // holds the real name only after the call.
    std::string pattern = (std::filesystem::temp_directory_path() / "pickwatch-test-XXXXXX").string();
    if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot make a temporary folder");
    path = pattern;
}

folder::~folder() {
    // The overload with an error code does not throw for file system errors; an exception leaving
    // a destructor would end the test program.
    std::error_code ignored;
    std::filesystem::remove_all(path, ignored);
}

void folder::write(const std::string& name, const std::string& text) const { writefile(path / name, text); }
void folder::write(const std::string& name, const bytes& data) const { writefile(path / name, data); }

void folder::remove(const std::string& name) const { std::filesystem::remove(path / name); }

// A file that cannot be opened reads as an empty string, the same as an empty file.
std::string folder::read(const std::string& name) const {
    std::ifstream in(path / name, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

void writeleague(const folder& dir, const std::string& names, const std::string& rounds) {
    dir.write("NAMES.PKW", names);
    dir.write("ROUNDS.PKW", rounds);
    dir.write("LIGHTS.PIC", lightsfile());
    dir.write("LEDNUMS.PIC", lednumsfile());
}

void writeleague(const folder& dir, int seconds, int teams, int rounds) {
    writeleague(dir, namestext(seconds, numberedteams(teams)), roundstext(rounds, inorder(teams, rounds)));
}

// ---------------------------------------------------------------- the room's league

using image = std::vector<uint8_t>;  // one pixel value 0-15 per byte, row by row

static bytes roomblock(const image& pixels, int width, int height) {
    return encodeimage(formats::indexed{uint32_t(width), uint32_t(height), pixels});
}

// A framed tile of one colour with a stripe pattern that depends on seed.
static image tile(int width, int height, int seed) {
    image pixels(width * height);
    for (int y = 0; y < height; y++)
        for (int x = 0; x < width; x++) {
            // The frame is two pixels wide and the only part with value 0, since stripes use 1 to
            // 15 and the fill 1 to 14. Seed 50 gives stripes where (x + y) % 4 is 0, in value 10
            // on a fill of 9.
            bool frame = x < 2 || y < 2 || x >= width - 2 || y >= height - 2;
            bool stripe = (x + y * (seed % 5 + 1)) % (seed % 7 + 3) == 0;
            pixels[y * width + x] = frame ? 0 : stripe ? uint8_t(15 - seed % 15) : uint8_t(1 + seed % 14);
        }
    return pixels;
}

// Size 16; entry 6 is left at its default, the others are changed.
static const std::array<uint8_t, 17> roompalette = {16, 0, 9, 18, 27, 36, 45, uint8_t(-1), 7, 56, 57, 58, 59, 60, 38, 62, 63};

static void writeroomlights(const std::filesystem::path& dir) {
    const int glyphs = 43, size = 48;
    std::vector<bytes> blocks;
    for (int g = 0; g < glyphs; g++) blocks.push_back(roomblock(tile(size, size, g), size, size));
    writefile(dir / "LIGHTS.PIC", picturebytes(false, roompalette, blocks));
}

static void writeroomleds(const std::filesystem::path& dir) {
    std::vector<bytes> blocks;
    // Digits use seeds 50 to 59 and the colon 99, apart from the glyphs' 0 to 42.
    for (int d = 0; d < 10; d++) blocks.push_back(roomblock(tile(150, 100, d + 50), 150, 100));
    blocks.push_back(roomblock(tile(40, 100, 99), 40, 100));
    writefile(dir / "LEDNUMS.PIC", picturebytes(true, roompalette, blocks));
}

static void writeroomfiles(const std::filesystem::path& dir, int seconds, int teams, int rounds) {
    std::string names = std::to_string(seconds) + "\n" + std::to_string(teams) + "\n";
    for (int t = 1; t <= teams; t++) names += "Team " + std::to_string(t) + "\nThe " + std::to_string(t) + "s\n";
    writefile(dir / "NAMES.PKW", names);
    std::string order = std::to_string(rounds) + "\n* draft order\n";
    for (int r = 0; r < rounds; r++)
        for (int t = 1; t <= teams; t++) order += std::to_string(r % 2 ? teams + 1 - t : t) + "\n";
    writefile(dir / "ROUNDS.PKW", order);
}

// The folder must already exist, as opening a file does not create it. If one file fails, those
// written before it remain.
void writeroomleague(const std::filesystem::path& dir, int seconds, int teams, int rounds) {
    writeroomfiles(dir, seconds, teams, rounds);
    writeroomlights(dir);
    writeroomleds(dir);
}

// ---------------------------------------------------------------- journals

draft::league journalleague() {
    draft::league l;
    l.numteams = 3;
    l.numrounds = 2;
    l.timerseconds = 30;
    l.pickorder = journalorder;
    return l;
}

draft::moment moment(int16_t pick, int32_t left, bool running, draft::phase phase, bool finished) {
    draft::moment m;
    m.phase = phase;
    m.pickindex = pick;
    // pick counts from 0, so 0 to 2 fall in round 1 and 3 to 5 in round 2. The 3 must match
    // numteams in journalleague.
    m.roundnumber = int16_t(pick / 3 + 1);
    m.remaining = left;
    m.running = running;
    m.finished = finished;
    return m;
}

bytes journalbytes(const draft::league& league, const std::vector<draft::stamped>& moments, uint16_t version) {
    // The same version goes to the header and to each record, so the two agree. Without moments
    // the result is the header alone.
    journal::header h = journal::makeheader(league, version);
    bytes all(h.begin(), h.end());
    for (const draft::stamped& m : moments) {
        journal::record r = journal::makerecord(m, version);
        all.insert(all.end(), r.begin(), r.end());
    }
    return all;
}

bytes journalbytes(const draft::league& league, const std::vector<draft::moment>& moments, uint16_t version) {
    std::vector<draft::stamped> stamped;
    int64_t at = 0;
    for (const draft::moment& m : moments) {
        at += 1000;
        // stamped.empty() is evaluated before the element is added, so it is true for the first
        // moment only, which marks the start of the run.
        stamped.push_back({m, at, uint32_t(at), stamped.empty(), version >= journal::version2});
    }
    return journalbytes(league, stamped, version);
}

}  // namespace fixture
