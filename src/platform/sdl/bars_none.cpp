// A build without SDL2_ttf: no text bars; the window keeps the plain QR card.
#include "platform/sdl/bars.h"

namespace sdlbars {

bool available() { return false; }
double nextchange(double) { return 1e300; }
facts gatherfacts(const std::string&, bool, double) { return {}; }
void drawbars(SDL_Surface*, const places&, const facts&, const qr::code&, bool, std::vector<SDL_Rect>&) {}
void closebars() {}

}  // namespace sdlbars
