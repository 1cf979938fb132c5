// The event pump, the keyboard buffer, and waiting: every wait handles the
// window's events, so keys are kept and the picture stays up while the
// program sounds a tone or pauses. A wait sleeps until something happens: an
// event on the display connection, a stop from outside, or its deadline (the
// next whole second of the clock, or the end of a delay); the program never
// wakes to find nothing to do.
#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cmath>

#include "feed/feed.h"
#include "pc/keyboard.h"
#include "platform/sdl/backend.h"
#include "platform/sdl/keymap.h"
#include "platform/sdl/os.h"
#include "pc/timing.h"

namespace sdlback {

// ---------------------------------------------------------------- keyboard buffer

// The window's keys go into the program's one keyboard buffer, where the
// services' keys go too (pc::typekey); a key typed on another thread ends
// the wait at once through sdlos::wake.
static void keep(sdlkeys::keychars chars) {
    if (chars.count > 0) pc::typekey({chars.count, chars.bytes});
}

void watchtypedkeys() { pc::setkeywaker(sdlos::wake); }

// ---------------------------------------------------------------- typed text

// A printable key's character comes as text after its key event. Without an
// input method it comes in the same pump; with one (IBus) it comes over
// D-Bus, whose connection the wait cannot watch, so for a short while after
// such a key the wait looks again every textpoll seconds until it is there.
// The text of a key that the back end took for itself (Alt+M) is dropped.
static constexpr double textwindow = 0.1;
static constexpr double textpoll = 0.002;
static double textdue = -1;       // text is awaited until then
static double swallowuntil = -1;  // the text of a back-end key is dropped until then

static void awaittext(bool swallow) {
    textdue = elapsed() + textwindow;
    swallowuntil = swallow ? textdue : -1;
}

static void taketext(const char* text) {
    textdue = -1;
    if (swallowuntil > elapsed()) {
        swallowuntil = -1;
        return;
    }
    sdlkeys::decodeutf8(text, [](uint32_t codepoint) { keep(sdlkeys::fromtext(codepoint)); });
}

// ---------------------------------------------------------------- events

// The keys the back end handles itself, as it does Alt+Enter; never passed on.
// Alt+V reaches the announcer through the feed.
static bool backendkey(const SDL_KeyboardEvent& key) {
    SDL_Keycode code = key.keysym.sym;
    uint16_t modifiers = key.keysym.mod;
    switch (sdlkeys::backendaction(code, modifiers)) {
    case sdlkeys::action::none: return false;
    case sdlkeys::action::fullscreen:
        if (!key.repeat) togglefullscreen();
        return true;
    case sdlkeys::action::mute:
        if (!key.repeat) togglemute();
        awaittext(true);
        return true;
    case sdlkeys::action::voice:
        if (!key.repeat) feed::togglevoice();
        awaittext(true);
        return true;
    case sdlkeys::action::louder: changevolume(+sdlkeys::volumestep); return true;
    case sdlkeys::action::softer: changevolume(-sdlkeys::volumestep); return true;
    }
    return false;
}

static void keydown(const SDL_KeyboardEvent& key) {
    SDL_Keycode code = key.keysym.sym;
    uint16_t modifiers = key.keysym.mod;
    if (sdlkeys::isinterrupt(code, modifiers)) stop(interruptexit);
    if (backendkey(key)) return;
    sdlkeys::keychars chars = sdlkeys::fromkeydown(code, modifiers);
    keep(chars);
    if (chars.count == 0 && sdlkeys::givestext(code)) awaittext(false);
}

static void windowevent(const SDL_WindowEvent& window) {
    switch (window.event) {
    case SDL_WINDOWEVENT_CLOSE: stop(interruptexit);
    case SDL_WINDOWEVENT_SHOWN:
    case SDL_WINDOWEVENT_EXPOSED: markuncovered(); break;
    case SDL_WINDOWEVENT_MOVED: keepinworkarea(); break;
    case SDL_WINDOWEVENT_RESIZED:
    case SDL_WINDOWEVENT_SIZE_CHANGED:
        keepinworkarea();
        markchanged();
        break;
    case SDL_WINDOWEVENT_MAXIMIZED:
    case SDL_WINDOWEVENT_RESTORED: markchanged(); break;
    default: break;
    }
}

void handleevent(const SDL_Event& event) {
    switch (event.type) {
    case SDL_QUIT: stop(interruptexit);
    case SDL_WINDOWEVENT: windowevent(event.window); break;
    case SDL_KEYDOWN: keydown(event.key); break;
    case SDL_TEXTINPUT: taketext(event.text.text); break;
    case SDL_RENDER_TARGETS_RESET:
    case SDL_RENDER_DEVICE_RESET: markchanged(); break;
    default: break;
    }
}

// ---------------------------------------------------------------- waiting for events

static void pumpevents() {
    SDL_Event event;
    while (SDL_PollEvent(&event)) handleevent(event);
}

static sdlos::clock::time_point at(double seconds) {
    return clockorigin() + std::chrono::duration_cast<sdlos::clock::duration>(
                               std::chrono::duration<double>(seconds));
}

// Presents what changed, takes the events already there, and sleeps until
// the display connection has more, a stop comes, or the deadline (seconds
// since the start). Presenting reads the server's reply and with it any
// events that came before it into Xlib's own queue, where watching the
// connection cannot see them: so the pump comes after the present and right
// before the sleep. A wait for a key (forkey) ends as soon as one is kept.
void waitforevents(double deadline, bool forkey) {
    checksignals();
    // Asleep before the audio device's lock may be taken, which is held
    // across sleeps: the live view's lock is always taken after it.
    if (!windowopen()) {
        feed::loopasleep();
        restaudio();
        sdlos::waituntil(-1, at(deadline));
        feed::loopawake();
        checksignals();
        return;
    }
    presentifchanged();
    pumpevents();
    checksignals();
    if (forkey && pc::keywaiting()) return;
    if (textdue >= 0) {
        if (elapsed() < textdue) deadline = std::min(deadline, elapsed() + textpoll);
        else textdue = -1;
    }
    feed::loopasleep();
    restaudio();
    int connection = displayconnection();
    if (connection >= 0) {
        sdlos::waituntil(connection, at(deadline));
        feed::loopawake();
    } else {
        // No connection to watch: SDL's own wait, in slices short enough
        // that a stop is seen soon.
        int wait = int(std::ceil((deadline - elapsed()) * 1000));
        SDL_Event event;
        bool came = wait > 0 && SDL_WaitEventTimeout(&event, std::min(wait, 10));
        feed::loopawake();
        if (came) handleevent(event);
    }
    checksignals();
    pumpevents();
    checksignals();
}

}  // namespace sdlback

// ---------------------------------------------------------------- keyboard

using namespace sdlback;

// Whether pc::time was read since the keyboard was last looked at: the
// program counts seconds (its clock runs).
static bool counting = false;

// SDL resets the screen saver from its event pump, at most every 30 seconds:
// a wait with nothing to count still pumps well within that.
static constexpr double idlelook = 10;

// How long a look at the keyboard that finds nothing waits: until the next
// whole second of the clock when the program counts seconds (until then it
// has nothing new to count) or the audio thread is still to be stopped;
// else, with a stopped clock on a still screen, for a key (or the idle
// look), since no second's turning changes anything; never past the side
// bars' next change of their own.
static double nextlook() {
    const bool seconds = counting || !audioatrest();
    counting = false;
    return std::min(seconds ? std::floor(elapsed()) + 1 : elapsed() + idlelook, barsnextchange());
}

int pc::kbhit() {
    if (!pc::keywaiting()) waitforevents(nextlook(), true);
    presentifchanged();
    return pc::keywaiting();
}

int pc::getch() {
    while (!pc::keywaiting()) waitforevents(nextlook(), true);
    presentifchanged();
    int ch = pc::takekey();
    trace("key %d", ch);
    return ch;
}

// ---------------------------------------------------------------- waiting and time

static void waitfor(double seconds) {
    double deadline = elapsed() + seconds;
    presentifchanged();
    while (elapsed() < deadline) waitforevents(deadline, false);
}

void pc::delay(unsigned milliseconds) { waitfor(milliseconds / 1000.0); }
void pc::sleep(unsigned seconds) { waitfor(seconds); }

int32_t pc::time() {
    static int32_t lastseen = -1;
    int32_t now = int32_t(std::floor(elapsed()));
    counting = true;
    if (now != lastseen && tracing()) trace("time %d", now);
    lastseen = now;
    return now;
}
