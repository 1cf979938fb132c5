// The night's record from the draft's moments: the time between each
// moment and the next goes to the pick on the clock, running or stopped, or
// to a time the program did not run.
#include "draft/night.h"

#include <algorithm>
#include <optional>

namespace draft {

// How a stay ended, from the moment after it: its cause where it is known.
static ending endingof(const moment& next, int16_t pick) {
    switch (next.cause) {
    case cause::enter: return ending::enter;
    case cause::timeout: return ending::timeout;
    case cause::back: return ending::back;
    case cause::esc: return ending::esc;
    default: break;
    }
    if (next.phase == phase::timeout) return ending::timeout;
    if (next.phase == phase::over) return next.finished ? ending::enter : ending::esc;
    return next.pickindex > pick ? ending::enter : ending::back;
}

// Whether the first moment is the draft's first: its first pick, stopped, at its full time.
static bool draftstart(const moment& first, const league& shape) {
    return first.phase == phase::onclock && first.pickindex == 0 && !first.running &&
           first.remaining == picktime(shape, 0);
}

// The time from one moment to the next and whether the program ran through
// it. With steady times: the steady clock's span, and a new run's first
// moment ends a time it did not run (told by the wall clock). Without: the
// wall clock's span, and a running clock silent past a tick is a crash.
static int64_t spanof(const stamped& before, const stamped& now, bool& ran) {
    bool ticking = before.moment.phase == phase::onclock && before.moment.running;
    if (before.timed && now.timed && !now.runstart) {
        ran = before.moment.phase != phase::over;
        return int64_t(uint32_t(now.steady - before.steady));
    }
    int64_t span = spanms(before.at, now.at);
    ran = !(now.timed && now.runstart) && before.moment.phase != phase::over && !(ticking && span > longesttick);
    return span;
}

// The span shared out: on the clock, paused, or not running. TIME'S UP
// counts in the whole only.
static void count(night& n, std::optional<visit>& on, const stamped& before, const stamped& now) {
    bool ran = true;
    int64_t span = spanof(before, now, ran);
    if (now.runstart && now.timed && before.moment.phase != phase::over) n.restarts++;
    if (!ran) {
        n.gapms = addms(n.gapms, span);
        return;
    }
    n.totalms = addms(n.totalms, span);
    if (!on || before.moment.phase != phase::onclock) return;
    if (before.moment.running) {
        on->clockms = addms(on->clockms, span);
    } else {
        on->pausedms = addms(on->pausedms, span);
        n.pausedms = addms(n.pausedms, span);
    }
}

night nightof(std::span<const stamped> moments, const league& shape) {
    night n;
    if (moments.empty()) return n;
    n.firstat = moments.front().at;
    n.fromstart = draftstart(moments.front().moment, shape);
    std::optional<visit> on;
    for (size_t i = 0; i < moments.size(); i++) {
        const moment& m = moments[i].moment;
        n.timed = n.timed && moments[i].timed;
        if (i > 0) count(n, on, moments[i - 1], moments[i]);
        if (on && !(m.phase == phase::onclock && m.pickindex == on->pick)) {
            on->end = endingof(m, on->pick);
            on->endedat = moments[i].at;
            n.visits.push_back(*on);
            on.reset();
        }
        if (!on && m.phase == phase::onclock)
            on = visit{m.pickindex, 0, 0, ending::open, moments[i].at, i == 0 && !n.fromstart};
        if (on && i > 0 && m.cause == cause::desktime) {
            on->deskchanges++;
            on->deskseconds += m.remaining - moments[i - 1].moment.remaining;
        }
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

}  // namespace draft
