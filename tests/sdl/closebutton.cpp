// Clicks a window's close button as a window manager does: sends the window
// the WM_DELETE_WINDOW message of the WM_PROTOCOLS it asked for. Works on a
// display without a window manager.
//   sdl-closebutton WINDOW-ID
#include <X11/Xlib.h>

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: sdl-closebutton WINDOW-ID\n");
        return 2;
    }
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        std::fprintf(stderr, "sdl-closebutton: cannot open the display\n");
        return 1;
    }
    Window window = std::strtoul(argv[1], nullptr, 0);
    Atom protocols = XInternAtom(display, "WM_PROTOCOLS", False);
    Atom deletewindow = XInternAtom(display, "WM_DELETE_WINDOW", False);

    // A window that does not ask for the message would be killed by a window
    // manager instead; that is not the program's own ending.
    Atom* asked = nullptr;
    int count = 0;
    bool wants = false;
    if (XGetWMProtocols(display, window, &asked, &count)) {
        for (int i = 0; i < count; i++) wants = wants || asked[i] == deletewindow;
        XFree(asked);
    }
    if (!wants) {
        std::fprintf(stderr, "sdl-closebutton: window %s does not take WM_DELETE_WINDOW\n", argv[1]);
        XCloseDisplay(display);
        return 1;
    }
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = protocols;
    event.xclient.format = 32;
    event.xclient.data.l[0] = long(deletewindow);
    event.xclient.data.l[1] = CurrentTime;
    XSendEvent(display, window, False, NoEventMask, &event);
    XSync(display, False);
    XCloseDisplay(display);
    return 0;
}
