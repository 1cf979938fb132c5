// The SDL program: reads the settings, sets up SDL and runs Pickwatch; and
// the one way out, for the program's own end and for a stop from outside.
#define SDL_MAIN_HANDLED
#include <SDL.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <unistd.h>

#include "control/control.h"
#include "platform/runtime.h"
#include "platform/sdl/backend.h"

namespace sdlback {

sdlsettings::settings config;

// ---------------------------------------------------------------- signals

// The handler only notes the signal; the event pump, which runs at least
// every few milliseconds while the program waits or polls, ends the program.
static volatile std::sig_atomic_t caughtsignal = 0;

static void notesignal(int signal) { caughtsignal = signal; }

void installsignalhandlers() {
    struct sigaction action {};
    action.sa_handler = notesignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = 0;  // no restart: a wait is cut short and the pump sees the signal
    for (int signal : {SIGINT, SIGTERM, SIGHUP}) sigaction(signal, &action, nullptr);
}

void checksignals() {
    switch (caughtsignal) {
    case 0: return;
    case SIGTERM: finish(terminateexit);
    case SIGHUP: finish(hangupexit);
    default: finish(interruptexit);
    }
}

// ---------------------------------------------------------------- stderr

quietstderr::quietstderr() : saved(dup(STDERR_FILENO)) {
    std::fflush(stderr);
    int null = open("/dev/null", O_WRONLY);
    if (null < 0) return;
    dup2(null, STDERR_FILENO);
    close(null);
}

quietstderr::~quietstderr() {
    if (saved < 0) return;
    std::fflush(stderr);
    dup2(saved, STDERR_FILENO);
    close(saved);
}

// ---------------------------------------------------------------- end

[[noreturn]] void finish(int code) {
    closeaudio();
    closewindow();
    std::fflush(stdout);
    trace("exit %d", code);  // the last line: the speaker and the window were closed before it
    closetrace();
    SDL_Quit();
    std::exit(code);
}

}  // namespace sdlback

[[noreturn]] void pc::exit(int code) { sdlback::finish(code); }

// ---------------------------------------------------------------- main

int main() {
    using namespace sdlback;
    startclock();
    config = sdlsettings::readsettings(
        [](const char* name) -> const char* { return std::getenv(name); });
    opentrace(config.trace);
    installsignalhandlers();
    SDL_SetMainReady();
    // The program's own handlers stop it at once, as Ctrl+C did on the PC;
    // SDL's would only queue a quit event.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    SDL_Init(0);
    openaudio();
    pickwatch::main();
}
