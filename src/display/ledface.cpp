// The LED clock face: minutes, colon, tens and units of seconds.
#include <algorithm>
#include <cstdio>

#include "control/draftstate.h"
#include "display/display.h"

// Slots 0 to 9 hold the digits, so a digit's value is also its slot number.
static constexpr int colonslot = 10;

static const uint8_t* ledslot(int slot) { return draftstate.ledimages + uint32_t(slot) * ledslotsize; }

// digits must have room for four bytes. The clamp keeps the minutes to one figure: 75 gives "115",
// 700 gives "959" and -3 gives "000".
void formatclock(char* digits, int32_t seconds) {
    int32_t shown = std::clamp<int32_t>(seconds, 0, 599);
    std::snprintf(digits, 4, "%ld%02ld", long(shown / 60), long(shown % 60));
}

void putdigit(int16_t x, int16_t digit) { pc::putimage(x, ledy, ledslot(digit), pc::COPY_PUT); }

void putcolon() { pc::putimage(colonx, ledy, ledslot(colonslot), pc::COPY_PUT); }

void showclock(char* digits, int32_t seconds) {
    formatclock(digits, seconds);
    for (int i = 0; i < 3; i++) putdigit(digitx[i], int16_t(digits[i] - '0'));
}
