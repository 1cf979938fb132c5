// Draws Pickwatch's desktop icon as a PNG: a dark board with a row of lit
// bulbs over a red seven-segment 1:30, the two things the room reads.
//   pickwatch-icon SIZE FILE.png
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "png/png.h"

namespace {

// ---------------------------------------------------------------- colours

struct rgb {
    double r, g, b;
};

constexpr rgb board{18, 18, 20}, rim{70, 70, 76};
constexpr rgb bulbedge{220, 120, 0}, bulbcentre{255, 245, 160};
constexpr rgb segmentlit{255, 30, 20}, segmentunlit{60, 8, 8};

rgb mix(rgb a, rgb b, double t) { return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t}; }

// ---------------------------------------------------------------- shapes

// Everything is drawn on a unit square, x to the right and y downwards.
bool inbox(double x, double y, double left, double top, double width, double height) {
    return x >= left && x < left + width && y >= top && y < top + height;
}

// The segments a to g of a seven-segment digit in a box of 0.2 by 0.4.
constexpr double digitwidth = 0.2, digitheight = 0.4, stroke = 0.045;

bool insegment(int segment, double x, double y) {
    const double w = digitwidth, h = digitheight, t = stroke, half = h / 2;
    switch (segment) {
    case 0: return inbox(x, y, t, 0, w - 2 * t, t);                        // a: top
    case 1: return inbox(x, y, w - t, t, t, half - 1.5 * t);               // b: top right
    case 2: return inbox(x, y, w - t, half + 0.5 * t, t, half - 1.5 * t);  // c: bottom right
    case 3: return inbox(x, y, t, h - t, w - 2 * t, t);                    // d: bottom
    case 4: return inbox(x, y, 0, half + 0.5 * t, t, half - 1.5 * t);      // e: bottom left
    case 5: return inbox(x, y, 0, t, t, half - 1.5 * t);                   // f: top left
    default: return inbox(x, y, t, half - 0.5 * t, w - 2 * t, t);          // g: middle
    }
}

// Which segments each digit lights, bit 0 for a.
constexpr std::array<int, 10> digitsegments = {0x3F, 0x06, 0x5B, 0x4F, 0x66, 0x6D, 0x7D, 0x07, 0x7F, 0x6F};

// The colour of a digit's segment under (x, y), or nothing.
bool digitat(int digit, double left, double top, double x, double y, rgb& colour) {
    for (int segment = 0; segment < 7; segment++)
        if (insegment(segment, x - left, y - top)) {
            colour = digitsegments[digit] >> segment & 1 ? segmentlit : segmentunlit;
            return true;
        }
    return false;
}

bool incircle(double x, double y, double cx, double cy, double radius, double& distance) {
    distance = std::hypot(x - cx, y - cy) / radius;
    return distance <= 1;
}

// ---------------------------------------------------------------- the icon

constexpr double bulby = 0.2, bulbradius = 0.065, digittop = 0.42;
constexpr std::array<double, 3> digitx = {0.08, 0.42, 0.70};
constexpr std::array<int, 3> shown = {1, 3, 0};

rgb colourat(double x, double y) {
    if (x < 0.03 || x > 0.97 || y < 0.03 || y > 0.97) return rim;
    double distance;
    for (int bulb = 0; bulb < 5; bulb++)
        if (incircle(x, y, 0.14 + 0.18 * bulb, bulby, bulbradius, distance)) return mix(bulbcentre, bulbedge, distance);
    rgb colour;
    for (size_t i = 0; i < digitx.size(); i++)
        if (digitat(shown[i], digitx[i], digittop, x, y, colour)) return colour;
    for (double dot : {digittop + 0.12, digittop + 0.28})
        if (incircle(x, y, 0.355, dot, 0.028, distance)) return segmentlit;
    return board;
}

// Each pixel is the mean of 4 x 4 samples, so the edges are smooth.
png::image draw(uint32_t size) {
    png::image picture{size, size, std::vector<uint8_t>(size_t(size) * size * 3)};
    constexpr int samples = 4;
    for (uint32_t py = 0; py < size; py++)
        for (uint32_t px = 0; px < size; px++) {
            rgb sum{0, 0, 0};
            for (int sy = 0; sy < samples; sy++)
                for (int sx = 0; sx < samples; sx++) {
                    rgb c = colourat((px + (sx + 0.5) / samples) / size, (py + (sy + 0.5) / samples) / size);
                    sum = {sum.r + c.r, sum.g + c.g, sum.b + c.b};
                }
            uint8_t* out = &picture.rgb[(size_t(py) * size + px) * 3];
            out[0] = uint8_t(std::lround(sum.r / (samples * samples)));
            out[1] = uint8_t(std::lround(sum.g / (samples * samples)));
            out[2] = uint8_t(std::lround(sum.b / (samples * samples)));
        }
    return picture;
}

}  // namespace

int main(int argc, char** argv) {
    long size = argc == 3 ? std::strtol(argv[1], nullptr, 10) : 0;
    if (size < 16 || size > 1024) {
        std::fprintf(stderr, "usage: pickwatch-icon SIZE FILE.png (SIZE 16-1024)\n");
        return 2;
    }
    std::string fault = png::write(argv[2], draw(uint32_t(size)));
    if (!fault.empty()) {
        std::fprintf(stderr, "pickwatch-icon: %s\n", fault.c_str());
        return 1;
    }
    return 0;
}
