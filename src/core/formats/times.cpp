// TIMES.PKW: the seconds per pick of each round, one line a round.
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "formats/files.h"
#include "formats/findings.h"
#include "formats/league.h"

namespace formats {

namespace {

// ---------------------------------------------------------------- messages

const std::string unknownerror = "\nThere was an unknown error with the file TIMES.PKW\n";

std::string badtimemessage(int64_t line, const char* problem) {
    char text[160];
    std::snprintf(text, sizeof text, "\n\nThe time on line %lld in the TIMES.PKW file\n%s", (long long)line, problem);
    return text + std::string("  Please correct this and try again.\n");
}

std::string beyondmessage(int64_t line, int64_t round, int32_t numrounds) {
    char text[200];
    std::snprintf(text, sizeof text,
                  "\n\nLine %lld of the TIMES.PKW file would be the time of round %lld,\n"
                  "but the ROUNDS.PKW file says there are %d rounds.\n",
                  (long long)line, (long long)round, int(numrounds));
    return text + std::string("Please correct the file and try again.\n");
}

const std::string notimemessage =
    "\n\nThe TIMES.PKW file has no time in it.\n"
    "Please correct the file, or remove it to give\n"
    "every round the time in NAMES.PKW.\n";

// ---------------------------------------------------------------- a line's time

bool blank(char ch) { return ch == ' ' || ch == '\t'; }

// A whole number with blanks around it and an optional sign, and nothing
// else. Values beyond any the file allows are held at a bound, so that a
// long run of digits is still too large rather than wrapping round.
bool readseconds(const std::string& text, int32_t& value) {
    size_t at = 0, end = text.size();
    while (at < end && blank(text[at])) at++;
    while (end > at && blank(text[end - 1])) end--;
    bool negative = at < end && text[at] == '-';
    if (at < end && (text[at] == '+' || text[at] == '-')) at++;
    if (at == end) return false;
    int32_t number = 0;
    for (; at < end; at++) {
        if (text[at] < '0' || text[at] > '9') return false;
        number = std::min<int32_t>(number * 10 + (text[at] - '0'), 1000000);
    }
    value = negative ? -number : number;
    return true;
}

// ---------------------------------------------------------------- reading

struct reader {
    textfile file;
    timesfile& out;
    tally found;
};

// A whole line, read in pieces as long as the line goes on. Its text is
// what the program sees of it: up to a zero byte, without the line end, at
// most timeslinekept characters (cut tells when it held more). False at the
// end of the text or on a read error.
bool readline(reader& in, piece& line, bool& cut) {
    piece p;
    if (!readpiece(in.file, roundsize, p)) return false;
    line = p;
    bool zero = p.haszero();
    while (!p.endsline && readpiece(in.file, roundsize, p)) {
        zero = zero || p.haszero();
        if (line.text.size() <= timeslinekept) line.text += p.text;
    }
    if (in.file.failed) return false;
    if (zero) note(in.found, problem::zerobyte, line);
    line.text.resize(std::strlen(line.c_str()));
    if (!line.text.empty() && line.text.back() == '\n') line.text.pop_back();
    cut = line.text.size() > timeslinekept;
    if (cut) line.text.resize(timeslinekept);
    return true;
}

// The line of a round: its time, or its fault (count: the round).
void checktime(reader& in, const piece& line, bool cut, int64_t round, int32_t& seconds) {
    if (cut || !readseconds(line.text, seconds)) {
        fault(in.found, problem::timesnotnumber, badtimemessage(line.line, "is not a number of seconds."), line, true, round);
        seconds = 0;
    } else if (seconds < 1) {
        fault(in.found, problem::timestoosmall, badtimemessage(line.line, "is less than 1."), line, true, round);
    } else if (seconds > maxtimer) {
        fault(in.found, problem::timestoolarge, badtimemessage(line.line, "is greater than 599."), line, true, round);
    }
}

void readlines(reader& in, int32_t numrounds) {
    piece line;
    bool cut = false;
    while (readline(in, line, cut)) {
        if (commentline(line.c_str())) continue;
        int64_t round = int64_t(in.out.seconds.size()) + 1;
        if (round > numrounds) {
            fault(in.found, problem::timesbeyond, beyondmessage(line.line, round, numrounds), line, true, round);
            in.found.stopped = true;  // every line after it is beyond the rounds too
            return;
        }
        int32_t seconds = 0;
        checktime(in, line, cut, round, seconds);
        if (in.found.stopped) return;
        in.out.seconds.push_back(seconds);
        in.out.lines.push_back(line.line);
    }
    if (in.file.failed) {
        piece at;
        at.line = in.file.line;
        fault(in.found, problem::timesunreadable, unknownerror, at, true);
        in.found.stopped = true;
    }
}

}  // namespace

timesfile readtimes(source from, int32_t numrounds, reading mode) {
    timesfile out;
    reader in{opentext(from), out, {out.findings, mode}};
    in.file.limit = leaguefilelimit;
    readlines(in, numrounds);
    if (!in.found.stopped && out.seconds.empty()) {
        piece at;
        fault(in.found, problem::timesnone, notimemessage, at, true);
    }
    if (in.file.toolarge) {
        refusesize(out.findings, filename::times);
        return out;
    }
    notetextmode(in.found, in.file);
    return out;
}

int32_t roundtime(const timesfile& times, int32_t round) {
    if (times.seconds.empty() || round < 1) return 0;
    size_t line = std::min(size_t(round - 1), times.seconds.size() - 1);
    return times.seconds[line];
}

}  // namespace formats
