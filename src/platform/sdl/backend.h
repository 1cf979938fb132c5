// What the parts of the SDL back end share: the settings, the clock, the
// trace log, the event pump and the program's end.
#pragma once
#include <cstdarg>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/sdl/os.h"

#include "platform/sdl/settings.h"

union SDL_Event;

namespace sdlback {

extern sdlsettings::settings config;

// ---------------------------------------------------------------- clock

void startclock();
double elapsed();  // seconds since the program started, monotonic
sdlos::clock::time_point clockorigin();  // the moment elapsed() counts from

// ---------------------------------------------------------------- trace

// With PICKWATCH_TRACE=FILE one line per event: the seconds since the start
// with six decimals, then the event ("present", "put X Y W H", "time N",
// "key C", "sound HZ", "nosound", "mode graphics", "window closed", "audio
// closed", "exit CODE" as the last line, ...).
void opentrace(const std::string& path);
bool tracing();
void trace(const char* format, ...) __attribute__((format(printf, 1, 2)));
// A line stamped with a time taken before it (a tone change's own stamp, so
// that the log gives the time the sound was placed by, not a moment later).
void traceat(double time, const char* format, ...) __attribute__((format(printf, 2, 3)));
void vtrace(const char* format, va_list arguments);
void vtraceat(double time, const char* format, va_list arguments);
void closetrace();

// ---------------------------------------------------------------- events

// Shows a changed picture, then sleeps until an event, a stop or the
// deadline (seconds since the start); with forkey it ends once a key is kept.
void waitforevents(double deadline, bool forkey);
// From start-up on, a key typed by a service on another thread ends the wait.
void watchtypedkeys();
void handleevent(const SDL_Event& event);

// ---------------------------------------------------------------- video

bool windowopen();
// The display connection's file descriptor where SDL names one (X11), or -1.
int displayconnection();
void presentifchanged();
void markchanged();    // the whole output is due again: drawn anew
void markuncovered();  // the window's pixels are due again as they are
void togglefullscreen();
// When the side bars change by themselves next (a warning's or the desk's
// note's time up), on elapsed()'s clock; a huge number for never.
double barsnextchange();
void keepinworkarea();  // after a toggle: the window moved or changed size
void closewindow();

// ---------------------------------------------------------------- audio

// Opens the sound card beside the program's start-up (a sound server or a
// missing card can take a tenth of a second to answer), so that the first
// frame never waits for it: openaudio makes the thread, startaudio, called at
// every present, lets it open the card after the first.
inline constexpr int audiorate = 48000;  // asked of the sound card
void openaudio();
void startaudio();
// Until the sound card is open or given up, once it is being opened (stderr
// is then the program's again).
void waitforaudio();
void closeaudio();  // ends a tone with its fade first: the speaker falls silent, never cut off
// Before a wait: after a long silence the audio thread is stopped until the
// next change, so that it does not wake to write silence.
void restaudio();
// Whether the audio thread is stopped (or there is none): nothing is left
// for a later restaudio to do.
bool audioatrest();
// No sound device could be opened (known soon after the first frame);
// saymissingaudio says so on stderr, once, from the main thread.
bool audiomissing();
void saymissingaudio();
void togglemute();
void changevolume(int change);  // by change points, within 0 to 100

// ---------------------------------------------------------------- stderr

// Sends stderr to the null device while it lives: the libraries that SDL
// loads print their own complaints when they probe for a device that is
// missing, and the program says what matters in its own words. Two threads
// may be quiet at once (the audio set-up and the display's): the first quiets
// stderr and the last one done restores it.
struct quietstderr {
    quietstderr();
    ~quietstderr();
};

// The program's own line on stderr, once no library's set-up keeps it quiet.
// Where stdout shares stderr's console or file, a line that stdout left
// unfinished (the loading line and its dots) is ended first, on stderr, so
// that the two never run together and stdout's text stays as it is.
void complain(const char* format, ...) __attribute__((format(printf, 1, 2)));
void vcomplain(const char* format, va_list arguments);
// The lines complained of so far, without their line ends.
std::vector<std::string> complaints();
// The console's line: left unfinished from the loading line on, until a
// line end is written to stdout or a complaint ends it.
void consolelineopened();
void consolelineended();

// ---------------------------------------------------------------- start-up (arguments.cpp, startupfaults.cpp)

// --help and --version print and end the program; one other argument is the
// league's folder (folder; empty for the current one); any option or a
// second folder is not allowed: the line that refuses it is returned (empty
// for none), to be said once the settings say how.
std::string readarguments(int argc, char** argv, std::string& folder);
// Goes into the league's folder named on the command line, the settings'
// file names made whole first so that they still name what they named; the
// line that refuses a folder that is none (empty when it was entered).
std::string enterfolder(const std::string& folder, sdlsettings::settings& chosen);
// Whether the league's folder was named on the command line, for the words
// that say where the files were looked for.
extern bool foldergiven;
// Ends the program before it starts, with exit code 2: the line on stderr,
// and in a message box as chosen (settings not yet read count as unset).
[[noreturn]] void refusestart(const std::string& line, const sdlsettings::settings& chosen);

// ---------------------------------------------------------------- end

// The exit code of Ctrl+C and the window's close button, as a shell reports
// a program ended by SIGINT (the signals' own codes come from sdlos).
inline constexpr int interruptexit = 130;
// The display server went away (the X connection broke) while the program ran.
inline constexpr int lostdisplayexit = 69;

void checksignals();  // ends the program if a stop from outside came
// A stop from outside: ends the console's unfinished line, then finish.
[[noreturn]] void stop(int code);
// The display is gone: silences the speaker and closes the audio, says so on
// stderr and exits with lostdisplayexit, without a word more to the display.
[[noreturn]] void lostdisplay(const char* why);
// Silences the speaker and closes the audio, closes the window, flushes
// standard output and exits.
[[noreturn]] void finish(int code);

}  // namespace sdlback
