// The picks made, read from the moments.
#include "draft/made.h"

#include <algorithm>

namespace draft {

static void ended(madepicks& made, int16_t pick, bool timedout) {
    auto back = std::find(made.broughtback.begin(), made.broughtback.end(), pick);
    const bool corrected = back != made.broughtback.end();
    if (corrected) made.broughtback.erase(back);
    made.picks.push_back({pick, timedout, corrected});
    if (made.picks.size() > keptmade) made.picks.erase(made.picks.begin());
}

// B brought pick back: it and any made after it (none, in a draft that
// goes one pick at a time) leave the list.
static void broughtback(madepicks& made, int16_t pick) {
    std::erase_if(made.picks, [pick](const madepick& one) { return one.pick >= pick; });
    if (std::find(made.broughtback.begin(), made.broughtback.end(), pick) == made.broughtback.end())
        made.broughtback.push_back(pick);
}

bool keepmade(madepicks& made, const moment& now) {
    const moment before = made.last;
    const bool hadpick = made.begun && before.phase == phase::onclock;
    made.last = now;
    made.begun = true;
    if (!hadpick) return false;
    // The time ran out: the pick ends as TIME'S UP shows; the next pick's
    // moment after it ends nothing more.
    if (now.phase == phase::timeout) {
        ended(made, before.pickindex, true);
        return true;
    }
    if (now.cause == cause::enter && (now.pickindex != before.pickindex || now.finished || now.phase == phase::over)) {
        ended(made, before.pickindex, false);
        return true;
    }
    if (now.cause == cause::back && now.pickindex < before.pickindex) {
        broughtback(made, now.pickindex);
        return true;
    }
    return false;
}

}  // namespace draft
