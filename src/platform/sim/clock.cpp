// The virtual clock: delay and sleep move it on at once, and a poll of the
// keyboard that finds nothing moves it to the next moment that matters, so
// a draft of hours runs in a moment.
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
void moveclock(int64_t target) {
    bool stopping = target > idledeadline;
    if (stopping) target = idledeadline;
    while (nextevent < events.size() && events[nextevent].time < target) {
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
