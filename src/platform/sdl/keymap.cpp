// Key codes and typed text to the characters of the PC keyboard.
#include "platform/sdl/keymap.h"

#include "pc/keycodes.h"

namespace sdlkeys {

namespace keys = pc::keys;

// Key presses and typed text take two separate paths to the same small result: no bytes, one byte,
// or 0 followed by a scan code. The paths have to stay disjoint, or one stroke would count twice,
// so Space and the control keys come from fromkeydown and fromtext drops them. Nothing is
// remembered between calls.
static constexpr keychars none{0, {0, 0}};
static constexpr keychars plain(uint8_t ch) { return {1, {ch, 0}}; }
static constexpr keychars extended(uint8_t scan) { return {2, {0, scan}}; }

// ---------------------------------------------------------------- key codes

struct extendedkey {
    SDL_Keycode key;
    uint8_t scan;
};

static constexpr extendedkey extendedkeys[] = {
    {SDLK_F1, keys::f1},         {SDLK_F2, keys::f2},     {SDLK_F3, keys::f3},         {SDLK_F4, keys::f4},
    {SDLK_F5, keys::f5},         {SDLK_F6, keys::f6},     {SDLK_F7, keys::f7},         {SDLK_F8, keys::f8},
    {SDLK_F9, keys::f9},         {SDLK_F10, keys::f10},   {SDLK_F11, keys::f11},       {SDLK_F12, keys::f12},
    {SDLK_UP, keys::up},         {SDLK_DOWN, keys::down}, {SDLK_LEFT, keys::left},     {SDLK_RIGHT, keys::right},
    {SDLK_HOME, keys::home},     {SDLK_END, keys::end},   {SDLK_PAGEUP, keys::pageup}, {SDLK_PAGEDOWN, keys::pagedown},
    {SDLK_INSERT, keys::insert}, {SDLK_DELETE, keys::del},
};

// The keypad with Num Lock off is the cursor block; with it on, its digits
// and point arrive as text.
static constexpr extendedkey keypadkeys[] = {
    {SDLK_KP_7, keys::home}, {SDLK_KP_8, keys::up},       {SDLK_KP_9, keys::pageup},   {SDLK_KP_4, keys::left},
    {SDLK_KP_6, keys::right}, {SDLK_KP_1, keys::end},     {SDLK_KP_2, keys::down},     {SDLK_KP_3, keys::pagedown},
    {SDLK_KP_0, keys::insert}, {SDLK_KP_PERIOD, keys::del},
};

static bool ctrl(uint16_t modifiers) { return modifiers & KMOD_CTRL; }
static bool alt(uint16_t modifiers) { return modifiers & KMOD_ALT; }

// Alt+Enter still gives Enter here and Ctrl+C gives 3 ('c' - 'a' + 1), so a caller that wants
// those as shortcuts must ask backendaction and isinterrupt first.
keychars fromkeydown(SDL_Keycode key, uint16_t modifiers) {
    switch (key) {
    case SDLK_RETURN:
    case SDLK_KP_ENTER: return plain(keys::enter);
    case SDLK_ESCAPE: return plain(keys::esc);
    case SDLK_SPACE: return plain(keys::space);
    case SDLK_BACKSPACE: return plain(keys::backspace);
    case SDLK_TAB: return plain(keys::tab);
    default: break;
    }
    for (auto [code, scan] : extendedkeys)
        if (key == code) return extended(scan);
    // Without this test, keypad 7 with Num Lock on would give both Home and the typed '7'.
    if (!(modifiers & KMOD_NUM))
        for (auto [code, scan] : keypadkeys)
            if (key == code) return extended(scan);
    // Ctrl with a letter gives the control character, as on the PC; no text
    // event comes for it.
    if (ctrl(modifiers) && !alt(modifiers) && key >= SDLK_a && key <= SDLK_z)
        return plain(uint8_t(key - SDLK_a + 1));
    // Ctrl+Alt with a letter also ends here, since Windows reports AltGr that way and it may type
    // a character.
    return none;
}

keychars fromtext(uint32_t codepoint) {
    if (codepoint == ' ' || codepoint < 32 || codepoint == 127) return none;  // come as keys
    if (codepoint < 127) return plain(uint8_t(codepoint));
    // An é (0xE9) ends here, and so does the U+FFFD that nextcodepoint gives for malformed bytes.
    return plain('?');
}

bool isinterrupt(SDL_Keycode key, uint16_t modifiers) {
    return ctrl(modifiers) && (key == SDLK_c || key == SDLK_PAUSE);
}

action backendaction(SDL_Keycode key, uint16_t modifiers) {
    // Ctrl is excluded so that AltGr, seen as Ctrl+Alt, does not set off a shortcut.
    if (!alt(modifiers) || ctrl(modifiers)) return action::none;
    switch (key) {
    case SDLK_RETURN:
    case SDLK_KP_ENTER: return action::fullscreen;
    case SDLK_m: return action::mute;
    case SDLK_v: return action::voice;
    case SDLK_UP: return action::louder;
    case SDLK_DOWN: return action::softer;
    default: return action::none;
    }
}

// SDL gives these keys their ASCII value as key code, while keys such as F1 have a high bit set
// and fall outside the range.
bool givestext(SDL_Keycode key) { return key >= 33 && key < 127; }

// ---------------------------------------------------------------- utf-8

static constexpr uint32_t replacement = 0xFFFD;

// The caller must not pass a pointer to the terminator, because the first byte is consumed
// unconditionally.
uint32_t nextcodepoint(const unsigned char*& p) {
    unsigned char lead = *p++;
    if (lead < 0x80) return lead;
    // A stray continuation byte (0x80 to 0xBF) gives -1; 0xF8 and above would pass as 2 here,
    // hence the second test below.
    int more = lead >= 0xF0 && lead < 0xF8 ? 3 : lead >= 0xE0 ? 2 : lead >= 0xC0 ? 1 : -1;
    if (more < 0 || lead >= 0xF8) return replacement;
    // Keeps the lead's payload bits: for E2 82 AC, more is 2, the mask 0x0F leaves 2, and the loop
    // makes 0x82, then 0x20AC.
    uint32_t value = lead & (0x3F >> more);
    for (int i = 0; i < more; i++) {
        // The offending byte is left unread, so C3 41 gives U+FFFD and then 'A'.
        if ((*p & 0xC0) != 0x80) return replacement;  // stops at the terminator too
        value = value << 6 | (*p++ & 0x3F);
    }
    return value;
}

}  // namespace sdlkeys
