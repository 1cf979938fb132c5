// Square-wave synthesis and the placing of tone changes.
#include "platform/sdl/tone.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace sdltone {

// Low tones have hundreds of harmonics below the limit; beyond this many the
// added ones are too weak to hear but cost time in the audio thread.
static constexpr unsigned maxharmonics = 160;

// ---------------------------------------------------------------- wave

// Sum over odd k of sin(k x) / k, with sin(k x) from the recurrence
// sin((k+2)x) = 2 cos(2x) sin(kx) - sin((k-2)x).
double bandlimitedsquare(double phase, unsigned hz, int rate) {
    if (hz == 0) return 0;
    uint64_t highest = (uint64_t(rate) - 1) / (2 * uint64_t(hz));  // largest k with k hz below rate/2
    unsigned harmonics = unsigned(std::min<uint64_t>((highest + 1) / 2, maxharmonics));
    double x = 2 * std::numbers::pi * phase;
    double twocos2x = 2 * std::cos(2 * x);
    double previous = -std::sin(x), current = std::sin(x), sum = 0;
    for (unsigned i = 0; i < harmonics; i++) {
        sum += current / double(2 * i + 1);
        double next = twocos2x * current - previous;
        previous = current;
        current = next;
    }
    return 4 / std::numbers::pi * sum;
}

// ---------------------------------------------------------------- generator

// Full volume is 40 % of the sample range: a square wave is loud, and the
// band-limited one overshoots its level by about a tenth.
static double peakof(int volume) { return 32767.0 * 0.4 * std::clamp(volume, 0, 100) / 100; }

generator makegenerator(int rate, int volume) {
    double peak = peakof(volume);
    return {rate, peak, peak, 0, 0, 0, 0, 1 / (fadeseconds * rate)};
}

void settone(generator& tone, unsigned hz) { tone.hz = hz; }

void setvolume(generator& tone, int volume) { tone.wantedpeak = peakof(volume); }

static void movepeak(generator& tone) {
    if (tone.peak == tone.wantedpeak) return;
    double most = tone.step * peakof(100);
    tone.peak = tone.peak < tone.wantedpeak ? std::min(tone.wantedpeak, tone.peak + most)
                                            : std::max(tone.wantedpeak, tone.peak - most);
}

void render(generator& tone, std::span<int16_t> out, std::span<uint8_t> sounding) {
    for (size_t i = 0; i < out.size(); i++) {
        int16_t& sample = out[i];
        movepeak(tone);
        if (tone.hz) tone.sounding = tone.hz;
        double target = tone.hz ? 1 : 0;
        if (tone.gain < target) tone.gain = std::min(target, tone.gain + tone.step);
        if (tone.gain > target) tone.gain = std::max(target, tone.gain - tone.step);
        if (i < sounding.size()) sounding[i] = tone.gain > 0;
        if (tone.gain == 0) {
            sample = 0;
            tone.phase = 0;  // each tone starts at the same point of its wave
            continue;
        }
        double value = tone.gain * tone.peak * bandlimitedsquare(tone.phase, tone.sounding, tone.rate);
        sample = int16_t(std::lround(std::clamp(value, -32767.0, 32767.0)));
        tone.phase += double(tone.sounding) / tone.rate;
        tone.phase -= std::floor(tone.phase);
    }
}

// ---------------------------------------------------------------- placing changes

int64_t placechange(placement& last, double time, unsigned hz, const stream& now) {
    bool fresh = last.position < 0 || (last.hz == 0 && time - last.time > resyncseconds);
    int64_t position = fresh ? now.bufferstart + std::llround((time - now.filltime + now.lead) * now.rate)
                             : last.position + std::llround((time - last.time) * now.rate);
    int64_t kept = std::clamp(position, now.bufferstart, now.bufferstart + now.maxahead);
    last = {kept, time, hz, kept - position};
    return kept;
}

}  // namespace sdltone
