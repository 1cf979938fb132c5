// Any bytes as ROUNDS.PKW, read by the formats library: the first byte of
// the input gives the team count (1 to 256) that NAMES.PKW would have given,
// the rest is the file. Either a pick order the clock can walk, or a refusal
// with the program's message; a tool's check comes to the same verdict.
#include "formats/league.h"
#include "fuzzmachine.h"

using fuzz::require;

static void checkaccepted(const formats::roundsfile& draft, int16_t numteams) {
    require(draft.numrounds >= 1, "there is at least one round");
    require(draft.picks <= 32767, "the draft has no more picks than the pick index counts");
    require(draft.pickorder.size() == size_t(draft.picks), "every pick is read");
    for (int16_t team : draft.pickorder) require(team >= 1 && team <= numteams, "every pick names a team of the league");
}

extern "C" int LLVMFuzzerInitialize(int*, char***) { return 0; }

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    int16_t numteams = int16_t(1 + data[0]);
    formats::memory bytes{{data + 1, size - 1}};
    formats::roundsfile draft = formats::readrounds(formats::frommemory(bytes), numteams, formats::reading::firstfault);
    const formats::finding* fault = formats::firstfault(draft.findings);
    if (!fault) checkaccepted(draft, numteams);
    else require(!fault->message.empty(), "a refusal prints a message");

    formats::memory again{{data + 1, size - 1}};
    formats::roundsfile check = formats::readrounds(formats::frommemory(again), numteams, formats::reading::everyfault);
    const formats::finding* first = formats::firstfault(check.findings);
    require(!first == !fault, "a check of every fault comes to the program's verdict");
    require(!first || first->message == fault->message, "a check of every fault finds the program's first fault");
    if (!fault) require(again.at == bytes.at, "nothing after the last pick is read");
    return 0;
}
