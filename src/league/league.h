// League files: NAMES.PKW and ROUNDS.PKW into the draft state.
#pragma once

void loadnames();   // timerseconds, numteams, teamnames
void loadrounds();  // numrounds, pickorder; needs numteams
