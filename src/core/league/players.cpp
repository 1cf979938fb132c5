// PLAYERS.TXT: the players a pick can name. The list is a help, never a
// condition of the draft: without it, or with a list that cannot be read,
// the draft runs as ever and picks are typed freely; what cannot be used is
// said on stderr, a line each, before the board comes up.
#include <cstdio>
#include <vector>

#include "draft/draftstate.h"
#include "league/league.h"
#include "pc/runtime.h"

static formats::playerslist loaded;

static void tell(const formats::playerslist& list) {
    const char* name = formats::filename::players;
    for (const formats::playersfault& fault : list.faults) {
        if (fault.line == 0)
            std::fprintf(stderr, "%s is not used: it %s; picks are typed freely\n", name, fault.message.c_str());
        else
            std::fprintf(stderr, "%s:%lld: %s; the line is left out\n", name, static_cast<long long>(fault.line),
                         fault.message.c_str());
    }
    int64_t untold = list.refused - int64_t(list.faults.size());
    if (untold > 0)
        std::fprintf(stderr, "%s: %lld more lines left out\n", name, static_cast<long long>(untold));
}

void loadplayers() {
    draftstate.players = nullptr;
    if (formats::findfile(formats::filename::players).empty()) return;
    pc::FILE* file = pc::fopen(formats::filename::players, "rb");
    if (!file) {
        std::fprintf(stderr, "%s is not used: it cannot be opened as a file; picks are typed freely\n",
                     formats::filename::players);
        return;
    }
    // One byte more than the limit tells a file that is larger.
    std::vector<uint8_t> bytes(formats::playersfilelimit + 1);
    size_t got = pc::fread(bytes.data(), 1, bytes.size(), file);
    bool failed = got < bytes.size() && !pc::feof(file);
    pc::fclose(file);
    if (failed) {
        std::fprintf(stderr, "%s is not used: it cannot be read; picks are typed freely\n", formats::filename::players);
        return;
    }
    bytes.resize(got);
    loaded = formats::readplayers(bytes);
    tell(loaded);
    if (!loaded.players.empty()) draftstate.players = &loaded;
}
