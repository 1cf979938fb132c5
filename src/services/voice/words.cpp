// What the announcer says, in words: numbers spelled out, so that every
// engine says "round twelve" and none "round one two".
#include <array>
#include <cstdint>
#include <cstring>

#include "voice/voice.h"

namespace voice {

// Indexed by the number itself: 0 to 19 have words of their own that no rule could put together.
static constexpr std::array<const char*, 20> ones = {
    "zero", "one", "two", "three", "four", "five", "six", "seven", "eight", "nine", "ten",
    "eleven", "twelve", "thirteen", "fourteen", "fifteen", "sixteen", "seventeen", "eighteen", "nineteen"};
// Indexed by the tens digit; the two empty entries keep the index equal to the digit and are not
// reached, as belowthousand looks here only from 20 up.
static constexpr std::array<const char*, 10> tens = {
    "", "", "twenty", "thirty", "forty", "fifty", "sixty", "seventy", "eighty", "ninety"};

// Takes 0 to 999, a range numberwords keeps for it. 342 gives "three hundred", leaves 42, and ends
// as "three hundred forty two". A plain 0 is "zero", so a remainder of 0 has to be caught before
// it is spelled.
static std::string belowthousand(int32_t number) {
    std::string words;
    if (number >= 100) {
        words = std::string(ones[size_t(number / 100)]) + " hundred";
        number %= 100;
        // Without this stop 300 would go on to be "three hundred zero".
        if (number == 0) return words;
        words += " ";
    }
    if (number < 20) return words + ones[size_t(number)];
    words += tens[size_t(number / 10)];
    if (number % 10) words += std::string(" ") + ones[size_t(number % 10)];
    return words;
}

// The thousands are spelled by a call to itself, which ends because each step divides by 1000:
// 12005 splits into 12 and 5, "twelve thousand five".
std::string numberwords(int32_t number) {
    // Negating INT32_MIN would overflow, so INT32_MAX is said for it.
    if (number < 0) return "minus " + numberwords(number == INT32_MIN ? INT32_MAX : -number);
    if (number < 1000) return belowthousand(number);
    std::string words = numberwords(number / 1000) + " thousand";
    if (number % 1000) words += " " + belowthousand(number % 1000);
    return words;
}

// Changes a first byte from a to z only; an empty text, a digit or an accented letter comes back
// as it was.
static std::string capitalised(std::string words) {
    if (!words.empty() && words[0] >= 'a' && words[0] <= 'z') words[0] = char(words[0] - 'a' + 'A');
    return words;
}

std::string pickwords(int32_t round, int32_t inround) {
    return "Round " + numberwords(round) + ", pick " + numberwords(inround) + ".";
}

std::string onclockwords(const std::string& name) { return "On the clock: " + name + "."; }

std::string ondeckwords(const std::string& name) { return "On deck: " + name + "."; }

// ---------------------------------------------------------------- a pick made

// The positions leagues write, in words (football, baseball, basketball, hockey).
static constexpr std::array<std::array<const char*, 2>, 30> positions = {{
    {"QB", "quarterback"},      {"RB", "running back"},     {"WR", "wide receiver"},   {"TE", "tight end"},
    {"K", "kicker"},            {"DEF", "defense"},         {"DST", "defense"},        {"D/ST", "defense"},
    {"FB", "fullback"},         {"LB", "linebacker"},       {"DB", "defensive back"},  {"DL", "defensive lineman"},
    {"C", "catcher"},           {"1B", "first baseman"},    {"2B", "second baseman"},  {"3B", "third baseman"},
    {"SS", "shortstop"},        {"OF", "outfielder"},       {"SP", "starting pitcher"}, {"RP", "relief pitcher"},
    {"P", "pitcher"},           {"DH", "designated hitter"}, {"PG", "point guard"},    {"SG", "shooting guard"},
    {"SF", "small forward"},    {"PF", "power forward"},    {"G", "goalie"},           {"LW", "left wing"},
    {"RW", "right wing"},       {"D", "defenseman"},
}};

// Latin-1's letters with accents (U+00C0 to U+00FF) without them; 0: none.
static constexpr char plainlatin[] = "AAAAAAACEEEEIIII" "DNOOOOOxOUUUUYTs" "aaaaaaaceeeeiiii" "dnooooo/ouuuuyty";

// Walks UTF-8 byte by byte. U+00C0 to U+00FF are 0xC3 and a byte from 0x80 to 0xBF, so that second
// byte less 0x80 is the place in plainlatin: é is C3 A9, place 41, "e".
std::string sayable(const std::string& text) {
    std::string out;
    for (size_t at = 0; at < text.size(); at++) {
        unsigned char ch = text[at];
        if (ch < 0x80) {
            out += char(ch);
        } else if ((ch == 0xC3) && at + 1 < text.size()) {
            unsigned char next = text[at + 1];
            if (next >= 0x80 && next <= 0xBF) {
                char plain = plainlatin[next - 0x80];
                // The signs × and ÷ stand among the letters in Latin-1; their places are marked x
                // and / and nothing is said for them.
                if (plain != 'x' && plain != '/') out += plain;
                // The table has room for one character a letter, so the second s is added here.
                if (next == 0x9F) out += 's';  // ß
                // Steps over the second byte only when it was used; otherwise the next turn judges
                // it by itself.
                at++;
            }
        }
        // Any other character that is no ASCII is left unsaid.
    }
    return out;
}

// Player and position go through sayable; the team's name is put in as given, so a caller makes it
// sayable first if it needs to be.
std::string selectwords(const std::string& team, const std::string& player, const std::string& position) {
    std::string words = team + " select " + sayable(player);
    if (!position.empty()) {
        std::string said = sayable(position);
        // Compares the position as written, case included: "QB" becomes "quarterback", while "qb"
        // matches no code and stays "qb".
        for (const auto& [code, name] : positions)
            if (position == code) said = name;
        words += ", " + said;
    }
    return words + ".";
}

// The rows are centred with spaces in 13 cells; the words are what is left.
std::string boardname(const char* teamtext) {
    std::string joined;
    for (int row = 0; row < 2; row++) {
        // The rows start 14 bytes apart and at most 13 bytes of each are read, so a row that fills
        // all its cells does not run into the next.
        const char* cells = teamtext + 14 * row;
        size_t length = strnlen(cells, 13);
        std::string text(cells, length);
        size_t first = text.find_first_not_of(' ');
        // A blank row adds neither text nor a joining space; two blank rows give "".
        if (first == std::string::npos) continue;
        text = text.substr(first, text.find_last_not_of(' ') - first + 1);
        joined += (joined.empty() ? "" : " ") + text;
    }
    return capitalised(joined);
}

}  // namespace voice
