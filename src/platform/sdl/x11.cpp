// The desktop on X11: a start without the Compose table, the connection's
// descriptor, the EWMH full-screen state set before the window is mapped, and
// the end of the connection.
#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include "platform/sdl/desktop.h"

namespace sdldesktop {

// ---------------------------------------------------------------- start-up

// Xlib's input method reads the locale's Compose table (thousands of lines)
// when SDL opens the display: 15 to 20 ms of the first frame. The program
// reads single keys and never composed text, so it is given an empty table,
// unless the user named one.
void beforestart() { SDL_setenv("XCOMPOSEFILE", "/dev/null", 0); }

// ---------------------------------------------------------------- the connection

static bool x11window(SDL_Window* window, SDL_SysWMinfo& info) {
    SDL_VERSION(&info.version);
    return window && SDL_GetWindowWMInfo(window, &info) && info.subsystem == SDL_SYSWM_X11;
}

int connection(SDL_Window* window) {
    SDL_SysWMinfo info;
    return x11window(window, info) ? ConnectionNumber(info.info.x11.display) : -1;
}

// Xlib calls this when the connection breaks; it would print its own line and
// exit with code 1 if the handler returned, so it never does.
static void (*whenlost)(const char*);

static int connectionbroke(Display*) {
    if (whenlost) whenlost("the connection to the X server broke");
    return 0;
}

void onlost(void (*lost)(const char*)) {
    whenlost = lost;
    XSetIOErrorHandler(connectionbroke);
}

// ---------------------------------------------------------------- full screen

static Atom atom(Display* display, const char* name) { return XInternAtom(display, name, False); }

bool markfullscreen(SDL_Window* window) {
    SDL_SysWMinfo info;
    if (!x11window(window, info)) return false;
    Display* display = info.info.x11.display;
    Atom fullscreen = atom(display, "_NET_WM_STATE_FULLSCREEN");
    XChangeProperty(display, info.info.x11.window, atom(display, "_NET_WM_STATE"), XA_ATOM, 32,
                    PropModeReplace, reinterpret_cast<unsigned char*>(&fullscreen), 1);
    return true;
}

// The EWMH request to the root window; with no window manager nobody reads
// it, and the window's own size and place (set by the caller) decide.
bool askfullscreen(SDL_Window* window, bool full) {
    SDL_SysWMinfo info;
    if (!x11window(window, info)) return false;
    Display* display = info.info.x11.display;
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = info.info.x11.window;
    event.xclient.message_type = atom(display, "_NET_WM_STATE");
    event.xclient.format = 32;
    event.xclient.data.l[0] = full ? 1 : 0;  // _NET_WM_STATE_ADD, _NET_WM_STATE_REMOVE
    event.xclient.data.l[1] = long(atom(display, "_NET_WM_STATE_FULLSCREEN"));
    event.xclient.data.l[3] = 1;  // from a normal application
    XSendEvent(display, DefaultRootWindow(display), False, SubstructureRedirectMask | SubstructureNotifyMask,
               &event);
    XFlush(display);
    return true;
}

}  // namespace sdldesktop
