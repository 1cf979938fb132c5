// The one global record of the program: league data, image tables, counts
// and the clock's text buffers. The loaders fill it once at start-up; from
// then on the clock loop writes only its text buffers (the face's digits,
// the round), and the display and the live view read it. Data only: it sits
// below control, league and display, which all meet through it.
#pragma once
#include <cstdint>

#include "draft/moment.h"
#include "formats/board.h"
#include "formats/pictures.h"
#include "formats/players.h"

using formats::blankline;
using formats::ledslots;
using formats::ledslotsize;
using formats::teamrecord;

struct draftrecord {
    char clockdigits[4];     // the three digits the LED face shows
    char newdigits[4];       // the next tick's digits, compared with clockdigits
    char roundtext[20];      // "   ROUND %d   " for any round up to 32767
    char nameline[18];       // line buffer of NAMES.PKW: the last text read
    char roundline[50];      // line buffer of ROUNDS.PKW: the last text read
    uint8_t* ledimages;      // 11 slots of ledslotsize bytes
    teamrecord* teamnames;   // numteams records, team t at index t-1
    int32_t timerseconds;    // seconds allowed for each pick
    formats::paletterecord lightpalette;
    formats::paletterecord ledpalette;  // read and kept, never applied
    uint8_t* lightimages;    // numchars glyphs of charsize bytes
    int16_t* pickorder;      // numteams*numrounds team numbers, 1-based
    int16_t numteams;
    uint16_t numchars;
    uint16_t digitsize;
    uint16_t colonsize;
    int32_t numrounds;
    uint16_t charsize;
    int32_t* roundseconds;   // numrounds times: seconds per pick of each round
    const formats::playerslist* players;  // PLAYERS.TXT's players; null when the league has none
};

extern draftrecord draftstate;

// The league's shape as the loaders filled the record: what a kept draft
// must match, and what the night's record is read against. Before the
// loaders fill the round table, and where a harness fills the record
// without it, NAMES.PKW's time holds for every round.
inline draft::league draftleague() {
    draft::league shape;
    shape.numteams = draftstate.numteams;
    shape.numrounds = draftstate.numrounds;
    shape.timerseconds = draftstate.timerseconds;
    if (draftstate.pickorder)
        shape.pickorder = {draftstate.pickorder, size_t(int32_t(draftstate.numteams) * draftstate.numrounds)};
    if (draftstate.roundseconds) shape.roundseconds = {draftstate.roundseconds, size_t(draftstate.numrounds)};
    return shape;
}

// The seconds per pick of pick p (from 0; a pick past the last counts as
// the last): its round's time, from TIMES.PKW or else NAMES.PKW's.
inline int32_t picktime(int32_t pick) { return draft::picktime(draftleague(), pick); }