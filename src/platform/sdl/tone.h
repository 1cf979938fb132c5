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
    double wantedpeak; // the level of a new volume, which peak moves to over a fade
    double phase;      // position in the current period, 0 to 1
    unsigned hz;       // the tone asked for, 0 for silence
    unsigned sounding; // the frequency heard, kept while a tone fades out
    double gain;       // the fade, 0 to 1
    double step;       // gain change per sample
};

// volume is 0 to 100.
generator makegenerator(int rate, int volume);
void settone(generator& tone, unsigned hz);
// A new volume, 0 to 100; a tone that sounds moves to it over a fade's time,
// without a click.
void setvolume(generator& tone, int volume);
// sounding, when given, gets for each sample whether the tone is heard there
// (fades included): the announcer's voice is lowered there.
void render(generator& tone, std::span<int16_t> out, std::span<uint8_t> sounding = {});

// The value at phase (0 to 1) of a square wave of hz made only of the odd
// harmonics below half the sample rate, between about -1 and 1.
double bandlimitedsquare(double phase, unsigned hz, int rate);

// ---------------------------------------------------------------- placing changes

// A tone change reaches the stream some time after the program made it. A
// change that follows another by dt seconds is placed dt later in the stream
// than that one, so lengths are kept exactly; it is never placed before the
// part of the stream still to be written (bufferstart), nor more than
// maxahead samples after it. A first change, and one after a silence longer
// than resyncseconds, starts afresh: lead seconds after the stream's place
// for the moment it was made, so that every change waits the same time from
// the call to the stream whichever buffer first sees it, and the distance to
// the next change still fits. Starting afresh after a silence keeps drift
// between the two clocks from adding up. maxahead only stops a device that has
// stalled from holding the sound back without bound: a device whose stream
// runs slower than the clock (SDL's disk driver on a busy machine falls
// behind by a tenth and more) falls behind within a tone by that much, and a
// tone is cut short only where it fell behind by more than maxahead.
inline constexpr double resyncseconds = 0.5;
inline constexpr double maxaheadseconds = 1.0;

struct placement {
    int64_t position;  // stream sample of the last change, -1 before the first
    double time;       // program time of the last change
    unsigned hz;       // its frequency
    int64_t moved;     // samples it was moved from its place by the limits (later: more than 0)
};

// The stream as the audio thread fills it: the first sample of the buffer
// being filled, the program time of the fill, the lead (the buffer's length:
// a change made just after one fill is seen by the next), the limit ahead.
struct stream {
    int rate;
    int64_t bufferstart;
    double filltime;
    double lead;
    int64_t maxahead;
};

int64_t placechange(placement& last, double time, unsigned hz, const stream& now);

}  // namespace sdltone
