// The command line of pickwatch-sim.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace sim {

struct commandline {
    std::string script;              // the key script's text
    const char* screenshot = nullptr;
    const char* tracepath = nullptr;
    const char* wavpath = nullptr;
    std::string journalpath;         // --journal FILE; empty: no journal
    int64_t idle = 600 * 1000;       // milliseconds after the script's end
    bool voice = false;              // --voice: the announcer speaks
    std::string voicename;           // --voice-name NAME
    int voicepace = 100;             // --voice-rate PERCENT
};
extern commandline options;

// Reads the command line into options and the machine's settings (start
// time, adapter, graphics mode). --help prints the help and exits 0; any
// fault is a usage error.
void readcommandline(int argc, char** argv);

// A time of day HH:MM:SS or HH:MM:SS.mmm in milliseconds, or nothing.
std::optional<int64_t> parseclocktime(std::string_view text);

}  // namespace sim
