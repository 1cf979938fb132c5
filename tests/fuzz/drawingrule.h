// The drawing rule and the palette rule written out plainly, pixel by pixel,
// for the putimage target to hold the shared graphics code against. Built
// without the fuzzer's coverage hooks: it is the yardstick, not the subject.
#pragma once
#include "pc/graphics.h"
#include "pc/video.h"

namespace fuzz {

// What putimage(x, y, block, COPY_PUT) makes of screen.
void expectdrawing(pc::screenstate& screen, int x, int y, const uint8_t* block);
// What setallpalette(record) makes of screen while graphics is on.
void expectpalette(pc::screenstate& screen, const pc::palettetype& record);
// Whether two screens show the same pixels (and, with palette, colours).
bool samepixels(const pc::screenstate& a, const pc::screenstate& b);

}  // namespace fuzz
