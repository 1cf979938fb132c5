// The picture's place and enlargement in the output.
#include "platform/sdl/geometry.h"

#include <algorithm>

namespace sdlgeometry {

// Fits the picture's shape into the output first, then works out how far whole-number enlargement
// can go towards that size. The shape's height (480 or 350) serves both the fit and the window
// sizes, so the two agree.
static int shapeheight(bool aspect) { return aspect ? aspectheight : pictureheight; }

// ---------------------------------------------------------------- fitting

static rect centred(int outw, int outh, bool aspect) {
    int64_t shapew = picturewidth, shapeh = shapeheight(aspect);
    int64_t w = outw, h = outw * shapeh / shapew;
    // Full width is tried first: 1920x1080 at 4:3 would need 1440 rows, so the height becomes
    // 1080, the width 1440 and x 240.
    if (h > outh) {
        h = outh;
        w = outh * shapew / shapeh;
    }
    w = std::max<int64_t>(w, 1);
    h = std::max<int64_t>(h, 1);
    return {int((outw - w) / 2), int((outh - h) / 2), int(w), int(h)};
}

// The largest whole factor not above the final one, at least 1, and within
// the texture limit.
static int prescale(int dest, int source, int maxtexture) {
    int factor = std::max(1, dest / source);
    // A limit below the source's size divides to 0, which the outer max lifts to 1.
    return std::max(1, std::min(factor, maxtexture / source));
}

layout fitpicture(int outw, int outh, bool aspect, int maxtexture) {
    outw = std::max(outw, 1);
    outh = std::max(outh, 1);
    rect dest = centred(outw, outh, aspect);
    int px = prescale(dest.w, picturewidth, maxtexture);
    int py = prescale(dest.h, pictureheight, maxtexture);
    bool exact = px * picturewidth == dest.w && py * pictureheight == dest.h;
    return {dest, px, py, exact};
}

layout fitwithmargin(int outw, int outh, bool aspect, int margin) {
    margin = std::clamp(margin, 0, maxmargin);
    int mx = int(int64_t(std::max(outw, 1)) * margin / 100), my = int(int64_t(std::max(outh, 1)) * margin / 100);
    // At 5 percent, 1920x1080 leaves 1728x972 to fit; the margins of 96 and 54 then move dest back
    // into the whole output's coordinates.
    layout fitted = fitpicture(outw - 2 * mx, outh - 2 * my, aspect, nolimit);
    fitted.dest.x += mx;
    fitted.dest.y += my;
    return fitted;
}

// ---------------------------------------------------------------- windows

int windowwidth(int scale) { return scale * picturewidth; }
int windowheight(int scale, bool aspect) { return scale * shapeheight(aspect); }

int defaultscale(int usablew, int usableh, bool aspect) {
    // 1920x1040 at 4:3 gives min(3, 2) = 2.
    int scale = std::min(usablew / picturewidth, usableh / shapeheight(aspect));
    return std::max(scale, 1);
}

}  // namespace sdlgeometry
