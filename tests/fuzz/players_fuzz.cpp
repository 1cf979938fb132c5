// Any bytes as the league's players list: every player kept has a name,
// each field is UTF-8 text without control characters and within its
// length, the list is within its size, and every refusal says why and
// where; never a player from a refused line.
#include <set>
#include <string>

#include "formats/players.h"
#include "fuzzmachine.h"

using fuzz::require;

static void checkfield(const std::string& field, size_t limit) {
    require(formats::utf8problem(field).empty(), "a field is UTF-8 text without control characters");
    require(formats::utf8characters(field) <= limit, "a field is within its length");
    require(field.empty() || (field.front() != ' ' && field.back() != ' '), "a field has no spaces around it");
}

extern "C" int LLVMFuzzerInitialize(int*, char***) { return 0; }

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    formats::playerslist list = formats::readplayers({data, size});
    require(list.players.size() <= formats::maxplayers, "a list holds at most its players");
    std::set<std::string> seen;
    for (const formats::player& p : list.players) {
        require(!p.name.empty(), "every player has a name");
        checkfield(p.name, formats::playernamelength);
        checkfield(p.position, formats::positionlength);
        checkfield(p.team, formats::proteamlength);
        require(seen.insert(p.name + '\t' + p.position + '\t' + p.team).second, "no player is listed twice");
    }
    require(list.faults.size() <= formats::maxplayersfaults + 1, "the refusals kept are capped");
    require(list.refused >= int64_t(list.faults.size()) - 1, "every refused line is counted");
    for (const formats::playersfault& fault : list.faults) {
        require(!fault.message.empty(), "a refusal says why");
        require(fault.line >= 0, "a refusal names a line, or the whole file");
        if (fault.line == 0) require(list.players.empty(), "a file refused whole gives no players");
    }
    return 0;
}
