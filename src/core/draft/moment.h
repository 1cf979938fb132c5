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

// What made a moment: the key that changed the draft, a second counted, or
// the time running out. The night's record reads how each pick ended from it.
enum class cause : uint8_t {
    none,       // not known (a journal kept before the cause was kept)
    shown,      // the title, the draft's first pick, a resumed pick, the offer
    tick,       // a second counted
    startstop,  // Space
    enter,      // the pick made
    back,       // B: the pick before brought back
    reset,      // R: the pick's full time again
    timeout,    // the time ran out: the tone, and the next pick after it
    esc,        // the program ended by Esc
    desktime,   // the operator's desk added or took seconds from the pick on the clock
};
inline constexpr uint8_t lastcause = uint8_t(cause::desktime);

struct moment {
    draft::phase phase = phase::title;
    bool running = false;      // the clock counts down
    bool finished = false;     // the last pick was made
    int16_t pickindex = 0;     // the pick on the clock, from 0
    int16_t roundnumber = 1;   // pickindex / numteams + 1
    int32_t remaining = 0;     // the seconds left, as the face shows them
    draft::cause cause = cause::none;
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
    std::span<const int16_t> pickorder;     // numteams * numrounds team numbers
    std::span<const int32_t> roundseconds;  // each round's time per pick; empty: timerseconds for all
};

// The seconds a pick has: its round's time (past the last round, the last
// round's), or the one time of every round when no round has its own.
constexpr int32_t picktime(std::span<const int32_t> roundseconds, int32_t timerseconds, int32_t numteams,
                           int32_t pick) {
    if (roundseconds.empty() || numteams <= 0) return timerseconds;
    int32_t round = pick < 0 ? 0 : pick / numteams;
    return roundseconds[size_t(round < int32_t(roundseconds.size()) ? round : int32_t(roundseconds.size()) - 1)];
}
constexpr int32_t picktime(const league& l, int32_t pick) {
    return picktime(l.roundseconds, l.timerseconds, l.numteams, pick);
}

}  // namespace draft
