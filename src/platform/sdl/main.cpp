// The SDL program: reads the settings, sets up SDL and runs Pickwatch; and
// the ways out, for the program's own end and for a stop from outside.
#define SDL_MAIN_HANDLED
#include <SDL.h>

#include <cstdarg>
#include <cstdio>
#include <cstdlib>

#include "control/control.h"
#include "feed/feed.h"
#include "pc/runtime.h"
#include "platform/sdl/backend.h"
#include "platform/sdl/desktop.h"

namespace sdlback {

sdlsettings::settings config;

// ---------------------------------------------------------------- stops from outside

void checksignals() {
    if (int code = sdlos::stoprequested()) stop(code);
}

// Stopped from outside, the program leaves the loading line without its line
// end: the shell's prompt would follow on it. Nothing else is ever printed
// before a stop, since every text the program prints ends the program.
[[noreturn]] void stop(int code) {
    std::fputc('\n', stdout);
    finish(code);
}

[[noreturn]] void lostdisplay(const char* why) {
    feed::finish();
    closeaudio();
    std::fputc('\n', stdout);
    std::fflush(stdout);
    complain("pickwatch: the display went away (%s); the draft clock has stopped\n", why);
    trace("display lost");
    trace("exit %d", lostdisplayexit);
    closetrace();
    std::_Exit(lostdisplayexit);  // the display's libraries must not run their exit code now
}

// ---------------------------------------------------------------- stderr

void vcomplain(const char* format, va_list arguments) {
    waitforaudio();
    std::vfprintf(stderr, format, arguments);
}

void complain(const char* format, ...) {
    va_list arguments;
    va_start(arguments, format);
    vcomplain(format, arguments);
    va_end(arguments);
}

// ---------------------------------------------------------------- the feed

// The listeners of a real night: the journal in the state folder unless the
// settings name a file or none, written durably, the live view when asked,
// and the announcer unless it is turned off, its next pick made ahead.
static feed::settings feedsettings(const sdlsettings::settings& chosen) {
    feed::settings listeners;
    listeners.journal = !chosen.journal             ? feed::journalplace::none
                        : chosen.journalfile.empty() ? feed::journalplace::statefolder
                                                     : feed::journalplace::file;
    listeners.journalfile = chosen.journalfile;
    listeners.durable = true;
    listeners.liveport = chosen.mirrorport;
    listeners.liveaddress = chosen.mirroraddress;
    listeners.voice = chosen.voice;
    listeners.voiceasked = chosen.voiceasked;
    listeners.voicename = chosen.voicename;
    listeners.voicepace = chosen.voicepace;
    listeners.voicerate = audiorate;
    listeners.voiceahead = true;
    return listeners;
}

// ---------------------------------------------------------------- end

[[noreturn]] void finish(int code) {
    feed::finish();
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
    sdldesktop::beforestart();
    opentrace(config.trace);
    feed::start(feedsettings(config));
    sdlos::catchstops();
    SDL_SetMainReady();
    // The program's own handlers stop it at once, as Ctrl+C did on the PC;
    // SDL's would only queue a quit event.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    SDL_Init(0);
    openaudio();
    pickwatch::main();
}
