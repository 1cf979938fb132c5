// Finds the tones in a stream of samples: where each starts, how long it
// lasts, and its frequency, split where the frequency changes.
#pragma once
#include <cstdint>
#include <span>
#include <vector>

struct tonepart {
    double start, length;  // seconds
    double hz;
};

struct heardtone {
    double start, length;  // seconds, measured where the level crosses half of its full value
    std::vector<tonepart> parts;
};

// threshold: the sample level above which a sample counts as sounding (half
// of the tone's full level measures lengths without bias from the fades).
std::vector<heardtone> findtones(std::span<const int16_t> samples, int rate, int threshold);
