// The SDL program: reads the settings, sets up SDL and runs Pickwatch; and
// the ways out, for the program's own end and for a stop from outside.
#define SDL_MAIN_HANDLED
#include <SDL.h>

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <vector>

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
    consolelineended();
    complain("pickwatch: the display went away (%s); the draft clock has stopped\n", why);
    trace("display lost");
    trace("exit %d", lostdisplayexit);
    closetrace();
    std::_Exit(lostdisplayexit);  // the display's libraries must not run their exit code now
}

// ---------------------------------------------------------------- stderr

// Complaints come from the writer and audio threads too.
static std::mutex saying;
static bool lineopen = false;
static std::vector<std::string> said;

void consolelineopened() {
    std::lock_guard hold(saying);
    lineopen = true;
}
void consolelineended() {
    std::lock_guard hold(saying);
    lineopen = false;
}
std::vector<std::string> complaints() {
    std::lock_guard hold(saying);
    return said;
}

void vcomplain(const char* format, va_list arguments) {
    waitforaudio();
    va_list measure;
    va_copy(measure, arguments);
    int length = std::vsnprintf(nullptr, 0, format, measure);
    va_end(measure);
    if (length <= 0) return;
    std::string text(size_t(length) + 1, '\0');
    std::vsnprintf(text.data(), text.size(), format, arguments);
    text.pop_back();
    std::lock_guard hold(saying);
    std::fflush(stdout);
    if (lineopen && sdlos::sameoutput()) std::fputc('\n', stderr);
    lineopen = false;
    std::fputs(text.c_str(), stderr);
    std::fflush(stderr);
    said.push_back(text.substr(0, text.find_last_not_of('\n') + 1));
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
    listeners.liveport = chosen.liveport;
    listeners.desk = chosen.desk == sdlsettings::deskplace::network ? feed::deskreach::network
                     : chosen.desk == sdlsettings::deskplace::local ? feed::deskreach::local
                                                                     : feed::deskreach::off;
    listeners.deskpin = chosen.deskpin;
    listeners.liveaddress = chosen.liveaddress;
    listeners.liveproxy = chosen.liveproxy;
    listeners.livenames = chosen.livenames;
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

int main(int argc, char** argv) {
    using namespace sdlback;
    startclock();
    std::string folder;
    std::string refusedargument = readarguments(argc, argv, folder);
    // A misspelt name is said before a refused value, so that the refusal of
    // one setting does not hide the typo in another.
    for (const std::string& warning : sdlsettings::unknownsettings(sdlos::environmentnames()))
        complain("%s\n", warning.c_str());
    config = sdlsettings::readsettings([](const char* name) -> const char* { return std::getenv(name); },
                                       refusestart);
    if (!refusedargument.empty()) refusestart(refusedargument, config);
    if (std::string refusedfolder = enterfolder(folder, config); !refusedfolder.empty())
        refusestart(refusedfolder, config);
    sdldesktop::beforestart();
    opentrace(config.trace);
    // A league another Pickwatch runs, or a journal file that may not be
    // written over, ends the program here: its line is said, the screen
    // was never taken. Another Pickwatch holding the league is showing its
    // clock to the room: no message box goes over it, whatever
    // PICKWATCH_MESSAGEBOX says; the line is on stderr (the desktop's log)
    // and in the trace.
    switch (feed::start(feedsettings(config))) {
    case feed::started::keeping: break;
    case feed::started::locked:
        trace("league locked: %s", complaints().empty() ? "" : complaints().back().c_str());
        finish(feed::leaguelockedexit);
    case feed::started::refused: finish(feed::journalrefusedexit);
    }
    sdlos::catchstops();
    watchtypedkeys();
    SDL_SetMainReady();
    // The program's own handlers stop it at once, as Ctrl+C did on the PC;
    // SDL's would only queue a quit event.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    SDL_Init(0);
    openaudio();
    consolelineopened();  // the loading line comes first, and has no line end
    pickwatch::main();
}
