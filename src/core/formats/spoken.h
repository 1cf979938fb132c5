// What the announcer takes from a league's folder beside the four files: the
// spoken names file (one line a team, in team order, for names a speech
// engine says wrong or the board cannot show) and the names of the
// recordings that replace the voice for a team.
#pragma once
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace formats {

namespace filename {
inline constexpr char spoken[] = "SPOKEN.TXT";
inline constexpr char recordings[] = "VOICES";  // a folder of N.WAV, N the team's number
}  // namespace filename

// A spoken names file is a line a team: more than this is no such file.
inline constexpr size_t spokenfilelimit = size_t(64) << 10;
inline constexpr size_t spokenlength = 100;  // characters of one spoken name

struct spokenfault {
    int64_t line = 0;     // the file's line, from 1; 0 for the whole file
    std::string message;  // what is wrong with it, in a person's words
};

struct spokennames {
    std::vector<std::string> names;   // numteams entries: team t's at t-1; "" keeps the board's name
    std::vector<spokenfault> faults;  // each refused line (its team keeps the board's name), or the file
    int32_t given = 0;                // teams that have a spoken name
    bool bom = false;                 // a UTF-8 byte order mark was skipped
};

// The spoken names of a league of numteams teams. Lines may end in LF, CR LF
// or CR; spaces around a name are dropped. A line that cannot be spoken (a
// character other than printable ASCII, over spokenlength characters, a line
// beyond the last team) is refused with its reason and its team keeps the
// board's name; a file over spokenfilelimit, or UTF-16, is refused whole.
spokennames readspoken(std::span<const uint8_t> bytes, int32_t numteams);

// The team a recording's file name stands for ("7.WAV", "12.wav": the team's
// number without leading zeros, then .WAV in any case), or 0 for any other name.
int32_t recordingteam(std::string_view filename);

}  // namespace formats
