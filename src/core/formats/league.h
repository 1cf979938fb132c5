// NAMES.PKW, ROUNDS.PKW and TIMES.PKW: the rules of the league's text files,
// and readers that return what the program takes from them, or every fault
// it would meet, in the order it meets them, each with the program's own
// message.
#pragma once
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "formats/board.h"
#include "formats/source.h"

namespace formats {

// ---------------------------------------------------------------- rules

// Buffer sizes of the line reads (fgets reads at most one less).
inline constexpr int numbersize = 5;   // seconds per pick, team count
inline constexpr int namesize = 18;    // a name line
inline constexpr int roundsize = 50;   // a line of ROUNDS.PKW

inline constexpr int namelimit = rowlength;  // characters of a name line
inline constexpr int32_t maxtimer = 599;     // 9:59, the most the face shows
inline constexpr int32_t maxpicks = 32767;   // what a 16-bit pick index counts
inline constexpr int32_t maxteams = 32767;   // what a 16-bit team count holds
// NAMES.PKW, ROUNDS.PKW and TIMES.PKW are read no further than this: the
// largest league's files are a sixteenth of it (32767 teams' names in 1 MB,
// 32767 picks in 230 kB), so a larger file is no league's, refused before
// its reading could take long or fill the memory.
inline constexpr int64_t leaguefilelimit = int64_t(16) << 20;

// A number as the files hold it: atol (wrapping in 32 bits), then its low 16 bits.
int32_t atolvalue(const char* text);
int16_t filenumber(const char* text);
// The number as written: its sign and digits as atol reads them ("" when none).
std::string writtennumber(const char* text);

// Letters a-z to A-Z, as the board shows them; nothing else changes.
void upcase(char* text);
// A name line made ready for its tests: upper case, the last line feed cut.
void tidyname(char* text);
void tidyname(std::string& text);
// A comment line of ROUNDS.PKW begins with '*' in its first byte.
inline bool commentline(const char* line) { return line[0] == '*'; }

// What the loaders accept, one rule each.
inline bool timerallowed(int32_t seconds) { return seconds >= 1 && seconds <= maxtimer; }
inline bool countallowed(int32_t count) { return count >= 1; }
inline bool namefits(const char* text) { return std::strlen(text) <= size_t(namelimit); }
inline bool teamallowed(int32_t team, int32_t numteams) { return team >= 1 && team <= numteams; }
inline bool picksallowed(int32_t picks) { return picks >= 1 && picks <= maxpicks; }

// ---------------------------------------------------------------- findings

enum class problem : uint8_t {
    // NAMES.PKW
    notimer,         // the file ends, or cannot be read, before line 1
    timertoolarge,   // above 599
    nocount,         // the file ends, or cannot be read, before line 2
    countnegative,
    countzero,
    nametoolong,
    namechar,        // a character the board lacks
    unreadable,      // a read error where a team's upper row is due
    nolowerrow,      // the file ends after a team's upper row
    timertoosmall,   // 0 or below (checked once the file is read)
    pairsmismatch,   // name pairs not matching the team count
    // ROUNDS.PKW
    noroundcount,    // the file is empty, or cannot be read
    roundsnegative,
    roundszero,
    picksshort,      // the file ends, or cannot be read, before the last pick
    teamtoolarge,
    teambelow,       // a team number below 1 (checked once the picks are read)
    toomanypicks,
    // TIMES.PKW
    timesunreadable, // a read error
    timesnotnumber,  // a line that is neither a comment nor a whole number
    timestoosmall,   // 0 or below
    timestoolarge,   // above 599
    timesbeyond,     // a line for a round the draft does not have
    timesnone,       // no time in the whole file
    // Any of the three
    filetoolarge,    // larger than leaguefilelimit
    // Notes: what the program accepts but a person may not expect.
    bom,             // a UTF-8 byte order mark begins the file
    barecr,          // lines that end in CR alone, which text mode drops
    zerobyte,        // a zero byte ends a line's text
    cut16,           // a number that the 16-bit cut changes
};

struct finding {
    problem what;
    bool note = false;     // the program accepts it; a tool may point it out
    std::string message;   // what the program prints for it, byte for byte (faults only)
    piece text;            // the piece of the file concerned; text.line is the file's line, from 1
    int64_t count = 0;     // pairs or picks read, or the characters of an over-long line
    int column = 0;        // of a refused character, from 0
};

// A reader keeps at most this many faults and notes of a file, however long
// the file: the first fault, which the program reports, is always kept.
inline constexpr int maxfaults = 1000;
inline constexpr int maxnotes = 100;

// Where the reading stops: at the first fault that ends the program (what
// the program reads), or at none that leaves anything to read (a tool's check).
enum class reading : uint8_t { firstfault, everyfault };

// ---------------------------------------------------------------- NAMES.PKW

struct namesfile {
    bool timerread = false, countread = false;
    int32_t timerseconds = 0;
    int16_t numteams = 0;
    piece timertext, counttext;       // lines 1 and 2 as read
    std::vector<teamrecord> teams;    // the pairs read, up to maxteams
    int64_t pairs = 0;                // every pair of name lines read
    std::string lastline;             // the last text read
    std::vector<finding> findings;    // faults in the order the program reports them, and notes
};
namesfile readnames(source from, reading mode);

// ---------------------------------------------------------------- ROUNDS.PKW

struct roundsfile {
    bool countread = false;
    bool complete = false;            // every pick was read
    int32_t numrounds = 0;
    int32_t picks = 0;                // numteams x numrounds
    std::vector<int16_t> pickorder;   // the picks read, up to maxpicks
    std::string lastline;
    std::vector<finding> findings;
};
// numteams is the count of NAMES.PKW, at least 1.
roundsfile readrounds(source from, int16_t numteams, reading mode);

// ---------------------------------------------------------------- TIMES.PKW

// The seconds per pick of each round, one line a round from round 1, each a
// whole number from 1 to 599 (blanks around it allowed, nothing else); a
// line whose first character is '*' is a comment. The last line's time
// holds for every round after it. A league without the file gives every
// round the time of NAMES.PKW. Lines are counted from 1, as a person counts
// them, and read whole, however long; a line that is no comment and holds
// more than timeslinekept characters is no number of seconds.
inline constexpr size_t timeslinekept = 256;

struct timesfile {
    std::vector<int32_t> seconds;     // the time of each line, as read, from round 1
    std::vector<int64_t> lines;       // the file's line (from 1) of each time
    std::vector<finding> findings;
};
// numrounds is the count of ROUNDS.PKW, at least 1.
timesfile readtimes(source from, int32_t numrounds, reading mode);
// The seconds per pick of a round (from 1) by a file that holds at least
// one time: its own line's, or the last line's for a round after it.
int32_t roundtime(const timesfile& times, int32_t round);

// The first fault of a reader's findings (what the program prints), or null.
const finding* firstfault(const std::vector<finding>& findings);
bool accepted(const std::vector<finding>& findings);
// A file's reading cut at leaguefilelimit: its findings are the one fault
// that says so (what came after the cut would be made up by it).
void refusesize(std::vector<finding>& findings, const char* filename);

}  // namespace formats
