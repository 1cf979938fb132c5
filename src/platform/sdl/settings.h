// The PICKWATCH_* environment settings of the SDL program.
#pragma once
#include <string>

namespace sdlsettings {

struct settings {
    bool windowed = false;  // PICKWATCH_WINDOWED=1: a resizable window, not full screen
    bool aspect = true;     // PICKWATCH_ASPECT=0: square pixels instead of the 4:3 shape
    int scale = 0;          // PICKWATCH_SCALE=N: window size N times the picture; 0 = fit the desktop
    int display = 0;        // PICKWATCH_DISPLAY=N: the monitor, 0 the first
    int volume = 50;        // PICKWATCH_VOLUME: 0 to 100
    int margin = 0;         // PICKWATCH_MARGIN: percent of each edge left black, 0 to 10
    std::string trace;      // PICKWATCH_TRACE=FILE: the timestamped event log
    // PICKWATCH_MIRROR=PORT or ADDRESS:PORT: the live view for other screens.
    int mirrorport = -1;        // -1: no view; 0: any free port
    std::string mirroraddress;  // an IPv4 or IPv6 address; empty: all of this machine's
    bool journal = true;     // PICKWATCH_JOURNAL=0: no journal of the draft
    std::string journalfile; // PICKWATCH_JOURNAL=FILE: the journal there; empty = the state folder
    bool voice = true;       // PICKWATCH_VOICE=0: no announcer
    bool voiceasked = false; // PICKWATCH_VOICE=1: asked for, so a build without an engine says so
    std::string voicename;   // PICKWATCH_VOICE_NAME: the speech engine's voice; empty = its default
    int voicepace = 100;     // PICKWATCH_VOICE_RATE: percent of the voice's own pace
};

inline constexpr int maxscale = 16;
inline constexpr int maxdisplay = 63;
inline constexpr int maxport = 65535;

// Reads each setting with lookup (getenv, or a table in a test). An unset or
// empty setting keeps its default; a value that is not allowed ends the
// program with a message on stderr and exit code 2, before anything starts.
settings readsettings(const char* (*lookup)(const char*));

}  // namespace sdlsettings
