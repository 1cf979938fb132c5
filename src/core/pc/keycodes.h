// The characters the PC keyboard gives through getch: an ordinary key its
// ASCII character, an extended key 0 and then its scan code. Every back end
// that turns its own key events into these takes them from here.
#pragma once
#include <cstdint>

namespace pc::keys {

inline constexpr uint8_t backspace = 8, tab = 9, enter = 13, esc = 27, space = 32;

// Scan codes, the second character of an extended key.
inline constexpr uint8_t f1 = 59, f2 = 60, f3 = 61, f4 = 62, f5 = 63, f6 = 64, f7 = 65, f8 = 66, f9 = 67,
                         f10 = 68, f11 = 133, f12 = 134;
inline constexpr uint8_t home = 71, up = 72, pageup = 73, left = 75, right = 77, end = 79, down = 80,
                         pagedown = 81, insert = 82, del = 83;

// The second character of a key no keyboard has: the operator's desk typing
// a change of the time on the clock, its seconds (signed) in pc::keyvalue.
inline constexpr uint8_t desktime = 0xF0;

}  // namespace pc::keys
