// League files: NAMES.PKW, ROUNDS.PKW, TIMES.PKW and the two picture files
// into the draft state.
#pragma once
#include "formats/pictures.h"

void loadnames();   // timerseconds, numteams, teamnames
void loadrounds();  // numrounds, pickorder; needs numteams
void loadtimes();   // roundseconds; needs numrounds and timerseconds
void loadplayers();  // players, when the league has a usable PLAYERS.TXT; never ends the program
void loadpictures();  // LIGHTS.PIC, then LEDNUMS.PIC
// Puts two picture files that the formats library read into the draft
// state's tables, as loadpictures does once both are read.
void storepictures(const formats::picturereading& lights, const formats::picturereading& leds);
