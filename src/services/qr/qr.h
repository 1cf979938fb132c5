// QR codes of the live view's address: the modules, for the room's screen
// to draw beside the picture, and the same as lines of text blocks for a
// terminal. A build without libqrencode (the Windows zip, if it has none)
// makes no code, and the address is shown in plain text alone.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace qr {

inline constexpr int quietzone = 4;  // light modules around the code, as scanners expect

struct code {
    int size = 0;                // modules a side; 0: no code
    std::vector<uint8_t> dark;   // size*size, row by row, 1 for a dark module
    bool at(int x, int y) const { return dark[size_t(y) * size_t(size) + size_t(x)] != 0; }
};

// The text as a QR code (error correction M), or size 0 when none can be made.
code encode(const std::string& text);

// The code with its quiet zone as text lines of UTF-8 half blocks, two
// module rows a line, light modules drawn and dark ones blank (a terminal's
// light text on its dark ground); none for size 0.
std::vector<std::string> textblocks(const code& made);

}  // namespace qr
