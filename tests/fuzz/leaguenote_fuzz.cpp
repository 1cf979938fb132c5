// Any bytes as the league note beside a state folder's journal (NAME.league),
// which names the teams a moved league folder's draft may be offered to: the
// reader takes a note or gives nothing, and a note it takes, written again,
// reads back the same.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "journal/journal.h"

static void require(bool holds, const char* rule) {
    if (holds) return;
    std::fprintf(stderr, "broken rule: %s\n", rule);
    std::abort();
}

extern "C" int LLVMFuzzerInitialize(int*, char***) { return 0; }

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    std::optional<journal::leaguenote> note = journal::parseleaguenote(text);
    if (!note) return 0;
    for (int16_t team : note->order) require(team >= 0, "a team number is never negative");
    for (const std::string& team : note->teams)
        require(team.find('\n') == std::string::npos, "a team's name is one line");
    bool plain = true;
    for (const std::string& team : note->teams) plain = plain && team.find('\r') == std::string::npos;
    if (!plain) return 0;  // a CR in a name is written as a space
    std::optional<journal::leaguenote> again =
        journal::parseleaguenote(journal::leaguenotetext(note->teams, note->order, note->made));
    require(again.has_value(), "a note written is read");
    require(again->teams == note->teams && again->order == note->order && again->made == note->made,
            "a note written reads back the same");
    return 0;
}
