// The rules of the league files: numbers, name lines, the findings' order.
#include <cstring>

#include "formats/league.h"

namespace formats {

// ---------------------------------------------------------------- numbers

static bool atolspace(char ch) {
    // These are the six characters isspace accepts in the C locale, tested by hand so that no
    // locale setting changes how a number is read.
    return ch == ' ' || ch == '\t' || ch == '\n' || ch == '\v' || ch == '\f' || ch == '\r';
}

// Where atol's sign and digits begin.
static const char* numberstart(const char* text) {
    while (atolspace(*text)) text++;
    return text;
}

int32_t atolvalue(const char* text) {
    text = numberstart(text);
    bool negative = *text == '-';
    if (*text == '+' || *text == '-') text++;
    // Unsigned, so a long run of digits wraps modulo 2^32 instead of overflowing a signed type:
    // "4294967297" gives 1.
    uint32_t value = 0;
    for (; *text >= '0' && *text <= '9'; text++) value = value * 10 + uint32_t(*text - '0');
    return int32_t(negative ? 0u - value : value);
}

// Keeps the low 16 bits of the 32-bit value, read as signed: "40000" becomes -25536 and "65537"
// becomes 1.
int16_t filenumber(const char* text) { return int16_t(uint16_t(atolvalue(text))); }

std::string writtennumber(const char* text) {
    const char* start = numberstart(text);
    // The comparison adds 1 when a sign is there, so " +12abc" gives "+12". A sign with no digit
    // after it gives "".
    const char* end = start + (*start == '+' || *start == '-');
    const char* digits = end;
    while (*end >= '0' && *end <= '9') end++;
    return end == digits ? "" : std::string(start, end);
}

// ---------------------------------------------------------------- name lines

void upcase(char* text) {
    for (char* p = text; *p; p++)
        if (*p >= 'a' && *p <= 'z') *p = char(*p - 'a' + 'A');
}

void tidyname(char* text) {
    upcase(text);
    // Cuts at the last line feed, so an earlier one in the text would stay.
    if (char* lineend = std::strrchr(text, '\n')) *lineend = '\0';
}

void tidyname(std::string& text) {
    text.resize(std::strlen(text.c_str()));  // the program sees the text up to a zero byte
    tidyname(text.data());
    // The call above only writes a zero byte into the buffer. "Cubs\n" still has size 5 there, and
    // this brings it to 4.
    text.resize(std::strlen(text.c_str()));
}

// ---------------------------------------------------------------- findings

const finding* firstfault(const std::vector<finding>& findings) {
    // The pointer returned leads into the caller's vector, so it holds only until that vector
    // changes.
    for (const finding& f : findings)
        if (!f.note) return &f;
    return nullptr;
}

bool accepted(const std::vector<finding>& findings) { return firstfault(findings) == nullptr; }

void refusesize(std::vector<finding>& findings, const char* filename) {
    finding size{problem::filetoolarge, false, "", piece{}, 0, 0};
    size.message = std::string("\nError: ") + filename + " is larger than " +
                   std::to_string(leaguefilelimit >> 20) + " MiB, more than any league's file\n";
    size.count = leaguefilelimit;
    // Replaces whatever was found before, so the size is the one finding left.
    findings.assign(1, size);
}

}  // namespace formats
