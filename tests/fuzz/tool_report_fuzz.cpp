// Any bytes as a journal for pkwtool draft report, against the league of the
// journal's seeds: the report of a damaged journal is a clear refusal or a
// report of the moments it holds, and the CSV has a header and every row
// its eight fields. Each input is read as it is and with its checksums made right.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "soundjournal.h"
#include "tools/pkwtool.h"

static void require(bool holds, const char* rule) {
    if (holds) return;
    std::fprintf(stderr, "broken rule: %s\n", rule);
    std::abort();
}

extern "C" int LLVMFuzzerInitialize(int*, char***) { return 0; }

static void check(std::span<const uint8_t> bytes, const tool::reportleague& league) {
    std::string problem;
    std::string table = tool::reporttext(bytes, league, false, problem);
    require(problem.empty() != table.empty(), "a report or a reason, never both");
    std::string csv = tool::reporttext(bytes, league, true, problem);
    if (!problem.empty()) return;
    const std::string header = "round,pick,team,name,clock_seconds,paused_seconds,ended,time_of_day\r\n";
    require(csv.rfind(header, 0) == 0, "the CSV begins with its header");
    for (size_t at = 0; at < csv.size();) {
        size_t end = csv.find("\r\n", at);
        require(end != std::string::npos, "every row ends in CR LF");
        require(std::count(csv.begin() + long(at), csv.begin() + long(end), ',') == 7, "every row has eight fields");
        at = end + 2;
    }
    // The picks as they stand (a version 3 journal's pick book): a row a pick, from the first.
    std::string picks = tool::reporttext(bytes, league, true, problem, true);
    require(problem.empty(), "the picks of a night that has a report");
    require(picks.rfind("overall,", 0) == 0, "the picks' CSV begins with its header");
    require(size_t(std::count(picks.begin(), picks.end(), '\n')) <= league.pickorder.size() + 1,
            "at most a row a pick");
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const draft::league shape = seedleague();
    tool::reportleague league;
    league.numteams = shape.numteams;
    league.numrounds = shape.numrounds;
    league.timerseconds = shape.timerseconds;
    league.pickorder.assign(seedorder.begin(), seedorder.end());
    league.names = {"FOXES", "GULLS", "OWLS"};
    std::span<const uint8_t> bytes(data, size);
    check(bytes, league);
    check(madesound(bytes, shape), league);
    return 0;
}
