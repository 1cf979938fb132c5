// The graphics layer: a 640x350, 16-colour EGA screen driven through the
// operations the program calls, with the palette record and the image block
// as the program stores them in its picture files.
#pragma once
#include <cstddef>
#include <cstdint>

#include "formats/pictures.h"

namespace pc {

// Driver numbers that detectgraph reports.
inline constexpr int16_t CGA = 1;
inline constexpr int16_t EGA = 3;
inline constexpr int16_t EGA64 = 4;
inline constexpr int16_t EGAMONO = 5;
inline constexpr int16_t HERCMONO = 7;
inline constexpr int16_t VGA = 9;
inline constexpr int16_t grNotDetected = -2;

// Mode numbers.
inline constexpr int16_t EGAHI = 1;  // 640x350, 16 colours
inline constexpr int16_t VGAHI = 2;

// Write mode of putimage: the image's pixels replace the screen's.
inline constexpr int COPY_PUT = 0;

// Palette record: a size byte, then the EGA colour value (0-63) of pixel
// values 0-15; a negative value leaves its entry unchanged.
using palettetype = formats::paletterecord;

// The EGA/VGA driver that is part of the program, for registerfarbgidriver.
extern const uint8_t egavgadriver[];

void detectgraph(int16_t* driver, int16_t* mode);
int registerfarbgidriver(const void* driver);
void initgraph(int16_t* driver, int16_t* mode, const char* path);
void setallpalette(const palettetype* palette);
void putimage(int x, int y, const void* bitmap, int op);
void closegraph();

// Image block: width-1 and height-1 as little-endian 16-bit words, then for
// each pixel row the four plane rows (plane 3 first) of B = (width+7)/8 bytes.
inline uint32_t imagewidth(const uint8_t* block) { return formats::blockwidth(block); }
inline uint32_t imageheight(const uint8_t* block) { return formats::blockheight(block); }
// The bytes that drawing reads from a block of that width and height.
inline uint64_t imagebytes(uint32_t width, uint32_t height) { return formats::blockbytes(width, height); }
inline uint64_t imagebytes(const uint8_t* block) { return formats::blockbytes(block); }

using formats::egargb;

}  // namespace pc
