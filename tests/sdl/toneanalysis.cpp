// Tone finding for the speaker tests.
#include "toneanalysis.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

// ---------------------------------------------------------------- sounding runs

// A square wave passes zero quickly at every edge; gaps shorter than this
// are edges, not silence.
static constexpr double edgegap = 0.0005;

// Half-open: end is one past the last loud sample, so end - begin is the length.
struct run {
    size_t begin, end;  // samples
};

static std::vector<run> soundingruns(std::span<const int16_t> samples, int rate, int threshold) {
    std::vector<run> runs;
    // In samples: at 44100 Hz this is 22, the fraction of 22.05 being cut off.
    size_t gap = size_t(edgegap * rate);
    for (size_t i = 0; i < samples.size(); i++) {
        if (std::abs(int(samples[i])) <= threshold) continue;
        // i - end counts the quiet samples since the last loud one: with a gap of 22, 22 of them
        // still join the run and 23 start a new one.
        if (!runs.empty() && i - runs.back().end <= gap)
            runs.back().end = i + 1;
        else
            runs.push_back({i, i + 1});
    }
    return runs;
}

// ---------------------------------------------------------------- frequency

// Upward zero crossings, with the crossing's place found between samples.
static std::vector<double> upcrossings(std::span<const int16_t> samples, run r) {
    std::vector<double> crossings;
    // Starting at begin + 1 keeps samples[i - 1] inside the run. From -300 at sample 9 to 100 at
    // sample 10, the crossing lies at 9 + 300 / 400 = 9.75.
    for (size_t i = r.begin + 1; i < r.end; i++)
        if (samples[i - 1] < 0 && samples[i] >= 0)
            crossings.push_back(double(i - 1) + double(-samples[i - 1]) / (samples[i] - samples[i - 1]));
    return crossings;
}

// Splits a run where the period changes by more than a tenth.
static std::vector<tonepart> parts(std::span<const int16_t> samples, run r, int rate) {
    std::vector<double> crossings = upcrossings(samples, r);
    std::vector<tonepart> found;
    size_t first = 0;
    auto close = [&](size_t last, double from, double to) {
        // first and last index crossings, so their difference counts whole periods: 10 periods
        // over 441 samples at 44100 Hz give 1000 Hz.
        double periods = double(last - first);
        double hz = periods > 0 ? periods * rate / (crossings[last] - crossings[first]) : 0;
        found.push_back({from / rate, (to - from) / rate, hz});
    };
    // The outer parts reach to the run's own ends, not to the outermost crossings, so the lengths
    // add up to the run's.
    double from = double(r.begin);
    for (size_t i = 1; i + 1 < crossings.size(); i++) {
        double period = crossings[i] - crossings[i - 1], next = crossings[i + 1] - crossings[i];
        // A period that straddles the change can differ from both neighbours and become a short
        // part of its own.
        if (std::abs(next - period) > 0.1 * period) {
            close(i, from, crossings[i]);
            from = crossings[i];
            first = i;
        }
    }
    if (crossings.size() >= 2) close(crossings.size() - 1, from, double(r.end));
    else found.push_back({from / rate, double(r.end - r.begin) / rate, 0});
    return found;
}

std::vector<heardtone> findtones(std::span<const int16_t> samples, int rate, int threshold) {
    std::vector<heardtone> tones;
    for (run r : soundingruns(samples, rate, threshold))
        tones.push_back({double(r.begin) / rate, double(r.end - r.begin) / rate, parts(samples, r, rate)});
    return tones;
}

// ---------------------------------------------------------------- end of the stream

streamend findend(std::span<const int16_t> samples, int rate, int threshold) {
    size_t sounding = samples.size();  // one past the last nonzero sample
    while (sounding > 0 && samples[sounding - 1] == 0) sounding--;
    // Counting down from sounding keeps loud <= sounding, so the unsigned difference below cannot
    // wrap.
    size_t loud = sounding;  // the last sample above threshold
    while (loud > 0 && std::abs(int(samples[loud - 1])) <= threshold) loud--;
    double fall = loud > 0 ? double(sounding - loud) / rate : 0;
    return {double(samples.size() - sounding) / rate, fall};
}

// ---------------------------------------------------------------- sample files

std::vector<int16_t> readsamples(const char* path) {
    std::FILE* file = std::fopen(path, "rb");
    if (!file) {
        std::printf("WRONG: cannot open %s\n", path);
        std::exit(1);
    }
    std::vector<int16_t> samples;
    // Low byte first: 0x34 0x12 gives 0x1234. A lone last byte makes fread return 1 and is
    // dropped.
    unsigned char pair[2];
    while (std::fread(pair, 1, 2, file) == 2) samples.push_back(int16_t(pair[0] | pair[1] << 8));
    std::fclose(file);
    return samples;
}
