// The league's players list.
#include "formats/players.h"
#include "formats/source.h"

#include <cstdio>
#include <unordered_map>

namespace formats {

// ---------------------------------------------------------------- UTF-8

// The length of the UTF-8 character that starts at text[at], or 0 when the
// bytes there are no UTF-8 character (overlong forms and surrogates included).
static size_t characterlength(std::string_view text, size_t at) {
    unsigned char lead = text[at];
    if (lead < 0x80) return 1;
    // Bytes 0x80 to 0xBF only continue a character, 0xC0 and 0xC1 could only begin overlong forms,
    // and 0xF5 and above lie past the last code point, so all of these give 0.
    size_t length = lead >= 0xC2 && lead <= 0xDF ? 2 : lead >= 0xE0 && lead <= 0xEF ? 3 : lead >= 0xF0 && lead <= 0xF4 ? 4 : 0;
    // A character cut off by the end of the text is refused here, which keeps the reads below
    // within bounds.
    if (length == 0 || at + length > text.size()) return 0;
    for (size_t i = 1; i < length; i++)
        if ((static_cast<unsigned char>(text[at + i]) & 0xC0) != 0x80) return 0;
    // Four lead bytes allow only part of the usual range for the second byte. ED A0 80, for
    // instance, would be U+D800, and F4 90 80 80 would be U+110000.
    unsigned char second = text[at + 1];
    if (lead == 0xE0 && second < 0xA0) return 0;  // overlong
    if (lead == 0xED && second >= 0xA0) return 0; // a surrogate
    if (lead == 0xF0 && second < 0x90) return 0;  // overlong
    if (lead == 0xF4 && second >= 0x90) return 0; // beyond U+10FFFF
    return length;
}

static std::string hexbyte(unsigned char ch) {
    char code[5];
    std::snprintf(code, sizeof code, "%02X", ch);
    return code;
}

// Counts code points, so a letter followed by a separate combining accent counts as two. One bad
// byte makes the whole result 0, the same as for empty text.
size_t utf8characters(std::string_view text) {
    size_t count = 0;
    for (size_t at = 0; at < text.size(); count++) {
        size_t length = characterlength(text, at);
        if (length == 0) return 0;
        at += length;
    }
    return count;
}

std::string utf8problem(std::string_view text) {
    for (size_t at = 0; at < text.size();) {
        unsigned char ch = text[at];
        // NUL is tested before the other control characters, which would otherwise take it in
        // under their more general message.
        if (ch == 0) return "has a NUL byte";
        if (ch < 32 || ch == 127) return "has a control character (byte 0x" + hexbyte(ch) + ")";
        size_t length = characterlength(text, at);
        if (length == 0) return "is not UTF-8 text: byte 0x" + hexbyte(ch) + " begins no UTF-8 character";
        at += length;
    }
    return "";
}

// Valid UTF-8 characters are kept whole, not only ASCII; control characters and bytes that begin
// no character are escaped one at a time. The bytes 41 FF 42 show as "A\xFFB".
std::string quotedtext(std::string_view text) {
    std::string shown = "\"";
    for (size_t at = 0; at < text.size();) {
        unsigned char ch = text[at];
        size_t length = ch >= 32 && ch != 127 ? characterlength(text, at) : 0;
        if (length == 0) {
            shown += "\\x" + hexbyte(ch);
            at++;
        } else {
            shown += text.substr(at, length);
            at += length;
        }
    }
    return shown + "\"";
}

// ---------------------------------------------------------------- lines

static std::string_view trimmed(std::string_view text) {
    // Only spaces are dropped. Text of nothing but spaces comes back empty.
    size_t first = text.find_first_not_of(' ');
    if (first == std::string_view::npos) return {};
    size_t last = text.find_last_not_of(' ');
    return text.substr(first, last - first + 1);
}

// The next field of a line (to the next TAB), taken off the line.
static std::string_view takefield(std::string_view& line) {
    // Without a TAB the field is the whole rest and the line becomes empty, so later calls give
    // empty fields. That is how a line with only a name gets an empty position and team.
    size_t tab = line.find('\t');
    std::string_view field = line.substr(0, tab);
    line.remove_prefix(tab == std::string_view::npos ? line.size() : tab + 1);
    return trimmed(field);
}

// The UTF-8 check must come before the count, because utf8characters returns 0 for bad text and it
// would then pass the limit.
static std::string fieldproblem(const char* what, std::string_view field, size_t limit) {
    std::string problem = utf8problem(field);
    if (!problem.empty()) return std::string("the ") + what + " " + quotedtext(field) + " " + problem;
    size_t length = utf8characters(field);
    // The excerpt is cut at 20 bytes, not characters, so a character split there shows its leading
    // bytes as \xNN.
    if (length > limit)
        return std::string("the ") + what + " " + quotedtext(field.substr(0, 20)) + "... has " +
               std::to_string(length) + " characters; a " + what + " has at most " + std::to_string(limit);
    return "";
}

// The player of a line, or why it cannot be one.
static std::string readline(std::string_view line, player& out) {
    // The order of these three matters, as each call takes its field off the front of the line.
    // Whatever is left after the third is ignored.
    std::string_view name = takefield(line), position = takefield(line), team = takefield(line);
    if (name.empty())
        return "has no name before its first TAB (a line is NAME<TAB>POSITION<TAB>PRO TEAM)";
    // The first problem found is the one reported, and out is written only when all three fields
    // pass.
    std::string problem = fieldproblem("name", name, playernamelength);
    if (problem.empty()) problem = fieldproblem("position", position, positionlength);
    if (problem.empty()) problem = fieldproblem("pro team", team, proteamlength);
    if (!problem.empty()) return problem;
    out = {std::string(name), std::string(position), std::string(team)};
    return "";
}

static void refuse(playerslist& list, int64_t line, std::string message) {
    // The count goes up for every refused line, but only the first 100 messages are kept, so a bad
    // file cannot fill the list.
    if (list.refused++ < int64_t(maxplayersfaults)) list.faults.push_back({line, std::move(message)});
}

// ---------------------------------------------------------------- the file

playerslist readplayers(std::span<const uint8_t> bytes) {
    playerslist list;
    if (bytes.size() > playersfilelimit) {
        list.faults.push_back({0, "is larger than 4 MiB; a players list is a line a player"});
        return list;
    }
    std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    if (text.starts_with("\xFF\xFE") || text.starts_with("\xFE\xFF")) {
        list.faults.push_back({0, "is UTF-16 text (it begins with a UTF-16 byte order mark); save it as UTF-8"});
        return list;
    }
    // Left in place, the mark would become part of the first name, or hide a '#' that opens the
    // file.
    if (text.starts_with("\xEF\xBB\xBF")) {
        list.bom = true;
        text.remove_prefix(3);
    }
    std::unordered_map<std::string, int64_t> seen;  // a player's fields, to the line that listed it
    int64_t line = 0;
    while (!text.empty()) {
        std::string_view raw = takeline(text);
        // Counted before anything is skipped, so comments and blank lines keep the reported
        // numbers in step with the file.
        line++;
        // The '#' must be the very first character; a line with a space before it is read as a
        // player.
        if (raw.starts_with('#') || raw.find_first_not_of(" \t") == std::string_view::npos) continue;
        // Lines past the limit are refused one by one rather than ending the loop, so the refused
        // count covers them all.
        if (list.players.size() == maxplayers) {
            refuse(list, line, "is beyond the " + std::to_string(maxplayers) + " players a list may hold");
            continue;
        }
        player found;
        std::string problem = readline(raw, found);
        if (!problem.empty()) {
            refuse(list, line, problem);
            continue;
        }
        // Fields hold no TAB, so the joined key cannot confuse two different splits of the same
        // letters. The match is exact: other capitals or another team make another player. A
        // repeat keeps the first line's number, which the message names.
        auto [first, fresh] = seen.try_emplace(found.name + '\t' + found.position + '\t' + found.team, line);
        if (!fresh) {
            refuse(list, line, "lists " + quotedtext(found.name) + " again, as line " + std::to_string(first->second) + " does");
            continue;
        }
        // The move comes last, since the key and the message above still need the fields.
        list.players.push_back(std::move(found));
    }
    return list;
}

}  // namespace formats
