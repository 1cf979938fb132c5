// pkwtool league check: NAMES.PKW and ROUNDS.PKW read as the program reads
// them (the same text-mode reads, buffer sizes and rules), but every problem
// is reported, with the line a person counts, before a summary of the draft.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "draft/draftstate.h"
#include "league/rules.h"
#include "platform/runtime.h"
#include "tools/pkwtool.h"

namespace tool {

namespace {

// ---------------------------------------------------------------- findings

int problems = 0;

void problem(const std::string& file, int line, const std::string& message) {
    problems++;
    std::fprintf(stderr, "%s:%d: %s\n", file.c_str(), line, message.c_str());
}

void note(const std::string& file, int line, const std::string& message) {
    std::fprintf(stderr, "%s:%d: note: %s\n", file.c_str(), line, message.c_str());
}

// ---------------------------------------------------------------- reading in pieces

// One read of the program's fgets: at most size - 1 characters, so a long
// line comes in several pieces. line is the file's line (from 1) that the
// piece comes from; continued when the piece does not start that line.
struct piece {
    char text[league::roundsize];
    size_t length = 0;       // zero bytes included
    int line = 1;
    bool continued = false;
    bool endsline = false;   // it holds the line's line feed
    bool haszero = false;    // a zero byte, which ends the text for Pickwatch
};

struct reader {
    pc::FILE* file = nullptr;
    std::string name;        // for messages
    int line = 1;            // of the next character
    bool atlinestart = true;
};

// The terminator that fgets writes is the last zero byte in a buffer that was
// filled with line feeds first, whatever zero bytes the line itself holds.
bool readpiece(reader& in, int size, piece& out) {
    std::memset(out.text, '\n', sizeof out.text);
    if (!pc::fgets(out.text, size, in.file)) return false;
    out.length = size_t(size - 1);
    while (out.text[out.length] != '\0') out.length--;
    out.line = in.line;
    out.continued = !in.atlinestart;
    out.endsline = out.length > 0 && out.text[out.length - 1] == '\n';
    out.haszero = std::memchr(out.text, '\0', out.length) != nullptr;
    if (out.endsline) in.line++;
    in.atlinestart = out.endsline;
    return true;
}

// Reads on to the end of the line that the last piece left unfinished;
// returns how many characters were left before its line end.
size_t skiprest(reader& in, int size) {
    piece rest;
    size_t count = 0;
    while (!in.atlinestart && readpiece(in, size, rest)) count += rest.length - rest.endsline;
    return count;
}

std::string quoted(const piece& p) {
    std::string text(p.text, std::strlen(p.text));
    if (!text.empty() && text.back() == '\n') text.pop_back();
    return "\"" + text + "\"";
}

// How the program came to read this piece, when it is not simply a line.
std::string howread(const piece& p, int size) {
    if (!p.continued) return "";
    return " (line " + std::to_string(p.line) + " is longer than " + std::to_string(size - 2) +
           " characters, and Pickwatch reads what follows its first " + std::to_string(size - 1) +
           " as a line of its own: " + quoted(p) + ")";
}

std::string shownnumber(const piece& p) {
    int32_t full = pc::atol(p.text);
    int16_t read = league::filenumber(p.text);
    if (full == read) return std::to_string(read);
    return std::to_string(read) + " (" + std::to_string(full) + " read in 16 bits)";
}

// ---------------------------------------------------------------- NAMES.PKW

struct names {
    bool timerknown = false, countknown = false;
    int32_t timer = 0;
    int16_t count = 0;
    int countline = 2;
    std::vector<teamrecord> teams;
};

// A zero byte ends a line's text for Pickwatch, which ignores the rest.
void notezero(const reader& in, const piece& p) {
    if (p.haszero)
        note(in.name, p.line, "holds a zero byte; Pickwatch ignores the rest of the line after it");
}

bool readnumberline(reader& in, piece& p, const char* what) {
    if (readpiece(in, league::numbersize, p)) return true;
    problem(in.name, in.line, std::string("the file ends before ") + what);
    return false;
}

void checktimer(reader& in, names& league) {
    piece p;
    if (!readnumberline(in, p, "the seconds per pick (1 to 599)")) return;
    league.timer = league::filenumber(p.text);
    league.timerknown = true;
    if (!league::timerallowed(league.timer))
        problem(in.name, p.line, "the seconds per pick are " + shownnumber(p) + "; they must be 1 to 599" + howread(p, 5));
    notezero(in, p);
}

void checkcount(reader& in, names& league) {
    piece p;
    if (!readnumberline(in, p, "the number of teams")) return;
    league.count = league::filenumber(p.text);
    league.countknown = true;
    league.countline = p.line;
    if (!league::countallowed(league.count))
        problem(in.name, p.line, "the number of teams is " + shownnumber(p) + "; it must be at least 1" + howread(p, 5));
    notezero(in, p);
}

// One name line, tested as the program tests it, then centred into its row.
void checkname(reader& in, piece& p, char* row) {
    league::tidyname(p.text);
    bool fits = league::namefits(p.text);
    if (!fits) {
        size_t rest = skiprest(in, league::namesize);
        problem(in.name, p.line, "the name " + quoted(p) + (rest ? "..." : "") + " has " +
                                     std::to_string(std::strlen(p.text) + rest) + " characters; a board row holds 13");
    }
    int at = league::firstrefused(p.text);
    if (at >= 0) {
        char byte[48];
        unsigned char ch = static_cast<unsigned char>(p.text[at]);
        std::snprintf(byte, sizeof byte, ch > 32 && ch < 127 ? "'%c'" : "byte 0x%02X", ch);
        problem(in.name, p.line, std::string(byte) + " at column " + std::to_string(at + 1) +
                                     " is not on the board; a name may use letters, digits, space and ! ' - . :");
    }
    notezero(in, p);
    if (fits) league::centrename(row, p.text);
}

void checkpairs(reader& in, names& league) {
    int pairs = 0;
    for (;;) {
        piece upper, lower;
        if (!readpiece(in, league::namesize, upper)) {
            if (!pc::feof(in.file)) problem(in.name, in.line, "cannot be read");
            break;
        }
        teamrecord record{};
        checkname(in, upper, record.text);
        if (!readpiece(in, league::namesize, lower)) {
            problem(in.name, upper.line, "team " + std::to_string(pairs + 1) +
                                             " has its upper row here, but the file ends before its lower row"
                                             " (an empty line gives an empty row)");
            break;
        }
        checkname(in, lower, record.text + 14);
        league.teams.push_back(record);
        pairs++;
    }
    if (league.countknown && league::countallowed(league.count) && pairs != league.count)
        problem(in.name, league.countline, "the number of teams is " + std::to_string(league.count) + ", but the file has names for " +
                                std::to_string(pairs) + " (two lines a team)");
}

names checknames(const std::string& path) {
    names league;
    reader in{pc::fopen(path.c_str(), "r"), path};
    if (!in.file) {
        problem(path, 1, "cannot be opened");
        return league;
    }
    checktimer(in, league);
    if (league.timerknown) checkcount(in, league);
    if (league.countknown) checkpairs(in, league);
    pc::fclose(in.file);
    return league;
}

// ---------------------------------------------------------------- ROUNDS.PKW

struct rounds {
    bool complete = false;
    int32_t count = 0;
    std::vector<int16_t> order;
};

std::string whyteamzero(const piece& p) {
    if (p.continued) return howread(p, league::roundsize);
    if (std::strchr(p.text, '*')) return " (a comment line must begin with '*' in its first column)";
    if (p.text[0] == '\n' || p.text[0] == '\0') return " (an empty line reads as team 0)";
    return "";
}

void checkpick(reader& in, const piece& p, int16_t numteams, rounds& draft) {
    int16_t team = league::filenumber(p.text);
    draft.order.push_back(team);
    if (league::teamallowed(team, numteams)) return;
    if (team > numteams)
        problem(in.name, p.line, "team " + shownnumber(p) + " is too large: NAMES.PKW has " +
                                     std::to_string(numteams) + " teams" + howread(p, league::roundsize));
    else
        problem(in.name, p.line, "team " + shownnumber(p) + ": team numbers start at 1" + whyteamzero(p));
}

// Lines after the last pick are never read; say so when they hold picks.
void noteleftover(reader& in, int32_t picks) {
    piece p;
    while (readpiece(in, league::roundsize, p)) {
        bool blank = std::strspn(p.text, " \t\n") == std::strlen(p.text);
        if (league::commentline(p.text) || blank) continue;
        note(in.name, p.line, "this line and those after it are never read: the draft ends with pick " +
                                  std::to_string(picks));
        return;
    }
}

void checkpicks(reader& in, int16_t numteams, rounds& draft) {
    int32_t picks = int32_t(numteams) * draft.count;
    piece p;
    while (int32_t(draft.order.size()) < picks) {
        if (!readpiece(in, league::roundsize, p)) {
            problem(in.name, in.line, "the file ends after " + std::to_string(draft.order.size()) + " picks; " +
                                          std::to_string(numteams) + " teams and " + std::to_string(draft.count) +
                                          " rounds need " + std::to_string(picks));
            return;
        }
        if (!league::commentline(p.text)) checkpick(in, p, numteams, draft);
    }
    if (!league::picksallowed(picks))
        problem(in.name, 1, "the draft has " + std::to_string(picks) + " picks (" + std::to_string(numteams) +
                                " teams and " + std::to_string(draft.count) + " rounds); at most 32767");
    draft.complete = true;
    noteleftover(in, picks);
}

rounds checkrounds(const std::string& path, int16_t numteams) {
    rounds draft;
    reader in{pc::fopen(path.c_str(), "r"), path};
    if (!in.file) {
        problem(path, 1, "cannot be opened");
        return draft;
    }
    piece p;
    if (!readpiece(in, league::roundsize, p)) {
        problem(path, 1, "the file is empty; line 1 must be the number of rounds");
    } else {
        draft.count = league::filenumber(p.text);
        if (league::countallowed(draft.count))
            checkpicks(in, numteams, draft);
        else
            problem(path, 1, "the number of rounds is " + shownnumber(p) + "; it must be at least 1" +
                                 (league::commentline(p.text) ? " (line 1 is the number of rounds, never a comment)" : ""));
    }
    pc::fclose(in.file);
    return draft;
}

// ---------------------------------------------------------------- summary

void printteams(const names& league, const rounds& draft) {
    std::printf("Teams: %zu", league.teams.size());
    if (league.teams.size() != size_t(league.count)) std::printf(" (but line 2 says %d)", int(league.count));
    std::printf("\n");
    for (size_t t = 0; t < league.teams.size(); t++) {
        int picks = 0;
        for (int16_t team : draft.order) picks += team == int(t + 1);
        const char* row = league.teams[t].text;
        std::printf("  %3zu  |%-13.13s|", t + 1, row);
        if (draft.complete) std::printf("  %d pick%s", picks, picks == 1 ? "" : "s");
        std::printf("\n       |%-13.13s|\n", row + 14);
    }
}

void printorder(const rounds& draft, int16_t numteams) {
    std::printf("Rounds: %d\n", int(draft.count));
    for (size_t p = 0; p < draft.order.size(); p++) {
        if (p % size_t(numteams) == 0) std::printf("%sRound %zu:", p ? "\n" : "", p / size_t(numteams) + 1);
        std::printf(" %d", int(draft.order[p]));
    }
    if (!draft.order.empty()) std::printf("\n");
}

void printsummary(const names& league, const rounds& draft) {
    if (!league.timerknown) return;
    std::printf("Time per pick: %d seconds (%d:%02d)\n", int(league.timer), int(league.timer / 60),
                int(std::abs(league.timer % 60)));
    if (!league.countknown) return;
    printteams(league, draft);
    if (draft.complete && league::countallowed(league.count)) printorder(draft, league.count);
}

}  // namespace

// ---------------------------------------------------------------- league check

void leaguecheck(const std::vector<std::string>& args) {
    if (args.size() > 1) usage("league check takes at most one folder");
    for (const std::string& arg : args)
        if (arg.size() > 1 && arg[0] == '-') usage("unknown option: " + arg);
    std::string dir = args.empty() ? "." : args[0];
    auto path = [&](const char* name) { return dir == "." ? std::string(name) : joinpath(dir, name); };
    names league = checknames(path("NAMES.PKW"));
    rounds draft;
    if (league.countknown && league::countallowed(league.count))
        draft = checkrounds(path("ROUNDS.PKW"), league.count);
    else
        std::fprintf(stderr, "%s: not checked: it needs the number of teams from NAMES.PKW\n", path("ROUNDS.PKW").c_str());
    printsummary(league, draft);
    if (problems) {
        std::fprintf(stderr, "%d problem%s: Pickwatch would refuse these files.\n", problems, problems == 1 ? "" : "s");
        std::exit(1);
    }
    std::printf("Pickwatch will accept these files.\n");
}

}  // namespace tool
