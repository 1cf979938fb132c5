// The recording layer of unitbackend.h, on top of the null back end.
#include "unitbackend.h"

#include "pc/graphics.h"
#include "platform/null/null.h"

namespace unit {

int16_t& adapter = nullpc::adapter;
bool& modeworks = nullpc::modeworks;
int palettechanges = 0;
int textmodes = 0;
std::vector<putcall> puts;
std::vector<pc::startupfault> faults;

static void recordput(int x, int y, const uint8_t* block, bool drawn) { puts.push_back({x, y, block, drawn}); }
static void recordpalette() { palettechanges++; }
static void recordtextmode() { textmodes++; }
[[noreturn]] static void throwexit(int code) { throw exited{code}; }
static void recordfault(const pc::startupfault& fault) { faults.push_back(fault); }

void reset() {
    nullpc::imageput = recordput;
    nullpc::palettechanged = recordpalette;
    nullpc::textmode = recordtextmode;
    nullpc::exit = throwexit;
    nullpc::faultreported = recordfault;
    pc::closegraph();
    adapter = pc::VGA;
    modeworks = true;
    palettechanges = 0;
    textmodes = 0;
    puts.clear();
    faults.clear();
}

void startgraphics() {
    reset();
    int16_t driver = pc::EGA, mode = pc::EGAHI;
    pc::initgraph(&driver, &mode, "");
}

// Every test starts from a reset machine, as the tests did before they all call reset.
static const bool ready = (reset(), true);

}  // namespace unit
