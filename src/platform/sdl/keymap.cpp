// Key codes and typed text to the characters of the PC keyboard.
#include "platform/sdl/keymap.h"

namespace sdlkeys {

static constexpr keychars none{0, {0, 0}};
static constexpr keychars plain(uint8_t ch) { return {1, {ch, 0}}; }
static constexpr keychars extended(uint8_t scan) { return {2, {0, scan}}; }

// ---------------------------------------------------------------- key codes

struct extendedkey {
    SDL_Keycode key;
    uint8_t scan;
};

static constexpr extendedkey extendedkeys[] = {
    {SDLK_F1, 59},     {SDLK_F2, 60},       {SDLK_F3, 61},     {SDLK_F4, 62},
    {SDLK_F5, 63},     {SDLK_F6, 64},       {SDLK_F7, 65},     {SDLK_F8, 66},
    {SDLK_F9, 67},     {SDLK_F10, 68},      {SDLK_F11, 133},   {SDLK_F12, 134},
    {SDLK_UP, 72},     {SDLK_DOWN, 80},     {SDLK_LEFT, 75},   {SDLK_RIGHT, 77},
    {SDLK_HOME, 71},   {SDLK_END, 79},      {SDLK_PAGEUP, 73}, {SDLK_PAGEDOWN, 81},
    {SDLK_INSERT, 82}, {SDLK_DELETE, 83},
};

// The keypad with Num Lock off is the cursor block; with it on, its digits
// and point arrive as text.
static constexpr extendedkey keypadkeys[] = {
    {SDLK_KP_7, 71}, {SDLK_KP_8, 72}, {SDLK_KP_9, 73}, {SDLK_KP_4, 75},   {SDLK_KP_6, 77},
    {SDLK_KP_1, 79}, {SDLK_KP_2, 80}, {SDLK_KP_3, 81}, {SDLK_KP_0, 82},   {SDLK_KP_PERIOD, 83},
};

static bool ctrl(uint16_t modifiers) { return modifiers & KMOD_CTRL; }
static bool alt(uint16_t modifiers) { return modifiers & KMOD_ALT; }

keychars fromkeydown(SDL_Keycode key, uint16_t modifiers) {
    switch (key) {
    case SDLK_RETURN:
    case SDLK_KP_ENTER: return plain(13);
    case SDLK_ESCAPE: return plain(27);
    case SDLK_SPACE: return plain(32);
    case SDLK_BACKSPACE: return plain(8);
    case SDLK_TAB: return plain(9);
    default: break;
    }
    for (auto [code, scan] : extendedkeys)
        if (key == code) return extended(scan);
    if (!(modifiers & KMOD_NUM))
        for (auto [code, scan] : keypadkeys)
            if (key == code) return extended(scan);
    // Ctrl with a letter gives the control character, as on the PC; no text
    // event comes for it.
    if (ctrl(modifiers) && !alt(modifiers) && key >= SDLK_a && key <= SDLK_z)
        return plain(uint8_t(key - SDLK_a + 1));
    return none;
}

keychars fromtext(uint32_t codepoint) {
    if (codepoint == ' ' || codepoint < 32 || codepoint == 127) return none;  // come as keys
    if (codepoint < 127) return plain(uint8_t(codepoint));
    return plain('?');
}

bool isinterrupt(SDL_Keycode key, uint16_t modifiers) {
    return ctrl(modifiers) && (key == SDLK_c || key == SDLK_PAUSE);
}

bool isfullscreentoggle(SDL_Keycode key, uint16_t modifiers) {
    return alt(modifiers) && (key == SDLK_RETURN || key == SDLK_KP_ENTER);
}

// ---------------------------------------------------------------- utf-8

static constexpr uint32_t replacement = 0xFFFD;

uint32_t nextcodepoint(const unsigned char*& p) {
    unsigned char lead = *p++;
    if (lead < 0x80) return lead;
    int more = lead >= 0xF0 && lead < 0xF8 ? 3 : lead >= 0xE0 ? 2 : lead >= 0xC0 ? 1 : -1;
    if (more < 0 || lead >= 0xF8) return replacement;
    uint32_t value = lead & (0x3F >> more);
    for (int i = 0; i < more; i++) {
        if ((*p & 0xC0) != 0x80) return replacement;  // stops at the terminator too
        value = value << 6 | (*p++ & 0x3F);
    }
    return value;
}

}  // namespace sdlkeys
