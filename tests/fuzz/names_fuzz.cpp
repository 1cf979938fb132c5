// Any bytes as NAMES.PKW, read by the formats library: either a team table
// the clock can run on, or a refusal with the program's message; a tool's
// check of every fault comes to the same verdict and the same first fault.
#include <cstring>

#include "formats/league.h"
#include "fuzzmachine.h"

using fuzz::require;

static void checkrow(const char* row) {
    require(row[13] == '\0', "a board row ends in its 14th byte");
    for (int k = 0; k < 13; k++) {
        unsigned char ch = static_cast<unsigned char>(row[k]);
        require(formats::boardchar(ch), "a board row holds only board characters");
        require(!(ch >= 'a' && ch <= 'z'), "a board row is in upper case");
    }
}

static void checkaccepted(const formats::namesfile& names) {
    require(names.timerseconds >= 1 && names.timerseconds <= 599, "the pick time lies in 1..599");
    require(names.numteams >= 1, "there is at least one team");
    require(names.teams.size() == size_t(names.numteams), "every team has its two rows");
    for (const formats::teamrecord& team : names.teams) {
        checkrow(team.text);
        checkrow(team.text + 14);
    }
}

extern "C" int LLVMFuzzerInitialize(int*, char***) { return 0; }

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    formats::memory bytes{{data, size}};
    formats::namesfile names = formats::readnames(formats::frommemory(bytes), formats::reading::firstfault);
    const formats::finding* fault = formats::firstfault(names.findings);
    if (!fault) checkaccepted(names);
    else require(!fault->message.empty() && fault->message[0] == '\n', "a refusal is a message on a line of its own");

    formats::memory again{{data, size}};
    formats::namesfile check = formats::readnames(formats::frommemory(again), formats::reading::everyfault);
    const formats::finding* first = formats::firstfault(check.findings);
    require(!first == !fault, "a check of every fault comes to the program's verdict");
    require(!first || first->message == fault->message, "a check of every fault finds the program's first fault");
    require(again.at >= bytes.at, "the program reads no byte that a check leaves unread");
    return 0;
}
