// Runs pickwatch-sim on a folder of files and reads back what it did: its
// standard output and error, its exit code, and its trace, with the board
// and the face replayed from the images that the trace names.
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "fixtures.h"

namespace sim {

// One trace line: the virtual time in milliseconds and the event after it.
struct event {
    int64_t ms;
    std::string what;
};

struct run {
    std::string out, err;
    int code = -1;
    std::vector<event> trace;
};

// Runs pickwatch-sim in dir with the arguments and a --trace of its own.
run runsim(const fixture::folder& dir, const std::vector<std::string>& args = {});
// The same with --keys SCRIPT first.
run runkeys(const fixture::folder& dir, const std::string& script, const std::vector<std::string>& args = {});

// "\n\nLoading...Please Wait" and the dots of a complete picture load.
std::string loadingline(int dots = fixture::glyphcount + 10);
// The farewell text of this build.
std::string farewell();

// ---------------------------------------------------------------- reading a trace

struct put {
    int x = 0, y = 0, width = 0, height = 0;
    std::string crc;
    bool skipped = false;
};
bool parseput(const std::string& what, put& into);

// What the room sees: the board's three rows (13 cells each, '?' for an
// image that is no glyph) and the face's three digits, after the events
// before end.
struct view {
    std::array<std::string, 3> rows;  // upper row 0, upper row 1, bottom row
    std::string face;                 // e.g. "130" for 1:30
    int colonputs = 0;
};
view replay(const std::vector<event>& trace, size_t end);
view finalview(const run& r);

// Index of the first event at or after from that is exactly what, or whose
// text starts with what when prefix is set; trace.size() when none is.
size_t find(const std::vector<event>& trace, const std::string& what, size_t from = 0, bool prefix = false);
size_t findprefix(const std::vector<event>& trace, const std::string& what, size_t from = 0);
int count(const std::vector<event>& trace, const std::string& what);

// The board rows and face just before the first event that starts with what.
view viewbefore(const run& r, const std::string& what);

// Index of the first board put of the text shown on an area (row 0 of the
// upper board at y 0, the bottom row at y 300): the put of cell 0 that
// begins a redraw whose cells read text; trace.size() when none does.
size_t findshown(const std::vector<event>& trace, int y, const std::string& text, size_t from = 0);

// The face's digit puts between two events, as "position:digit" words.
std::string digitputs(const std::vector<event>& trace, size_t from, size_t to);

}  // namespace sim
