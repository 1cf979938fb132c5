// The speaker: each change of tone is traced and, for a sound file,
// recorded with its time.
#include "pc/speaker.h"

#include "platform/sim/sim.h"

namespace sim {

bool recordsound = false;
std::vector<tone> tones;

static void record(uint32_t hz) {
    if (recordsound) tones.push_back({now, hz});
}

}  // namespace sim

namespace pc {

void sound(unsigned hz) {
    if (sim::tracefile) sim::trace("sound %u", hz);
    sim::record(hz);
}

void nosound() {
    if (sim::tracefile) sim::trace("nosound");
    sim::record(0);
}

}  // namespace pc
