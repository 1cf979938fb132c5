// Any bytes as ROUNDS.PKW: the first byte of the input gives the team count
// (1 to 256) that loadnames would have left, the rest is the file. loadrounds
// either refuses it with a message and exit code 0, or leaves a pick order
// the clock can walk.
#include "draft/draftstate.h"
#include "fuzzmachine.h"
#include "league/league.h"

using fuzz::require;

static void checkloaded() {
    require(draftstate.numrounds >= 1, "there is at least one round");
    int32_t picks = int32_t(draftstate.numteams) * draftstate.numrounds;
    require(picks <= 32767, "the draft has no more picks than the pick index counts");
    require(draftstate.pickorder != nullptr, "the pick order exists");
    for (int32_t p = 0; p < picks; p++)
        require(draftstate.pickorder[p] >= 1 && draftstate.pickorder[p] <= draftstate.numteams,
                "every pick names a team of the league");
}

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    fuzz::usescratchfolder(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    fuzz::resetprogram();
    fuzz::clearconsole();
    draftstate.numteams = int16_t(1 + data[0]);
    fuzz::writefile("ROUNDS.PKW", {data + 1, size - 1});
    int code = fuzz::run(loadrounds);
    if (code == -1) {
        checkloaded();
    } else {
        require(code == 0, "a refused ROUNDS.PKW ends with exit code 0");
        require(!fuzz::console().empty(), "a refusal prints a message");
    }
    fuzz::resetprogram();  // what an input takes, it gives back: no leak is reported
    return 0;
}
