// The keyboard: keys of the script arrive at their time and wait in the
// program's one keyboard buffer (pc::typekey), in order, until it reads them.
#include "pc/keyboard.h"

#include "feed/feed.h"
#include "platform/sim/sim.h"

namespace sim {

bool keywaiting() { return pc::keywaiting(); }

void handover(const event& e) {
    if (e.key == deskevent) {
        const deskword& asked = deskwords[e.shot];
        feed::deskcommand(asked.command, asked.seconds, asked.player, asked.insist);
        if (tracefile)
            trace("desk %s%s%s%s%s", asked.command.c_str(), asked.seconds.empty() ? "" : " ", asked.seconds.c_str(),
                  asked.player.empty() ? "" : " ", asked.player.c_str());
        return;
    }
    if (e.key < 0) {
        takeshot(shotpaths[e.shot]);
        return;
    }
    if (e.scancode >= 0) pc::typekey(pc::extendedkey(uint8_t(e.scancode)));
    else pc::typekey(pc::plainkey(uint8_t(e.key)));
}

void releasekeys() {
    while (nextevent < events.size() && events[nextevent].time <= now && events[nextevent].key != shotevent)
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
    int ch = pc::takekey();
    if (sim::tracefile) sim::trace("key %d", ch);
    return ch;
}

}  // namespace pc
