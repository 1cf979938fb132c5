// One run of the program on the simulated PC, and the one way it ends.
#include "control/control.h"
#include "feed/feed.h"
#include "pc/runtime.h"
#include "platform/sim/sim.h"

namespace pc {

// The simulator's standard output is the program's own: a fault is told
// there, by its message, and nowhere else.
void faultreported(const startupfault&) {}

void exit(int code) {
    std::fflush(stdout);
    throw sim::programended{code};
}

}  // namespace pc

namespace sim {

// Screenshots the run never reached show the screen as the program left it.
static void takeleftovershots() {
    for (; nextevent < events.size(); nextevent++)
        if (events[nextevent].key == shotevent) handover(events[nextevent]);
}

int run() {
    now = starttime;
    int code = 3;
    try {
        pickwatch::main();
    } catch (const programended& end) {
        code = end.code;
        feed::finish();  // the program's own ending; a stop after the script stands for a crash
        if (tracefile) trace("exit %d", code);
    } catch (const stopped&) {
        std::fflush(stdout);
        std::fprintf(stderr,
                     "pickwatch-sim: stopped the program %lld.%03lld seconds after the script ended\n",
                     (long long)((now - scriptend) / 1000), (long long)((now - scriptend) % 1000));
    }
    takeleftovershots();
    return code;
}

}  // namespace sim
