// Checks the speaker's sound of one pick that runs out, as SDL's disk audio
// driver wrote it (16-bit mono samples): the chime at 20 seconds left, four
// beeps in each of the last ten seconds, and the time-out tone.
//   sdl-tonecheck FILE RATE
// Prints every tone it finds; exits 1 with the reason when the sound is wrong.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "toneanalysis.h"

static constexpr double lengthslack = 0.005;  // seconds
static int faults = 0;

static void fault(const std::string& what) {
    std::printf("WRONG: %s\n", what.c_str());
    faults++;
}

static void expectpart(const tonepart& part, double hz, double length, const std::string& what) {
    if (std::abs(part.hz - hz) > hz * 0.02)
        fault(what + ": " + std::to_string(part.hz) + " Hz, not " + std::to_string(hz));
    if (std::abs(part.length - length) > lengthslack + 0.003)  // a part ends at a zero crossing
        fault(what + ": lasts " + std::to_string(part.length * 1000) + " ms, not " +
              std::to_string(length * 1000));
}

static void expecttone(const heardtone& tone, double hz, double length, const std::string& what) {
    if (std::abs(tone.length - length) > lengthslack)
        fault(what + ": lasts " + std::to_string(tone.length * 1000) + " ms, not " +
              std::to_string(length * 1000));
    if (tone.parts.size() != 1) fault(what + ": changes pitch");
    else if (std::abs(tone.parts[0].hz - hz) > hz * 0.02)
        fault(what + ": " + std::to_string(tone.parts[0].hz) + " Hz, not " + std::to_string(hz));
}

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: sdl-tonecheck FILE RATE\n");
        return 2;
    }
    int rate = std::atoi(argv[2]);
    std::vector<int16_t> samples = readsamples(argv[1]);
    int loudest = 0;
    for (int16_t s : samples) loudest = std::max(loudest, std::abs(int(s)));
    // The wave overshoots its level by about a tenth: half the level is
    // where the fades are measured.
    auto tones = findtones(samples, rate, int(loudest / 2.2));
    std::printf("%zu samples at %d Hz, loudest %d\n", samples.size(), rate, loudest);
    for (const auto& tone : tones) {
        std::printf("%9.4f s  %7.1f ms ", tone.start, tone.length * 1000);
        for (const auto& part : tone.parts) std::printf(" [%.1f Hz %.1f ms]", part.hz, part.length * 1000);
        std::printf("\n");
    }
    if (tones.size() != 42) {
        fault("found " + std::to_string(tones.size()) + " tones, not 42 (chime, 40 beeps, time-out)");
        return 1;
    }
    std::vector<tonepart> chime;
    for (const auto& part : tones[0].parts)
        if (part.length > 0.005) chime.push_back(part);
    if (std::abs(tones[0].length - 0.4) > lengthslack)
        fault("the chime lasts " + std::to_string(tones[0].length * 1000) + " ms, not 400");
    if (chime.size() != 2) fault("the chime has " + std::to_string(chime.size()) + " pitches, not 2");
    else {
        expectpart(chime[0], 1000, 0.2, "the chime's first half");
        expectpart(chime[1], 500, 0.2, "the chime's second half");
    }
    for (int b = 0; b < 40; b++) {
        const heardtone& beep = tones[1 + b];
        expecttone(beep, 1000, 0.05, "beep " + std::to_string(b + 1));
        if (b % 4) {
            double gap = beep.start - (tones[b].start + tones[b].length);
            if (std::abs(gap - 0.05) > lengthslack)
                fault("the silence before beep " + std::to_string(b + 1) + " lasts " +
                      std::to_string(gap * 1000) + " ms, not 50");
        }
    }
    expecttone(tones[41], 300, 2.0, "the time-out tone");
    if (faults) return 1;
    std::printf("the chime, 40 beeps and the time-out tone are right\n");
    return 0;
}
