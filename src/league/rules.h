// The rules of the league files, shared by the program's loaders and by the
// tools that check and write these files, so that both read them alike.
#pragma once
#include <cstdint>

namespace league {

// Buffer sizes of the line reads (fgets reads at most one less).
inline constexpr int numbersize = 5;   // seconds per pick, team count
inline constexpr int namesize = 18;    // a name line
inline constexpr int roundsize = 50;   // a line of ROUNDS.PKW

inline constexpr int namelimit = 13;       // characters of a board row
inline constexpr int32_t maxtimer = 599;   // 9:59, the most the face shows
inline constexpr int32_t maxpicks = 32767; // what a 16-bit pick index counts

// A number as the files hold it: atol, then its low 16 bits.
int16_t filenumber(const char* text);

// A name line made ready for its tests: upper case, the last line feed cut.
void tidyname(char* text);
// A character the board has a glyph for: letter, digit, space ! ' - . :
bool boardchar(unsigned char ch);
// Index of the first character the board lacks, or -1.
int firstrefused(const char* text);
// Writes a name of up to 13 characters centred into a zero-filled 14-byte
// row: 7 - ceil(len/2) spaces before it, the rest after it.
void centrename(char* row, const char* name);

// A comment line of ROUNDS.PKW begins with '*' in its first byte.
bool commentline(const char* line);

// What the loaders accept, one rule each, for the tools that check the files.
bool timerallowed(int32_t seconds);               // 1 to 599 seconds a pick
bool countallowed(int32_t count);                 // a team or round count: at least 1
bool namefits(const char* text);                  // at most 13 characters
bool teamallowed(int32_t team, int32_t numteams); // a pick's team: 1 to numteams
bool picksallowed(int32_t picks);                 // 1 to 32767 picks in all

}  // namespace league
