// The keyboard: keys of the script arrive at their time and wait in the
// buffer, in order, until the program reads them.
#include "pc/keyboard.h"

#include "platform/sim/sim.h"

namespace sim {

// Every character typed so far; the buffer is what has not been read yet.
// The script's keys are known in advance, so loadscript reserves room for
// all of them and typing never allocates.
std::vector<uint8_t> typed;
size_t readpos = 0;

bool keywaiting() { return readpos < typed.size(); }

void handover(const event& e) {
    if (e.key < 0) {
        takeshot(shotpaths[e.shot]);
        return;
    }
    typed.push_back(uint8_t(e.key));
    if (e.scancode >= 0) typed.push_back(uint8_t(e.scancode));
}

void releasekeys() {
    while (nextevent < events.size() && events[nextevent].time <= now && events[nextevent].key >= 0)
        handover(events[nextevent++]);
}

// With the buffer empty the program has done all it does at this instant,
// so the screenshots due now are taken, one at a time, until a key that
// follows one of them is released.
static void finishinstant() {
    while (!keywaiting() && nextevent < events.size() && events[nextevent].time <= now)
        handover(events[nextevent++]);
}

}  // namespace sim

namespace pc {

int kbhit() {
    if (sim::keywaiting()) return 1;
    sim::finishinstant();
    if (sim::keywaiting()) return 1;
    sim::moveclock(sim::nextmoment());
    return 0;
}

int getch() {
    while (!kbhit()) {
    }
    int ch = sim::typed[sim::readpos++];
    if (sim::tracefile) sim::trace("key %d", ch);
    return ch;
}

}  // namespace pc
