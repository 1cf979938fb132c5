// Any bytes as NAMES.PKW: loadnames either refuses the file with a message
// and exit code 0, or fills a draft state the clock can run on.
#include <cstring>

#include "draft/draftstate.h"
#include "fuzzmachine.h"
#include "league/league.h"
#include "league/rules.h"

using fuzz::require;

// ---------------------------------------------------------------- rules

static void checkrow(const char* row) {
    require(row[13] == '\0', "a board row ends in its 14th byte");
    for (int k = 0; k < 13; k++) {
        unsigned char ch = static_cast<unsigned char>(row[k]);
        require(league::boardchar(ch), "a board row holds only board characters");
        require(!(ch >= 'a' && ch <= 'z'), "a board row is in upper case");
    }
}

static void checkloaded() {
    require(draftstate.timerseconds >= 1 && draftstate.timerseconds <= 599,
            "the pick time lies in 1..599");
    require(draftstate.numteams >= 1, "there is at least one team");
    require(draftstate.teamnames != nullptr, "the team table exists");
    for (int t = 0; t < draftstate.numteams; t++) {
        checkrow(draftstate.teamnames[t].text);
        checkrow(draftstate.teamnames[t].text + 14);
    }
}

static void checkrefused(int code) {
    require(code == 0, "a refused NAMES.PKW ends with exit code 0");
    std::string text = fuzz::console();
    require(!text.empty() && text[0] == '\n', "a refusal prints a message on a line of its own");
}

// ---------------------------------------------------------------- target

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    fuzz::usescratchfolder(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::resetprogram();
    fuzz::clearconsole();
    fuzz::writefile("NAMES.PKW", {data, size});
    int code = fuzz::run(loadnames);
    if (code == -1)
        checkloaded();
    else
        checkrefused(code);
    fuzz::resetprogram();  // what an input takes, it gives back: no leak is reported
    return 0;
}
