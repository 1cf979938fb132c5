// NAMES.PKW: seconds per pick, the team count, and two board rows per team.
#include <cstdio>
#include <cstring>

#include "formats/league.h"

namespace formats {

namespace {

// ---------------------------------------------------------------- messages

std::string format(const char* pattern, long long value) {
    // snprintf cuts a longer text at 511 characters. The pattern takes one long long, so a message
    // with two numbers is joined from two calls.
    char text[512];
    std::snprintf(text, sizeof text, pattern, value);
    return text;
}

const std::string unknownerror = "\nThere was an unknown error with the file NAMES.PKW\n";
const std::string changevalue = "Please change the value in the NAMES.PKW file\nand try again.\n";

// The first call fills in the line number and the second the limit, which follows namelimit if
// that constant changes.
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
    reading mode;
    namesfile& out;
    int64_t line = 1;   // the program's line count: 1 after the two numbers
    bool stopped = false;
    int64_t faults = 0, notes = 0;  // met so far; the first maxfaults and maxnotes are kept
};

// A fault; at a fault that ends the program, reading stops when only the
// program's verdict is wanted.
void fault(reader& in, problem what, std::string message, const piece& text, bool ends, int64_t count = 0,
           int column = 0) {
    if (in.faults++ < maxfaults) in.out.findings.push_back(finding{what, false, std::move(message), text, count, column});
    if (ends && in.mode == reading::firstfault) in.stopped = true;
}

// Notes are for a tool's check, and only the first few of them.
void note(reader& in, problem what, const piece& text) {
    if (in.mode == reading::everyfault && in.notes++ < maxnotes) in.out.findings.push_back(finding{what, true, "", text});
}

bool readline(reader& in, int size, piece& p) {
    bool read = readpiece(in.file, size, p);
    in.out.lastline = p.c_str();  // what the line buffer holds after the read
    if (read) {
        if (p.haszero()) note(in, problem::zerobyte, p);
    }
    return read;
}

// The characters left on the line that the last piece left unfinished.
int64_t skiprest(reader& in) {
    // Each piece adds its characters less its line end, so a last piece of "abc" and a newline
    // adds 3. The loop ends at a line start or when a read fails. Its reads also replace lastline.
    piece rest;
    int64_t count = 0;
    while (!in.file.atlinestart && readline(in, namesize, rest)) count += int64_t(rest.text.size()) - rest.endsline;
    return count;
}

bool readnumber(reader& in, piece& p, problem missing) {
    if (readline(in, numbersize, p)) return true;
    piece at;
    at.line = in.file.line;
    fault(in, missing, unknownerror, at, true);
    in.stopped = true;  // nothing left to read
    return false;
}

void readtimer(reader& in) {
    piece p;
    if (!readnumber(in, p, problem::notimer)) return;
    in.out.timerseconds = filenumber(p.c_str());
    in.out.timerread = true;
    in.out.timertext = p;
    if (in.out.timerseconds > maxtimer)
        fault(in, problem::timertoolarge,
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
        fault(in, problem::countnegative, "\n\nThe number of teams must be from 1 to 32767.\n" + changevalue, p, true);
    else if (in.out.numteams == 0)
        fault(in, problem::countzero, "\nNot enough memory for teamnames\n", p, true);
    if (in.out.numteams < 1) in.stopped = true;
}

// One name line, already read: tested, then centred into its row. After a
// line that is too long, the rest of that line is read as part of it.
void convertname(reader& in, piece& p, char* row) {
    std::string name = p.text;
    tidyname(name);
    in.out.lastline = name;
    in.line++;
    bool fits = int(name.size()) <= namelimit;
    if (!fits) {
        fault(in, problem::nametoolong, toolongmessage(in.line), p, true);
        if (in.stopped) return;
        size_t index = in.out.findings.size() - 1;
        int64_t rest = skiprest(in);
        in.out.findings[index].count = int64_t(name.size()) + rest;
    }
    int at = firstrefused(name.c_str());
    if (at >= 0) fault(in, problem::namechar, charmessage(in.line), p, true, 0, at);
    if (fits && !in.stopped) centrename(row, name.c_str());
}

void readpairs(reader& in) {
    for (;;) {
        piece upper, lower;
        if (!readline(in, namesize, upper)) {
            if (in.file.atend) return;  // the one normal end
            upper.line = in.file.line;
            fault(in, problem::unreadable, unknownerror, upper, true);
            in.stopped = true;
            return;
        }
        teamrecord record{};
        convertname(in, upper, record.text);
        if (in.stopped) return;
        if (!readline(in, namesize, lower)) {
            fault(in, problem::nolowerrow, unknownerror, upper, true, in.out.pairs);
            in.stopped = true;
            return;
        }
        convertname(in, lower, record.text + 14);
        if (in.stopped) return;
        if (in.out.teams.size() < size_t(maxteams)) in.out.teams.push_back(record);
        in.out.pairs++;
    }
}

// What the program checks once the whole file is read.
void checkwhole(reader& in) {
    const piece& timer = in.out.timertext;
    const piece& count = in.out.counttext;
    if (in.out.timerread && in.out.timerseconds <= 0)
        fault(in, problem::timertoosmall, "\n\nThe timer value must be greater than 0.\n" + changevalue, timer, true);
    if (in.out.countread && countallowed(in.out.numteams) && in.out.pairs != in.out.numteams)
        fault(in, problem::pairsmismatch, pairsmessage(in.out.pairs, in.out.numteams), count, true, in.out.pairs);
}

void notetextmode(reader& in) {
    piece start;
    if (in.file.bom) note(in, problem::bom, start);
    if (in.file.barecrline) {
        start.line = in.file.barecrline;
        note(in, problem::barecr, start);
    }
}

}  // namespace

namesfile readnames(source from, reading mode) {
    namesfile out;
    reader in{opentext(from), mode, out};
    readtimer(in);
    if (!in.stopped) readcount(in);
    if (!in.stopped) readpairs(in);
    if (!in.stopped || mode == reading::everyfault) checkwhole(in);
    notetextmode(in);
    return out;
}

}  // namespace formats
