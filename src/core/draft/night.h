// The night's record: the draft's moments read as the night went, each
// pick's stays on the clock with the time it ran and the time it stood,
// and how each ended. The journal's report and the live view make it.
#pragma once
#include <cstdint>
#include <limits>
#include <span>
#include <vector>

#include "draft/moment.h"

namespace draft {

// A moment with its times.
struct stamped {
    draft::moment moment;
    int64_t at = 0;         // the time of day, ms: the wall clock, or the simulator's virtual one
    uint32_t steady = 0;    // ms on the run's steady clock; wraps after 49 days
    bool runstart = false;  // the first moment a run of the program kept
    bool timed = false;     // steady and runstart are known (a journal of version 1 has neither)
};

// How a pick's stay on the clock ended: Enter (the pick made), the time
// running out, B (the pick before brought back), Esc, or not at all (the
// moments end with the pick on the clock).
enum class ending { enter, timeout, back, esc, open };
const char* endingname(ending end);

// One stay of a pick on the clock; a pick brought back with B has more.
struct visit {
    int16_t pick = 0;
    int64_t clockms = 0;    // the clock ran
    int64_t pausedms = 0;   // the clock stood
    ending end = ending::open;
    int64_t endedat = 0;    // the moment it ended (the last moment, when open)
    bool partial = false;   // it began before the first moment held
    // The operator's changes of the time from the desk: how many, and the
    // seconds they added in all (taken: negative).
    int deskchanges = 0;
    int32_t deskseconds = 0;
};

// A running clock tells a moment every second: in moments without a steady
// clock, a longer silence while it ran is a time the program did not run.
inline constexpr int64_t longesttick = 2000;

struct night {
    std::vector<visit> visits;
    int64_t totalms = 0;    // from the first moment to the last, the program running
    int64_t pausedms = 0;   // of that, with a pick on the stopped clock
    int64_t gapms = 0;      // the program not running (after Esc or a crash)
    int restarts = 0;       // runs that began after one ended without Esc (a crash, a power cut)
    bool fromstart = true;  // the moments begin at the draft's first pick
    bool timed = true;      // every moment has its steady time: the times are exact
    int64_t firstat = 0;    // the first moment held
};

// A time in whole seconds, as the record shows it: to the nearest.
constexpr int64_t wholeseconds(int64_t ms) {
    constexpr int64_t most = std::numeric_limits<int64_t>::max();
    return ms > most - 500 ? most / 1000 : (ms + 500) / 1000;
}

// Two times in ms added, or the largest time there is when the sum would be
// larger: a journal's records may claim any times at all (written by hand,
// or damaged and resealed), and no sum of them may wrap round.
constexpr int64_t addms(int64_t a, int64_t b) {
    constexpr int64_t most = std::numeric_limits<int64_t>::max(), least = std::numeric_limits<int64_t>::min();
    if (b > 0 && a > most - b) return most;
    if (b < 0 && a < least - b) return least;
    return a + b;
}

// The time from one wall time to a later one; 0 when it is not later (a
// clock set back), the largest time there is when the span is larger.
constexpr int64_t spanms(int64_t from, int64_t to) {
    if (to <= from) return 0;
    uint64_t span = uint64_t(to) - uint64_t(from);
    return span > uint64_t(std::numeric_limits<int64_t>::max()) ? std::numeric_limits<int64_t>::max() : int64_t(span);
}

// The record of the moments, in their order.
night nightof(std::span<const stamped> moments, const draft::league& league);

}  // namespace draft
