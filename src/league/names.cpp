// NAMES.PKW: seconds per pick, the team count, and two board rows per team.
#include <cstdio>
#include <cstring>

#include "draft/draftstate.h"
#include "formats/files.h"
#include "league/files.h"
#include "league/league.h"

// Fills the shared draftstate from the parsed names file, ending the program when the file cannot
// be opened or the team table cannot be allocated. Findings go to endatfault before any field is
// set. The table has room for numteams records, so the parsed list copied into it must be no
// longer than that.
void loadnames() {
    pc::FILE* file = pc::fopen(formats::filename::names, "rb");
    if (!file) {
        std::printf("\nCould not open NAMES.PKW\n");
        pc::exit(0);
    }
    formats::namesfile names = formats::readnames(leaguefile::bytesof(file), formats::reading::firstfault);
    leaguefile::endatfault(names.findings, file);
    pc::fclose(file);

    draftstate.timerseconds = names.timerseconds;
    draftstate.numteams = names.numteams;
    std::strncpy(draftstate.nameline, names.lastline.c_str(), sizeof draftstate.nameline - 1);
    draftstate.teamnames = static_cast<teamrecord*>(pc::farcalloc(names.numteams, sizeof(teamrecord)));
    if (!draftstate.teamnames) {
        std::printf("\nNot enough memory for teamnames\n");
        pc::exit(0);
    }
    std::memcpy(draftstate.teamnames, names.teams.data(), names.teams.size() * sizeof(teamrecord));
}
