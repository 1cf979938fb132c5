// The side bars drawn with a TrueType font (SDL2_ttf, DejaVu Sans Bold):
// each bar is kept as a surface of its own, made again only when what it
// says changes, and copied into the window's pixels when it changed or the
// whole window is drawn anew. A build without SDL2_ttf, or a machine
// without the font, has no text bars: the window keeps the plain QR card.
#pragma once
#include <SDL.h>

#include <vector>

#include "platform/sdl/barlayout.h"
#include "qr/qr.h"

namespace sdlbars {

// Whether the bars can be drawn: the font opened (once, on the first call;
// a font that cannot be had is said on stderr once).
bool available();

// What the bars say now, from the draft, the live view and the program.
facts gatherfacts(const std::string& address, bool nosound, double now);

// When the bars change by themselves next (the warnings' or the desk's
// change's time up), on elapsed()'s clock; a huge number for never.
double nextchange(double now);

// Draws the bars into the window's pixels (surface) where they changed, or
// all of them with whole (the window was filled anew); the areas drawn are
// added to updated. code is the live view's address's, empty for none.
void drawbars(SDL_Surface* surface, const places& where, const facts& told, const qr::code& code, bool whole,
              std::vector<SDL_Rect>& updated);

void closebars();

}  // namespace sdlbars
