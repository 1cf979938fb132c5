// The announcer's sound: a clip brought to the rate it is mixed at, to full
// scale, and without the silence an engine puts around what it says.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <numbers>

#include "voice/voice.h"

namespace voice {

// ---------------------------------------------------------------- resampling

// A windowed sinc of taps samples on either side, tabulated at phases steps
// between two samples: about 80 dB down outside the pass band, and a few
// milliseconds of work a second of sound.
static constexpr int taps = 16;
static constexpr int phases = 256;

namespace {
struct kernel {
    double cutoff;  // of the output rate's half, as a fraction of the input's
    std::vector<float> table;  // (phases + 1) x (2 * taps) weights
};
}  // namespace

static double sinc(double x) { return x == 0 ? 1 : std::sin(std::numbers::pi * x) / (std::numbers::pi * x); }

// Blackman window over -taps..taps.
static double window(double x) {
    double at = (x / taps + 1) / 2;  // 0 to 1
    if (at <= 0 || at >= 1) return 0;
    return 0.42 - 0.5 * std::cos(2 * std::numbers::pi * at) + 0.08 * std::cos(4 * std::numbers::pi * at);
}

static kernel makekernel(double cutoff) {
    kernel made{cutoff, std::vector<float>(size_t(phases + 1) * 2 * taps)};
    for (int phase = 0; phase <= phases; phase++) {
        double fraction = double(phase) / phases;
        for (int k = 0; k < 2 * taps; k++) {
            double x = double(k - taps + 1) - fraction;  // input sample k-taps+1 from the point
            made.table[size_t(phase) * 2 * taps + size_t(k)] = float(cutoff * sinc(cutoff * x) * window(x));
        }
    }
    return made;
}

clip resample(const clip& in, int32_t rate) {
    if (in.rate == rate || in.rate <= 0 || rate <= 0 || in.samples.empty()) {
        clip same = in;
        if (same.rate <= 0) same.rate = rate;
        return same;
    }
    double step = double(in.rate) / rate;  // input samples an output sample
    kernel weights = makekernel(std::min(1.0, 1 / step));
    clip out{rate, std::vector<int16_t>(size_t(double(in.samples.size()) / step))};
    const int64_t count = int64_t(in.samples.size());
    for (size_t n = 0; n < out.samples.size(); n++) {
        double point = double(n) * step;
        int64_t base = int64_t(std::floor(point));
        int phase = int(std::lround((point - double(base)) * phases));
        const float* row = &weights.table[size_t(phase) * 2 * taps];
        double sum = 0;
        for (int k = 0; k < 2 * taps; k++) {
            int64_t at = base - taps + 1 + k;
            if (at >= 0 && at < count) sum += row[k] * in.samples[size_t(at)];
        }
        out.samples[n] = int16_t(std::clamp(std::lround(sum), -32767L, 32767L));
    }
    return out;
}

// ---------------------------------------------------------------- level

void fullscale(clip& sound) {
    int peak = 0;
    for (int16_t sample : sound.samples) peak = std::max(peak, std::abs(int(sample)));
    if (peak == 0) return;
    double gain = 32767.0 / peak;
    for (int16_t& sample : sound.samples) sample = int16_t(std::lround(sample * gain));
}

// Below 1 % of full scale counts as silence; 10 ms of it is kept at either
// end, so that nothing is cut off mid-sound.
static constexpr int silencelevel = 328;
static constexpr double keptsilence = 0.010;

void trimsilence(clip& sound) {
    auto loud = [](int16_t sample) { return std::abs(int(sample)) >= silencelevel; };
    auto first = std::find_if(sound.samples.begin(), sound.samples.end(), loud);
    if (first == sound.samples.end()) {
        sound.samples.clear();
        return;
    }
    auto last = std::find_if(sound.samples.rbegin(), sound.samples.rend(), loud).base();
    ptrdiff_t keep = ptrdiff_t(std::lround(keptsilence * sound.rate));
    auto from = first - std::min(keep, first - sound.samples.begin());
    auto to = last + std::min(keep, sound.samples.end() - last);
    sound.samples = std::vector<int16_t>(from, to);
}

// ---------------------------------------------------------------- pkwtool's team files

clip teamsound(const std::string& spokenname) {
    clip out = engine::speak(onclockwords(spokenname));
    trimsilence(out);
    fullscale(out);
    return out;
}

}  // namespace voice
