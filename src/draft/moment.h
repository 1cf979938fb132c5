// The draft as it goes, in the terms its listeners keep: the phase, the pick
// on the clock and the seconds left, and the league a kept draft must match.
#pragma once
#include <cstdint>
#include <span>
#include <string>

namespace draft {

enum class phase : uint8_t {
    title,    // the title screen is up
    onclock,  // a pick is on the clock, running or stopped
    timeout,  // the pick's time ran out: the tone, then TIME'S UP!!
    over,     // GOODBYE: ended by Esc, or after the last pick
    offer,    // a kept draft is offered to resume: Y or N
};

// The phase as the trace and the live view's state name it.
constexpr const char* phasename(phase of) {
    switch (of) {
    case phase::title: return "title";
    case phase::onclock: return "onclock";
    case phase::timeout: return "timeout";
    case phase::over: return "over";
    case phase::offer: return "offer";
    }
    return "over";
}

struct moment {
    draft::phase phase = phase::title;
    bool running = false;      // the clock counts down
    bool finished = false;     // the last pick was made
    int16_t pickindex = 0;     // the pick on the clock, from 0
    int16_t roundnumber = 1;   // pickindex / numteams + 1
    int32_t remaining = 0;     // the seconds left, as the face shows them
};

// The moment in a trace line's words: "PHASE pick P left S[ running][ finished]".
inline std::string describe(const moment& m) {
    return std::string(phasename(m.phase)) + " pick " + std::to_string(m.pickindex) + " left " +
           std::to_string(m.remaining) + (m.running ? " running" : "") + (m.finished ? " finished" : "");
}

// What a kept draft must match to be resumed: the league's shape and order.
// Team names are not part of it, so a corrected name never loses a draft.
struct league {
    int16_t numteams = 0;
    int32_t numrounds = 0;
    int32_t timerseconds = 0;
    std::span<const int16_t> pickorder;  // numteams * numrounds team numbers
};

}  // namespace draft
