// What the back end asks of the desktop beyond SDL's calls: a quick start,
// the display connection to sleep on, a full-screen window that needs no wait
// for the window manager, and word when the display server goes away. x11.cpp gives
// these on X11; desktop_plain.cpp, where there is no X11, leaves them to SDL.
#pragma once
#include <SDL.h>

namespace sdldesktop {

// Before any thread starts (the environment is not safe to change while
// another thread may read it): leaves out of the display's start-up what the
// program has no use for.
void beforestart();

// The display connection's descriptor, watched while waiting for events, or
// -1 where there is none to watch.
int connection(SDL_Window* window);

// Calls lost, which must not return, when the connection to the display
// server breaks (the server ended, or the network to it).
void onlost(void (*lost)(const char* why));

// Marks a window that is not yet shown as full screen for the window
// manager, so that it is mapped full screen at once. False where the desktop
// has no such mark: then SDL's own full screen is used.
bool markfullscreen(SDL_Window* window);

// Asks the window manager to put a shown window into full screen or out of
// it. False where that cannot be asked.
bool askfullscreen(SDL_Window* window, bool full);

}  // namespace sdldesktop
