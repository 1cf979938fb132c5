// How the two league readers keep what they find: the faults in the order the
// program meets them (the first maxfaults), the notes of a tool's check (the
// first maxnotes), and whether reading has stopped.
#pragma once
#include <string>
#include <vector>

#include "formats/league.h"

namespace formats {

struct tally {
    std::vector<finding>& findings;
    reading mode;
    bool stopped = false;
    int64_t faults = 0, notes = 0;  // met so far, kept or not
};

// A fault; at one that ends the program, reading stops when only the
// program's verdict is wanted.
void fault(tally& found, problem what, std::string message, const piece& text, bool ends, int64_t count = 0,
           int column = 0);
// Notes are for a tool's check only.
void note(tally& found, problem what, const piece& text);
// What the text mode hid: a byte order mark, lines ended by CR alone.
void notetextmode(tally& found, const textfile& file);

}  // namespace formats
