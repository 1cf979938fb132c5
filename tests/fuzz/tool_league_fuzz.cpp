// Any team names and trades through pkwtool's league names and league
// order: what they write, the program's own loaders accept, with the teams
// and the pick order meant.
#include <cstring>
#include <string>

#include "draft/draftstate.h"
#include "fuzzmachine.h"
#include "league/league.h"
#include "tools/pkwtool.h"

using fuzz::require;

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    fuzz::usescratchfolder(argc, argv);
    return 0;
}

static void span(const std::string& text, std::vector<uint8_t>& bytes) { bytes.assign(text.begin(), text.end()); }

// The names are loaded as the program loads them.
static void checknames(const tool::namesresult& names) {
    std::vector<uint8_t> bytes;
    span(names.text, bytes);
    fuzz::writefile("NAMES.PKW", bytes);
    require(fuzz::run(loadnames) == -1, "the program accepts the NAMES.PKW league names writes");
    require(draftstate.numteams == names.teams, "with every team");
}

static void checkorder(const tool::draftorder& order) {
    std::vector<uint8_t> bytes;
    span(tool::ordertext(order), bytes);
    fuzz::writefile("ROUNDS.PKW", bytes);
    require(fuzz::run(loadrounds) == -1, "the program accepts the ROUNDS.PKW league order writes");
    require(draftstate.numrounds == order.rounds, "with every round");
    for (size_t i = 0; i < order.holder.size(); i++)
        require(draftstate.pickorder[i] == order.holder[i], "and every pick where it was meant");
}

// The input: a byte for the seconds, one for the rounds, one for the style
// and whether names are taken in plain letters, then lines: a line starting
// with '=' is a trade, any other a team name.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 3) return 0;
    int32_t seconds = 1 + data[0] * 598 / 255;  // 1 to 599
    std::string style = data[2] % 3 == 0 ? "linear" : data[2] % 3 == 1 ? "snake" : "trr";
    bool plain = data[2] / 3 % 2 == 1;
    std::string input, line;
    std::vector<std::string> trades;
    for (size_t i = 3; i <= size; i++) {
        if (i < size && data[i] != '\n') {
            line += char(data[i]);
            continue;
        }
        if (line.starts_with("=")) trades.push_back(line.substr(1));
        else input += line + "\n";
        line.clear();
    }
    fuzz::resetprogram();
    tool::namesresult names = tool::makenames(seconds, input, plain);
    if (!names.problems.empty()) {
        require(names.text.empty(), "refused names write nothing");
        return 0;
    }
    checknames(names);
    int32_t rounds = 1 + data[1] % 16;
    if (names.teams * rounds > 32767) rounds = 32767 / names.teams;
    tool::draftorder order;
    if (tool::makeorder(names.teams, rounds, style, trades, order).empty()) checkorder(order);
    fuzz::resetprogram();
    return 0;
}
