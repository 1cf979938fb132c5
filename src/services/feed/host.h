// What the services (the feed, the journal, the live view) need of the back
// end that runs them, implemented once per back end. Every call may come
// from any thread.
#pragma once
#include <cmath>
#include <cstdint>
#include <string>

namespace host {

// The program's name, as its messages begin ("pickwatch", "pickwatch-sim").
extern const char* const programname;

// Seconds since the program started, on the back end's clock (virtual in
// the simulator), monotonic.
double elapsed();
// The same clock in whole milliseconds, wrapping after 49 days as the
// night's record's steady times do (their spans are taken modulo 2^32).
inline uint32_t steadyms() { return uint32_t(uint64_t(std::llround(elapsed() * 1000.0))); }
// A moment's time for the journal in milliseconds: the time of day on a
// real clock, the virtual clock's time in the simulator.
int64_t momenttime();
// A moment's time in words for a console line: the time of day and the
// date on a real clock, the virtual clock's time of day in the simulator.
std::string timetext(int64_t momentms);

// Text of the program's own on stderr, once no library keeps stderr quiet.
void say(const char* format, ...) __attribute__((format(printf, 1, 2)));

// One line in the back end's trace, when it keeps one that holds the draft.
void trace(const char* format, ...) __attribute__((format(printf, 1, 2)));
// One line of what the room hears besides the speaker (the announcer's
// "voice start TEAM", "voice end"), in any trace the back end keeps,
// stamped with time on elapsed()'s clock.
void tracesound(double time, const char* format, ...) __attribute__((format(printf, 2, 3)));

}  // namespace host
