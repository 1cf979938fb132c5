// The draft as it goes: the clock loop tells the back end every change of the
// pick, the clock and the board, once it is on the screen, and the back end
// keeps what it needs of it: a journal that survives any ending, a live view
// for other screens, or nothing at all.
#pragma once
#include <cstdint>
#include <optional>
#include <span>

namespace pc {

enum class draftphase : uint8_t {
    title,    // the title screen is up
    onclock,  // a pick is on the clock, running or stopped
    timeout,  // the pick's time ran out: the tone, then TIME'S UP!!
    over,     // GOODBYE: ended by Esc, or after the last pick
};

// The phase as the trace and the live view's state name it.
constexpr const char* phasename(draftphase phase) {
    switch (phase) {
    case draftphase::title: return "title";
    case draftphase::onclock: return "onclock";
    case draftphase::timeout: return "timeout";
    case draftphase::over: return "over";
    }
    return "over";
}

struct draftmoment {
    draftphase phase = draftphase::title;
    bool running = false;      // the clock counts down
    bool finished = false;     // the last pick was made
    int16_t pickindex = 0;     // the pick on the clock, from 0
    int16_t roundnumber = 1;   // pickindex / numteams + 1
    int32_t remaining = 0;     // the seconds left, as the face shows them
};

// Called after each change has been drawn: the title, a pick shown, the
// clock started or stopped, a second counted, a time-out, the end.
void draftchanged(const draftmoment& moment);

// ---------------------------------------------------------------- resuming

// What a kept draft must match to be resumed: the league's shape and order.
// Team names are not part of it, so a corrected name never loses a draft.
struct draftleague {
    int16_t numteams = 0;
    int32_t numrounds = 0;
    int32_t timerseconds = 0;
    std::span<const int16_t> pickorder;  // numteams * numrounds team numbers
};

// Asked once, when the title screen's key has been read: the moment of an
// unfinished draft of this league that the back end kept from an earlier
// run, to offer to resume (phase onclock, clock stopped), or nothing.
std::optional<draftmoment> draftresume(const draftleague& league);
// The operator's answer to the offer: true to go on from that moment,
// false to start at the first pick.
void draftresumechosen(bool resume);

}  // namespace pc
