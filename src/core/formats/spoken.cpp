// The spoken names file and the recordings' file names.
#include "formats/spoken.h"
#include "formats/source.h"

#include <cstdio>

namespace formats {

// ---------------------------------------------------------------- lines

static std::string quotedline(std::string_view text) {
    std::string shown;
    // The unsigned type matters: a signed char of 0xE9 would be negative and would print as more
    // than two hex digits.
    for (unsigned char ch : text) {
        if (ch >= 32 && ch < 127) {
            shown += char(ch);
        } else {
            // Room for a backslash, an x, two hex digits and the closing zero.
            char escape[5];
            std::snprintf(escape, sizeof escape, "\\x%02X", ch);
            shown += escape;
        }
    }
    return "\"" + shown + "\"";
}

// The length of the UTF-8 character that starts at text[at], or 0 when the
// bytes there are no UTF-8 character.
static size_t utf8length(std::string_view text, size_t at) {
    unsigned char lead = text[at];
    // Bytes 0x80 to 0xBF only continue a character, and 0xC0 and 0xC1 could only begin overlong
    // forms, so all of these give 0.
    size_t length = lead >= 0xF0 && lead <= 0xF4 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC2 && lead <= 0xDF ? 2 : 0;
    // Leads from 0xF5 up came out as 3 above and are turned away here. The size test stops a
    // character cut off by the end of the text before its missing bytes are read.
    if (lead >= 0xF5 || length == 0 || at + length > text.size()) return 0;
    for (size_t i = 1; i < length; i++)
        if ((static_cast<unsigned char>(text[at + i]) & 0xC0) != 0x80) return 0;
    return length;
}

static std::string_view trimmed(std::string_view text) {
    size_t first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos) return {};
    size_t last = text.find_last_not_of(" \t");
    return text.substr(first, last - first + 1);
}

// Why a line cannot be spoken, or "".
static std::string lineproblem(std::string_view text) {
    // The first trouble from the left decides the message. Every byte of 128 or more returns from
    // inside the loop, whether or not it begins a valid character, so a text that gets through is
    // plain ASCII.
    for (size_t at = 0; at < text.size(); at++) {
        unsigned char ch = text[at];
        if (ch == 0) return quotedline(text) + " has a NUL byte; a spoken name is text";
        // A tab is let through because spaced turns it into a space before the name is stored.
        if (ch < 32 && ch != '\t') {
            char code[5];
            std::snprintf(code, sizeof code, "%02X", ch);
            return quotedline(text) + " has a control character (byte 0x" + code + ")";
        }
        if (ch == 127) return quotedline(text) + " has a control character (byte 0x7F)";
        if (ch < 128) continue;
        size_t length = utf8length(text, at);
        if (length == 0) {
            char code[5];
            std::snprintf(code, sizeof code, "%02X", ch);
            return quotedline(text) + " is not UTF-8 text: byte 0x" + code + " begins no UTF-8 character";
        }
        return "\"" + std::string(text) + "\" has '" + std::string(text.substr(at, length)) +
               "', which the voice cannot say: write the name as it sounds, in plain letters";
    }
    // Only ASCII is left at this point, so bytes and characters are the same count. The start
    // alone is quoted, to keep the message short.
    if (text.size() > spokenlength)
        return quotedline(text.substr(0, 20)) + "... has " + std::to_string(text.size()) +
               " characters; a spoken name has at most " + std::to_string(spokenlength);
    return "";
}

static std::string spaced(std::string_view text) {
    std::string out(text);
    for (char& ch : out)
        if (ch == '\t') ch = ' ';
    return out;
}

// ---------------------------------------------------------------- the file

spokennames readspoken(std::span<const uint8_t> bytes, int32_t numteams) {
    spokennames result;
    // One empty entry for each team, made before any return, so even a refused file gives a list
    // of the right length. A negative numteams gives an empty list.
    result.names.assign(size_t(numteams > 0 ? numteams : 0), std::string());
    if (bytes.size() > spokenfilelimit) {
        result.faults.push_back({0, "is larger than 64 KiB; a spoken names file is a line a team"});
        return result;
    }
    std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    if (text.starts_with("\xFF\xFE") || text.starts_with("\xFE\xFF")) {
        result.faults.push_back({0, "is UTF-16 text (it begins with a UTF-16 byte order mark); save it as UTF-8 "
                                    "or plain text"});
        return result;
    }
    // Taken off before the lines are split, or the mark would become part of team 1's name and
    // have it refused.
    if (text.starts_with("\xEF\xBB\xBF")) {
        result.bom = true;
        text.remove_prefix(3);
    }
    int64_t line = 0;
    int64_t beyond = 0;  // lines past the last team that hold a name
    while (!text.empty()) {
        std::string_view raw = takeline(text);
        // Blank lines count too, since a line's place is its team: "Bears\n\nLions" names teams 1
        // and 3 and leaves team 2 empty.
        line++;
        std::string_view name = trimmed(raw);
        if (name.empty()) continue;
        // Also the bounds check for names: past this point line is from 1 to numteams, so line - 1
        // is a valid index.
        if (line > numteams) {
            // Only the first such line gets a fault of its own; the rest are just counted, so a
            // long file does not flood the list.
            if (beyond++ == 0)
                result.faults.push_back({line, "the league has " + std::to_string(numteams) + " team" +
                                                   (numteams == 1 ? "" : "s") + ", so this line names none (" +
                                                   quotedline(name.substr(0, 40)) + ")"});
            continue;
        }
        std::string problem = lineproblem(name);
        if (!problem.empty()) {
            // The team's entry stays "" and given does not count it.
            result.faults.push_back({line, problem});
            continue;
        }
        result.names[size_t(line - 1)] = spaced(name);
        result.given++;
    }
    // The last fault is surely the one for the first line beyond, because each later line is
    // beyond as well and adds none. With three such lines the message ends in " and 2 more lines
    // after it".
    if (beyond > 1)
        result.faults.back().message += " and " + std::to_string(beyond - 1) + " more line" +
                                        (beyond == 2 ? "" : "s") + " after it";
    return result;
}

// ---------------------------------------------------------------- recordings

int32_t recordingteam(std::string_view filename) {
    size_t dot = filename.find('.');
    // At most five characters may stand before the dot, so the number is at most 99999 and cannot
    // overflow below. A name that starts with its dot has no number.
    if (dot == std::string_view::npos || dot == 0 || dot > 5) return 0;
    std::string_view number = filename.substr(0, dot), extension = filename.substr(dot);
    // Setting bit 0x20 makes an ASCII capital small, so "WAV", "wav" and "Wav" all match. The
    // extension runs from the first dot, so "7.old.wav" fails on its size.
    if (extension.size() != 4 || (extension[1] | 0x20) != 'w' || (extension[2] | 0x20) != 'a' ||
        (extension[3] | 0x20) != 'v')
        return 0;
    // Refuses "07.WAV" as well as "0.WAV", so each team has just one way to write its number.
    if (number[0] == '0') return 0;
    int32_t team = 0;
    for (char ch : number) {
        if (ch < '0' || ch > '9') return 0;
        team = team * 10 + (ch - '0');
    }
    // The largest 16-bit signed number is the bound: "32767.WAV" is taken, "32768.WAV" gives 0.
    return team <= 32767 ? team : 0;
}

}  // namespace formats
