// Checks the speaker's sound of one pick that runs out (16-bit mono samples,
// as SDL's disk audio driver or a recording wrote them): the chime at 20
// seconds left, four beeps in each of the last ten seconds, and the time-out
// tone, each of its right pitch and length.
//   sdl-tonecheck FILE RATE TRACE
// Two faults are told apart, so that a busy machine fails neither: the
// stream must hold each tone and silence exactly as long as the program held
// it (the times of its sound and nosound calls in the PICKWATCH_TRACE log,
// and the "moved" lines where the audio thread, held back by a busy machine,
// had to place a change later than its time), and the program must have
// held each for its length: never shorter, and late only by what a busy
// machine makes a wait late (the program's fault would be far beyond that: a
// wait to the next second, or in coarse steps).
// With the announcer on, the trace's "voice start"/"voice end" lines give
// the announcements, which the run lets end before the clock starts: every
// sound found before the last 42 is the voice, which must fill a good part
// of those windows (speech has its pauses: 60 %), and the 42 are checked as ever.
// Prints every tone it finds; exits 1 with the reason when the sound is wrong.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "toneanalysis.h"

static constexpr double streamslack = 0.002;  // seconds between the calls' times and the stream
static constexpr double partslack = 0.004;     // more for a part: it ends at a zero crossing
static constexpr double earlyslack = 0.0005;   // a wait never ends before its time
static constexpr double lateslack = 0.05;      // what a loaded machine may add to a wait
static int faults = 0;
static double widest = 0;  // the largest difference between the stream and the placing

static void fault(const std::string& what) {
    std::printf("WRONG: %s\n", what.c_str());
    faults++;
}

static std::string ms(double seconds) { return std::to_string(seconds * 1000) + " ms"; }

// ---------------------------------------------------------------- the program's calls

struct call {
    double time;
    unsigned hz;   // 0 for nosound
    double moved;  // seconds the audio thread placed it later than its time
};

// The announcements' windows in the trace, in seconds of the program's clock.
static std::vector<std::pair<double, double>> voicewindows(const char* path) {
    std::ifstream trace(path);
    std::vector<std::pair<double, double>> windows;
    std::string line;
    while (std::getline(trace, line)) {
        std::istringstream words(line);
        double time;
        std::string event, what;
        if (!(words >> time >> event >> what) || event != "voice") continue;
        if (what == "start") windows.push_back({time, time});
        if (what == "end" && !windows.empty()) windows.back().second = time;
    }
    return windows;
}

static std::vector<call> speakercalls(const char* path) {
    std::ifstream trace(path);
    if (!trace) {
        std::printf("WRONG: cannot open %s\n", path);
        std::exit(1);
    }
    std::vector<call> calls;
    std::vector<std::pair<double, double>> moves;  // the change's time, how far
    std::string line;
    while (std::getline(trace, line)) {
        std::istringstream words(line);
        double time, at, by;
        std::string event;
        unsigned hz = 0;
        if (!(words >> time >> event)) continue;
        if (event == "sound" && words >> hz) calls.push_back({time, hz, 0});
        if (event == "nosound") calls.push_back({time, 0, 0});
        if (event == "moved" && words >> at >> by) moves.push_back({at, by});
    }
    // A move names its change by the change's stamp, the time of its line.
    for (auto [at, by] : moves)
        for (call& c : calls)
            if (std::abs(c.time - at) < 0.000002) c.moved = by;
    if (!moves.empty())
        std::printf("the busy machine held the audio thread back: %zu changes placed later\n", moves.size());
    return calls;
}

// ---------------------------------------------------------------- one length, two checks

// From one call to the next: how long the program held it, and how long
// the stream must hold it. A change is placed at its distance from the one
// before it, as that one was placed; a move adds to that distance alone.
struct span {
    double held, placed;
};
static span between(const call& from, const call& to) {
    return {to.time - from.time, to.time - from.time + to.moved};
}

// heard: the length in the stream.
static void expectlength(double heard, span held, double nominal, double slack, const std::string& what) {
    widest = std::max(widest, std::abs(heard - held.placed));
    if (std::abs(heard - held.placed) > slack)
        fault(what + ": lasts " + ms(heard) + " in the stream, but was placed for " + ms(held.placed));
    if (held.held < nominal - earlyslack || held.held > nominal + lateslack)
        fault(what + ": the program held it " + ms(held.held) + ", not " + ms(nominal));
}

static void expectpitch(double heard, double hz, const std::string& what) {
    if (std::abs(heard - hz) > hz * 0.02) fault(what + ": " + std::to_string(heard) + " Hz, not " + std::to_string(hz));
}

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: sdl-tonecheck FILE RATE TRACE\n");
        return 2;
    }
    int rate = std::atoi(argv[2]);
    std::vector<int16_t> samples = readsamples(argv[1]);
    std::vector<call> calls = speakercalls(argv[3]);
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
    std::vector<std::pair<double, double>> voices = voicewindows(argv[3]);
    if (!voices.empty() && tones.size() > 42) {
        // Speech is heard in 20 ms pieces of some loudness (a hundredth of
        // full scale), before the first tone.
        double said = 0, heard = 0;
        for (auto [start, end] : voices) said += end - start;
        const size_t piece = size_t(rate / 50);
        size_t first = size_t(tones[tones.size() - 42].start * rate);
        for (size_t at = 0; at + piece <= first; at += piece) {
            double energy = 0;
            for (size_t i = at; i < at + piece; i++) energy += double(samples[i]) * samples[i];
            if (std::sqrt(energy / double(piece)) > 328) heard += 0.02;
        }
        // The voice is louder than the tones: their level is measured after it.
        size_t from = first;
        loudest = 0;
        for (size_t i = from; i < samples.size(); i++) loudest = std::max(loudest, std::abs(int(samples[i])));
        tones = findtones(samples, rate, int(loudest / 2.2));
        std::printf("the tones' loudest %d\n", loudest);
        std::printf("the announcements: %zu, %.2f s in the trace, %.2f s of sound heard in them\n", voices.size(), said, heard);
        if (heard < 0.6 * said) fault("the announcements are hardly heard");
        if (tones.size() >= 42) tones.erase(tones.begin(), tones.end() - 42);
    } else if (!voices.empty()) {
        fault("the announcements were not heard");
    }
    if (tones.size() != 42) {
        fault("found " + std::to_string(tones.size()) + " tones, not 42 (chime, 40 beeps, time-out)");
        return 1;
    }
    // The chime's three calls, two for each beep, two for the time-out.
    if (calls.size() != 3 + 80 + 2) {
        fault("the trace has " + std::to_string(calls.size()) + " sound and nosound calls, not 85");
        return 1;
    }

    // A tone's pitches, each heard longer than 5 ms: a busy machine that
    // holds the audio thread back can leave a blip of a period or less
    // inside a tone where two of its buffers meet, which no ear takes for
    // a pitch.
    auto pitches = [](const heardtone& tone) {
        std::vector<tonepart> heard;
        for (const auto& part : tone.parts) {
            if (part.length <= 0.005) continue;
            if (!heard.empty() && std::abs(heard.back().hz - part.hz) <= part.hz * 0.02) {
                heard.back().length += part.length;  // the same pitch on both sides of a blip
                continue;
            }
            heard.push_back(part);
        }
        return heard;
    };
    std::vector<tonepart> chime = pitches(tones[0]);
    expectlength(tones[0].length, between(calls[0], calls[2]), 0.4, streamslack, "the chime");
    if (chime.size() != 2) fault("the chime has " + std::to_string(chime.size()) + " pitches, not 2");
    else {
        expectpitch(chime[0].hz, 1000, "the chime's first half");
        expectpitch(chime[1].hz, 500, "the chime's second half");
        expectlength(chime[0].length, between(calls[0], calls[1]), 0.2, partslack, "the chime's first half");
        expectlength(chime[1].length, between(calls[1], calls[2]), 0.2, partslack, "the chime's second half");
    }
    for (int b = 0; b < 40; b++) {
        const heardtone& beep = tones[size_t(1 + b)];
        const call& on = calls[size_t(3 + 2 * b)];
        const call& off = calls[size_t(4 + 2 * b)];
        std::string name = "beep " + std::to_string(b + 1);
        std::vector<tonepart> heard = pitches(beep);
        if (heard.size() != 1) fault(name + ": changes pitch");
        else expectpitch(heard[0].hz, 1000, name);
        expectlength(beep.length, between(on, off), 0.05, streamslack, name);
        if (b % 4) {
            double gap = beep.start - (tones[size_t(b)].start + tones[size_t(b)].length);
            expectlength(gap, between(calls[size_t(2 + 2 * b)], on), 0.05, streamslack,
                         "the silence before " + name);
        }
    }
    const heardtone& timeout = tones[41];
    std::vector<tonepart> heard = pitches(timeout);
    if (heard.size() != 1) fault("the time-out tone: changes pitch");
    else expectpitch(heard[0].hz, 300, "the time-out tone");
    expectlength(timeout.length, between(calls[83], calls[84]), 2.0, streamslack, "the time-out tone");
    std::printf("the stream kept every placed length to within %.2f ms\n", widest * 1000);
    if (faults) return 1;
    std::printf("the chime, 40 beeps and the time-out tone are right\n");
    return 0;
}
