// The picture files from any bytes: loadpictures either refuses them with a
// message and exit code 0, or leaves tables whose every image can be drawn
// without reading outside them.
#include "picturetarget.h"

#include "draft/draftstate.h"
#include "display/display.h"
#include "fuzzmachine.h"
#include "platform/graphics.h"

namespace fuzz {

// ---------------------------------------------------------------- rules

static bool blockfits(const uint8_t* block, uint32_t size) {
    return size >= 4 && pc::imagebytes(block) <= size;
}

static void checkloaded() {
    require(draftstate.numchars >= 43, "the glyph table has a glyph for every board character");
    require(draftstate.digitsize <= ledslotsize && draftstate.colonsize <= ledslotsize,
            "every LED image fits its slot");
    for (int g = 0; g < draftstate.numchars; g++)
        if (g != 16)
            require(blockfits(draftstate.lightimages + uint32_t(g) * draftstate.charsize,
                              draftstate.charsize),
                    "drawing a glyph reads only its own bytes");
    for (int d = 0; d < 10; d++)
        require(blockfits(draftstate.ledimages + d * ledslotsize, draftstate.digitsize),
                "drawing a digit reads only its own bytes");
    require(blockfits(draftstate.ledimages + 10 * ledslotsize, draftstate.colonsize),
            "drawing the colon reads only its own bytes");
}

// ---------------------------------------------------------------- drawing

// Every board character, then bytes the board has no glyph for, lower case
// among them: the board draws them all from its table.
static constexpr char boardtexts[][29] = {
    "0123456789 !'-.:ABCDEFGHIJKL",
    "MNOPQRSTUVWXYZ\0@\x7f\xff\x01zaq,\t#*/",
    "\x80@     PKW       DRAFT TIM",
};

static void drawall() {
    initscreen();
    for (const char* text : boardtexts) {
        showlights(2, text);
        showlights(1, text + 14);
    }
    for (int i = 0; i < 3; i++)
        for (int16_t d = 0; d <= 9; d++) putdigit(digitx[i], d);
    putcolon();
    for (int32_t seconds : {-100000, -61, -1, 0, 9, 60, 599, 600, 5999, 100000}) {
        showclock(draftstate.clockdigits, seconds);
        require(draftstate.clockdigits[3] == '\0', "the clock text is three digits");
    }
}

void fuzzpictures(const char* name, const uint8_t* data, size_t size) {
    resetprogram();
    clearconsole();
    writefile(name, {data, size});
    int code = run(loadpictures);
    if (code == -1) {
        checkloaded();
        require(run(drawall) == -1, "drawing loaded pictures never ends the program");
    } else {
        require(code == 0, "refused picture files end with exit code 0");
        require(console().find('\n') != std::string::npos, "a refusal prints a message");
    }
    resetprogram();  // what an input takes, it gives back: no leak is reported
}

}  // namespace fuzz
