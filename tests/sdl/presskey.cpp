// Presses a key in a window COUNT times, SPACING seconds apart, as the X
// server would send it, and prints the wall-clock time (nanoseconds) of each
// press just before it is sent: bench/sdl-idle.sh measures from there to
// the frame that shows the key's effect.
//   sdl-presskey WINDOW-ID KEYSYM COUNT SPACING
#include <X11/Xlib.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

static void send(Display* display, Window window, int type, unsigned keycode) {
    XEvent event{};
    event.xkey.type = type;
    event.xkey.display = display;
    event.xkey.window = window;
    event.xkey.root = DefaultRootWindow(display);
    event.xkey.subwindow = None;
    event.xkey.time = CurrentTime;
    event.xkey.same_screen = True;
    event.xkey.keycode = keycode;
    XSendEvent(display, window, True, type == KeyPress ? KeyPressMask : KeyReleaseMask, &event);
}

int main(int argc, char** argv) {
    if (argc != 5) {
        std::fprintf(stderr, "usage: sdl-presskey WINDOW-ID KEYSYM COUNT SPACING\n");
        return 2;
    }
    Display* display = XOpenDisplay(nullptr);
    if (!display) return 1;
    Window window = std::strtoul(argv[1], nullptr, 0);
    unsigned keycode = XKeysymToKeycode(display, XStringToKeysym(argv[2]));
    int count = std::atoi(argv[3]);
    auto spacing = std::chrono::duration<double>(std::atof(argv[4]));
    for (int i = 0; i < count; i++) {
        auto wall = std::chrono::system_clock::now().time_since_epoch();
        std::printf("%lld\n", static_cast<long long>(std::chrono::duration_cast<std::chrono::nanoseconds>(wall).count()));
        send(display, window, KeyPress, keycode);
        send(display, window, KeyRelease, keycode);
        XFlush(display);
        std::this_thread::sleep_for(spacing);
    }
    XCloseDisplay(display);
    return 0;
}
