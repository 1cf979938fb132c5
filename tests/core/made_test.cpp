// The picks made, read from the moments as the clock loop tells them: Enter,
// a time-out, B and its correction, Esc, the title and the offer.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "draft/made.h"

namespace {

using draft::cause;
using draft::phase;

// The pick is the one on the clock once the event has happened: Enter on pick 0 is told as pick 1
// with cause enter.
draft::moment at(phase p, int16_t pick, cause c, bool running = false, bool finished = false) {
    draft::moment m;
    m.phase = p;
    m.pickindex = pick;
    m.cause = c;
    m.running = running;
    m.finished = finished;
    return m;
}

// The list in words: "P" for a pick made, "P!" ran out, "P*" corrected.
std::string words(const draft::madepicks& made) {
    std::string text;
    for (const draft::madepick& one : made.picks) {
        if (!text.empty()) text += ' ';
        // A pick that carries both marks reads like "3!*", the time-out before the correction.
        text += std::to_string(one.pick) + (one.timedout ? "!" : "") + (one.corrected ? "*" : "");
    }
    return text;
}

}  // namespace

TEST(MadePicks, ReadFromTheMoments) {
    const auto title = at(phase::title, 0, cause::shown);
    const auto offer = at(phase::offer, 4, cause::shown);
    struct night {
        const char* what;
        std::vector<draft::moment> moments;
        const char* made;
    };
    // An Enter normally shows the next pick, so the pick made is the one before it; on the last
    // pick the index stays and the phase turns to over, yet pick 0 is still listed. After a
    // time-out the timeout phase lists the pick, and the next onclock moment with the same cause
    // must add nothing. B from pick 2 shows pick 1 and takes 1 off, so making it again gives "1*";
    // B at pick 0 has nothing to take off, so no mark follows.
    const night nights[] = {
        {"the title and the first pick: nothing made", {title, at(phase::onclock, 0, cause::shown)}, ""},
        {"Enter twice",
         {title, at(phase::onclock, 0, cause::shown), at(phase::onclock, 1, cause::enter),
          at(phase::onclock, 2, cause::enter)},
         "0 1"},
        {"seconds, Space and R end no pick",
         {title, at(phase::onclock, 0, cause::shown), at(phase::onclock, 0, cause::startstop, true),
          at(phase::onclock, 0, cause::tick, true), at(phase::onclock, 0, cause::reset, true),
          at(phase::onclock, 1, cause::enter, true)},
         "0"},
        {"a time-out ends its pick once, not again at the next pick's moment",
         {title, at(phase::onclock, 0, cause::shown), at(phase::onclock, 0, cause::tick, true),
          at(phase::timeout, 0, cause::timeout), at(phase::onclock, 1, cause::timeout)},
         "0!"},
        {"B takes the pick back off the list; made again it is a correction",
         {title, at(phase::onclock, 0, cause::shown), at(phase::onclock, 1, cause::enter),
          at(phase::onclock, 2, cause::enter), at(phase::onclock, 1, cause::back),
          at(phase::onclock, 2, cause::enter)},
         "0 1*"},
        {"B twice: both picks come off, each is a correction when made again",
         {title, at(phase::onclock, 0, cause::shown), at(phase::onclock, 1, cause::enter),
          at(phase::onclock, 2, cause::enter), at(phase::onclock, 1, cause::back), at(phase::onclock, 0, cause::back),
          at(phase::onclock, 1, cause::enter), at(phase::onclock, 2, cause::enter)},
         "0* 1*"},
        {"B at the first pick brings nothing back",
         {title, at(phase::onclock, 0, cause::shown), at(phase::onclock, 0, cause::back),
          at(phase::onclock, 1, cause::enter)},
         "0"},
        {"Enter on the last pick ends it under GOODBYE",
         {title, at(phase::onclock, 0, cause::shown), at(phase::over, 0, cause::enter, false, true)}, "0"},
        {"Esc ends no pick", {title, at(phase::onclock, 0, cause::shown), at(phase::over, 0, cause::esc)}, ""},
        {"a resumed draft lists only what this run made",
         {title, offer, at(phase::onclock, 4, cause::shown), at(phase::onclock, 5, cause::enter)}, "4"},
    };
    for (const night& n : nights) {
        // Each night needs a fresh list and its moments in order, because what a moment means
        // depends on those before it: an Enter after B is a correction.
        draft::madepicks made;
        for (const draft::moment& m : n.moments) draft::keepmade(made, m);
        EXPECT_EQ(words(made), n.made) << n.what;
    }
}

TEST(MadePicks, TheListStaysBounded) {
    draft::madepicks made;
    // Puts pick 0 on the clock first, so the first Enter below has a pick to end.
    draft::keepmade(made, at(phase::onclock, 0, cause::shown));
    // The moments show picks 1 to 1000, which makes picks 0 to 999, one behind the index.
    for (int16_t pick = 1; pick <= 1000; pick++) draft::keepmade(made, at(phase::onclock, pick, cause::enter));
    // Must hold before front and back are read, as an empty list has neither.
    ASSERT_EQ(made.picks.size(), draft::keptmade);
    EXPECT_EQ(made.picks.back().pick, 999);
    // The oldest picks give way: with 999 as the newest, the kept ones begin at 1000 - keptmade.
    EXPECT_EQ(made.picks.front().pick, int16_t(1000 - draft::keptmade));
}
