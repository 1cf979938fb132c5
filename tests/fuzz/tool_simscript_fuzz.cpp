// Any text as pickwatch-sim's --keys script and --start time: the script
// is a timeline of keys and shots that never runs backwards nor past its
// limit, or a message that quotes only printable text.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/sim/options.h"
#include "platform/sim/sim.h"

// Feeds the same text to the clock-time parser and then to the script parser, and aborts on a
// broken rule so that the fuzzer sees a crash. The start time goes into sim::starttime before the
// script is parsed, because checkscript measures the first event against it. An accepted script is
// judged by the lists it left in sim, a refused one by its message alone.
static void require(bool holds, const char* rule) {
    if (holds) return;
    std::fprintf(stderr, "broken rule: %s\n", rule);
    std::abort();
}

static bool printable(const std::string& text) {
    for (char ch : text)
        if (ch < 0x20 || ch > 0x7E) return false;
    return true;
}

static void checkscript() {
    int64_t last = sim::starttime;
    for (const sim::event& e : sim::events) {
        require(e.time >= last, "the script's time never runs backwards");
        last = e.time;
        // The desk test comes first: a desk event's shot is an index into deskwords, not
        // shotpaths.
        if (e.key == sim::deskevent) require(e.shot < sim::deskwords.size(), "a desk command is kept");
        else if (e.key < 0) require(e.shot < sim::shotpaths.size() && !sim::shotpaths[e.shot].empty(), "a shot has a file");
        else require(e.key < 0x7F && (e.scancode < 0 || e.key == 0), "a key is a character or an extended key");
    }
    require(sim::scriptend >= last && sim::scriptend <= sim::maxtime / 2, "the script ends within its limit");
}

extern "C" int LLVMFuzzerInitialize(int*, char***) { return 0; }

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string text(reinterpret_cast<const char*>(data), size);
    std::optional<int64_t> start = sim::parseclocktime(text);
    require(!start || (*start >= 0 && *start < 86400000), "a start time lies within a day");
    sim::starttime = start.value_or(0);
    // The lists outlive one call, so events left from the last input would be checked as this
    // one's.
    sim::events.clear();
    sim::shotpaths.clear();
    sim::deskwords.clear();
    std::string problem = sim::parsescript(text);
    if (problem.empty()) checkscript();
    else require(printable(problem) && problem.starts_with("script word "), "a refusal names the word, printably");
    return 0;
}
