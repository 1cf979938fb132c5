// The picture's enlargement, computed straight from the framebuffer: no
// enlarged copy of it is kept, because the whole-number step only repeats
// pixels and each output pixel needs at most two picture columns and rows.
#include "platform/sdl/scaler.h"

#include <algorithm>
#include <vector>

namespace sdlscaler {

using sdlgeometry::picturewidth;
using sdlgeometry::pictureheight;

// ---------------------------------------------------------------- sampling

// The output's pixel centres mapped onto the enlarged picture (size
// enlarged = source * factor), linear between the two nearest enlarged
// pixels, then back to the source pixels they repeat. Whole numbers only, so
// a part drawn again gives exactly the pixels the whole picture gave.
static std::vector<sample> samples(int out, int source, int factor) {
    int64_t enlarged = int64_t(source) * factor;
    std::vector<sample> table(size_t(std::max(out, 0)));
    for (int i = 0; i < out; i++) {
        // position = ((2i + 1) * enlarged / out - 1) / 2, as a fraction over 2 * out
        int64_t position = (2 * int64_t(i) + 1) * enlarged - out;
        int64_t left = position < 0 ? 0 : position / (2 * int64_t(out));
        int64_t fraction = position < 0 ? 0 : position % (2 * int64_t(out));
        int64_t right = std::min(left + 1, enlarged - 1);
        left = std::min(left, enlarged - 1);
        auto first = uint16_t(left / factor), second = uint16_t(right / factor);
        auto weight = uint16_t(first == second ? 0 : fraction * 256 / (2 * int64_t(out)));
        table[size_t(i)] = {first, weight ? second : first, weight};
    }
    return table;
}

scaler makescaler(const sdlgeometry::layout& layout) {
    return {layout, samples(layout.dest.w, picturewidth, layout.prescalex),
            samples(layout.dest.h, pictureheight, layout.prescaley)};
}

// ---------------------------------------------------------------- areas

// The first and one past the last output index whose samples touch source
// indices [from, to).
static std::pair<int, int> reach(const std::vector<sample>& table, int from, int to) {
    int begin = -1, end = -1;
    for (size_t i = 0; i < table.size(); i++) {
        const sample& s = table[i];
        if (s.second >= from && s.first < to) {
            if (begin < 0) begin = int(i);
            end = int(i) + 1;
        }
    }
    return begin < 0 ? std::pair{0, 0} : std::pair{begin, end};
}

rect outputarea(const scaler& scaler, rect area) {
    int x0 = std::max(area.x, 0), y0 = std::max(area.y, 0);
    int x1 = std::min(area.x + area.w, picturewidth), y1 = std::min(area.y + area.h, pictureheight);
    if (x0 >= x1 || y0 >= y1) return {0, 0, 0, 0};
    auto [left, right] = reach(scaler.columns, x0, x1);
    auto [top, bottom] = reach(scaler.rows, y0, y1);
    if (left == right || top == bottom) return {0, 0, 0, 0};
    const rect& dest = scaler.layout.dest;
    return {dest.x + left, dest.y + top, right - left, bottom - top};
}

// The first and one past the last column of [x0, x1) where two rows differ,
// or x1, x1 when they do not.
static std::pair<int, int> differing(const uint8_t* now, const uint8_t* was, int x0, int x1) {
    int first = x0;
    while (first < x1 && now[first] == was[first]) first++;
    if (first == x1) return {x1, x1};
    int last = x1 - 1;
    while (now[last] == was[last]) last--;
    return {first, last + 1};
}

rect changedpart(std::span<const uint8_t> now, std::span<const uint8_t> was, rect area) {
    const int x0 = std::max(area.x, 0), y0 = std::max(area.y, 0);
    const int x1 = std::min(area.x + area.w, picturewidth), y1 = std::min(area.y + area.h, pictureheight);
    int top = -1, bottom = 0, left = x1, right = x0;
    for (int y = y0; y < y1; y++) {
        const size_t row = size_t(y) * picturewidth;
        auto [first, end] = differing(&now[row], &was[row], x0, x1);
        if (first == end) continue;
        if (top < 0) top = y;
        bottom = y + 1;
        left = std::min(left, first);
        right = std::max(right, end);
    }
    if (top < 0) return {0, 0, 0, 0};
    return {left, top, right - left, bottom - top};
}

// ---------------------------------------------------------------- drawing

// Blends each of the four bytes: (256 - weight) parts of a, weight parts of b.
static inline uint32_t blend(uint32_t a, uint32_t b, uint32_t weight) {
    uint32_t keep = 256 - weight;
    uint32_t even = ((a & 0x00FF00FFu) * keep + (b & 0x00FF00FFu) * weight) >> 8 & 0x00FF00FFu;
    uint32_t odd = (((a >> 8) & 0x00FF00FFu) * keep + ((b >> 8) & 0x00FF00FFu) * weight) & 0xFF00FF00u;
    return even | odd;
}

// One picture row enlarged across: output columns [left, right) of it.
static void enlargeacross(const scaler& scaler, const uint8_t* row, const std::array<uint32_t, 16>& colours,
                          int left, int right, uint32_t* out) {
    for (int i = left; i < right; i++) {
        const sample& c = scaler.columns[size_t(i)];
        uint32_t pixel = colours[row[c.first] & 15];
        if (c.weight) pixel = blend(pixel, colours[row[c.second] & 15], c.weight);
        out[i - left] = pixel;
    }
}

// Each picture row that the area needs is enlarged across once; an output
// row is then a copy of one of them, or a blend of two. Output rows follow
// the picture's rows in order, and a blend takes a row and the next, so two
// enlarged rows are all that is kept (by the row's parity).
rect draw(const scaler& scaler, std::span<const uint8_t> pixels, const std::array<uint32_t, 16>& colours,
          rect area, output out) {
    rect done = outputarea(scaler, area);
    const rect& dest = scaler.layout.dest;
    int left = done.x - dest.x, right = left + done.w, top = done.y - dest.y;
    size_t width = size_t(done.w);
    std::vector<uint32_t> across(2 * width);
    std::array<int, 2> held = {-1, -1};  // the picture row each half of across holds
    auto enlarged = [&](int row) -> const uint32_t* {
        uint32_t* half = &across[size_t(row % 2) * width];
        if (held[size_t(row % 2)] != row) {
            enlargeacross(scaler, &pixels[size_t(row) * picturewidth], colours, left, right, half);
            held[size_t(row % 2)] = row;
        }
        return half;
    };
    for (int y = 0; y < done.h; y++) {
        const sample& r = scaler.rows[size_t(top + y)];
        const uint32_t* upper = enlarged(r.first);
        uint32_t* to = out.pixels + size_t(done.y + y) * size_t(out.pitch) + size_t(done.x);
        if (r.weight == 0) {
            std::copy(upper, upper + width, to);
            continue;
        }
        const uint32_t* lower = enlarged(r.second);
        for (size_t i = 0; i < width; i++) to[i] = blend(upper[i], lower[i], r.weight);
    }
    return done;
}

}  // namespace sdlscaler
