// NAMES.PKW: seconds per pick, the team count, and two board rows per team.
#include <cstdio>
#include <cstring>

#include "pc/runtime.h"
#include "draft/draftstate.h"
#include "formats/files.h"
#include "league/files.h"
#include "league/league.h"

void loadnames() {
    pc::FILE* file = pc::fopen(formats::filename::names, "rb");
    if (!file) fatalerror(pc::faultkind::missingfile, formats::filename::names, "\nCould not open NAMES.PKW\n");
    formats::namesfile names = formats::readnames(leaguefile::bytesof(file), formats::reading::firstfault);
    leaguefile::endatfault(names.findings, file, formats::filename::names);
    pc::fclose(file);

    draftstate.timerseconds = names.timerseconds;
    draftstate.numteams = names.numteams;
    // Copies at most one byte less than the field holds and never writes the last byte, so a
    // longer line is cut and relies on that byte being zero already.
    std::strncpy(draftstate.nameline, names.lastline.c_str(), sizeof draftstate.nameline - 1);
    // farcalloc also gives null for a count of zero, so zero teams would end in the memory message
    // too.
    draftstate.teamnames = static_cast<teamrecord*>(pc::farcalloc(names.numteams, sizeof(teamrecord)));
    if (!draftstate.teamnames)
        fatalerror(pc::faultkind::badfile, formats::filename::names, "\nNot enough memory for teamnames\n");
    // Fewer teams than numteams leave the remaining records zero.
    std::memcpy(draftstate.teamnames, names.teams.data(), names.teams.size() * sizeof(teamrecord));
}
