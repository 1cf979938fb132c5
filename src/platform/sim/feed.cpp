// The simulated PC keeps the draft's journal in the file --journal names,
// with the same journal code as the real program, writing each moment at
// once with the virtual clock's time. A stop after the script stands for a
// crash at that moment: the journal holds what it held then.
#include <cstdio>

#include "journal/journal.h"
#include "platform/draftfeed.h"
#include "platform/sim/sim.h"

namespace sim {

std::string journalpath;
static journal::keeper kept;

static void say(const std::string& message) {
    if (!message.empty()) std::fprintf(stderr, "pickwatch-sim: %s\n", message.c_str());
}

}  // namespace sim

std::optional<pc::draftmoment> pc::draftresume(const draftleague& league) {
    sim::kept.path = sim::journalpath;
    std::string note;
    std::optional<draftmoment> at = journal::offer(sim::kept, league, note);
    sim::say(note);
    return at;
}

void pc::draftresumechosen(bool resume) { journal::choose(sim::kept, resume); }

// Nothing here waits for a disk that is not there: the run is virtual, and
// a crash of it is only ever the end of the script.
void pc::draftchanged(const draftmoment& moment) {
    sim::say(journal::write(sim::kept, moment, sim::now, false));
}
