// Any bytes as the spoken names file (the first byte the league's team
// count): a spoken name for each team or none, every name one the voice can
// say, every refused line with its reason; never a name from a refused line.
#include <string>

#include "formats/spoken.h"
#include "fuzzmachine.h"

using fuzz::require;

static void checkname(const std::string& name) {
    require(name.size() <= formats::spokenlength, "a spoken name has at most 100 characters");
    require(name.empty() || (name.front() != ' ' && name.back() != ' '), "a name has no spaces around it");
    for (char ch : name) require(ch >= 32 && ch < 127, "a name is printable ASCII");
}

extern "C" int LLVMFuzzerInitialize(int*, char***) { return 0; }

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    int32_t teams = data[0];
    formats::spokennames spoken = formats::readspoken({data + 1, size - 1}, teams);
    require(spoken.names.size() == size_t(teams), "a name, or none, for every team");
    int32_t given = 0;
    for (const std::string& name : spoken.names) {
        checkname(name);
        given += !name.empty();
    }
    require(given == spoken.given, "the names given are counted");
    for (const formats::spokenfault& fault : spoken.faults) {
        require(!fault.message.empty(), "a refusal says why");
        require(fault.line >= 0, "a refusal names a line, or the whole file");
        if (fault.line >= 1 && fault.line <= teams)
            require(spoken.names[size_t(fault.line - 1)].empty(), "a refused line gives its team no name");
    }
    std::string name(reinterpret_cast<const char*>(data + 1), size - 1);
    int32_t team = formats::recordingteam(name);
    require(team >= 0 && team <= 32767, "a recording names a team's number or none");
    if (team) require(formats::recordingteam(std::to_string(team) + name.substr(name.find('.'))) == team,
                      "a recording's name is its team's number");
    return 0;
}
