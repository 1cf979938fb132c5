// What the PC keyboard gave for a key: the characters that getch returns.
// Printable characters arrive as typed text (so the desktop's layout, Shift
// and Caps Lock decide them); every other key is mapped from its key code.
#pragma once
#include <SDL.h>

#include <array>
#include <cstdint>

namespace sdlkeys {

// One key's characters: none, one, or 0 and a scan code for an extended key.
struct keychars {
    uint8_t count;
    std::array<uint8_t, 2> bytes;
};

// A key going down, including its repeats. Printable keys other than Space
// give nothing here: their character comes with the text that follows.
keychars fromkeydown(SDL_Keycode key, uint16_t modifiers);

// One typed character, a Unicode code point. Characters that a DOS keyboard
// could not give ASCII for arrive as '?', so that they still count as a key.
keychars fromtext(uint32_t codepoint);

// Decodes the code points of one text event, calling take for each; a
// malformed sequence gives U+FFFD and decoding goes on after it.
template <typename Take>
void decodeutf8(const char* text, Take take);

// Keys the back end handles itself and never passes on.
bool isinterrupt(SDL_Keycode key, uint16_t modifiers);  // Ctrl+C, Ctrl+Break

enum class action {
    none,
    fullscreen,  // Alt+Enter: full screen or a window
    mute,        // Alt+M: the sound off or on again
    louder,      // Alt+Up: the volume up a step
    softer,      // Alt+Down: the volume down a step
    voice,       // Alt+V: the announcer off or on again
};
inline constexpr int volumestep = 10;
action backendaction(SDL_Keycode key, uint16_t modifiers);

// A key whose character, if it gives one, comes as typed text.
bool givestext(SDL_Keycode key);

// ---------------------------------------------------------------- utf-8

uint32_t nextcodepoint(const unsigned char*& text);

template <typename Take>
void decodeutf8(const char* text, Take take) {
    const unsigned char* p = reinterpret_cast<const unsigned char*>(text);
    while (*p) take(nextcodepoint(p));
}

}  // namespace sdlkeys
