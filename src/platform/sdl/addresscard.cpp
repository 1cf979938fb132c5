/*
 * Fits a QR code with its address in letters below it into the bar to the right of a picture, and
 * paints both into a pixel buffer. placecard does the geometry alone, from the number of modules
 * and characters, and marks the card as shown only once everything fits. drawcard then follows
 * that card, so it must be given a code and an address of the sizes the card was placed for. The
 * letters come from a small bitmap table, scaled up by whole numbers.
 */
#include "platform/sdl/addresscard.h"

#include <algorithm>
#include <array>

namespace sdladdress {

// ---------------------------------------------------------------- where

card placecard(int outw, int outh, int margin, rect picture, int modules, int chars) {
    card place;
    // The early returns may leave some fields already set, so only the shown flag tells whether
    // the card can be used.
    if (modules <= 0 || chars <= 0) return place;
    const int marginx = outw * margin / 100, marginy = outh * margin / 100;
    const int left = picture.x + picture.w, right = outw - marginx;
    const int barwidth = right - left;
    // A bar 324 wide has a gap of 20 and a room of 284. If the code with its quiet zone is 33
    // modules wide, each module gets 8 pixels and the code 264.
    const int gap = std::max(2, barwidth / 16);  // from the picture and from the edge
    const int room = barwidth - 2 * gap;
    const int side = modules + 2 * qr::quietzone;
    place.module = room / side;
    if (place.module < minmodule) return place;
    const int codeside = place.module * side;
    // Letters a sixth of the code's width tall at most, and at least one
    // output pixel a letter's pixel; a long address goes on more lines.
    place.textscale = std::max(1, std::min(codeside / (6 * (glyphwidth + 1)), room / (chars * (glyphwidth + 1))));
    // The last letter of a line needs no space after it, hence the added textscale. With letters 5
    // wide at scale 2, a room of 22 holds (22 + 2) / 12 = 2 letters, not 1.
    place.linechars = std::max(1, (room + place.textscale) / ((glyphwidth + 1) * place.textscale));
    // Rounded up: 25 characters at 23 a line take 2 lines.
    const int lines = (chars + place.linechars - 1) / place.linechars;
    const int lineheight = (glyphheight + 2) * place.textscale;
    const int height = codeside + gap + lines * lineheight;
    const int top = marginy, bottom = outh - marginy;
    if (height > bottom - top) return place;
    const int y = top + (bottom - top - height) / 2;
    place.code = {left + (barwidth - codeside) / 2, y, codeside, codeside};
    // The width of the longest line, without the space after its last letter. A shorter last line
    // starts at the same left edge and is not centred on its own.
    const int textwidth = std::min(chars, place.linechars) * (glyphwidth + 1) * place.textscale - place.textscale;
    place.text = {left + (barwidth - textwidth) / 2, y + codeside + gap, textwidth, lines * lineheight};
    place.shown = true;
    return place;
}

// ---------------------------------------------------------------- the letters

// The letters of a numeric address: each row five bits, the leftmost pixel
// in bit 4. Any other letter shows as a box.
struct glyph {
    char letter;
    std::array<uint8_t, glyphheight> rows;
};

static constexpr std::array<glyph, 24> glyphs = {{
    {'0', {0x0E, 0x11, 0x13, 0x15, 0x19, 0x11, 0x0E}}, {'1', {0x04, 0x0C, 0x04, 0x04, 0x04, 0x04, 0x0E}},
    {'2', {0x0E, 0x11, 0x01, 0x02, 0x04, 0x08, 0x1F}}, {'3', {0x1F, 0x02, 0x04, 0x02, 0x01, 0x11, 0x0E}},
    {'4', {0x02, 0x06, 0x0A, 0x12, 0x1F, 0x02, 0x02}}, {'5', {0x1F, 0x10, 0x1E, 0x01, 0x01, 0x11, 0x0E}},
    {'6', {0x06, 0x08, 0x10, 0x1E, 0x11, 0x11, 0x0E}}, {'7', {0x1F, 0x01, 0x02, 0x04, 0x08, 0x08, 0x08}},
    {'8', {0x0E, 0x11, 0x11, 0x0E, 0x11, 0x11, 0x0E}}, {'9', {0x0E, 0x11, 0x11, 0x0F, 0x01, 0x02, 0x0C}},
    {'a', {0x00, 0x00, 0x0E, 0x01, 0x0F, 0x11, 0x0F}}, {'b', {0x10, 0x10, 0x16, 0x19, 0x11, 0x11, 0x1E}},
    {'c', {0x00, 0x00, 0x0E, 0x10, 0x10, 0x11, 0x0E}}, {'d', {0x01, 0x01, 0x0D, 0x13, 0x11, 0x11, 0x0F}},
    {'e', {0x00, 0x00, 0x0E, 0x11, 0x1F, 0x10, 0x0E}}, {'f', {0x06, 0x09, 0x08, 0x1C, 0x08, 0x08, 0x08}},
    {'h', {0x10, 0x10, 0x16, 0x19, 0x11, 0x11, 0x11}}, {'t', {0x08, 0x08, 0x1C, 0x08, 0x08, 0x09, 0x06}},
    {'p', {0x00, 0x00, 0x1E, 0x11, 0x1E, 0x10, 0x10}}, {':', {0x00, 0x0C, 0x0C, 0x00, 0x0C, 0x0C, 0x00}},
    {'/', {0x00, 0x01, 0x02, 0x04, 0x08, 0x10, 0x00}}, {'.', {0x00, 0x00, 0x00, 0x00, 0x00, 0x0C, 0x0C}},
    {'[', {0x0E, 0x08, 0x08, 0x08, 0x08, 0x08, 0x0E}}, {']', {0x0E, 0x02, 0x02, 0x02, 0x02, 0x02, 0x0E}},
}};
static constexpr std::array<uint8_t, glyphheight> box = {0x1F, 0x11, 0x11, 0x11, 0x11, 0x11, 0x1F};

// The match is exact, so a capital such as 'A' gives the box.
static const std::array<uint8_t, glyphheight>& rowsof(char letter) {
    for (const glyph& one : glyphs)
        if (one.letter == letter) return one.rows;
    return box;
}

// ---------------------------------------------------------------- drawing

static void fill(canvas out, rect area, uint32_t colour) {
    // The pitch counts pixels, not bytes, as it is added to the pixel pointer. Nothing is clipped:
    // the area must lie inside the canvas.
    for (int y = area.y; y < area.y + area.h; y++) std::fill_n(out.pixels + size_t(y) * size_t(out.pitch) + area.x, area.w, colour);
}

void drawcard(canvas out, const card& place, const qr::code& made, const std::string& address, uint32_t dark,
              uint32_t light) {
    if (!place.shown) return;
    // The light square covers the quiet zone and the light modules at once, so only dark modules
    // are painted after it.
    fill(out, place.code, light);
    const int m = place.module, origin = qr::quietzone * m;
    for (int y = 0; y < made.size; y++)
        for (int x = 0; x < made.size; x++)
            if (made.at(x, y)) fill(out, {place.code.x + origin + x * m, place.code.y + origin + y * m, m, m}, dark);
    const int s = place.textscale;
    for (size_t i = 0; i < address.size(); i++) {
        const int column = int(i) % place.linechars, line = int(i) / place.linechars;
        const int x0 = place.text.x + column * (glyphwidth + 1) * s, y0 = place.text.y + line * (glyphheight + 2) * s;
        const auto& rows = rowsof(address[i]);
        for (int r = 0; r < glyphheight; r++)
            for (int c = 0; c < glyphwidth; c++)
                if (rows[size_t(r)] & (0x10 >> c)) fill(out, {x0 + c * s, y0 + r * s, s, s}, light);
    }
}

}  // namespace sdladdress
