// What the announcer says and how its sound is made ready: the words, the
// resampler, the level and the trimmed silence, and the engine itself.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "formats/board.h"
#include "voice/voice.h"

namespace {

voice::clip sine(int32_t rate, double hz, double seconds, double amplitude) {
    voice::clip out{rate, {}};
    for (int64_t i = 0; i < int64_t(seconds * rate); i++)
        out.samples.push_back(int16_t(std::lround(amplitude * std::sin(2 * std::numbers::pi * hz * double(i) / rate))));
    return out;
}

// The amplitude of hz in the middle half of a clip (a Goertzel filter).
double amplitudeat(const voice::clip& sound, double hz) {
    size_t from = sound.samples.size() / 4, to = 3 * sound.samples.size() / 4;
    double coefficient = 2 * std::cos(2 * std::numbers::pi * hz / sound.rate), s1 = 0, s2 = 0;
    for (size_t i = from; i < to; i++) {
        double s = sound.samples[i] + coefficient * s1 - s2;
        s2 = s1;
        s1 = s;
    }
    double power = s1 * s1 + s2 * s2 - coefficient * s1 * s2;
    return 2 * std::sqrt(std::max(power, 0.0)) / double(to - from);
}

}  // namespace

TEST(Words, NumbersAreSpelledOut) {
    struct spelled {
        int32_t number;
        const char* words;
    };
    for (const spelled& c : std::vector<spelled>{{0, "zero"},
                                                 {7, "seven"},
                                                 {13, "thirteen"},
                                                 {20, "twenty"},
                                                 {42, "forty two"},
                                                 {100, "one hundred"},
                                                 {115, "one hundred fifteen"},
                                                 {1000, "one thousand"},
                                                 {2024, "two thousand twenty four"},
                                                 {32767, "thirty two thousand seven hundred sixty seven"}})
        EXPECT_EQ(voice::numberwords(c.number), c.words);
}

TEST(Words, TheAnnouncementsParts) {
    EXPECT_EQ(voice::pickwords(2, 3), "Round two, pick three.");
    EXPECT_EQ(voice::onclockwords("Copper Valley Foxes"), "On the clock: Copper Valley Foxes.");
    EXPECT_EQ(voice::ondeckwords("Harbor Lamplighters"), "On deck: Harbor Lamplighters.");
}

TEST(Words, TheBoardsNameIsItsTwoRowsJoined) {
    auto record = [](const char* upper, const char* lower) {
        formats::teamrecord team{};
        formats::centrename(team.text, upper);
        formats::centrename(team.text + 14, lower);
        return team;
    };
    EXPECT_EQ(voice::boardname(record("COPPER VALLEY", "FOXES").text), "COPPER VALLEY FOXES");
    EXPECT_EQ(voice::boardname(record("ASHFORD OWLS", "").text), "ASHFORD OWLS");
    EXPECT_EQ(voice::boardname(record("", "OWLS").text), "OWLS");
    EXPECT_EQ(voice::boardname(record("", "").text), "");
}

// A tone keeps its pitch and level through a change of rate; above the new
// rate's half it is taken out rather than folded back as another pitch.
TEST(Clips, ResamplingKeepsPitchAndLevelAndNoFoldedTones) {
    struct change {
        int32_t from, to;
        double hz;
    };
    for (const change& c : std::vector<change>{{16000, 48000, 1000}, {16000, 22050, 3000}, {44100, 22050, 440},
                                               {8000, 48000, 300}, {48000, 48000, 1000}}) {
        SCOPED_TRACE(std::to_string(c.from) + " to " + std::to_string(c.to));
        voice::clip out = voice::resample(sine(c.from, c.hz, 1, 10000), c.to);
        EXPECT_EQ(out.rate, c.to);
        EXPECT_NEAR(double(out.samples.size()), double(c.to), 1);
        EXPECT_NEAR(amplitudeat(out, c.hz), 10000, 300);
    }
    // 15 kHz at 48 kHz would fold to 7.05 kHz at 22.05 kHz.
    voice::clip high = voice::resample(sine(48000, 15000, 1, 10000), 22050);
    EXPECT_LT(amplitudeat(high, 22050 - 15000), 30);
}

TEST(Clips, FullScaleAndTrimmedSilence) {
    voice::clip sound{1000, std::vector<int16_t>(500, 0)};
    voice::clip tone = sine(1000, 50, 0.2, 1000);
    sound.samples.insert(sound.samples.end(), tone.samples.begin(), tone.samples.end());
    sound.samples.insert(sound.samples.end(), 300, 0);
    voice::fullscale(sound);
    int peak = 0;
    for (int16_t s : sound.samples) peak = std::max(peak, std::abs(int(s)));
    EXPECT_EQ(peak, 32767);
    voice::trimsilence(sound);
    // 10 ms of silence is kept at either end around the first and last loud sample.
    ASSERT_GE(sound.samples.size(), 20u);
    EXPECT_LE(sound.samples.size(), 200u + 20u);
    EXPECT_EQ(sound.samples.front(), 0);
    voice::clip silent{1000, std::vector<int16_t>(100, 5)};
    voice::trimsilence(silent);
    EXPECT_TRUE(silent.samples.empty());
}

// The engine, where this build has one: every voice it offers speaks, the
// same samples every time, longer at a slower pace; a voice it lacks is
// refused with the list.
TEST(Engine, SpeaksTheSameEveryTime) {
    if (!voice::engine::name()) {
        EXPECT_TRUE(voice::engine::voices().empty());
        EXPECT_NE(voice::engine::start("", 100), "");
        GTEST_SKIP() << "this build has no speech engine";
    }
    for (const char* name : voice::engine::voices()) {
        SCOPED_TRACE(name);
        ASSERT_EQ(voice::engine::start(name, 100), "");
        voice::clip first = voice::engine::speak("On the clock: Copper Valley Foxes.");
        EXPECT_GT(first.rate, 0);
        EXPECT_GT(first.samples.size(), size_t(first.rate));  // more than a second of speech
        EXPECT_EQ(voice::engine::speak("On the clock: Copper Valley Foxes.").samples, first.samples);
        ASSERT_EQ(voice::engine::start(name, 50), "");
        EXPECT_GT(voice::engine::speak("On the clock: Copper Valley Foxes.").samples.size(), first.samples.size() * 3 / 2);
    }
    std::string refused = voice::engine::start("nosuchvoice", 100);
    EXPECT_NE(refused.find("no voice \"nosuchvoice\""), std::string::npos) << refused;
    EXPECT_NE(refused.find(voice::engine::voices()[0]), std::string::npos) << refused;
}

TEST(Words, APickMadeInWords) {
    struct said {
        const char *player, *position, *words;
    };
    for (const said& c : std::vector<said>{
             {"Jalen Hurts", "QB", "Copper Valley Foxes select Jalen Hurts, quarterback."},
             {"Jos\xC3\xA9 Ram\xC3\xADrez", "3B", "Copper Valley Foxes select Jose Ramirez, third baseman."},
             {"Free Agent", "", "Copper Valley Foxes select Free Agent."},
             {"Ohtani \xE5\xA4\xA7\xE8\xB0\xB7", "SP/DH", "Copper Valley Foxes select Ohtani , SP/DH."},
             {"Stra\xC3\x9F" "e", "K", "Copper Valley Foxes select Strasse, kicker."},
         })
        EXPECT_EQ(voice::selectwords("Copper Valley Foxes", c.player, c.position), c.words) << c.player;
}
