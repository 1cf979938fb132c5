// The light board: 13 cells a row, each a light-bulb glyph of LIGHTS.PIC.
#include "draft/draftstate.h"
#include "pc/graphics.h"
#include "display/display.h"
#include "formats/board.h"

using formats::blankglyph;
using formats::glyphindex;

// A byte with no glyph in the table repeats the glyph of the cell before it
// in the same call; the first cell of a call falls back on the blank.
void showlights(int16_t rows, const char* text) {
    int glyph = blankglyph;
    for (int r = 0; r < rows; r++) {
        int y = rows == 2 ? 50 * r : 300;
        for (int k = 0; k < 13; k++) {
            int index = glyphindex(static_cast<unsigned char>(text[14 * r + k]));
            if (index >= 0 && index < draftstate.numchars) glyph = index;
            const uint8_t* image = draftstate.lightimages + uint32_t(glyph) * draftstate.charsize;
            pc::putimage(9 + 48 * k, y, image, pc::COPY_PUT);
        }
    }
}
