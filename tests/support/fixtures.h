// The test-support library: the league and picture files of every test,
// written through the formats library's encoder. The standard fixture's
// glyphs and LED images all differ, so the CRC that a trace gives for a
// drawn block names it.
#pragma once
#include <array>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "draft/moment.h"
#include "draft/night.h"
#include "formats/pictures.h"
#include "journal/journal.h"

namespace fixture {

using bytes = std::vector<uint8_t>;

// ---------------------------------------------------------------- league files

struct team {
    std::string upper, lower;  // the two name lines as the file holds them
};
// "SECONDS\nCOUNT\n" then the two name lines of each team.
std::string namestext(int seconds, const std::vector<team>& teams);
// "ROUNDS\n" then one pick line per team number.
std::string roundstext(int rounds, const std::vector<int>& picks);
// Every team picking once a round, in order 1..teams.
std::vector<int> inorder(int teams, int rounds);
// Teams named "TEAM n" / "CITY n".
std::vector<team> numberedteams(int count);

// ---------------------------------------------------------------- writing picture files

// An image of pixel values as a drawable block, with spare zero bytes after
// it (the graphics layer's own size rule keeps two).
bytes encodeimage(const formats::indexed& image, size_t spare = 0);
// A picture file: the palette record, the two size words (the glyph count
// and size, or the digit and colon sizes, from the blocks) and the blocks.
bytes picturebytes(bool leds, const std::array<uint8_t, 17>& palette, const std::vector<bytes>& blocks);
// A picture file with header words of one's own, for files that lie.
bytes picturebytes(const std::array<uint8_t, 17>& palette, uint16_t first, uint16_t second,
                   const std::vector<bytes>& blocks);
// Writes a file whole, or throws.
void writefile(const std::filesystem::path& path, const bytes& data);
void writefile(const std::filesystem::path& path, const std::string& text);

// ---------------------------------------------------------------- the standard pictures

inline constexpr int glyphcount = 43;
inline constexpr int glyphwidth = 16, glyphheight = 10;
inline constexpr int digitwidth = 24, digitheight = 20;
inline constexpr int colonwidth = 8, colonheight = 20;
// The stored sizes keep two spare bytes after the pixels, as the graphics
// layer's own size rule for a saved rectangle does.
extern const uint16_t charsize, digitsize, colonsize;

// The palette records of the two files: LIGHTS.PIC's differs from the
// default palette in every entry but 0; LEDNUMS.PIC's is all white.
extern const std::array<uint8_t, 17> lightpalette, ledpalette;

// An image block of that size whose pixel bytes are a pattern drawn from
// seed; bits beyond the width are zero. padding spare bytes follow.
bytes imageblock(int width, int height, uint32_t seed, size_t padding = 2);
bytes glyphblock(int index);  // charsize bytes
bytes digitblock(int digit);  // digitsize bytes
bytes colonblock();           // colonsize bytes

bytes lightsfile();   // palette, 43 glyphs of charsize bytes
bytes lednumsfile();  // palette, digitsize, colonsize, ten digits, colon
// The same files built from other blocks and header words.
bytes lightsfile(uint16_t numchars, uint16_t size, const std::vector<bytes>& glyphs);
bytes lednumsfile(uint16_t digits, uint16_t colon, const std::vector<bytes>& blocks);

void setword(bytes& data, size_t offset, uint16_t value);  // little-endian
uint64_t drawnbytes(const uint8_t* block);                  // 4 + h * 4 * ((w + 7) / 8)
// CRC-32 (zlib's) of the bytes that drawing reads from a block, as 8 hex digits.
std::string blockcrc(const bytes& block);

// The board character of glyph i: 0-9, space ! ' - . :, '#' for the unused
// glyph 16, A-Z.
char glyphchar(int index);

// ---------------------------------------------------------------- a folder of files

// A fresh temporary folder, removed again with everything in it.
struct folder {
    std::filesystem::path path;
    folder();
    ~folder();
    folder(const folder&) = delete;
    folder& operator=(const folder&) = delete;
    void write(const std::string& name, const std::string& text) const;
    void write(const std::string& name, const bytes& data) const;
    void remove(const std::string& name) const;
    std::string read(const std::string& name) const;
};

// All four files: the league given, the standard pictures.
void writeleague(const folder& dir, const std::string& names, const std::string& rounds);
// A league of teams named TEAM n / CITY n picking in order.
void writeleague(const folder& dir, int seconds, int teams, int rounds);

// ---------------------------------------------------------------- the room's league

// The league that the tests of the real program and the benchmarks show on
// a real screen: teams "Team n" / "The ns" in snake order, and pictures of
// framed, striped tiles, each glyph and digit with its own pattern and
// colours, at sizes a screen shows (glyphs 48 x 48, digits 150 x 100), in a
// palette that changes every entry but one, so that a picture shown in the
// wrong place or in the wrong colours is seen in a comparison.
void writeroomleague(const std::filesystem::path& dir, int seconds, int teams, int rounds);

// ---------------------------------------------------------------- journals

// The league the journal's tests keep drafts of, writeleague(dir, 30, 3, 2)'s
// shape: three teams picking 1 2 3 in each of two rounds, 30 s a pick.
inline constexpr std::array<int16_t, 6> journalorder = {1, 2, 3, 1, 2, 3};
draft::league journalleague();
// A moment of a draft of three teams a round.
draft::moment moment(int16_t pick, int32_t left, bool running = false, draft::phase phase = draft::phase::onclock,
                     bool finished = false);

// A journal as the journal's own code writes it in a version: the league's
// header, then a record a moment, the first stamped 1000 ms (the wall and
// the steady clock alike), each next one 1000 ms later, all of one run.
bytes journalbytes(const draft::league& league, const std::vector<draft::moment>& moments,
                   uint16_t version = journal::newestversion);
// The same of moments with times and run starts of their own.
bytes journalbytes(const draft::league& league, const std::vector<draft::stamped>& moments, uint16_t version);

}  // namespace fixture
