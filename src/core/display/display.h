// Display: graphics start-up, the light board and the LED clock face.
#pragma once
#include <array>
#include <cstdint>

#include "formats/pictures.h"

void initscreen();    // EGA/VGA check, the 640x350 mode, the palette

// Light board: rows 2 draws the upper board (y 0 and 50), rows 1 the bottom
// row (y 300); each row shows the first 13 bytes of its 14.
void showlights(int16_t rows, const char* text);

// LED clock face.
inline constexpr std::array<int16_t, 3> digitx = {45, 273, 447};
inline constexpr int16_t colonx = 219;
inline constexpr int16_t ledy = 125;

void putdigit(int16_t x, int16_t digit);
void putcolon();
void showclock(char* digits, int32_t seconds);
// The clock text of a count: one digit of minutes, two of seconds. Counts
// outside 0-599 show as the nearest count the face can show.
void formatclock(char* digits, int32_t seconds);
