// The speaker's tone generator: pitch, length, level, no aliasing and no
// clicks; and the placing of tone changes in the sample stream.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "platform/sdl/tone.h"
#include "toneanalysis.h"

using namespace sdltone;

static constexpr int rate = 48000;

// Plays a list of (seconds, hz) steps and returns the samples.
static std::vector<int16_t> play(std::initializer_list<std::pair<double, unsigned>> steps,
                                 int volume = 100) {
    generator tone = makegenerator(rate, volume);
    std::vector<int16_t> out;
    for (auto [seconds, hz] : steps) {
        settone(tone, hz);
        std::vector<int16_t> part(size_t(std::llround(seconds * rate)));
        render(tone, part);
        out.insert(out.end(), part.begin(), part.end());
    }
    return out;
}

static int peakof(int volume) { return int(32767 * 0.4 * volume / 100); }

// The magnitude of one frequency in a stretch of samples (a single DFT bin).
static double magnitude(const std::vector<int16_t>& samples, size_t from, size_t count, double hz) {
    double re = 0, im = 0;
    for (size_t i = 0; i < count; i++) {
        double angle = 2 * std::numbers::pi * hz * double(i) / rate;
        re += samples[from + i] * std::cos(angle);
        im += samples[from + i] * std::sin(angle);
    }
    return std::hypot(re, im) / double(count);
}

TEST(Tone, BeepsKeepTheirPitchAndLength) {
    // The countdown: four 50 ms beeps of 1000 Hz with 50 ms between them.
    std::vector<int16_t> samples = play({{0.05, 0},
                                         {0.05, 1000}, {0.05, 0}, {0.05, 1000}, {0.05, 0},
                                         {0.05, 1000}, {0.05, 0}, {0.05, 1000}, {0.1, 0}});
    auto tones = findtones(samples, rate, peakof(100) / 2);
    ASSERT_EQ(tones.size(), 4u);
    for (size_t i = 0; i < tones.size(); i++) {
        EXPECT_NEAR(tones[i].start, 0.05 + 0.1 * double(i), 0.001) << i;
        EXPECT_NEAR(tones[i].length, 0.05, 0.001) << i;
        ASSERT_EQ(tones[i].parts.size(), 1u);
        EXPECT_NEAR(tones[i].parts[0].hz, 1000, 5);
    }
}

TEST(Tone, ChimeChangesPitchWithoutAGap) {
    std::vector<int16_t> samples = play({{0.02, 0}, {0.2, 1000}, {0.2, 500}, {0.05, 0}});
    auto tones = findtones(samples, rate, peakof(100) / 2);
    ASSERT_EQ(tones.size(), 1u);
    EXPECT_NEAR(tones[0].length, 0.4, 0.001);
    std::vector<tonepart> parts;
    for (auto& part : tones[0].parts)
        if (part.length > 0.005) parts.push_back(part);
    ASSERT_EQ(parts.size(), 2u);
    EXPECT_NEAR(parts[0].hz, 1000, 5);
    EXPECT_NEAR(parts[0].length, 0.2, 0.003);
    EXPECT_NEAR(parts[1].hz, 500, 3);
    EXPECT_NEAR(parts[1].length, 0.2, 0.003);
}

TEST(Tone, LevelFollowsTheVolume) {
    for (int volume : {0, 1, 50, 100}) {
        std::vector<int16_t> samples = play({{0.1, 300}}, volume);
        int loudest = 0;
        for (int16_t s : samples) loudest = std::max(loudest, std::abs(int(s)));
        // The band-limited wave overshoots its level a little at each edge.
        EXPECT_GE(loudest, peakof(volume)) << volume;
        EXPECT_LE(loudest, peakof(volume) * 1.2 + 1) << volume;
    }
    for (int16_t s : play({{0.05, 1000}, {0.05, 0}}, 0)) ASSERT_EQ(s, 0);
}

// A naive square wave's harmonics above half the sample rate fold back as
// tones that are no harmonic of the note, heard as a whistle.
TEST(Tone, NoAliasedHarmonics) {
    std::vector<int16_t> samples = play({{0.2, 1100}});
    size_t from = rate / 20, count = rate / 10;  // 110 whole periods, after the fade
    double fundamental = magnitude(samples, from, count, 1100);
    // Harmonics 23 and 25 (25300 and 27500 Hz) would fold to 22700 and 20500 Hz.
    for (double alias : {22700.0, 20500.0, 12700.0, 2300.0})
        EXPECT_LT(magnitude(samples, from, count, alias), fundamental * 1e-3) << alias;
    // The harmonics below the limit are there: the third at a third of the fundamental.
    EXPECT_NEAR(magnitude(samples, from, count, 3300) / fundamental, 1.0 / 3, 0.01);
}

TEST(Tone, NoClicksAtStartStopOrChange) {
    std::vector<int16_t> samples = play({{0.01, 0}, {0.03, 1000}, {0.03, 500}, {0.03, 0}});
    size_t start = rate / 100, change = start + rate * 3 / 100, stop = change + rate * 3 / 100;
    double fade = fadeseconds * rate;
    // The first and the last samples of a tone rise and fall with the fade.
    for (size_t i = 0; i < size_t(fade); i++) {
        double allowed = peakof(100) * 1.2 * (double(i) + 1) / fade + 1;
        ASSERT_LE(std::abs(samples[start + i]), allowed) << "start " << i;
        ASSERT_LE(std::abs(samples[stop + i]), peakof(100) * 1.2 * (fade - double(i)) / fade + 1) << "stop " << i;
    }
    for (size_t i = stop + size_t(fade) + 1; i < samples.size(); i++) ASSERT_EQ(samples[i], 0);
    // At the change of pitch the wave goes on from where it was: no step
    // larger than the wave's own steps.
    int steepest = 0;
    for (size_t i = start + rate / 200; i < change; i++)
        steepest = std::max(steepest, std::abs(samples[i] - samples[i - 1]));
    for (size_t i = change - 2; i < change + 3; i++)
        EXPECT_LE(std::abs(samples[i] - samples[i - 1]), steepest) << i;
}

TEST(Tone, WaveShape) {
    EXPECT_NEAR(bandlimitedsquare(0.25, 1000, rate), 1, 0.05);
    EXPECT_NEAR(bandlimitedsquare(0.75, 1000, rate), -1, 0.05);
    EXPECT_NEAR(bandlimitedsquare(0.25, 30, rate), 1, 0.05);  // many harmonics
    EXPECT_EQ(bandlimitedsquare(0.25, 0, rate), 0);
    // At or above half the sample rate no harmonic is left: silence, not a
    // folded tone.
    EXPECT_EQ(bandlimitedsquare(0.25, 24000, rate), 0);
    EXPECT_EQ(bandlimitedsquare(0.25, 4000000000u, rate), 0);
    // Just below it the fundamental alone remains.
    EXPECT_NEAR(bandlimitedsquare(0.25, 20000, rate), 4 / std::numbers::pi, 1e-9);
}

struct placecase {
    const char* name;
    placement last;
    double time;
    int64_t expected;
};

// The fill at program time 5.0 writes from sample 20000, with a 20 ms lead.
TEST(Tone, ChangesKeepTheirDistances) {
    const int64_t ahead = rate;  // a second
    const stream now{rate, 20000, 5.0, 0.02, ahead};
    const placecase cases[] = {
        {"the first change, made as the buffer is filled: a lead later", {-1, 0, 0, 0}, 5.0, 20960},
        {"the first change, made a buffer before: at the buffer's start", {-1, 0, 0, 0}, 4.98, 20000},
        {"a tone's end 50 ms after its start", {18000, 4.96, 1000, 0}, 5.01, 20400},
        {"a tone's end that the stream has passed", {10000, 4.0, 1000, 0}, 4.05, 20000},
        {"no further ahead than the limit", {19000, 4.9, 1000, 0}, 7.0, 20000 + ahead},
        {"a short silence keeps the distance", {18000, 4.8, 0, 0}, 5.0, 27600},
        {"a long silence starts afresh", {10000, 4.0, 0, 0}, 4.99, 20480},
        {"a change of pitch within a tone", {19000, 4.8, 1000, 0}, 5.0, 28600},
    };
    for (const auto& c : cases) {
        placement last = c.last;
        EXPECT_EQ(placechange(last, c.time, 500, now), c.expected) << c.name;
        EXPECT_EQ(last.position, c.expected) << c.name;
        EXPECT_EQ(last.hz, 500u) << c.name;
    }
    // A change the limits moved says by how much: later by what the stream
    // had passed, earlier by what lay beyond the limit.
    placement passed{10000, 4.0, 1000, 0};
    placechange(passed, 4.05, 0, now);
    EXPECT_EQ(passed.moved, 20000 - 12400);
    placement beyond{19000, 4.9, 1000, 0};
    placechange(beyond, 7.0, 0, now);
    EXPECT_EQ(beyond.moved, 20000 + ahead - (19000 + 100800));
    // A device a tenth slower than the clock: a two-second tone has moved the
    // stream on by 1.8 s, and its end still comes two seconds after its start.
    placement tone{0, 3.0, 300, 0};
    EXPECT_EQ(placechange(tone, 5.0, 0, {rate, 86400, 5.0, 0.02, ahead}), 2 * rate);
}

TEST(Tone, EndOfStreamTellsAFadeFromACut) {
    std::vector<int16_t> faded = play({{0.01, 0}, {0.1, 300}, {0.02, 0}});
    std::vector<int16_t> endswhilesounding = play({{0.01, 0}, {0.1, 300}});
    std::vector<int16_t> cutthensilent = endswhilesounding;
    cutthensilent.resize(cutthensilent.size() + rate / 50, 0);  // a device stopped, then zeros
    std::vector<int16_t> silent(rate / 10, 0);
    struct {
        const char* name;
        const std::vector<int16_t>& samples;
        double silence;        // seconds
        double minfall, maxfall;
    } cases[] = {
        {"faded", faded, 0.02 - fadeseconds, fadeseconds / 3, fadeseconds},
        {"ends while sounding", endswhilesounding, 0, 0, 0.0001},
        {"cut off, then silence", cutthensilent, 0.02, 0, 0.0001},
        {"no tone", silent, 0.1, 0, 0},
    };
    for (const auto& c : cases) {
        streamend end = findend(c.samples, rate, peakof(100) / 2);
        EXPECT_NEAR(end.silence, c.silence, 0.0002) << c.name;
        EXPECT_GE(end.fall, c.minfall) << c.name;
        EXPECT_LE(end.fall, c.maxfall) << c.name;
    }
}
