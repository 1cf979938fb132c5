// The simulated PC: a virtual clock that jumps ahead instead of waiting, a
// keyboard fed from a script, a recorded speaker and the shared virtual
// screen. Everything here is plain global state of one run.
#pragma once
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace sim {

// ---------------------------------------------------------------- how a run ends

// Thrown by pc::exit: the program ended with its exit code.
struct programended {
    int code;
};
// Thrown where the clock would pass the idle deadline after the script.
struct stopped {};

// ---------------------------------------------------------------- the machine

extern int16_t adapter;     // the driver number detectgraph finds
extern bool graphicsmode;   // whether initgraph can enter the mode

// ---------------------------------------------------------------- clock (clock.cpp)

// Virtual time in milliseconds, counted from midnight like the time of day.
extern int64_t now;
extern int64_t starttime;
extern int64_t idledeadline;  // the clock never passes this
inline constexpr int64_t maxtime = int64_t(1000000000) * 1000;  // no run reaches this

// Moves the clock on to target, handing over each script event it passes or
// reaches on the way. Throws stopped rather than pass the idle deadline.
void moveclock(int64_t target);
// The next moment at which something can change: the next whole second or
// the next script event, whichever comes first.
int64_t nextmoment();

// ---------------------------------------------------------------- script (script.cpp)

struct event {
    int64_t time;
    int16_t key;       // the character typed, or -1 for a screenshot, -2 for a desk command
    int16_t scancode;  // an extended key's second character, or -1
    uint32_t shot;     // index into shotpaths, or deskwords for a desk command
};
inline constexpr int16_t shotevent = -1, deskevent = -2;
struct deskword {
    std::string command, seconds, player;
    bool insist = false;
};
extern std::vector<event> events;
extern std::vector<std::string> shotpaths;
extern std::vector<deskword> deskwords;  // the desk's commands the script plays
extern size_t nextevent;     // the first event not yet handed over
extern int64_t scriptend;    // the script's time after its last word

// Reads script text into events on a timeline from starttime. Returns "" or
// the message for the first word that is not understood.
std::string parsescript(const std::string& text);
// The same, but a word not understood ends the simulator as a usage error.
void loadscript(const std::string& text);
// Seconds as decimal text with an optional fraction ("5", "0.25"), in
// milliseconds; nothing for any other text or for more than maxseconds.
inline constexpr int64_t maxseconds = 100000000;
std::optional<int64_t> parseseconds(std::string_view text);
// A word of the user's, quoted for a message: unprintable bytes as \xNN.
std::string quoted(std::string_view word);
// A usage error: the message on standard error, then exit code 2.
[[noreturn]] void usageerror(const char* format, ...) __attribute__((format(printf, 1, 2)));

// ---------------------------------------------------------------- keyboard (keyboard.cpp)

// Hands over the events due now: keys into the keyboard buffer, up to the
// first screenshot that still waits for the program to finish the instant.
void releasekeys();
// Hands over one event, whatever it is (the clock is passing it).
void handover(const event& e);
bool keywaiting();

// ---------------------------------------------------------------- screen (video.cpp)

// A shot of the screen as it is now, written at once.
void takeshot(const std::string& path);
// The screen as a PNG; a file that cannot be written is reported and counted.
void writescreenshot(const char* path);
extern bool outputfailed;  // a screenshot, trace or sound file could not be written

// ---------------------------------------------------------------- trace (trace.cpp)

extern std::FILE* tracefile;  // null when no trace is kept
void opentrace(const char* path);
// One trace line: the virtual time with three decimals, then the text.
void trace(const char* format, ...) __attribute__((format(printf, 1, 2)));
// The same, stamped with a time of its own (milliseconds).
void vtraceat(int64_t time, const char* format, va_list arguments);
void closetrace();

// ---------------------------------------------------------------- speaker (speaker.cpp, wav.cpp)

inline constexpr uint32_t samplerate = 22050;  // of the sound file

struct tone {
    int64_t time;
    uint32_t hz;  // 0 while the speaker is off
};
extern bool recordsound;
extern bool voice;  // --voice: the announcer's voice is mixed into the sound file
extern std::vector<tone> tones;
void writewav(const char* path);

// ---------------------------------------------------------------- run (run.cpp)

// Runs pickwatch::main on the machine as set up; returns its exit code, or
// 3 when the simulator stopped it after the script ended.
int run();

}  // namespace sim
