// What the parts of the SDL back end share: the settings, the clock, the
// trace log, the event pump and the program's end.
#pragma once
#include <cstdint>
#include <string>

#include "platform/sdl/settings.h"

union SDL_Event;

namespace sdlback {

extern sdlsettings::settings config;

// ---------------------------------------------------------------- clock

void startclock();
double elapsed();  // seconds since the program started, monotonic

// ---------------------------------------------------------------- trace

// With PICKWATCH_TRACE=FILE one line per event: the seconds since the start
// with six decimals, then the event ("present", "put X Y W H", "time N",
// "key C", "sound HZ", "nosound", "mode graphics", "window closed", "audio
// closed", "exit CODE" as the last line, ...).
void opentrace(const std::string& path);
bool tracing();
void trace(const char* format, ...) __attribute__((format(printf, 1, 2)));
void closetrace();

// ---------------------------------------------------------------- events

void handleevents();                // takes every event that is waiting
void waitforevents(int milliseconds);  // shows a changed picture, then waits for an event
void handleevent(const SDL_Event& event);

// ---------------------------------------------------------------- video

bool windowopen();
// The display connection's file descriptor where SDL names one (X11), or -1.
int displayconnection();
bool presentedsince(double time);  // a present was made after that time
void presentifchanged();
void markchanged();  // the whole output is due again
void togglefullscreen();
void closewindow();

// ---------------------------------------------------------------- audio

void openaudio();
void closeaudio();  // ends a tone with its fade first: the speaker falls silent, never cut off

// ---------------------------------------------------------------- stderr

// Sends stderr to /dev/null while it lives: the libraries that SDL loads
// print their own complaints when they probe for a device that is missing,
// and the program says what matters in its own words.
struct quietstderr {
    int saved;
    quietstderr();
    ~quietstderr();
};

// ---------------------------------------------------------------- end

// Exit codes when the program is stopped from outside, as a shell reports a
// program ended by that signal.
inline constexpr int interruptexit = 130;  // SIGINT, Ctrl+C, the window's close button
inline constexpr int terminateexit = 143;  // SIGTERM
inline constexpr int hangupexit = 129;     // SIGHUP

void installsignalhandlers();
void checksignals();  // ends the program if a signal came
// Silences the speaker and closes the audio, closes the window, flushes
// standard output and exits.
[[noreturn]] void finish(int code);

}  // namespace sdlback
