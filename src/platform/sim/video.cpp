// The video adapter: what detection finds, whether the mode can be set,
// and the screen as the trace and the screenshots see it.
#include <zlib.h>

#include <cstdio>
#include <string>

#include "pc/graphics.h"
#include "png/png.h"
#include "pc/video.h"
#include "platform/sim/sim.h"

namespace sim {

int16_t adapter = pc::VGA;
bool graphicsmode = true;
bool outputfailed = false;

// ---------------------------------------------------------------- screenshots

static png::image screenpicture() { return png::screenpicture(pc::screen.pixels, pc::screen.palette); }

// A screenshot that cannot be written is reported and counted, and the run
// goes on: the trace and the sound are still written.
void writescreenshot(const char* path) {
    std::string problem = png::write(path, screenpicture());
    if (problem.empty()) return;
    std::fprintf(stderr, "%s\n", problem.c_str());
    outputfailed = true;
}

void takeshot(const std::string& path) { writescreenshot(path.c_str()); }

}  // namespace sim

// ---------------------------------------------------------------- adapter hooks

namespace vid {

int16_t detect() { return sim::adapter; }

bool setmode() {
    if (!sim::graphicsmode) return false;
    if (sim::tracefile) sim::trace("mode graphics");
    return true;
}

void palettechanged() {
    if (!sim::tracefile) return;
    const auto& p = pc::screen.palette;
    sim::trace("palette %d %d %d %d %d %d %d %d %d %d %d %d %d %d %d %d", p[0], p[1], p[2], p[3], p[4],
               p[5], p[6], p[7], p[8], p[9], p[10], p[11], p[12], p[13], p[14], p[15]);
}

void imageput(int x, int y, const uint8_t* block, bool drawn) {
    if (!sim::tracefile) return;
    uint32_t crc = uint32_t(crc32_z(0, block, size_t(pc::imagebytes(block))));
    sim::trace("put %d %d %u %u %08x%s", x, y, pc::imagewidth(block), pc::imageheight(block), crc,
               drawn ? "" : " skipped");
}

void textmode() {
    if (sim::tracefile) sim::trace("mode text");
}

}  // namespace vid
