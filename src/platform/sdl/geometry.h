// Where the 640x350 picture goes in a window, and how it is enlarged.
#pragma once
#include <cstdint>

namespace sdlgeometry {

inline constexpr int picturewidth = 640;
inline constexpr int pictureheight = 350;
// On an EGA monitor the 350 rows filled a 4:3 tube: they show as 480 rows
// would on square pixels.
inline constexpr int aspectheight = 480;

struct rect {
    int x, y, w, h;
};

// The picture fills the largest rectangle of its shape that fits the output
// and is centred in it. It is first enlarged by whole numbers (prescalex,
// prescaley) with nearest-neighbour sampling, then smoothly to dest; exact
// says that the enlargement alone already gives dest, so no smoothing is due.
struct layout {
    rect dest;
    int prescalex, prescaley;
    bool exact;
};

// outw and outh are the output's pixels; maxtexture limits the enlarged
// picture's sides (the largest texture of a renderer that holds it), or is
// nolimit.
inline constexpr int nolimit = 1 << 30;
layout fitpicture(int outw, int outh, bool aspect, int maxtexture);

// The same, with margin percent (0-10) of the output's width left free at its
// left and right edge and of its height at the top and bottom, for a TV that
// crops the edges of its picture.
inline constexpr int maxmargin = 10;
layout fitwithmargin(int outw, int outh, bool aspect, int margin);

// A window's size for a scale factor.
int windowwidth(int scale);
int windowheight(int scale, bool aspect);

// The largest scale whose window fits the usable desktop area, at least 1.
int defaultscale(int usablew, int usableh, bool aspect);

}  // namespace sdlgeometry
