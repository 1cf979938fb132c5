// TIMES.PKW: the seconds per pick of each round, when the league gives them;
// without the file every round has the time of NAMES.PKW.
#include <cstdio>

#include "draft/draftstate.h"
#include "formats/files.h"
#include "league/files.h"
#include "league/league.h"

// Every round gets a time, so the clock has one rule: the round table.
static void fillroundtimes(const formats::timesfile* times) {
    draftstate.roundseconds = static_cast<int32_t*>(pc::farcalloc(draftstate.numrounds, sizeof(int32_t)));
    if (!draftstate.roundseconds) {
        std::printf("\nNot enough memory for the times of the rounds\n");
        pc::exit(0);
    }
    for (int32_t round = 1; round <= draftstate.numrounds; round++)
        draftstate.roundseconds[round - 1] = times ? formats::roundtime(*times, round) : draftstate.timerseconds;
}

void loadtimes() {
    pc::FILE* file = pc::fopen(formats::filename::times, "rb");
    if (!file) {
        // Absent, the file is no fault; there but not a file that opens
        // (a folder, a device), it is, as any league file's would be.
        if (!pc::findfile(formats::filename::times).empty())
            fatalerror(pc::faultkind::badfile, formats::filename::times, "\nCould not open TIMES.PKW\n");
        fillroundtimes(nullptr);
        return;
    }
    formats::timesfile times =
        formats::readtimes(leaguefile::bytesof(file), draftstate.numrounds, formats::reading::firstfault);
    leaguefile::endatfault(times.findings, file, formats::filename::times);
    pc::fclose(file);
    fillroundtimes(&times);
}
