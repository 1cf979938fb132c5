// The night's record as the live view keeps it: the draft's moments, each
// stamped as it comes, and from them the last picks with their times, made
// by the same reading of the moments as the journal's report. The record is
// made again only when a stay on the clock ends, never at a second counted.
// Main thread only.
#include <vector>

#include "draft/draftstate.h"
#include "feed/host.h"
#include "live/live.h"

namespace live {

namespace {
struct record {
    std::vector<draft::stamped> moments;  // the earlier run's, then this run's
    size_t earlier = 0;                   // how many at the front are the earlier run's
    bool runbegun = false;                // this run has kept a moment
    std::string picks = "[]";             // the last picks
};
}  // namespace

static record night;

// ---------------------------------------------------------------- keeping the moments

// Whether two moments leave the draft alike: the same pick in the same phase,
// the clock running or not alike.
static bool alike(const draft::moment& a, const draft::moment& b) {
    return a.phase == b.phase && a.pickindex == b.pickindex && a.running == b.running && a.finished == b.finished;
}

// A moment alike to the one before it (a second counted, R on a stopped
// clock) adds nothing once another follows it: the time from the one
// before it to the next counts the same way, and it ends no stay. On the
// steady clock the spans add up exactly; a run's first moment, whose span
// from the one before is told by the wall clock, is always kept.
static void keep(std::vector<draft::stamped>& moments, const draft::stamped& next) {
    const size_t count = moments.size();
    if (count >= 2) {
        const draft::stamped &before = moments[count - 2], &last = moments[count - 1];
        if (before.timed && last.timed && next.timed && !last.runstart && !next.runstart &&
            alike(before.moment, last.moment))
            moments.pop_back();
    }
    moments.push_back(next);
}

// Whether a stay on the clock begins at moment i, as the record reads them:
// a pick on the clock that was not on it at the moment before.
static bool beginsstay(std::span<const draft::stamped> moments, size_t i) {
    const draft::moment& m = moments[i].moment;
    if (m.phase != draft::phase::onclock) return false;
    if (i == 0) return true;
    const draft::moment& before = moments[i - 1].moment;
    return before.phase != draft::phase::onclock || before.pickindex != m.pickindex;
}

// Past keptmoments, the moments before the oldest stay that is still listed
// go: the record of the stays after them is the same without them. One
// stay longer than that (thousands of Space presses on one pick) loses its
// oldest half instead.
static void bound(record& r) {
    if (r.moments.size() <= keptmoments) return;
    size_t from = 0;
    int stays = 0;
    for (size_t i = r.moments.size(); i-- > 0;)
        if (beginsstay(r.moments, i) && ++stays == lastpicks + 1) {
            from = i;
            break;
        }
    if (from == 0) from = r.moments.size() / 2;
    r.moments.erase(r.moments.begin(), r.moments.begin() + std::ptrdiff_t(from));
    r.earlier -= std::min(r.earlier, from);
}

// The last picks made again from the moments; whether they changed.
static bool remake(record& r) {
    std::string picks = lastpicksjson(draft::nightof(r.moments, draftleague()).visits);
    bool changed = picks != r.picks;
    r.picks = std::move(picks);
    return changed;
}

bool keepmoment(const draft::moment& moment) {
    // The title and the offer come before the night, as in the journal: the
    // resumed pick follows the earlier run's last moment directly.
    if (moment.phase == draft::phase::title || moment.phase == draft::phase::offer) return false;
    draft::stamped now{moment, host::momenttime(), host::steadyms(), !night.runbegun, true};
    night.runbegun = true;
    // A stay ends at the first moment that is not its pick on the clock.
    const bool ends = !night.moments.empty() && night.moments.back().moment.phase == draft::phase::onclock &&
                      !(moment.phase == draft::phase::onclock && moment.pickindex == night.moments.back().moment.pickindex);
    keep(night.moments, now);
    bound(night);
    return ends && remake(night);
}

bool keepearlier(std::span<const draft::stamped> earlier) {
    std::vector<draft::stamped> moments;
    moments.reserve(std::min(earlier.size(), keptmoments) + night.moments.size() - night.earlier);
    for (const draft::stamped& one : earlier) {
        keep(moments, one);
        if (moments.size() > 2 * keptmoments) {
            record part{std::move(moments)};
            bound(part);
            moments = std::move(part.moments);
        }
    }
    const size_t earliercount = moments.size();
    moments.insert(moments.end(), night.moments.begin() + std::ptrdiff_t(night.earlier), night.moments.end());
    night.moments = std::move(moments);
    night.earlier = earliercount;
    bound(night);
    return remake(night);
}

const std::string& lastpicksnow() { return night.picks; }

size_t momentskept() { return night.moments.size(); }

}  // namespace live
