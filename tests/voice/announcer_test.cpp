// The announcer through pickwatch-sim --voice: what the room hears is the
// sound file, and the trace says when each announcement starts and ends.
// The voice alone is the difference between a run with --voice and the same
// run without it, since the voice is added into the tones.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <numbers>
#include <string>
#include <vector>

#include "fixtures.h"
#include "formats/wav.h"
#include "simrun.h"
#include "voice/voice.h"

namespace {

constexpr int rate = 22050;
constexpr double voicepeak = 9000;  // one and a half times the simulator's tone of 6000

struct heard {
    sim::run run;
    std::vector<int16_t> samples;
};

heard play(const fixture::folder& dir, const std::string& keys, std::vector<std::string> args = {}) {
    args.insert(args.end(), {"--wav", "run.wav"});
    heard h{sim::runkeys(dir, keys, args), {}};
    // The simulator's file: a 44-byte header, then 16-bit samples.
    std::string file = dir.read("run.wav");
    for (size_t at = 44; at + 1 < file.size(); at += 2)
        h.samples.push_back(int16_t(uint8_t(file[at]) | uint8_t(file[at + 1]) << 8));
    dir.remove("run.wav");
    return h;
}

std::vector<int> difference(const heard& voiced, const heard& plain) {
    std::vector<int> voice(voiced.samples.size());
    for (size_t i = 0; i < voice.size(); i++)
        voice[i] = voiced.samples[i] - (i < plain.samples.size() ? plain.samples[i] : 0);
    return voice;
}

struct window {
    int team;
    int64_t start, end;  // ms
};

// The announcements the trace gives, each from its start to its end.
std::vector<window> windows(const sim::run& r) {
    std::vector<window> found;
    for (const sim::event& e : r.trace) {
        if (e.what.rfind("voice start ", 0) == 0) found.push_back({std::atoi(e.what.c_str() + 12), e.ms, -1});
        if (e.what == "voice end" && !found.empty()) found.back().end = e.ms;
    }
    return found;
}

size_t sampleat(int64_t ms) { return size_t(ms * rate / 1000); }

double rms(const std::vector<int>& voice, size_t from, size_t to) {
    double sum = 0;
    to = std::min(to, voice.size());
    for (size_t i = from; i < to; i++) sum += double(voice[i]) * voice[i];
    return to > from ? std::sqrt(sum / double(to - from)) : 0;
}

// Speech in every window, and not one sample of voice outside them (a cut
// fades over 5 ms).
void expectspeechonlyinwindows(const std::vector<int>& voice, const std::vector<window>& said) {
    std::vector<bool> inside(voice.size());
    for (const window& w : said) {
        ASSERT_GE(w.end, w.start);
        EXPECT_GT(rms(voice, sampleat(w.start), sampleat(w.end)), 500) << "team " << w.team << " at " << w.start;
        for (size_t i = sampleat(w.start); i < std::min(voice.size(), sampleat(w.end + 6) + 1); i++) inside[i] = true;
    }
    size_t outside = 0;
    for (size_t i = 0; i < voice.size(); i++)
        if (!inside[i] && voice[i] != 0) outside++;
    EXPECT_EQ(outside, 0u);
}

std::vector<std::string> tonelines(const sim::run& r) {
    std::vector<std::string> lines;
    for (const sim::event& e : r.trace)
        if (e.what.rfind("sound ", 0) == 0 || e.what == "nosound") lines.push_back(std::to_string(e.ms) + " " + e.what);
    return lines;
}

std::vector<int> teamsheard(const sim::run& r) {
    std::vector<int> teams;
    for (const window& w : windows(r)) teams.push_back(w.team);
    return teams;
}

// A recording: a sine of hz, 16-bit mono.
std::vector<uint8_t> sinewav(int32_t at, double hz, double seconds) {
    std::vector<int16_t> samples;
    for (int i = 0; i < int(seconds * at); i++)
        samples.push_back(int16_t(std::lround(12000 * std::sin(2 * std::numbers::pi * hz * i / at))));
    return formats::wavbytes(at, samples);
}

// The longest run of 50 ms pieces of voice, from..to, that hz rules (most of
// their energy at that pitch), in seconds.
double longestpitch(const std::vector<int>& voice, size_t from, size_t to, double hz) {
    const size_t piece = rate / 20;
    double longest = 0, current = 0;
    for (size_t at = from; at + piece <= std::min(to, voice.size()); at += piece) {
        double c = 2 * std::cos(2 * std::numbers::pi * hz / rate), s1 = 0, s2 = 0, energy = 0;
        for (size_t i = at; i < at + piece; i++) {
            double s = voice[i] + c * s1 - s2;
            s2 = s1;
            s1 = s;
            energy += double(voice[i]) * voice[i];
        }
        double tone = (s1 * s1 + s2 * s2 - c * s1 * s2) * 2 / double(piece);
        current = energy > 0 && tone / energy > 0.8 ? current + 0.05 : 0;
        longest = std::max(longest, current);
    }
    return longest;
}

bool haveengine() { return voice::engine::name() != nullptr; }

}  // namespace

#define NEEDS_ENGINE() \
    if (!haveengine()) GTEST_SKIP() << "this build has no speech engine"

// Each way a pick comes on the clock is announced (the title's key, Enter,
// B, a time-out once TIME'S UP!! has gone); Space, R, B at the first pick
// and the seconds say nothing; Esc cuts what is said.
TEST(Announcer, SpeaksWhenAPickComesOnTheClockAndOnlyThen) {
    NEEDS_ENGINE();
    fixture::folder dir;
    fixture::writeleague(dir, 3, 3, 2);
    const std::string keys = "x +1 b +1 r +1 space space +5 enter +7 b +7 space +12 enter +1 esc x";
    heard voiced = play(dir, keys, {"--voice"});
    heard plain = play(dir, keys);
    ASSERT_EQ(voiced.run.code, 0) << voiced.run.err;
    EXPECT_EQ(voiced.run.err, "");
    EXPECT_EQ(voiced.run.out, plain.run.out);
    // team 1; Enter: 2; B: 1; Space runs out: TIME'S UP!!, then 2; Enter: 3, cut by Esc.
    EXPECT_EQ(teamsheard(voiced.run), (std::vector<int>{1, 2, 1, 2, 3}));
    std::vector<window> said = windows(voiced.run);
    ASSERT_EQ(said.size(), 5u);
    EXPECT_EQ(said[0].start, 0);
    EXPECT_EQ(said[1].start, 8000);   // Enter
    EXPECT_EQ(said[2].start, 15000);  // B
    // The time-out's tone starts 3 s after Space at 22 s; TIME'S UP!! gives way 4 s later.
    EXPECT_EQ(said[3].start, 29000);
    EXPECT_EQ(said[4].start, 34000);
    EXPECT_EQ(said[4].end, 35000);  // Esc
    expectspeechonlyinwindows(difference(voiced, plain), said);
}

// The tones are where they always were, and while one sounds (and a quarter
// of a second after it) the voice is 18 dB down.
TEST(Announcer, TonesStayExactAndTheVoiceIsLoweredUnderThem) {
    NEEDS_ENGINE();
    fixture::folder dir;
    fixture::writeleague(dir, 12, 2, 1);
    const std::string keys = "x space +20 esc x";  // the beeps begin 2 s in, while the first pick is announced
    heard voiced = play(dir, keys, {"--voice"});
    heard plain = play(dir, keys);
    ASSERT_EQ(voiced.run.code, 0) << voiced.run.err;
    EXPECT_EQ(tonelines(voiced.run), tonelines(plain.run));
    ASSERT_EQ(voiced.samples.size(), plain.samples.size());
    std::vector<int> voice = difference(voiced, plain);
    std::vector<window> said = windows(voiced.run);
    ASSERT_FALSE(said.empty());
    ASSERT_GT(said[0].end, 3000);  // it overlaps the beeps
    const double lowered = voicepeak * voice::duckgain + 1;
    int loudest = 0, underatone = 0;
    size_t undertone = 0;
    int64_t lastsound = -1000000;  // the sample the tone last sounded at
    const int64_t attack = int64_t(voice::duckattack * rate) + 1, hold = int64_t(voice::duckhold * rate);
    int64_t toneat = -1;
    for (size_t i = 0; i < voice.size(); i++) {
        bool sounding = plain.samples[i] != 0;
        if (sounding && toneat < 0) toneat = int64_t(i);
        if (!sounding) toneat = -1;
        if (sounding) lastsound = int64_t(i);
        loudest = std::max(loudest, std::abs(voice[i]));
        bool ducked = (sounding && int64_t(i) - toneat >= attack) || (!sounding && int64_t(i) - lastsound <= hold);
        if (ducked) {
            undertone++;
            underatone = std::max(underatone, std::abs(voice[i]));
        }
    }
    EXPECT_GT(loudest, voicepeak * 0.9);  // the voice at its own level somewhere
    EXPECT_GT(undertone, size_t(rate));   // a second and more under the beeps
    EXPECT_LE(underatone, lowered);       // at most its level 18 dB down there
    EXPECT_GT(underatone, 0);             // and heard
    EXPECT_LT(20 * std::log10(lowered / voicepeak), -12);
}

// Enter while the announcement plays cuts it (a 5 ms fade) and the next one
// starts at once, exactly as it sounds when it is not cut.
TEST(Announcer, EnterCutsTheAnnouncementAndStartsTheNext) {
    NEEDS_ENGINE();
    fixture::folder dir;
    fixture::writeleague(dir, 90, 3, 1);
    heard whole = play(dir, "x +10 enter +10 esc x", {"--voice"});
    heard cut = play(dir, "x +1 enter +10 esc x", {"--voice"});
    heard plain = play(dir, "x +1 enter +10 esc x");
    ASSERT_EQ(cut.run.code, 0) << cut.run.err;
    std::vector<window> said = windows(cut.run);
    ASSERT_EQ(said.size(), 2u);
    EXPECT_EQ(said[0].end, 1000);
    EXPECT_EQ(said[1].start, 1000);
    std::vector<int> voice = difference(cut, plain), wholevoice = difference(whole, plain);
    for (size_t i = 0; i < sampleat(1000); i++) ASSERT_EQ(voice[i], wholevoice[i]) << i;
    // After the fade, the second announcement as it is heard uncut at 10 s.
    size_t fade = size_t(voice::cutfade * rate) + 1;
    int64_t length = windows(whole.run)[1].end - windows(whole.run)[1].start;
    for (size_t i = fade; i < sampleat(length); i++)
        ASSERT_EQ(voice[sampleat(1000) + i], wholevoice[sampleat(10000) + i]) << i;
    expectspeechonlyinwindows(voice, said);
}

// A league's recording plays in place of "On the clock: NAME." for its team
// (the folder and the file in any case); the other teams are spoken.
TEST(Announcer, ARecordingReplacesTheVoiceForItsTeam) {
    NEEDS_ENGINE();
    fixture::folder dir;
    fixture::writeleague(dir, 90, 2, 1);
    std::filesystem::create_directory(dir.path / "voices");
    dir.write("voices/2.Wav", sinewav(8000, 440, 1.5));
    heard voiced = play(dir, "x +10 enter +10 esc x", {"--voice"});
    heard plain = play(dir, "x +10 enter +10 esc x");
    ASSERT_EQ(voiced.run.code, 0) << voiced.run.err;
    EXPECT_EQ(voiced.run.err, "");
    std::vector<window> said = windows(voiced.run);
    ASSERT_EQ(said.size(), 2u);
    std::vector<int> voice = difference(voiced, plain);
    EXPECT_LT(longestpitch(voice, sampleat(said[0].start), sampleat(said[0].end), 440), 0.3);
    EXPECT_GT(longestpitch(voice, sampleat(said[1].start), sampleat(said[1].end), 440), 1.3);
    expectspeechonlyinwindows(voice, said);
}

// A recording that cannot play is named on stderr with its reason, and its
// team is spoken as if it had none.
TEST(Announcer, ABadRecordingIsSpokenInstead) {
    NEEDS_ENGINE();
    fixture::folder dir;
    fixture::writeleague(dir, 90, 2, 1);
    const std::string keys = "x +10 enter +10 esc x";
    heard spoken = play(dir, keys, {"--voice"});
    std::vector<uint8_t> floating = sinewav(8000, 440, 1);
    floating[20] = 3;  // the format: floating point
    struct bad {
        std::vector<uint8_t> file;
        std::string says;
    };
    const std::vector<bad> cases = {
        {floating, "VOICES/2.WAV is not a PCM WAV: its samples are floating point"},
        {sinewav(8000, 440, 31), "VOICES/2.WAV is longer than 30 s (31.0 s)"},
        {std::vector<uint8_t>(100, 'x'), "VOICES/2.WAV is not a WAV file"},
        {std::vector<uint8_t>(formats::recordingbytes + 1, 0), "VOICES/2.WAV is larger than 16 MiB"},
    };
    std::filesystem::create_directory(dir.path / "VOICES");
    for (const bad& c : cases) {
        SCOPED_TRACE(c.says);
        dir.write("VOICES/2.WAV", c.file);
        heard h = play(dir, keys, {"--voice"});
        ASSERT_EQ(h.run.code, 0);
        std::replace(h.run.err.begin(), h.run.err.end(), '\\', '/');  // the Windows simulator's VOICES\2.WAV
        EXPECT_EQ(h.run.err.rfind("pickwatch-sim: " + c.says, 0), 0u) << h.run.err;
        EXPECT_NE(h.run.err.find("; the announcer says team 2's name instead\n"), std::string::npos) << h.run.err;
        EXPECT_EQ(h.samples, spoken.samples);
    }
}

// A spoken name is said in place of the board's: the announcement is the
// one of a league whose board shows those words. A line that cannot be said
// leaves its team the board's name, with a line on stderr.
TEST(Announcer, SpokenNamesAndTheirFaults) {
    NEEDS_ENGINE();
    fixture::folder named, spoken;
    const std::string rounds = fixture::roundstext(1, {1, 2});
    fixture::writeleague(named, fixture::namestext(90, {{"HARBOR", "LAMPLIGHTERS"}, {"TEAM 2", "CITY 2"}}), rounds);
    fixture::writeleague(spoken, fixture::namestext(90, fixture::numberedteams(2)), rounds);
    spoken.write("spoken.txt", "HARBOR LAMPLIGHTERS\n\n");
    const std::string keys = "x +10 enter +10 esc x";
    heard byboard = play(named, keys, {"--voice"});
    heard byfile = play(spoken, keys, {"--voice"});
    ASSERT_EQ(byfile.run.code, 0) << byfile.run.err;
    EXPECT_EQ(byfile.run.err, "");
    EXPECT_EQ(byfile.samples, byboard.samples);

    spoken.remove("spoken.txt");
    heard unnamed = play(spoken, keys, {"--voice"});
    EXPECT_NE(unnamed.samples, byboard.samples);
    spoken.write("SPOKEN.TXT", "Bj\xC3\xB6rk's Bombers\nTEAM 2 CITY 2\nExtra\n");
    heard faulty = play(spoken, keys, {"--voice"});
    EXPECT_EQ(faulty.samples, unnamed.samples);
    EXPECT_EQ(faulty.run.err,
              "pickwatch-sim: SPOKEN.TXT:1: \"Bj\xC3\xB6rk's Bombers\" has '\xC3\xB6', which the voice cannot say: "
              "write the name as it sounds, in plain letters; team 1 is spoken by its board name\n"
              "pickwatch-sim: SPOKEN.TXT:3: the league has 2 teams, so this line names none (\"Extra\")\n");
}

// Without --voice nothing changes: the same sound and trace, byte for byte,
// whatever the league's folder holds for the announcer.
TEST(Announcer, OffGivesTheSameSoundAndTraceAsWithout) {
    fixture::folder dir;
    fixture::writeleague(dir, 12, 2, 1);
    const std::string keys = "x +1 space +15 enter +2 esc x";
    heard before = play(dir, keys);
    dir.write("SPOKEN.TXT", "Ashford Owls\n");
    std::filesystem::create_directory(dir.path / "VOICES");
    dir.write("VOICES/1.WAV", sinewav(8000, 440, 1));
    dir.write("VOICES/2.WAV", std::vector<uint8_t>(10, 'x'));
    heard after = play(dir, keys);
    EXPECT_EQ(after.run.err, "");
    EXPECT_EQ(after.samples, before.samples);
    ASSERT_EQ(after.run.trace.size(), before.run.trace.size());
    for (size_t i = 0; i < after.run.trace.size(); i++) EXPECT_EQ(after.run.trace[i].what, before.run.trace[i].what);
    EXPECT_EQ(windows(after.run).size(), 0u);
}

TEST(Announcer, TheSameSoundEveryRun) {
    NEEDS_ENGINE();
    fixture::folder dir;
    fixture::writeleague(dir, 12, 3, 1);
    const std::string keys = "x space +3 enter +1 enter +9 esc x";
    heard first = play(dir, keys, {"--voice"});
    heard second = play(dir, keys, {"--voice"});
    EXPECT_EQ(first.samples, second.samples);
    EXPECT_EQ(teamsheard(first.run), teamsheard(second.run));
    EXPECT_EQ(windows(first.run).back().end, windows(second.run).back().end);
}

// The pace and the voice: a slower pace takes longer; a voice the engine
// lacks is one line on stderr and the tones alone; a pace outside 50-200 is
// a usage error.
TEST(Announcer, VoiceAndPace) {
    NEEDS_ENGINE();
    fixture::folder dir;
    fixture::writeleague(dir, 90, 2, 1);
    const std::string keys = "x +12 esc x";
    auto length = [](const heard& h) { return windows(h.run).at(0).end - windows(h.run).at(0).start; };
    heard normal = play(dir, keys, {"--voice"});
    heard slow = play(dir, keys, {"--voice", "--voice-rate", "60"});
    EXPECT_GT(length(slow), length(normal) * 3 / 2);
    for (const char* name : voice::engine::voices()) {
        heard other = play(dir, keys, {"--voice", "--voice-name", name});
        EXPECT_EQ(other.run.err, "");
        EXPECT_EQ(windows(other.run).size(), 1u);
    }
    heard unknown = play(dir, keys, {"--voice", "--voice-name", "nosuch"});
    heard plain = play(dir, keys);
    EXPECT_EQ(unknown.run.code, 0);
    EXPECT_NE(unknown.run.err.find("pickwatch-sim: the announcer is off: the speech engine has no voice \"nosuch\""),
              std::string::npos)
        << unknown.run.err;
    EXPECT_EQ(unknown.samples, plain.samples);
    for (const char* pace : {"49", "201", "fast", ""}) {
        sim::run refused = sim::runkeys(dir, keys, {"--voice", "--voice-rate", pace});
        EXPECT_EQ(refused.code, 2) << pace;
    }
}

// A resumed draft announces the pick it resumes at, once Y is read; the
// offer itself says nothing.
TEST(Announcer, AResumeWithYAnnouncesItsPick) {
    NEEDS_ENGINE();
    fixture::folder dir;
    fixture::writeleague(dir, 90, 3, 1);
    sim::run first = sim::runkeys(dir, "x +1 enter +1 enter +1 space +2", {"--journal", "draft.journal", "--idle", "0"});
    ASSERT_EQ(first.code, 3) << first.err;  // stopped after the script: a crash at pick 3
    heard resumed = play(dir, "x +5 y +8 esc x", {"--voice", "--journal", "draft.journal"});
    ASSERT_EQ(resumed.run.code, 0) << resumed.run.err;
    std::vector<window> said = windows(resumed.run);
    ASSERT_EQ(said.size(), 1u);
    EXPECT_EQ(said[0].team, 3);
    EXPECT_EQ(said[0].start, 5000);  // at Y, not at the title's key
}

// A pick the desk records is said as the next pick's announcement begins:
// that announcement is longer by the selection than after a plain Enter,
// and the other announcements are as long as ever.
TEST(Announcer, SaysThePickMadeBeforeTheNextTeam) {
    NEEDS_ENGINE();
    fixture::folder dir;
    fixture::writeleague(dir, 30, 3, 2);
    dir.write("PLAYERS.TXT", "Jalen Hurts\tQB\tPHI\n");
    auto lengths = [&](const std::string& made) {
        heard h = play(dir, "x +10 " + made + " +10 desk:next +10 esc x", {"--voice", "--journal", "j"});
        EXPECT_EQ(h.run.code, 0) << h.run.err;
        dir.remove("j");
        std::vector<int64_t> said;
        for (const window& w : windows(h.run)) said.push_back(w.end - w.start);
        return said;
    };
    std::vector<int64_t> plain = lengths("desk:next"), picked = lengths("desk:pick:Jalen_Hurts");
    ASSERT_EQ(plain.size(), 3u);
    ASSERT_EQ(picked.size(), 3u);
    EXPECT_EQ(picked[0], plain[0]);
    EXPECT_GT(picked[1], plain[1] + 1500) << "\"TEAM 1 CITY 1 select Jalen Hurts, quarterback.\" said first";
    EXPECT_EQ(picked[2], plain[2]);
}
