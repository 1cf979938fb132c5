// NAMES.PKW: seconds per pick, the team count, and two board rows per team.
#include <cstdio>
#include <cstring>

#include "formats/files.h"
#include "formats/findings.h"
#include "formats/league.h"

namespace formats {

namespace {

// ---------------------------------------------------------------- messages

std::string format(const char* pattern, long long value) {
    char text[512];
    std::snprintf(text, sizeof text, pattern, value);
    return text;
}

const std::string unknownerror = "\nThere was an unknown error with the file NAMES.PKW\n";
const std::string changevalue = "Please change the value in the NAMES.PKW file\nand try again.\n";

std::string toolongmessage(int64_t line) {
    return format("\n\nLine %lld in the NAMES.PKW file is too long!\n", line) +
           format("A line can have no more than %lld characters.\n", namelimit) +
           "Please correct this line and try again.\n";
}

std::string charmessage(int64_t line) {
    return "\n\nThere is an unrecognized character in the\n" +
           format("NAMES.PKW file on line %lld.  The only characters\n", line) +
           "allowed are letters, numbers, space, apostrophe,\n"
           "exclamation point, hyphen, period, and colon.\n"
           "Please correct the file.\n\n";
}

std::string pairsmessage(int64_t pairs, int16_t count) {
    return format("\n\nThe NAMES.PKW file has names for %lld teams,\n", pairs) +
           format("but its second line says there are %lld.\n", count) +
           "Please correct the file and try again.\n";
}

// ---------------------------------------------------------------- reading

struct reader {
    textfile file;
    namesfile& out;
    tally found;
    int64_t line = 1;   // the program's line count: 1 after the two numbers
};

// Each read of the file goes through here, the skipped rest of a long line too, so lastline
// follows the reading and a zero byte is noted wherever it stands.
bool readline(reader& in, int size, piece& p) {
    bool read = readpiece(in.file, size, p);
    in.out.lastline = p.c_str();  // what the line buffer holds after the read
    if (read) {
        if (p.haszero()) note(in.found, problem::zerobyte, p);
    }
    return read;
}

// The characters left on the line that the last piece left unfinished.
int64_t skiprest(reader& in) {
    // The line is read on in pieces of at most 17 characters, and the line feed is not counted: 20
    // characters left give 17, then 3 and the line feed, 20 in all.
    piece rest;
    int64_t count = 0;
    while (!in.file.atlinestart && readline(in, namesize, rest)) count += int64_t(rest.text.size()) - rest.endsline;
    return count;
}

bool readnumber(reader& in, piece& p, problem missing) {
    // A read takes at most 4 characters, enough for "599" and its line feed. What a longer line
    // still holds is left for the next read.
    if (readline(in, numbersize, p)) return true;
    piece at;
    at.line = in.file.line;
    fault(in.found, missing, unknownerror, at, true);
    // Set here because fault() stops the reading only in firstfault mode.
    in.found.stopped = true;  // nothing left to read
    return false;
}

void readtimer(reader& in) {
    piece p;
    if (!readnumber(in, p, problem::notimer)) return;
    in.out.timerseconds = filenumber(p.c_str());
    in.out.timerread = true;
    in.out.timertext = p;
    // Only the upper limit is tested here. A time of 0 or below waits for checkwhole, so faults in
    // the names are reported before it.
    if (in.out.timerseconds > maxtimer)
        fault(in.found, problem::timertoolarge,
              "\n\nThe timer value cannot be greater than 599.\n" + changevalue, p, true);
}

void readcount(reader& in) {
    piece p;
    if (!readnumber(in, p, problem::nocount)) return;
    in.out.numteams = filenumber(p.c_str());
    in.out.countread = true;
    in.out.counttext = p;
    // Without a count of at least 1 there is no table to read the names into.
    if (in.out.numteams < 0)
        fault(in.found, problem::countnegative, "\n\nThe number of teams must be from 1 to 32767.\n" + changevalue, p, true);
    else if (in.out.numteams == 0)
        fault(in.found, problem::countzero, "\nNot enough memory for teamnames\n", p, true);
    if (in.out.numteams < 1) in.found.stopped = true;
}

// One name line, already read: tested, then centred into its row. After a
// line that is too long, the rest of that line is read as part of it.
void convertname(reader& in, piece& p, char* row) {
    // The tests work on a copy, so the findings keep the piece as it was read.
    std::string name = p.text;
    tidyname(name);
    in.out.lastline = name;
    in.line++;
    bool fits = int(name.size()) <= namelimit;
    if (!fits) {
        fault(in.found, problem::nametoolong, toolongmessage(in.line), p, true);
        if (in.found.stopped) return;
        // The place is taken before skiprest, whose reads may add zero-byte notes to the end of
        // the list. It is an index because such an addition can move the list in memory and leave
        // a reference dangling.
        size_t index = in.out.findings.size() - 1;
        int64_t rest = skiprest(in);
        // For a line of 20 characters the first piece holds 17 and skiprest counts 3, so the
        // finding says 20.
        in.out.findings[index].count = int64_t(name.size()) + rest;
    }
    // A name that is too long is tested as well, so in everyfault mode one line can give two
    // faults. Only its first piece is looked at, not the part skiprest passed over.
    int at = firstrefused(name.c_str());
    if (at >= 0) fault(in.found, problem::namechar, charmessage(in.line), p, true, 0, at);
    // A name that does not fit is never centred, since the row has room for 13 characters; its row
    // stays zero. In everyfault mode a name with a refused character is still written.
    if (fits && !in.found.stopped) centrename(row, name.c_str());
}

void readpairs(reader& in) {
    for (;;) {
        piece upper, lower;
        if (!readline(in, namesize, upper)) {
            // A failed read is the end of the file or a read error, and only the end of the file,
            // met where an upper row is due, finishes the list without a fault.
            if (in.file.atend) return;  // the one normal end
            upper.line = in.file.line;
            fault(in.found, problem::unreadable, unknownerror, upper, true);
            in.found.stopped = true;
            return;
        }
        // Zero-filled anew for each team: centrename appends to the row and relies on the zeros to
        // end it.
        teamrecord record{};
        convertname(in, upper, record.text);
        if (in.found.stopped) return;
        if (!readline(in, namesize, lower)) {
            // There is no lower line to point at, so the fault carries the upper one, with the
            // count of the pairs completed before it.
            fault(in.found, problem::nolowerrow, unknownerror, upper, true, in.out.pairs);
            in.found.stopped = true;
            return;
        }
        convertname(in, lower, record.text + 14);
        // A stop at either row leaves the pair out of both teams and pairs.
        if (in.found.stopped) return;
        // The table stops growing at 32767 teams while pairs counts on, so pairsmismatch can give
        // the file's real number.
        if (in.out.teams.size() < size_t(maxteams)) in.out.teams.push_back(record);
        in.out.pairs++;
    }
}

// What the program checks once the whole file is read.
void checkwhole(reader& in) {
    const piece& timer = in.out.timertext;
    const piece& count = in.out.counttext;
    // The timerread test keeps the default 0 of a time that was not read from being reported as
    // too small.
    if (in.out.timerread && in.out.timerseconds <= 0)
        fault(in.found, problem::timertoosmall, "\n\nThe timer value must be greater than 0.\n" + changevalue, timer, true);
    // A count of 0 or below already has its own fault, so the pairs are not compared with it.
    if (in.out.countread && countallowed(in.out.numteams) && in.out.pairs != in.out.numteams)
        fault(in.found, problem::pairsmismatch, pairsmessage(in.out.pairs, in.out.numteams), count, true, in.out.pairs);
}


}  // namespace

namesfile readnames(source from, reading mode) {
    namesfile out;
    // The reader holds references to out and its findings, so out has to be declared first and
    // outlive it.
    reader in{opentext(from), out, {out.findings, mode}};
    in.file.limit = leaguefilelimit;
    readtimer(in);
    if (!in.found.stopped) readcount(in);
    if (!in.found.stopped) readpairs(in);
    // A tool's check comes here even after a stop, so a file whose time and team count are both 0
    // gets both faults. In firstfault mode the fault that stopped the reading is the verdict.
    if (!in.found.stopped || mode == reading::everyfault) checkwhole(in);
    // Tested after all the reading, since refusesize replaces whatever faults the cut file gave;
    // returning here keeps the text mode's notes from joining that one fault.
    if (in.file.toolarge) {
        refusesize(out.findings, filename::names);
        return out;
    }
    notetextmode(in.found, in.file);
    return out;
}

}  // namespace formats
