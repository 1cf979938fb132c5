// The board as the page draws it: the league's image blocks served once
// (/pictures.json), then over the stream the blocks put on the screen since
// a viewer's last look (the "board" event), which the page draws as
// putimage draws them. Made on the main thread from pc::layout; the
// server's threads only read the copies.
#pragma once
#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace live {

// A block of the league's picture files: a light-bulb glyph of LIGHTS.PIC
// or a slot of LEDNUMS.PIC (the digits, then the colon).
enum class blocktable : uint8_t { lights, leds };

struct boardput {
    int16_t x, y;
    blocktable table;
    uint16_t index;
    uint64_t serial;  // pc::placedblock's
};

// The screen as the page can draw it.
struct boardshot {
    uint64_t clears = 0;          // pc::layout's: a new count starts from a cleared screen
    std::vector<boardput> puts;   // in drawing order
    bool drawable = false;        // the puts over a cleared screen make the screen's pixels
};

// What a viewer's page holds: the clears and the last put it was sent.
struct boardseen {
    bool any = false;
    uint64_t clears = 0;
    uint64_t serial = 0;
};

// /pictures.json: every glyph and LED slot as base64, the bytes that drawing
// reads, and the set's number that the board events carry. Made once the
// league is read (main thread); empty before.
void makepictures();
const std::string& picturesjson();
uint32_t picturesnumber();

// The layout of pc::screen now, checked against its pixels.
std::shared_ptr<const boardshot> takeboard();

// The stream's "board" event for a viewer that has seen what seen says:
// the puts since (or every put over a cleared screen) and the palette.
std::string boardevent(boardseen& seen, const boardshot& shot, std::span<const uint8_t, 16> palette);

std::string base64(std::span<const uint8_t> bytes);

}  // namespace live
