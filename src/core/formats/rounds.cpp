// ROUNDS.PKW: the number of rounds, then the team of every pick in order.
#include <algorithm>
#include <cstdio>

#include "formats/files.h"
#include "formats/findings.h"
#include "formats/league.h"

namespace formats {

namespace {

// ---------------------------------------------------------------- messages

const std::string unknownerror = "\nThere was an unknown error with the file ROUNDS.PKW\n";
const std::string changevalue = "Please change the value in the ROUNDS.PKW file\nand try again.\n";

std::string badlinemessage(int64_t line, const char* problem) {
    char text[160];
    // The pattern supplies "and try again", so the problem text must end in "Please correct this "
    // with its space.
    std::snprintf(text, sizeof text, "\n\nThe number on line %lld in the ROUNDS.PKW file\n%sand try again.\n",
                  (long long)line, problem);
    return text;
}

std::string toomanymessage(int32_t picks, int16_t numteams, int32_t numrounds) {
    char text[160];
    std::snprintf(text, sizeof text, "\n\nThe draft has %d picks: %d teams and %d rounds.\n", int(picks),
                  int(numteams), int(numrounds));
    return text + std::string("A draft can have no more than 32767 picks.\n") + changevalue;
}

// ---------------------------------------------------------------- reading

struct reader {
    // The reader refers to the caller's roundsfile instead of owning it, so that object must
    // outlive the reader.
    textfile file;
    roundsfile& out;
    tally found;
};

bool readline(reader& in, piece& p) {
    bool read = readpiece(in.file, roundsize, p);
    // Set even when the read fails, so the result shows what the buffer held at the end.
    in.out.lastline = p.c_str();  // what the line buffer holds after the read
    if (read) {
        if (p.haszero()) note(in.found, problem::zerobyte, p);
        // The same text is converted in two ways, and a difference is noted. Comment lines are
        // left out, as their text is not meant as a number.
        if (atolvalue(p.c_str()) != filenumber(p.c_str()) && !commentline(p.c_str()))
            note(in.found, problem::cut16, p);
    }
    return read;
}

void readroundcount(reader& in) {
    piece p;
    if (!readline(in, p)) {
        fault(in.found, problem::noroundcount, unknownerror, p, true);
        in.found.stopped = true;
        return;
    }
    in.out.numrounds = filenumber(p.c_str());
    in.out.countread = true;
    if (in.out.numrounds < 0)
        fault(in.found, problem::roundsnegative, "\n\nThe number of rounds must be from 1 to 32767.\n" + changevalue, p, true);
    else if (in.out.numrounds == 0)
        fault(in.found, problem::roundszero, "\nNot enough memory for number of rounds specified.\n", p, true);
    // Set here for either reading mode: a count below 1 would give no picks to ask for.
    if (in.out.numrounds < 1) in.found.stopped = true;  // no draft to read
}

// Reads the pick lines. A team number above the count ends the program at
// once; one below 1 is reported once every pick is read.
void readpicks(reader& in, int16_t numteams, std::vector<finding>& below) {
    int64_t line = 1;
    int32_t count = 0;
    // Runs until the expected number of picks is read, not to the end of the file. Comments
    // advance the line number but not the count.
    while (count < in.out.picks) {
        piece p;
        if (!readline(in, p)) {
            // No piece was read, so the finding takes its line from the file's own position. The
            // message opens with the number of picks that were read.
            p.line = in.file.line;
            fault(in.found, problem::picksshort, " " + std::to_string(count) + unknownerror, p, true, count);
            in.found.stopped = true;
            return;
        }
        if (commentline(p.c_str())) {
            line++;
            continue;
        }
        int16_t team = filenumber(p.c_str());
        // Picks past maxpicks are not stored, but their lines are still read and checked.
        if (count < maxpicks) in.out.pickorder.push_back(team);
        if (team > numteams) {
            fault(in.found, problem::teamtoolarge, badlinemessage(line, "is too large.  Please correct this "), p, true);
            if (in.found.stopped) return;
        }
        // With firstfault only the first low number is kept. Otherwise those waiting count
        // together with the faults already reported, so the total stays within maxfaults.
        bool keep = in.found.mode == reading::firstfault ? below.empty() : in.found.faults + int64_t(below.size()) < maxfaults;
        if (team < 1 && keep)
            below.push_back(finding{problem::teambelow, false, badlinemessage(line, "is less than 1.  Please correct this "), p});
        count++;
        line++;
    }
    // Reached only when every pick was read; the early returns above skip it.
    in.out.complete = true;
}


}  // namespace

roundsfile readrounds(source from, int16_t numteams, reading mode) {
    roundsfile out;
    reader in{opentext(from), out, {out.findings, mode}};
    // The limit is set before the first read, so it covers the round count too.
    in.file.limit = leaguefilelimit;
    readroundcount(in);
    if (!in.found.stopped) {
        out.picks = int32_t(numteams) * out.numrounds;
        std::vector<finding> below;
        readpicks(in, numteams, below);
        // In firstfault mode a fault that stopped the reading hides the low team numbers, as they
        // are reported only after the last pick.
        if (!in.found.stopped || mode == reading::everyfault) {
            out.findings.insert(out.findings.end(), below.begin(), below.end());
            // These findings were added without going through fault, so the count and the stop
            // below are brought up to date by hand.
            in.found.faults += int64_t(below.size());
            if (!below.empty() && mode == reading::firstfault) in.found.stopped = true;
        }
        // Judged last and only on a complete list: 300 teams and 200 rounds make 60000 picks, and
        // all of those lines are read before the total is refused.
        if ((!in.found.stopped || mode == reading::everyfault) && out.complete && !picksallowed(out.picks)) {
            piece first;
            fault(in.found, problem::toomanypicks, toomanymessage(out.picks, numteams, out.numrounds), first, true);
        }
    }
    // An oversized file is refused whatever else was found, and its picks are marked incomplete
    // even if all of them were read.
    if (in.file.toolarge) {
        refusesize(out.findings, filename::rounds);
        out.complete = false;
        return out;
    }
    notetextmode(in.found, in.file);
    return out;
}

}  // namespace formats
