// The rules of the league files, shared by the loaders and the tools.
#include "league/rules.h"

#include <cstring>

#include "control/draftstate.h"
#include "platform/runtime.h"

namespace league {

// Turns league file text into numbers and board rows, and holds the limits those values must meet.
// Numbers keep only their low 16 bits, so 65537 becomes 1 and 40000 becomes -25536.
int16_t filenumber(const char* text) { return int16_t(uint16_t(pc::atol(text))); }

void tidyname(char* text) {
    pc::strupr(text);
    if (char* lineend = std::strrchr(text, '\n')) *lineend = '\0';
}

bool boardchar(unsigned char ch) {
    bool letter = (ch >= 'A' && ch <= 'Z') || (ch >= 'a' && ch <= 'z');
    bool digit = ch >= '0' && ch <= '9';
    return letter || digit || ch == ' ' || ch == '!' || ch == '\'' || ch == '-' || ch == '.' ||
           ch == ':';
}

// Gives the index of the first character boardchar refuses, or -1 when there is none, as for an
// empty text. Index 0 is a refusal too, so compare with -1.
int firstrefused(const char* text) {
    for (int i = 0; text[i]; i++)
        if (!boardchar(static_cast<unsigned char>(text[i]))) return i;
    return -1;
}

void centrename(char* row, const char* name) {
    int len = int(std::strlen(name));
    // A name of 5 gets right = 6 - 2 = 4 and left = namelimit - 9. Both serve as byte counts, so a
    // name too long for the row must be refused beforehand.
    int right = 6 - len / 2;
    int left = namelimit - (len + right);
    std::memcpy(row, blankline, left);  // no terminator: the zero-filled row ends it
    std::strcat(row, name);
    std::strncat(row, blankline, namelimit - (left + len));
}

bool commentline(const char* line) { return line[0] == '*'; }

bool timerallowed(int32_t seconds) { return seconds >= 1 && seconds <= maxtimer; }
bool countallowed(int32_t count) { return count >= 1; }
bool namefits(const char* text) { return std::strlen(text) <= size_t(namelimit); }
bool teamallowed(int32_t team, int32_t numteams) { return team >= 1 && team <= numteams; }
bool picksallowed(int32_t picks) { return picks >= 1 && picks <= maxpicks; }

}  // namespace league
