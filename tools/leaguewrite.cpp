// pkwtool league names and league order: write NAMES.PKW and ROUNDS.PKW.
#include <cctype>
#include <cstdio>
#include <iostream>
#include <map>
#include <string>
#include <utility>

#include "league/rules.h"
#include "platform/runtime.h"
#include "tools/pkwtool.h"

namespace tool {

// ---------------------------------------------------------------- arguments

// Takes "-o FILE" (or "--output FILE") out of args.
static std::string outputarg(std::vector<std::string>& args) {
    std::string output;
    for (size_t i = 0; i < args.size(); i++) {
        if (args[i] != "-o" && args[i] != "--output") continue;
        if (i + 1 == args.size()) usage(args[i] + " needs a file name");
        output = args[i + 1];
        args.erase(args.begin() + long(i), args.begin() + long(i) + 2);
        i--;
    }
    for (const std::string& arg : args)
        if (arg.size() > 1 && arg[0] == '-' && !std::isdigit(static_cast<unsigned char>(arg[1])))
            usage("unknown option: " + arg);
    return output;
}

// ---------------------------------------------------------------- team names

using rows = std::pair<std::string, std::string>;

static std::string trimmed(const std::string& text) {
    size_t first = text.find_first_not_of(" \t"), last = text.find_last_not_of(" \t");
    return first == std::string::npos ? "" : text.substr(first, last - first + 1);
}

// Runs of blanks become one space.
static std::string words(const std::string& text) {
    std::string out;
    for (char ch : trimmed(text)) {
        if (ch == '\t') ch = ' ';
        if (ch != ' ' || (!out.empty() && out.back() != ' ')) out += ch;
    }
    return out;
}

static bool fitsrow(const std::string& row) { return league::namefits(row.c_str()); }

// As many words on the upper row as fit, so that the place stands above the
// nickname; empty rows when no split fits.
static rows splitname(const std::string& name) {
    if (fitsrow(name)) return {name, ""};
    for (size_t space = name.rfind(' '); space != std::string::npos && space > 0; space = name.rfind(' ', space - 1)) {
        rows split{name.substr(0, space), name.substr(space + 1)};
        if (fitsrow(split.first) && fitsrow(split.second)) return split;
    }
    return {"", ""};
}

// The rows of one input line, or a message saying why it cannot be shown.
static std::string namerows(const std::string& line, rows& out) {
    std::string name = line;
    pc::strupr(name.data());
    size_t bar = name.find('|');
    if (bar != std::string::npos) {
        if (name.find('|', bar + 1) != std::string::npos) return "has more than one '|'";
        out = {words(name.substr(0, bar)), words(name.substr(bar + 1))};
        for (const std::string& row : {out.first, out.second})
            if (!fitsrow(row)) return "has a row \"" + row + "\" of " + std::to_string(row.size()) + " characters; a board row holds 13";
    } else {
        out = splitname(words(name));
        if (out.first.empty())
            return "does not fit on the board: two rows of 13 characters, split at a space (a '|' in the name chooses the split)";
    }
    for (const std::string& row : {out.first, out.second}) {
        int at = league::firstrefused(row.c_str());
        if (at >= 0) return std::string("has '") + row[at] + "', which the board lacks; a name may use letters, digits, space and ! ' - . :";
    }
    return "";
}

void leaguenames(const std::vector<std::string>& given) {
    std::vector<std::string> args = given;
    std::string output = outputarg(args);
    if (args.size() != 1) usage("league names needs the seconds per pick (1-599); the names come on stdin");
    int32_t seconds = numberarg(args[0], 1, league::maxtimer, "the seconds per pick");
    std::vector<rows> teams;
    int line = 0, refused = 0;
    for (std::string text; std::getline(std::cin, text);) {
        line++;
        if (!text.empty() && text.back() == '\r') text.pop_back();
        if (trimmed(text).empty()) continue;
        rows team;
        std::string why = namerows(text, team);
        if (why.empty()) {
            teams.push_back(team);
            continue;
        }
        std::fprintf(stderr, "pkwtool: stdin:%d: \"%s\" %s\n", line, trimmed(text).c_str(), why.c_str());
        refused++;
    }
    if (refused) fail(std::to_string(refused) + " name" + (refused == 1 ? "" : "s") + " refused; nothing written");
    if (teams.empty()) fail("no team names on stdin (one a line)");
    if (teams.size() > 999) fail("at most 999 teams: NAMES.PKW holds the count in three characters");
    std::string text = std::to_string(seconds) + "\n" + std::to_string(teams.size()) + "\n";
    for (const rows& team : teams) text += team.first + "\n" + team.second + "\n";
    writeoutput(output, text);
}

// ---------------------------------------------------------------- pick order

static bool reversedround(const std::string& style, int32_t round) {
    if (style == "linear") return false;
    if (style == "snake") return round % 2 == 0;
    return round == 2 || (round >= 3 && round % 2 == 1);  // third-round reversal
}

using slot = std::pair<int32_t, int32_t>;  // round, pick within the round

static void readtrade(const std::string& arg, int32_t teams, int32_t rounds, std::map<slot, int32_t>& trades) {
    size_t dot = arg.find('.'), equals = arg.find('=');
    if (dot == std::string::npos || equals == std::string::npos || equals < dot)
        usage("\"" + arg + "\" is not a style (linear, snake, trr) nor a traded pick ROUND.PICK=TEAM");
    std::string what = "in \"" + arg + "\", the ";
    int32_t round = numberarg(arg.substr(0, dot), 1, rounds, (what + "round").c_str());
    int32_t pick = numberarg(arg.substr(dot + 1, equals - dot - 1), 1, teams, (what + "pick").c_str());
    int32_t team = numberarg(arg.substr(equals + 1), 1, teams, (what + "team").c_str());
    if (!trades.emplace(slot{round, pick}, team).second)
        usage("pick " + std::to_string(round) + "." + std::to_string(pick) + " is traded twice");
}

void leagueorder(const std::vector<std::string>& given) {
    std::vector<std::string> args = given;
    std::string output = outputarg(args);
    if (args.size() < 2) usage("league order needs the number of teams and of rounds");
    int32_t teams = numberarg(args[0], 1, league::maxpicks, "the number of teams");
    int32_t rounds = numberarg(args[1], 1, league::maxpicks, "the number of rounds");
    if (!league::picksallowed(teams * rounds))
        usage(std::to_string(teams) + " teams and " + std::to_string(rounds) + " rounds make " +
              std::to_string(teams * rounds) + " picks; a draft has at most 32767");
    std::string style = "snake";
    std::map<slot, int32_t> trades;
    for (size_t i = 2; i < args.size(); i++) {
        const std::string& arg = args[i];
        if (arg == "linear" || arg == "snake" || arg == "trr" || arg == "third-round-reversal")
            style = arg == "third-round-reversal" ? "trr" : arg;
        else
            readtrade(arg, teams, rounds, trades);
    }
    std::string text = std::to_string(rounds) + "\n";
    for (int32_t round = 1; round <= rounds; round++) {
        text += "* Round " + std::to_string(round) + "\n";
        for (int32_t pick = 1; pick <= teams; pick++) {
            int32_t team = reversedround(style, round) ? teams + 1 - pick : pick;
            auto trade = trades.find(slot{round, pick});
            if (trade == trades.end() || trade->second == team) {
                text += std::to_string(team) + "\n";
                continue;
            }
            text += std::to_string(trade->second) + " traded from team " + std::to_string(team) + "\n";
        }
    }
    writeoutput(output, text);
}

}  // namespace tool
