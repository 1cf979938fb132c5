// Any bytes as a rankings CSV through pkwtool league players: what it
// writes is a players list the reader takes whole, with every player it
// says it wrote; when it writes nothing it says why.
#include <string>

#include "formats/players.h"
#include "fuzzmachine.h"
#include "tools/pkwtool.h"

using fuzz::require;

extern "C" int LLVMFuzzerInitialize(int*, char***) { return 0; }

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    tool::playersresult made = tool::makeplayers({reinterpret_cast<const char*>(data), size});
    if (!made.problem.empty()) {
        require(made.text.empty(), "nothing is written with a problem");
        return 0;
    }
    require(made.players > 0, "a list written has a player");
    formats::playerslist back = formats::readplayers(tool::textbytes(made.text));
    require(back.faults.empty(), "the list written is read whole");
    require(back.players.size() == made.players, "with every player written");
    return 0;
}
