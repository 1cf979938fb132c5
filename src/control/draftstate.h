// The one global record of the program: league data, image tables, counts
// and the clock's text buffers. The loaders fill it once at start-up; from
// then on the clock loop and the display read it.
#pragma once
#include <cstdint>

#include "platform/graphics.h"

// One team's two board rows: row r is bytes 14*r .. 14*r+12, each row
// followed by a zero byte. The board draws it as a two-row text.
struct teamrecord {
    char text[28];
};
static_assert(sizeof(teamrecord) == 28);

inline constexpr uint16_t ledslotsize = 11330;  // bytes of each LED image slot
inline constexpr int ledslots = 11;             // digits 0-9, then the colon

// 27 spaces: the blank board text, and the spaces that centre a name.
inline constexpr char blankline[28] = "                           ";

struct draftrecord {
    char clockdigits[4];     // the three digits the LED face shows
    char newdigits[4];       // the next tick's digits, compared with clockdigits
    char roundtext[20];      // "   ROUND %d   " for any round up to 32767
    char nameline[18];       // line buffer of NAMES.PKW
    char roundline[50];      // line buffer of ROUNDS.PKW
    uint8_t* ledimages;      // 11 slots of ledslotsize bytes
    teamrecord* teamnames;   // numteams records, team t at index t-1
    int32_t timerseconds;    // seconds allowed for each pick
    pc::palettetype lightpalette;
    pc::palettetype ledpalette;  // read and kept, never applied
    uint8_t* lightimages;    // numchars glyphs of charsize bytes
    int16_t* pickorder;      // numteams*numrounds team numbers, 1-based
    int16_t numteams;
    uint16_t numchars;
    uint16_t digitsize;
    uint16_t colonsize;
    int32_t numrounds;
    uint16_t charsize;
};

extern draftrecord draftstate;
