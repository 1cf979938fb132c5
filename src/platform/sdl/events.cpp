// The event pump, the keyboard buffer, and waiting: every wait handles the
// window's events, so keys are kept and the picture stays up while the
// program sounds a tone or pauses.
#include <SDL.h>

#include <poll.h>

#include <chrono>
#include <cmath>
#include <deque>
#include <thread>

#include "platform/keyboard.h"
#include "platform/sdl/backend.h"
#include "platform/sdl/keymap.h"
#include "platform/timing.h"

namespace sdlback {

// ---------------------------------------------------------------- keyboard buffer

// Far more than anyone types while the program waits; a flood beyond it (a
// key held down for minutes) is dropped rather than held without bound.
static constexpr size_t bufferlimit = 1 << 16;
static std::deque<uint8_t> typed;

static void keep(sdlkeys::keychars chars) {
    for (int i = 0; i < chars.count; i++)
        if (typed.size() < bufferlimit) typed.push_back(chars.bytes[i]);
}

// ---------------------------------------------------------------- events

static void keydown(const SDL_KeyboardEvent& key) {
    SDL_Keycode code = key.keysym.sym;
    uint16_t modifiers = key.keysym.mod;
    if (sdlkeys::isinterrupt(code, modifiers)) finish(interruptexit);
    if (sdlkeys::isfullscreentoggle(code, modifiers)) {
        if (!key.repeat) togglefullscreen();
        return;
    }
    keep(sdlkeys::fromkeydown(code, modifiers));
}

static void windowevent(const SDL_WindowEvent& window) {
    switch (window.event) {
    case SDL_WINDOWEVENT_CLOSE: finish(interruptexit);
    case SDL_WINDOWEVENT_SHOWN:
    case SDL_WINDOWEVENT_EXPOSED:
    case SDL_WINDOWEVENT_RESIZED:
    case SDL_WINDOWEVENT_SIZE_CHANGED:
    case SDL_WINDOWEVENT_MAXIMIZED:
    case SDL_WINDOWEVENT_RESTORED: markchanged(); break;
    default: break;
    }
}

void handleevent(const SDL_Event& event) {
    switch (event.type) {
    case SDL_QUIT: finish(interruptexit);
    case SDL_WINDOWEVENT: windowevent(event.window); break;
    case SDL_KEYDOWN: keydown(event.key); break;
    case SDL_TEXTINPUT:
        sdlkeys::decodeutf8(event.text.text,
                            [](uint32_t codepoint) { keep(sdlkeys::fromtext(codepoint)); });
        break;
    case SDL_RENDER_TARGETS_RESET:
    case SDL_RENDER_DEVICE_RESET: markchanged(); break;
    default: break;
    }
}

// ---------------------------------------------------------------- waiting for events

// Asking SDL for events costs a dozen system calls on X11 even when there are
// none, and the clock loop asks a thousand times a second. So a wait watches
// the display connection itself, which costs one call, and asks SDL only when
// something arrived; and after each present (Xlib may have read events while
// it waited for the server's reply) and every pumpinterval seconds in any case.
static constexpr double pumpinterval = 0.1;
static double lastpump = -1;

// True when an event was handled.
static bool pumpevents() {
    bool any = false;
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        handleevent(event);
        any = true;
    }
    lastpump = elapsed();
    return any;
}

void handleevents() {
    checksignals();
    if (!windowopen()) return;
    pumpevents();
    checksignals();
}

static bool pumpdue() { return presentedsince(lastpump) || elapsed() - lastpump >= pumpinterval; }

void waitforevents(int milliseconds) {
    checksignals();
    if (!windowopen()) {
        std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
        checksignals();
        return;
    }
    presentifchanged();
    int connection = displayconnection();
    if (connection >= 0) {
        if (!(pumpdue() && pumpevents())) {
            pollfd watched{connection, POLLIN, 0};
            if (poll(&watched, 1, milliseconds) > 0) pumpevents();
        }
    } else {
        SDL_Event event;
        if (SDL_WaitEventTimeout(&event, milliseconds)) handleevent(event);
        pumpevents();
    }
    checksignals();
}

}  // namespace sdlback

// ---------------------------------------------------------------- keyboard

using namespace sdlback;

// A signal or the close button is seen within this time during a wait.
static constexpr int longestwait = 10;

int pc::kbhit() {
    if (typed.empty()) waitforevents(1);  // spares the core; the loop polls on at once
    presentifchanged();
    return !typed.empty();
}

int pc::getch() {
    while (typed.empty()) waitforevents(longestwait);
    presentifchanged();
    uint8_t ch = typed.front();
    typed.pop_front();
    trace("key %d", ch);
    return ch;
}

// ---------------------------------------------------------------- waiting and time

static void waitfor(double seconds) {
    double deadline = elapsed() + seconds;
    presentifchanged();
    for (;;) {
        double left = deadline - elapsed();
        if (left <= 0) return;
        int wait = int(std::ceil(left * 1000));
        waitforevents(wait < longestwait ? wait : longestwait);
    }
}

void pc::delay(unsigned milliseconds) { waitfor(milliseconds / 1000.0); }
void pc::sleep(unsigned seconds) { waitfor(seconds); }

int32_t pc::time() {
    static int32_t lastseen = -1;
    int32_t now = int32_t(std::floor(elapsed()));
    if (now != lastseen && tracing()) trace("time %d", now);
    lastseen = now;
    return now;
}
