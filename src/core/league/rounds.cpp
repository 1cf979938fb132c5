// ROUNDS.PKW: the number of rounds, then the team of every pick in order.
#include <cstdio>
#include <cstring>

#include "pc/runtime.h"
#include "draft/draftstate.h"
#include "formats/files.h"
#include "league/files.h"
#include "league/league.h"

void loadrounds() {
    pc::FILE* file = pc::fopen(formats::filename::rounds, "rb");
    if (!file) fatalerror(pc::faultkind::missingfile, formats::filename::rounds, "\nCould not open ROUNDS.PKW\n");
    formats::roundsfile rounds =
        formats::readrounds(leaguefile::bytesof(file), draftstate.numteams, formats::reading::firstfault);
    // A fault ends the program here, before any of the draft state below is changed.
    leaguefile::endatfault(rounds.findings, file, formats::filename::rounds);
    pc::fclose(file);

    draftstate.numrounds = rounds.numrounds;
    std::strncpy(draftstate.roundline, rounds.lastline.c_str(), sizeof draftstate.roundline - 1);
    draftstate.pickorder = static_cast<int16_t*>(pc::farcalloc(rounds.picks, sizeof(int16_t)));
    if (!draftstate.pickorder)
        fatalerror(pc::faultkind::badfile, formats::filename::rounds,
                   "\nNot enough memory for number of rounds specified.\n");
    // The block is sized by picks but the copy by pickorder's own length, which must not be
    // greater: with picks at 180 the block has 360 bytes, and 170 entries fill 340 of them and
    // leave the last ten picks zero.
    std::memcpy(draftstate.pickorder, rounds.pickorder.data(), rounds.pickorder.size() * sizeof(int16_t));
}
