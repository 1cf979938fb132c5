// The characters each key gives, as the program reads them with getch.
#include <gtest/gtest.h>

#include <vector>

#include "platform/sdl/keymap.h"

using namespace sdlkeys;

// Only the first count entries belong to the key, so the rest of the array is left out of the
// comparison. A count of 0 becomes an empty list, which the tables below use for a key that gives
// nothing.
static std::vector<int> chars(keychars k) { return std::vector<int>(k.bytes.begin(), k.bytes.begin() + k.count); }

struct keycase {
    const char* name;
    SDL_Keycode key;
    uint16_t modifiers;
    // In the order getch hands them out: an extended key is a 0 followed by its scan code, as F1
    // is 0 and then 59.
    std::vector<int> expected;
};

// An empty list often means that the character arrives by the other path, as typed text through
// fromtext; giving it here too would enter it twice. Ctrl with a letter gives the letter's place
// in the alphabet, so Ctrl+R is 18. AltGr is reported as Ctrl with the right Alt and must not be
// taken for plain Ctrl, or AltGr+Q would give 17. The function keys run on from 59 to 68 for F10,
// then jump to 133 for F11.
TEST(KeyMapping, KeysGiveThePcCharacters) {
    const keycase cases[] = {
        {"Enter", SDLK_RETURN, KMOD_NONE, {13}},
        {"keypad Enter", SDLK_KP_ENTER, KMOD_NUM, {13}},
        {"Esc", SDLK_ESCAPE, KMOD_NONE, {27}},
        {"Space", SDLK_SPACE, KMOD_NONE, {32}},
        {"Shift+Space", SDLK_SPACE, KMOD_LSHIFT, {32}},
        {"Backspace", SDLK_BACKSPACE, KMOD_NONE, {8}},
        {"Tab", SDLK_TAB, KMOD_NONE, {9}},
        {"F1", SDLK_F1, KMOD_NONE, {0, 59}},
        {"F10", SDLK_F10, KMOD_NONE, {0, 68}},
        {"F11", SDLK_F11, KMOD_NONE, {0, 133}},
        {"F12", SDLK_F12, KMOD_CAPS, {0, 134}},
        {"Up", SDLK_UP, KMOD_NONE, {0, 72}},
        {"Down", SDLK_DOWN, KMOD_NONE, {0, 80}},
        {"Left", SDLK_LEFT, KMOD_NONE, {0, 75}},
        {"Right", SDLK_RIGHT, KMOD_NONE, {0, 77}},
        {"Home", SDLK_HOME, KMOD_NONE, {0, 71}},
        {"End", SDLK_END, KMOD_NONE, {0, 79}},
        {"PgUp", SDLK_PAGEUP, KMOD_NONE, {0, 73}},
        {"PgDn", SDLK_PAGEDOWN, KMOD_NONE, {0, 81}},
        {"Ins", SDLK_INSERT, KMOD_NONE, {0, 82}},
        {"Del", SDLK_DELETE, KMOD_NONE, {0, 83}},
        {"keypad 8 without Num Lock is Up", SDLK_KP_8, KMOD_NONE, {0, 72}},
        {"keypad 3 without Num Lock is PgDn", SDLK_KP_3, KMOD_NONE, {0, 81}},
        {"keypad point without Num Lock is Del", SDLK_KP_PERIOD, KMOD_NONE, {0, 83}},
        {"keypad 8 with Num Lock comes as text", SDLK_KP_8, KMOD_NUM, {}},
        {"keypad 5 without Num Lock gives nothing", SDLK_KP_5, KMOD_NONE, {}},
        {"a letter comes as text", SDLK_r, KMOD_NONE, {}},
        {"a shifted letter comes as text", SDLK_b, KMOD_LSHIFT, {}},
        {"Ctrl+R is the control character", SDLK_r, KMOD_LCTRL, {18}},
        {"Ctrl+A", SDLK_a, KMOD_RCTRL, {1}},
        {"Ctrl+Z", SDLK_z, KMOD_LCTRL, {26}},
        {"AltGr combinations come as text", SDLK_q, KMOD_LCTRL | KMOD_RALT, {}},
        {"Left Shift alone", SDLK_LSHIFT, KMOD_LSHIFT, {}},
        {"Right Ctrl alone", SDLK_RCTRL, KMOD_RCTRL, {}},
        {"Alt alone", SDLK_LALT, KMOD_LALT, {}},
        {"Caps Lock alone", SDLK_CAPSLOCK, KMOD_NONE, {}},
        {"Num Lock alone", SDLK_NUMLOCKCLEAR, KMOD_NONE, {}},
        {"the Windows key alone", SDLK_LGUI, KMOD_LGUI, {}},
    };
    for (const auto& c : cases) EXPECT_EQ(chars(fromkeydown(c.key, c.modifiers)), c.expected) << c.name;
}

// The other half of the split: Space, Delete and Enter are empty here because key presses already
// give them. A character outside ASCII becomes one question mark however many bytes it took in
// UTF-8, so a prompt waiting for any key still gets one.
TEST(KeyMapping, TypedTextGivesItsCharacters) {
    struct textcase {
        // Wide enough for code points above 0xFFFF, such as 0x1F600.
        uint32_t codepoint;
        std::vector<int> expected;
    } const cases[] = {
        {'r', {'r'}}, {'R', {'R'}}, {'b', {'b'}}, {'7', {'7'}}, {'!', {'!'}}, {'~', {'~'}},
        {' ', {}},      // the Space key gives it, once
        {0x7F, {}},     // Delete comes as a key
        {'\r', {}},     // Enter comes as a key
        {0xE9, {'?'}},  // é: no ASCII character, still a key
        {0x20AC, {'?'}},
        {0x1F600, {'?'}},
    };
    for (const auto& c : cases) EXPECT_EQ(chars(fromtext(c.codepoint)), c.expected) << c.codepoint;
}

// Ctrl on either side makes an interrupt of C or Pause; without Ctrl both keys are left alone.
TEST(KeyMapping, KeysTheBackEndKeepsForItself) {
    EXPECT_TRUE(isinterrupt(SDLK_c, KMOD_LCTRL));
    EXPECT_TRUE(isinterrupt(SDLK_PAUSE, KMOD_RCTRL));  // Ctrl+Break
    EXPECT_FALSE(isinterrupt(SDLK_c, KMOD_NONE));
    EXPECT_FALSE(isinterrupt(SDLK_c, KMOD_LSHIFT));
    EXPECT_FALSE(isinterrupt(SDLK_PAUSE, KMOD_NONE));
    struct actioncase {
        SDL_Keycode key;
        uint16_t modifiers;
        action expected;
    };
    // Either Alt key will do, and an added Shift does not spoil Alt+M. The same keys without Alt
    // must give none, or the program would lose its Enter and arrow keys.
    const actioncase cases[] = {
        {SDLK_RETURN, KMOD_LALT, action::fullscreen}, {SDLK_KP_ENTER, KMOD_RALT, action::fullscreen},
        {SDLK_m, KMOD_LALT, action::mute},            {SDLK_m, KMOD_LALT | KMOD_LSHIFT, action::mute},
        {SDLK_UP, KMOD_RALT, action::louder},         {SDLK_DOWN, KMOD_LALT, action::softer},
        {SDLK_v, KMOD_LALT, action::voice},           {SDLK_v, KMOD_NONE, action::none},
        {SDLK_RETURN, KMOD_NONE, action::none},       {SDLK_m, KMOD_NONE, action::none},
        {SDLK_UP, KMOD_NONE, action::none},           {SDLK_SPACE, KMOD_LALT, action::none},
        {SDLK_m, KMOD_LCTRL | KMOD_LALT, action::none},  // Ctrl+Alt belongs to the desktop
    };
    for (const auto& c : cases)
        EXPECT_EQ(backendaction(c.key, c.modifiers), c.expected) << c.key << " " << c.modifiers;
    // The arrows without Alt still reach the program as extended keys.
    EXPECT_EQ(chars(fromkeydown(SDLK_UP, KMOD_NONE)), (std::vector<int>{0, 72}));
}

// Gathers the code points in the order the decoder passes them to the callback.
static std::vector<uint32_t> decoded(const char* text) {
    std::vector<uint32_t> out;
    decodeutf8(text, [&](uint32_t c) { out.push_back(c); });
    return out;
}

TEST(KeyMapping, TextEventsDecodeAsUtf8) {
    EXPECT_EQ(decoded("rB"), (std::vector<uint32_t>{'r', 'B'}));
    // Sequences of two, three and four bytes in a row. In the first, C3 carries the bits 3 and A9
    // the bits 0x29, so the result is 3 * 64 + 41 = 233, which is 0xE9.
    EXPECT_EQ(decoded("\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80"), (std::vector<uint32_t>{0xE9, 0x20AC, 0x1F600}));
    // Broken sequences give one replacement each and never read past the end.
    EXPECT_EQ(decoded("\x80" "a"), (std::vector<uint32_t>{0xFFFD, 'a'}));
    // E2 announces three bytes but the text ends after two: both together give one replacement,
    // and the terminator is not taken for the third.
    EXPECT_EQ(decoded("a\xE2\x82"), (std::vector<uint32_t>{'a', 0xFFFD}));
    // The b does not continue the sequence, so it must come out as a character of its own. The
    // literal is in two pieces because b is also a hex digit and would otherwise be read as part
    // of the escape.
    EXPECT_EQ(decoded("\xC3" "b"), (std::vector<uint32_t>{0xFFFD, 'b'}));
    // FF cannot begin a UTF-8 sequence, so it is replaced on its own.
    EXPECT_EQ(decoded("\xFF"), (std::vector<uint32_t>{0xFFFD}));
    EXPECT_TRUE(decoded("").empty());
}
