// The light board's character set and row shape, shared by the team names
// file, the picture files and the board itself.
#pragma once
#include <cstdint>
#include <string_view>

namespace formats {

inline constexpr int rowlength = 13;  // cells of a board row, characters of a name line

// One team's two board rows: row r is bytes 14*r .. 14*r+12, each row
// followed by a zero byte. The board draws it as a two-row text.
struct teamrecord {
    char text[28];
};
static_assert(sizeof(teamrecord) == 28);

// 27 spaces: the blank board text, and the spaces that centre a name.
inline constexpr char blankline[28] = "                           ";

// Glyphs of LIGHTS.PIC: digits 0-9, then space ! ' - . : at 10-15, index 16
// (never drawn), then A-Z at 17-42.
inline constexpr int boardglyphs = 43;
inline constexpr int unusedglyph = 16;
inline constexpr int blankglyph = 10;
inline constexpr char boardmarks[] = " !'-.:";

// The glyph of a board character, or -1 for a byte the board has no glyph
// for. Lower-case letters give indexes past the table's 43.
int glyphindex(unsigned char ch);
// The board character that glyph index shows (upper case), or '\0' for
// glyph 16 and for indexes past the board's 43.
char glyphcharacter(int index);
// A character a name line may hold: letter, digit, space ! ' - . :
inline bool boardchar(unsigned char ch) { return glyphindex(ch) >= 0; }
// Index of the first character the board lacks, or -1.
int firstrefused(const char* text);

// Writes a name of up to 13 characters centred into a zero-filled 14-byte
// row: 7 - ceil(len/2) spaces before it, the rest after it.
void centrename(char* row, const char* name);

// Row 0 or 1 of a team's record as its name line: without the spaces that
// centre it.
std::string_view namerow(const teamrecord& record, int row);

}  // namespace formats
