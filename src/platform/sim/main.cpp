// pickwatch-sim: the Pickwatch draft clock on a simulated PC.
#include <cstdio>

#include "platform/sim/options.h"
#include "platform/sim/sim.h"

int main(int argc, char** argv) {
    sim::readcommandline(argc, argv);
    sim::loadscript(sim::options.script);
    sim::idledeadline = sim::scriptend + sim::options.idle;
    if (sim::options.tracepath) sim::opentrace(sim::options.tracepath);
    sim::recordsound = sim::options.wavpath != nullptr;

    int code = sim::run();

    std::fflush(stdout);
    sim::closetrace();
    if (sim::options.wavpath) sim::writewav(sim::options.wavpath);
    if (sim::options.screenshot) sim::writescreenshot(sim::options.screenshot);
    return sim::outputfailed ? 1 : code;
}
