// The night's record: the journal's moments read as the draft went, each
// pick's visits to the clock with the time it ran and the time it stood.
#include <algorithm>
#include <optional>

#include "journal/journal.h"

namespace journal {

// How a visit ended, from the moment after it.
static ending endingof(const draft::moment& next, int16_t pick) {
    if (next.phase == draft::phase::timeout) return ending::timeout;
    if (next.phase == draft::phase::over) return next.finished ? ending::enter : ending::esc;
    return next.pickindex > pick ? ending::enter : ending::back;
}

// Whether the first moment is the draft's first: its first pick, stopped, at its full time.
static bool draftstart(const draft::moment& first, const draft::league& league) {
    return first.phase == draft::phase::onclock && first.pickindex == 0 && !first.running &&
           first.remaining == draft::picktime(league, 0);
}

// The time from one moment to the next, shared out: on the clock, paused,
// or a time the program did not run (after an Esc, or a crash while the
// clock ran: a running clock writes a moment every second). TIME'S UP
// counts in the whole only.
static void count(night& n, std::optional<visit>& on, const stamped& before, const stamped& now) {
    int64_t span = std::max<int64_t>(0, now.at - before.at);
    bool ticking = before.moment.phase == draft::phase::onclock && before.moment.running;
    bool gone = before.moment.phase == draft::phase::over || (ticking && span > longesttick);
    if (gone) {
        n.gapms += span;
        return;
    }
    n.totalms += span;
    if (!on || before.moment.phase != draft::phase::onclock) return;
    if (before.moment.running) {
        on->clockms += span;
    } else {
        on->pausedms += span;
        n.pausedms += span;
    }
}

night nightof(std::span<const stamped> moments, const draft::league& league) {
    night n;
    if (moments.empty()) return n;
    n.firstat = moments.front().at;
    n.fromstart = draftstart(moments.front().moment, league);
    std::optional<visit> on;
    for (size_t i = 0; i < moments.size(); i++) {
        const draft::moment& m = moments[i].moment;
        if (i > 0) count(n, on, moments[i - 1], moments[i]);
        if (on && !(m.phase == draft::phase::onclock && m.pickindex == on->pick)) {
            on->end = endingof(m, on->pick);
            on->endedat = moments[i].at;
            n.visits.push_back(*on);
            on.reset();
        }
        if (!on && m.phase == draft::phase::onclock)
            on = visit{m.pickindex, 0, 0, ending::open, moments[i].at, i == 0 && !n.fromstart};
    }
    if (on) {
        on->endedat = moments.back().at;
        n.visits.push_back(*on);
    }
    return n;
}

const char* endingname(ending end) {
    switch (end) {
    case ending::enter: return "Enter";
    case ending::timeout: return "time-out";
    case ending::back: return "B";
    case ending::esc: return "Esc";
    case ending::open: return "on the clock";
    }
    return "on the clock";
}

}  // namespace journal
