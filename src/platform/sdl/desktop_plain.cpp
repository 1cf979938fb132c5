// The desktop where there is no X11: SDL's own full screen, and SDL's own
// waits for events.
#include "platform/sdl/desktop.h"

namespace sdldesktop {

void beforestart() {}
int connection(SDL_Window*) { return -1; }
void onlost(void (*)(const char*)) {}
bool markfullscreen(SDL_Window*) { return false; }
bool askfullscreen(SDL_Window*, bool) { return false; }

}  // namespace sdldesktop
