// The picks made so far, as the room's screen lists them: each pick that
// left the clock by Enter or by running out of time, newest last. B takes
// the pick before back off the list, and marks the pick it brings back: its
// next ending is a correction. Read from the moments as they are told.
#pragma once
#include <cstdint>
#include <vector>

#include "draft/moment.h"

namespace draft {

struct madepick {
    int16_t pick = 0;        // from 0
    bool timedout = false;   // the time ran out: TIME'S UP
    bool corrected = false;  // made again after B brought it back
};

struct madepicks {
    std::vector<madepick> picks;      // newest last, at most keptmade
    std::vector<int16_t> broughtback; // picks B brought back that have not ended again
    moment last;                      // the moment before
    bool begun = false;               // a moment was kept
};

// The list keeps no more than a screen can show.
inline constexpr size_t keptmade = 64;

// Reads one more moment; whether the list changed.
bool keepmade(madepicks& made, const moment& now);

}  // namespace draft
