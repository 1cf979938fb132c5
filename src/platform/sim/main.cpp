// pickwatch-sim: the Pickwatch draft clock on a simulated PC.
#include <cstdio>
#include <cstdlib>

#include "feed/feed.h"

#include "platform/sim/options.h"
#include "platform/sim/sim.h"

namespace sim {

// A rehearsal keeps a journal only where --journal names one, written at
// once with the virtual clock's time: a stop after the script stands for a
// crash at that moment, and the journal holds what it held then. A journal
// another program holds, or a file that is not one, ends the run before it
// starts, with the program's own codes.
static void startfeed() {
    feed::settings listeners;
    if (!options.journalpath.empty()) {
        listeners.journal = feed::journalplace::file;
        listeners.journalfile = options.journalpath;
    }
    // --voice: the announcer speaks into the sound file and the trace, each
    // announcement made at once when it is due.
    listeners.voice = listeners.voiceasked = options.voice;
    listeners.voicename = options.voicename;
    listeners.voicepace = options.voicepace;
    listeners.voicerate = samplerate;
    if (!deskwords.empty()) listeners.desk = feed::deskreach::script;
    switch (feed::start(listeners)) {
    case feed::started::keeping: return;
    case feed::started::locked: std::exit(feed::leaguelockedexit);
    case feed::started::refused: std::exit(feed::journalrefusedexit);
    }
}

}  // namespace sim

int main(int argc, char** argv) {
    sim::readcommandline(argc, argv);
    sim::loadscript(sim::options.script);
    sim::idledeadline = sim::scriptend + sim::options.idle;
    if (sim::options.tracepath) sim::opentrace(sim::options.tracepath);
    sim::recordsound = sim::options.wavpath != nullptr;
    sim::voice = sim::options.voice;
    sim::startfeed();

    int code = sim::run();

    std::fflush(stdout);
    sim::closetrace();
    if (sim::options.wavpath) sim::writewav(sim::options.wavpath);
    if (sim::options.screenshot) sim::writescreenshot(sim::options.screenshot);
    return sim::outputfailed ? 1 : code;
}
