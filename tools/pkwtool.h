// pkwtool: makes and checks the files Pickwatch reads (the two picture files
// and the two league files).
#pragma once
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "formats/pictures.h"
#include "journal/journal.h"

namespace tool {

// ---------------------------------------------------------------- the night's record (draftreport.cpp)

// What the report needs of a league: its shape, order, times and team names.
struct reportleague {
    int16_t numteams = 0;
    int32_t numrounds = 0, timerseconds = 0;
    std::vector<int16_t> pickorder;
    std::vector<int32_t> roundseconds;  // TIMES.PKW's time of each round; empty without the file
    std::vector<std::string> names;     // team 1 first
    std::vector<journal::madein> made;  // the orders picks were made in before trades (the journal's note)
};
// The report of a journal's bytes: the table (with the picks and their
// players first, when the journal has a pick book), or with csv the stays
// as CSV, or with picks too the picks as they finally stand; "" and problem
// set when the bytes hold no draft of this league.
std::string reporttext(std::span<const uint8_t> bytes, const reportleague& league, bool csv, std::string& problem,
                       bool picks = false);
void draftreport(const std::vector<std::string>& args);
void draftboard(const std::vector<std::string>& args);
// The league files as the program reads them, or the end with why not.
reportleague readleague(const std::string& dir);
// The journal kept for the league folder dir (or the one at path), or the end with why not;
// league.made from the note beside it (the orders picks before a trade were made in).
std::vector<uint8_t> readjournal(const std::string& dir, std::string path, reportleague& league);
// The night and the pick book of a journal's bytes; problem set when they hold no draft of this league.
journal::reading readnightof(std::span<const uint8_t> bytes, const reportleague& league, draft::night& n,
                             std::vector<draft::bookentry>& book, std::string& problem);

// A pick as it finally stands: its place, its team, its player and its time on the clock.
struct pickrow {
    int32_t overall = 0, round = 0, pick = 0;  // from 1
    int16_t team = 0;
    std::string teamname;
    draft::bookentry player;  // no name: none recorded
    int64_t clockms = 0;      // every stay's
    bool made = false;        // its last stay ended with Enter or the time running out
    bool corrected = false;   // its player was recorded again from another pick
};
// Every pick up to the last one made or given a player.
std::vector<pickrow> finalpicks(const draft::night& n, std::span<const draft::bookentry> recordings,
                                const reportleague& league);
// Text padded with spaces to width characters (UTF-8), or cut to fit with a ~.
std::string padded(const std::string& text, size_t width);

// ---------------------------------------------------------------- ending

// A fault in the user's files or data: message on stderr, exit code 1.
[[noreturn]] void fail(const std::string& message);
// A command line that cannot be run: message and a hint on stderr, exit code 2.
// The hint names the command's own help once one is chosen ("league order").
extern const char* command;
[[noreturn]] void usage(const std::string& message);

// ---------------------------------------------------------------- files

// No file pkwtool reads is larger: the largest picture file the program
// loads is a 64 MiB glyph table, and picture.txt writes its bytes as hex.
inline constexpr uint64_t maxinput = uint64_t(256) << 20;
// The whole file, or "" and a message when it cannot be read or is larger than limit.
std::string readinput(const std::string& path, std::vector<uint8_t>& bytes, uint64_t limit = maxinput);
std::vector<uint8_t> readbytes(const std::string& path);  // or fail()

// Every file written replaces its target only once it is whole and on the
// disk (details in common.cpp). A target with more than one name (hard
// links) is refused unless this is set (--break-links), and so is any file
// the command reads.
extern bool breaklinks;
// Remembers a file read as input (name: as messages call it), so that no output replaces it.
void noteinput(const std::string& name, int fd);

// Writes the files, every one or none, or ends the program with why not.
void writefiles(const std::vector<std::pair<std::string, std::span<const uint8_t>>>& files);
// Writes one file ("-": standard output), or ends the program.
void writebytes(const std::string& path, std::span<const uint8_t> bytes);
void writetext(const std::string& path, const std::string& text);
// Writes to the file, or to stdout when path is empty or "-".
void writeoutput(const std::string& path, const std::string& text);
std::span<const uint8_t> textbytes(const std::string& text);
void makedirectory(const std::string& path);
std::string joinpath(const std::string& dir, const std::string& name);
std::string hexbytes(std::span<const uint8_t> bytes);
// Takes every copy of a flag out of args: whether it was there.
bool takeflag(std::vector<std::string>& args, const char* flag);
// Takes "-o FILE" (or "--output FILE") out of args ("" when not given); any
// other option left is a usage fault, naming the nearest of --output and the
// command's others (taken out before) when it is a near miss.
std::string outputarg(std::vector<std::string>& args, std::vector<const char*> others = {});
// Says what was written: on stdout, or on stderr when the file itself went to stdout.
void tellwritten(const std::string& output, const std::string& what);
// A whole number in [low, high]: "" and the value, or a message naming what it is.
std::string numberproblem(const std::string& text, int32_t low, int32_t high, const std::string& what, int32_t& value);
// The same, or usage() with the message.
int32_t numberarg(const std::string& text, int32_t low, int32_t high, const char* what);
// Seconds from 1 to high, as a whole number (180) or as the clock shows them
// (3:00), or usage() with the message.
int32_t secondsarg(const std::string& text, int32_t high, const char* what);
// usage() for an option the command does not take, naming the one of known
// it is nearest to when it is a near miss.
[[noreturn]] void unknownoption(const std::string& given, const std::vector<const char*>& known);

// ---------------------------------------------------------------- images

// Images, image blocks and picture files are the formats library's.
using formats::blankimage;
using formats::decodeblock;
using formats::encodeblock;
using formats::indexed;
using formats::paddingbits;
using formats::wholeimage;

// ---------------------------------------------------------------- picture files

using formats::boardglyphs;
using formats::unusedglyph;
inline constexpr uint32_t ledslot = formats::ledslotsize;
inline constexpr int ledimages = formats::ledslots;

// LIGHTS.PIC or LEDNUMS.PIC as stored: the palette record, every block at its
// stored size, and any bytes after the last block.
using formats::picturefile;
using formats::picturebytes;
// Reads a picture file as the program does, or ends with every fault of reading.
picturefile readpicture(const std::string& path, bool leds);
// Every refusal of the program for a picture file, or "" when it loads it.
std::string pictureproblem(const picturefile& picture);
// The 0xRRGGBB that pixel value v shows once the program applies the palette.
uint32_t showncolour(const formats::paletterecord& palette, int value);
std::string blockname(bool leds, size_t index);  // "glyph 17 (A)", "LED digit 3", "LED colon"

// ---------------------------------------------------------------- artwork

formats::paletterecord boardpalette();
indexed drawglyph(int index);  // glyph index 0-42 of the light board
indexed drawdigit(int digit);  // 0-9 of the LED face
indexed drawcolon();
picturefile lightsfile();
picturefile lednumsfile();

// ---------------------------------------------------------------- league files

// NAMES.PKW made from team names (UTF-8, one a line): its text, or the
// problems, one a message, the last saying that nothing was written. With
// plain, a name whose letters all have plain forms (the ones a refusal
// offers) is written in those, and a note says so.
inline constexpr size_t maxnamesinput = size_t(1) << 20;
struct namesresult {
    std::string text;
    int32_t teams = 0;
    std::vector<std::string> problems, notes;
};
namesresult makenames(int32_t seconds, std::string_view input, bool plain = false);

// ROUNDS.PKW for a draft: teams x rounds picks in a style (linear, snake,
// trr), then the trades (R.P=T, R:FROM=TO) made in order. Returns "" and the
// file's text, or what is wrong with the first trade that cannot be made.
struct draftorder {
    int32_t teams = 0, rounds = 0;
    std::string style;
    std::vector<int32_t> holder;                  // the team of every pick, in draft order
    std::map<size_t, int32_t> traded;             // pick index to the team it first belonged to
    std::map<size_t, std::string> named;          // pick index to the R.P=T that named it
};
std::string makeorder(int32_t teams, int32_t rounds, const std::string& style,
                      const std::vector<std::string>& trades, draftorder& order);
std::string ordertext(const draftorder& order);

// PLAYERS.TXT made from a rankings CSV (RFC 4180; comma, semicolon or TAB
// between fields), its columns found by their headers: the text, the
// players written, and the rows left out and notes, one a message. No
// player at all: problem says why and text is empty.
inline constexpr size_t maxrankingsinput = size_t(32) << 20;
struct playersresult {
    std::string text, problem;
    size_t players = 0;
    std::vector<std::string> leftout, notes;
};
playersresult makeplayers(std::string_view csv);

// ---------------------------------------------------------------- export and import

// A picture file as picture.txt and the PNGs it names, with notes on what
// the PNGs cannot show.
struct exported {
    std::string text;
    std::vector<std::pair<std::string, std::vector<uint8_t>>> images;  // file name, PNG bytes
    std::vector<std::string> notes;
};
exported exportpicture(const picturefile& picture);

// Gives the bytes of a PNG that picture.txt names: "" or why it cannot.
using imagereader = std::function<std::string(const std::string& name, std::vector<uint8_t>& bytes)>;
// The picture file that picture.txt (named path in messages) and its PNGs
// make, or the first problem, which names its line; notes on images larger
// than their place on the screen.
struct imported {
    picturefile picture;
    std::vector<std::string> notes;
    std::string problem;
};
imported importpicture(std::string_view text, const std::string& path, const imagereader& readimage);

// ---------------------------------------------------------------- commands

// Says on stdout that our LIGHTS.PIC and LEDNUMS.PIC were written into dir.
void tellourpictures(const std::string& dir);
void picturesmake(const std::vector<std::string>& args);
void picturesexport(const std::vector<std::string>& args);
void picturesimport(const std::vector<std::string>& args);
void leaguecheck(const std::vector<std::string>& args);
void leaguevoice(const std::vector<std::string>& args);
// The announcer's part of league check: the spoken names file and the
// recordings beside a league of teams teams, their problems on stderr, a
// summary line on stdout.
void checkvoice(const std::string& league, int32_t teams);
void leaguenames(const std::vector<std::string>& args);
void leagueplayers(const std::vector<std::string>& args);
// The desk's part of league check: PLAYERS.TXT, when the league has one: its
// refused lines on stderr, a summary line on stdout.
void checkplayers(const std::string& league);
void leaguenew(const std::vector<std::string>& args);
void leagueorder(const std::vector<std::string>& args);

}  // namespace tool
