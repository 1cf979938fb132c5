// The speaker's tone: a band-limited square wave with short fades, and the
// placing of tone changes in the sample stream so that each tone keeps the
// length the program held it for.
#pragma once
#include <cstdint>
#include <span>

namespace sdltone {

// Fade-in and fade-out time of a tone: short enough to keep a 50 ms beep's
// length, long enough that its start and end do not click.
inline constexpr double fadeseconds = 0.0015;

struct generator {
    int rate;          // samples per second
    double peak;       // amplitude at full level, in sample units
    double phase;      // position in the current period, 0 to 1
    unsigned hz;       // the tone asked for, 0 for silence
    unsigned sounding; // the frequency heard, kept while a tone fades out
    double gain;       // the fade, 0 to 1
    double step;       // gain change per sample
};

// volume is 0 to 100.
generator makegenerator(int rate, int volume);
void settone(generator& tone, unsigned hz);
void render(generator& tone, std::span<int16_t> out);

// The value at phase (0 to 1) of a square wave of hz made only of the odd
// harmonics below half the sample rate, between about -1 and 1.
double bandlimitedsquare(double phase, unsigned hz, int rate);

// ---------------------------------------------------------------- placing changes

// A tone change reaches the stream some time after the program made it. A
// change that follows another by dt seconds is placed dt later in the stream
// than that one, so lengths are kept exactly; it is never placed before the
// part of the stream still to be written (bufferstart), nor more than
// maxahead samples after it. After a silence longer than resyncseconds the
// change starts at bufferstart, so that drift between the two clocks never
// adds up.
inline constexpr double resyncseconds = 0.5;

struct placement {
    int64_t position;  // stream sample of the last change, -1 before the first
    double time;       // program time of the last change
    unsigned hz;       // its frequency
};

int64_t placechange(placement& last, double time, unsigned hz, int64_t bufferstart, int rate,
                    int64_t maxahead);

}  // namespace sdltone
