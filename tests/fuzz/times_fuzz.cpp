// Any bytes as TIMES.PKW, read by the formats library: the first byte of the
// input gives the round count (1 to 256) that ROUNDS.PKW would have given,
// the rest is the file. Either a time for every round that the face can
// show, or a refusal with the program's message; a tool's check comes to
// the same verdict and the same first fault.
#include "formats/league.h"
#include "fuzzmachine.h"

using fuzz::require;

static void checkaccepted(const formats::timesfile& times, int32_t numrounds) {
    require(!times.seconds.empty(), "an accepted file holds a time");
    require(times.seconds.size() <= size_t(numrounds), "no more times than rounds");
    require(times.lines.size() == times.seconds.size(), "every time has its line");
    for (size_t i = 1; i < times.lines.size(); i++) require(times.lines[i] > times.lines[i - 1], "times follow the file's lines");
    for (int32_t round = 1; round <= numrounds; round++) {
        int32_t seconds = formats::roundtime(times, round);
        require(seconds >= 1 && seconds <= formats::maxtimer, "every round's time lies in 1..599");
        if (size_t(round) > times.seconds.size())
            require(seconds == times.seconds.back(), "a round after the last line has the last line's time");
    }
}

extern "C" int LLVMFuzzerInitialize(int*, char***) { return 0; }

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    int32_t numrounds = 1 + data[0];
    formats::memory bytes{{data + 1, size - 1}};
    formats::timesfile times = formats::readtimes(formats::frommemory(bytes), numrounds, formats::reading::firstfault);
    const formats::finding* fault = formats::firstfault(times.findings);
    if (!fault) checkaccepted(times, numrounds);
    else require(!fault->message.empty() && fault->message[0] == '\n', "a refusal is a message on a line of its own");

    formats::memory again{{data + 1, size - 1}};
    formats::timesfile check = formats::readtimes(formats::frommemory(again), numrounds, formats::reading::everyfault);
    const formats::finding* first = formats::firstfault(check.findings);
    require(!first == !fault, "a check of every fault comes to the program's verdict");
    require(!first || first->message == fault->message, "a check of every fault finds the program's first fault");
    require(again.at >= bytes.at, "the program reads no byte that a check leaves unread");
    if (!fault) require(check.seconds == times.seconds, "a check reads the times the program reads");
    return 0;
}
