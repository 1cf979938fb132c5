// Sets and reads the X server's screen saver, for the test that the program
// keeps it off (a virtual display never blanks its pixels, so the saver's
// own state is what is read).
//   sdl-saver set SECONDS    the saver's timeout
//   sdl-saver state          prints on, off, disabled or cycle
#include <X11/Xlib.h>
#include <X11/extensions/scrnsaver.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

int main(int argc, char** argv) {
    bool set = argc == 3 && std::strcmp(argv[1], "set") == 0;
    if (!set && !(argc == 2 && std::strcmp(argv[1], "state") == 0)) {
        std::fprintf(stderr, "usage: sdl-saver set SECONDS | sdl-saver state\n");
        return 2;
    }
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        std::fprintf(stderr, "sdl-saver: cannot open the display\n");
        return 1;
    }
    if (set) {
        int seconds = std::atoi(argv[2]);
        XSetScreenSaver(display, seconds, seconds, PreferBlanking, AllowExposures);
        XSync(display, False);
        XCloseDisplay(display);
        return 0;
    }
    XScreenSaverInfo* info = XScreenSaverAllocInfo();
    if (!info || !XScreenSaverQueryInfo(display, DefaultRootWindow(display), info)) {
        std::fprintf(stderr, "sdl-saver: the display has no screen saver extension\n");
        return 1;
    }
    const char* names[] = {"off", "on", "cycle", "disabled"};
    std::printf("%s\n", info->state >= 0 && info->state <= 3 ? names[info->state] : "unknown");
    XFree(info);
    XCloseDisplay(display);
    return 0;
}
