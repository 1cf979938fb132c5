// The LED clock face: minutes, colon, tens and units of seconds.
#include <algorithm>

#include "draft/draftstate.h"
#include "pc/graphics.h"
#include "display/display.h"

static constexpr int colonslot = 10;

static const uint8_t* ledslot(int slot) { return draftstate.ledimages + uint32_t(slot) * ledslotsize; }

// The text "%ld%02ld" gives for minutes and seconds, written digit by digit:
// within 0-599 it is always exactly three digits.
void formatclock(char* digits, int32_t seconds) {
    int32_t shown = std::clamp<int32_t>(seconds, 0, 599);
    digits[0] = char('0' + shown / 60);
    digits[1] = char('0' + shown % 60 / 10);
    digits[2] = char('0' + shown % 10);
    digits[3] = '\0';
}

void putdigit(int16_t x, int16_t digit) { pc::putimage(x, ledy, ledslot(digit), pc::COPY_PUT); }

void putcolon() { pc::putimage(colonx, ledy, ledslot(colonslot), pc::COPY_PUT); }

void showclock(char* digits, int32_t seconds) {
    formatclock(digits, seconds);
    for (int i = 0; i < 3; i++) putdigit(digitx[i], int16_t(digits[i] - '0'));
}
