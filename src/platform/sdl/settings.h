// The PICKWATCH_* environment settings of the SDL program.
#pragma once
#include <span>
#include <string>
#include <vector>

namespace sdlsettings {

// When a fault at start-up is also shown in a message box.
enum class box { noterminal, never, always };

enum class deskplace { off, network, local };

struct settings {
    bool windowed = false;  // PICKWATCH_WINDOWED=1: a resizable window, not full screen
    bool aspect = true;     // PICKWATCH_ASPECT=0: square pixels instead of the 4:3 shape
    int scale = 0;          // PICKWATCH_SCALE=N: window size N times the picture; 0 = fit the desktop
    int display = 0;        // PICKWATCH_DISPLAY=N: the monitor, 0 the first
    int volume = 50;        // PICKWATCH_VOLUME: 0 to 100
    int margin = 0;         // PICKWATCH_MARGIN: percent of each edge left black, 0 to 10
    std::string trace;      // PICKWATCH_TRACE=FILE: the timestamped event log
    // PICKWATCH_LIVE=PORT or ADDRESS:PORT: the live view for other screens.
    int liveport = -1;        // -1: no view; 0: any free port
    std::string liveaddress;  // an IPv4 or IPv6 address; empty: all of this machine's
    std::string liveproxy;    // PICKWATCH_LIVE_PROXY: the reverse proxy's numeric address; empty: none
    std::vector<std::string> livenames;  // the host names the view is reached by through it
    bool livecode = true;     // PICKWATCH_LIVE_CODE=0: no QR code of its address beside the picture
    // PICKWATCH_DESK=1 or local: the operator's desk at /desk (the live view comes on with it).
    deskplace desk = deskplace::off;
    std::string deskpin;      // PICKWATCH_DESK_PIN: 6-12 digits; empty: one drawn each run
    bool bars = true;         // PICKWATCH_SIDEBARS=0: nothing in the bars beside the picture but the QR code
    bool journal = true;     // PICKWATCH_JOURNAL=0: no journal of the draft
    std::string journalfile; // PICKWATCH_JOURNAL=FILE: the journal there; empty = the state folder
    box messagebox = box::noterminal;  // PICKWATCH_MESSAGEBOX=0: never; 1: always
    bool voice = true;       // PICKWATCH_VOICE=0: no announcer
    bool voiceasked = false; // PICKWATCH_VOICE=1: asked for, so a build without an engine says so
    std::string voicename;   // PICKWATCH_VOICE_NAME: the speech engine's voice; empty = its default
    int voicepace = 100;     // PICKWATCH_VOICE_RATE: percent of the voice's own pace
};

inline constexpr int maxscale = 16;
inline constexpr int maxdisplay = 63;
inline constexpr int maxport = 65535;
// The exit code of a setting or an argument that is not allowed.
inline constexpr int usageexit = 2;

// One setting: its name, its values and its default in words (for --help),
// how a value that is given is read into the settings (name: the name it was
// given under, for a refusal), and the name it had before, still read.
struct rule {
    const char* name;
    const char* values;
    const char* fallback;
    void (*read)(const char* name, const char* value, settings& chosen);
    const char* formername = nullptr;
};
extern const std::span<const rule> rules;

// A setting's lines in --help: its name, then its values and default in
// words in a column of their own within 79 columns.
std::vector<std::string> helplines(const rule& one);

// Told of a value that is not allowed, with the line that says so and the
// settings read before it, before the program ends with usageexit; it may
// end the program itself.
using refusal = void (*)(const std::string& line, const settings& sofar);

// Reads each setting with lookup (getenv, or a table in a test). An unset or
// empty setting keeps its default; a value that is not allowed ends the
// program with a line on stderr and exit code 2, before anything starts.
// PICKWATCH_MESSAGEBOX is read first, so that it holds for the refusal of
// any other.
settings readsettings(const char* (*lookup)(const char*), refusal refused = nullptr);

// One warning line for each name that begins as a setting does (PICKWATCH_,
// in any case) but is none of them, naming the setting nearest to it.
std::vector<std::string> unknownsettings(const std::vector<std::string>& names);

}  // namespace sdlsettings
