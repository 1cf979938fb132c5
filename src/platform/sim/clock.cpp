// The virtual clock: delay and sleep move it on at once, and a poll of the
// keyboard that finds nothing moves it to the next moment that matters, so
// a draft of hours runs in a moment. The announcer's own events (the end of
// an announcement) are made at their times as the clock passes them.
#include <cmath>

#include "feed/feed.h"
#include "pc/timing.h"
#include "platform/sim/sim.h"

namespace sim {

int64_t now = 0;
int64_t starttime = 0;
int64_t idledeadline = maxtime;

// ---------------------------------------------------------------- moving on

// Events before target are handed over as the clock passes them; those at
// target itself are released only as far as keys go, since a screenshot
// there waits for the program to finish that instant.
// The announcer's next own event (an announcement's end), in milliseconds.
static int64_t nextvoiceevent() {
    double due = feed::nextvoiceevent();
    return due * 1000 < double(maxtime) ? int64_t(std::ceil(due * 1000 - 1e-6)) : maxtime;
}

void moveclock(int64_t target) {
    bool stopping = target > idledeadline;
    if (stopping) target = idledeadline;
    for (;;) {
        bool scriptdue = nextevent < events.size() && events[nextevent].time < target;
        int64_t voiceat = nextvoiceevent();
        if (voiceat <= target && (!scriptdue || voiceat <= events[nextevent].time)) {
            if (voiceat > now) now = voiceat;
            feed::voiceevent();
            continue;
        }
        if (!scriptdue) break;
        const event& e = events[nextevent++];
        if (e.time > now) now = e.time;
        handover(e);
    }
    if (target > now) now = target;
    if (stopping) throw stopped{};
    releasekeys();
}

int64_t nextmoment() {
    int64_t second = (now / 1000 + 1) * 1000;
    if (nextevent < events.size() && events[nextevent].time > now && events[nextevent].time < second)
        return events[nextevent].time;
    return second;
}

}  // namespace sim

// ---------------------------------------------------------------- the program's calls

namespace pc {

void delay(unsigned milliseconds) { sim::moveclock(sim::now + milliseconds); }

void sleep(unsigned seconds) { sim::moveclock(sim::now + int64_t(seconds) * 1000); }

int32_t time() { return int32_t(sim::now / 1000); }

}  // namespace pc
