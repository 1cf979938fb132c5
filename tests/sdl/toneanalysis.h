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

// How a stream ends. A tone that was faded out falls from the threshold to
// silence over a good part of its fade; one cut off mid-wave (its device
// closed while it sounded) falls within a sample or two, or not at all when
// the stream ends while it sounds.
struct streamend {
    double silence;  // seconds of zero samples at the end
    double fall;     // seconds from the last sample above threshold to the last nonzero one
};

streamend findend(std::span<const int16_t> samples, int rate, int threshold);

// The 16-bit little-endian mono samples of a raw file, as SDL's disk audio
// driver writes them. A file that cannot be opened ends the check with
// "WRONG: cannot open FILE" and exit code 1.
std::vector<int16_t> readsamples(const char* path);
