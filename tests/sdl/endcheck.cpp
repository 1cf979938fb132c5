// Checks how the speaker's sound ends, as SDL's disk audio driver wrote it
// (16-bit mono samples): the last tone is of the pitch given and was faded
// out, and silence follows it to the end. With 0 for the pitch no tone may
// be in the stream at all.
//   sdl-endcheck FILE RATE HZ
// Prints what it finds; exits 1 with the reason when the ending is wrong.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "platform/sdl/tone.h"
#include "toneanalysis.h"

// The last samples handed to the device before it closed must be silent for
// longer than the one buffer of silence that the driver adds itself.
static constexpr double leastsilence = 0.015;

[[noreturn]] static void wrong(const char* what) {
    std::printf("WRONG: %s\n", what);
    std::exit(1);
}

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: sdl-endcheck FILE RATE HZ\n");
        return 2;
    }
    int rate = std::atoi(argv[2]);
    double hz = std::atof(argv[3]);
    std::vector<int16_t> samples = readsamples(argv[1]);
    int loudest = 0;
    for (int16_t s : samples) loudest = std::max(loudest, std::abs(int(s)));
    std::printf("%zu samples at %d Hz, loudest %d\n", samples.size(), rate, loudest);
    if (hz == 0) {
        if (loudest != 0) wrong("the stream holds sound where no tone was played");
        std::printf("silent throughout, as it should be\n");
        return 0;
    }
    int threshold = int(loudest / 2.2);  // half the tone's level, as the tone check measures
    auto tones = findtones(samples, rate, threshold);
    if (tones.empty()) wrong("no tone in the stream");
    const tonepart& last = tones.back().parts.back();
    streamend end = findend(samples, rate, threshold);
    std::printf("last tone %.1f Hz at %.4f s for %.1f ms; it falls to silence in %.2f ms, then %.1f ms of silence\n",
                last.hz, tones.back().start, tones.back().length * 1000, end.fall * 1000,
                end.silence * 1000);
    if (std::abs(last.hz - hz) > hz * 0.02) wrong("the last tone is not of the pitch expected");
    if (end.silence < leastsilence) wrong("the stream ends while a tone sounds");
    if (end.fall < sdltone::fadeseconds / 3) wrong("the last tone was cut off, not faded out");
    std::printf("the last tone was faded out and silence follows it\n");
    return 0;
}
