// Reading and checking the environment settings.
#include "platform/sdl/settings.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "feed/feed.h"
#include "formats/edits.h"
#include "platform/sdl/geometry.h"

namespace sdlsettings {

// While the settings are read: whom to tell of a refusal, and what was read
// before it.
static refusal refusedhook = nullptr;
// Points at the local settings object inside readsettings, so it holds only while that call runs.
// It is set and cleared together with refusedhook, which is why refuse tests the hook alone before
// it dereferences this.
static const settings* readsofar = nullptr;

// Callers count on this not returning: none of them has a path for a bad value after the call. The
// hook runs first and gets the settings read up to now; if it returns, the line still goes to
// stderr and the process exits with usageexit.
[[noreturn]] static void refuse(const char* name, const char* value, const char* allowed) {
    std::string line = std::string("pickwatch: ") + name + "=\"" + value + "\" is not allowed: " + allowed;
    if (refusedhook) refusedhook(line, *readsofar);
    std::fprintf(stderr, "%s\n", line.c_str());
    std::exit(usageexit);
}

// A whole decimal number from low to high, with no sign, space or other
// characters; anything else is refused.
static int wholenumber(const char* name, const char* value, const char* digits, int low, int high,
                       const char* allowed) {
    // The bound is tested after each digit, so a long run of digits is refused before result can
    // overflow: with high 100, "99999" ends at its third digit, when result is 999. Leading zeros
    // do no harm, so "007" is 7.
    long result = 0;
    const char* p = digits;
    for (; *p >= '0' && *p <= '9'; p++) {
        result = result * 10 + (*p - '0');
        if (result > high) refuse(name, value, allowed);
    }
    // Three faults meet here: a character left over ("12a" stops at the a), no digit at all ("-5"
    // stops at once), and a number below low.
    if (*p || p == digits || result < low) refuse(name, value, allowed);
    return int(result);
}

// For a setting that is nothing but a number. The longer form takes the digits apart from the
// value, so that a bad port is reported with the whole ADDRESS:PORT text the user wrote.
static int wholenumber(const char* name, const char* value, int low, int high, const char* allowed) {
    return wholenumber(name, value, value, low, high, allowed);
}

// Goes through wholenumber, so "01" counts as 1, while "yes" or "2" ends the program.
static bool flag(const char* name, const char* value) {
    return wholenumber(name, value, 0, 1, "use 0 or 1") == 1;
}

// ---------------------------------------------------------------- the live view's place

static constexpr const char* liveallowed =
    "use a port from 1 to 65535 (0: any free one), or ADDRESS:PORT as in 127.0.0.1:8080, localhost:8080 "
    "or [::1]:8080";

// The name every system gives its own loopback address.
static bool islocalhost(std::string_view text) {
    // Only the given text is lowered, so this literal must stay in lower case. The sizes are
    // compared first because std::equal reads as many characters of the literal as text has.
    constexpr std::string_view localhost = "localhost";
    return text.size() == localhost.size() &&
           std::equal(text.begin(), text.end(), localhost.begin(),
                      [](char a, char b) { return std::tolower(static_cast<unsigned char>(a)) == b; });
}

// Four dotted decimal numbers of 0-255, each of one to three digits.
static bool isipv4(std::string_view text) {
    // Each turn reads one number at position at, and the dot after it for the first three.
    // Stopping at three digits keeps value at 999 or less; a fourth digit is then found where a
    // dot or the end must be, so "1.2.3.1234" fails with the 4 left over.
    int parts = 0;
    size_t at = 0;
    while (parts < 4) {
        size_t digits = 0;
        int value = 0;
        while (at < text.size() && text[at] >= '0' && text[at] <= '9' && digits < 3) {
            value = value * 10 + (text[at++] - '0');
            digits++;
        }
        if (digits == 0 || value > 255) return false;
        if (++parts < 4) {
            if (at >= text.size() || text[at] != '.') return false;
            at++;
        }
    }
    // Anything after the fourth number, such as a space or a fifth part, makes the text no
    // address.
    return at == text.size();
}

// Hex digits, colons and (for an embedded IPv4 part) dots; the system's own
// parser judges the rest when the view starts.
static bool looksipv6(std::string_view text) {
    // "::" is the shortest address; 45 characters is the longest, six groups of four digits with
    // their colons (30) and an embedded IPv4 part of 15.
    if (text.size() < 2 || text.size() > 45 || text.find(':') == std::string_view::npos) return false;
    for (char c : text)
        if (!std::isxdigit(static_cast<unsigned char>(c)) && c != ':' && c != '.') return false;
    return true;
}

// Cuts at the last colon, so that an IPv6 address keeps its own: "[::1]:8080" gives "[::1]" and
// "8080". A value with no colon is all port and leaves the address empty. An IPv6 address without
// brackets is refused, as "::1:8080" leaves "::1", which is neither bracketed nor IPv4.
static void readlive(const char* name, const char* value, settings& chosen) {
    std::string_view text = value;
    size_t colon = text.rfind(':');
    std::string_view port = colon == std::string_view::npos ? text : text.substr(colon + 1);
    std::string_view address = colon == std::string_view::npos ? std::string_view{} : text.substr(0, colon);
    if (!address.empty() && address.front() == '[') {
        // The test for the closing bracket must come first: a lone "[" fails it, and so never
        // reaches size() - 2, which would wrap around for a length of one.
        if (address.back() != ']' || !looksipv6(address.substr(1, address.size() - 2)))
            refuse(name, value, liveallowed);
        address = address.substr(1, address.size() - 2);
    } else if (islocalhost(address)) {
        address = "127.0.0.1";  // the view listens on IPv4 unless told an IPv6 address
    } else if (colon != std::string_view::npos && !isipv4(address)) {
        // An empty address is accepted only when there is no colon, so ":8080" ends here.
        refuse(name, value, liveallowed);
    }
    std::string digits(port);
    chosen.liveport = wholenumber(name, value, digits.c_str(), 0, maxport, liveallowed);
    chosen.liveaddress = std::string(address);
}

// The reverse proxy in front of the view: its address, then the host names
// the view is reached by through it.
static constexpr const char* proxyallowed =
    "use the proxy's address, then the host names the view is reached by through it, as in "
    "127.0.0.1,draft.example.org";

// Letters, digits, dots and hyphens, as a host name has them.
static bool ishostname(std::string_view text) {
    // The test for empty is needed because all_of is true of an empty range; it is what refuses
    // the gap in "a.org,,b.org".
    if (text.empty() || text.size() > 253) return false;
    return std::all_of(text.begin(), text.end(), [](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) || c == '.' || c == '-';
    });
}

// The address is written without brackets here, since no port follows it. An address that passes
// is stored as given, except that localhost becomes 127.0.0.1.
static void readproxy(const char* name, const char* value, settings& chosen) {
    std::string_view text = value;
    size_t comma = text.find(',');
    std::string_view address = text.substr(0, comma);
    if (islocalhost(address)) address = "127.0.0.1";
    // An IPv6 address has two colons at least; one is a port's.
    else if (!isipv4(address) && !(looksipv6(address) && std::count(address.begin(), address.end(), ':') >= 2))
        refuse(name, value, proxyallowed);
    chosen.liveproxy = std::string(address);
    chosen.livenames.clear();
    while (comma != std::string_view::npos) {
        text.remove_prefix(comma + 1);
        comma = text.find(',');
        std::string_view host = text.substr(0, comma);
        if (!ishostname(host)) refuse(name, value, proxyallowed);
        chosen.livenames.emplace_back(host);
    }
}

// ---------------------------------------------------------------- the settings

static void readjournal(const char* name, const char* value, settings& chosen) {
    // back() needs a text that is not empty; readsettings keeps to that by passing no empty value
    // to a reader.
    std::string text = value;
    if (text.back() == '/')
        refuse(name, value, "use 0 (no journal), 1 (the state folder) or a file name");
    // "0" and "1" are taken as answers and not as names, and leave journalfile alone; a file that
    // is really called 0 can be given as "./0".
    chosen.journal = text != "0";
    if (text != "0" && text != "1") chosen.journalfile = text;
}

// The words are compared exactly, so "01" is refused here though flag would take it.
static void readdesk(const char* name, const char* value, settings& chosen) {
    std::string_view text = value;
    if (text == "0") chosen.desk = deskplace::off;
    else if (text == "1") chosen.desk = deskplace::network;
    else if (text == "local") chosen.desk = deskplace::local;
    else refuse(name, value, "use 0 (no desk), 1 (the desk on the room's network) or local (this machine only)");
}

// A refusal passes "(not shown)" in place of the value, which keeps a mistyped PIN out of the
// message and away from the hook. The PIN is stored as text, so "000123" keeps its zeros.
static void readdeskpin(const char* name, const char* value, settings& chosen) {
    std::string_view text = value;
    bool digits = std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
    if (!digits || text.size() < 6 || text.size() > 12) refuse(name, "(not shown)", "use 6 to 12 digits");
    chosen.deskpin = value;
}

// Shared by the table and by readsettings, which looks the rule up by this name and dereferences
// the result unchecked: the rule must stay in the table.
static constexpr const char* messageboxname = "PICKWATCH_MESSAGEBOX";

static void readmessagebox(const char* name, const char* value, settings& chosen) {
    chosen.messagebox = flag(name, value) ? box::always : box::never;
}

// A row holds the name, the help text for its values, the default in words, the reader and, for
// some, a former name. The default is only printed by helplines; readsettings never applies it, so
// a changed default must be changed in settings as well. The order of rows is the order of
// reading, and so decides which of two bad values is reported.
static constexpr std::array allrules = {
    rule{"PICKWATCH_WINDOWED", "1: a resizable window instead of full screen", "0",
         [](const char* name, const char* value, settings& chosen) { chosen.windowed = flag(name, value); }},
    rule{"PICKWATCH_ASPECT", "0: square pixels instead of the EGA shape", "1",
         [](const char* name, const char* value, settings& chosen) { chosen.aspect = flag(name, value); }},
    rule{"PICKWATCH_SCALE", "1-16: a window's starting size in multiples of 640x350", "the largest that fits",
         [](const char* name, const char* value, settings& chosen) {
             // The limit comes from a constant but the message spells it out, here and in the
             // other rows like it, so the two must be changed together.
             chosen.scale = wholenumber(name, value, 1, maxscale, "use a whole number from 1 to 16");
         }},
    rule{"PICKWATCH_DISPLAY", "0-63: the monitor (0 is the first)", "0",
         [](const char* name, const char* value, settings& chosen) {
             chosen.display = wholenumber(name, value, 0, maxdisplay,
                                          "use a monitor number from 0 (the first) to 63");
         }},
    rule{"PICKWATCH_VOLUME", "0-100", "50",
         [](const char* name, const char* value, settings& chosen) {
             chosen.volume =
                 wholenumber(name, value, 0, 100, "use a whole number from 0 (silent) to 100");
         }},
    rule{"PICKWATCH_MARGIN", "0-10: percent of each edge left black, for TVs that crop the picture", "0",
         [](const char* name, const char* value, settings& chosen) {
             chosen.margin = wholenumber(name, value, 0, sdlgeometry::maxmargin,
                                         "use a whole number from 0 to 10 (percent of each edge)");
         }},
    rule{"PICKWATCH_TRACE", "FILE: one timestamped line per event (frames, keys, tones)", "none",
         [](const char*, const char* value, settings& chosen) { chosen.trace = value; }},
    rule{"PICKWATCH_LIVE", "PORT or ADDRESS:PORT: the live view for phones and laptops (0: any free port)",
         "off", readlive, "PICKWATCH_MIRROR"},
    rule{"PICKWATCH_LIVE_PROXY",
         "ADDRESS,NAME...: the live view behind a reverse proxy at ADDRESS, reached by the host names NAME",
         "none", readproxy, "PICKWATCH_MIRROR_PROXY"},
    rule{"PICKWATCH_LIVE_CODE", "0: no QR code of the live view's address beside the picture", "1",
         [](const char* name, const char* value, settings& chosen) { chosen.livecode = flag(name, value); },
         "PICKWATCH_MIRROR_CODE"},
    rule{"PICKWATCH_SIDEBARS", "0: no pick, on deck, PAUSED or warnings in the bars beside the picture", "1",
         [](const char* name, const char* value, settings& chosen) { chosen.bars = flag(name, value); }},
    rule{"PICKWATCH_DESK", "1: the operator's desk at the live view's /desk (the view comes on with it); "
                           "local: the desk for this machine's own connections only",
         "0", readdesk},
    rule{"PICKWATCH_DESK_PIN", "6-12 digits: the desk's pairing PIN", "drawn", readdeskpin},
    rule{"PICKWATCH_JOURNAL", "0: no journal; 1: the state folder; FILE: the journal in FILE", "1", readjournal},
    rule{"PICKWATCH_VOICE", "0: no announcer; 1: the announcer (a build without a speech engine says so)", "1",
         [](const char* name, const char* value, settings& chosen) { chosen.voice = chosen.voiceasked = flag(name, value); }},
    // A voice the engine does not have is said when the engine starts, in a
    // line of its own: the draft then runs with its tones only.
    rule{"PICKWATCH_VOICE_NAME", "the speech engine's voice (slt, rms)", "slt",
         [](const char*, const char* value, settings& chosen) { chosen.voicename = value; }},
    rule{"PICKWATCH_VOICE_RATE", "50-200: the announcer's pace in percent of the voice's own", "100",
         [](const char* name, const char* value, settings& chosen) {
             chosen.voicepace = wholenumber(name, value, feed::slowestvoicepace, feed::fastestvoicepace,
                                            "use a whole number from 50 to 200 (percent of the voice's own pace)");
         }},
    rule{messageboxname, "0: a start-up fault is never shown in a message box; 1: always", "without a terminal",
         readmessagebox},
};
const std::span<const rule> rules = allrules;

// ---------------------------------------------------------------- reading

// A setting's value under its name or, unset there, under its former name;
// the two set to different values are refused, as nobody can tell which was
// meant.
static const char* valueof(const rule& one, const char* (*lookup)(const char*), const char*& givenname) {
    // givenname tells the caller which of the two names supplied the value, so that a later
    // refusal names the variable the user really set. An empty value counts as unset, under either
    // name.
    const char* value = lookup(one.name);
    givenname = one.name;
    if (!one.formername) return value;
    const char* former = lookup(one.formername);
    if (!value || !*value) {
        givenname = one.formername;
        return former;
    }
    // Compares the text, not the pointers: the same value under both names is accepted.
    if (former && *former && std::string_view(former) != value)
        refuse(one.formername, former,
               (std::string(one.name) + "=\"" + value + "\" is set too: they are one setting, so give it once").c_str());
    return value;
}

// Fills the settings one rule at a time through lookup. The first bad value ends the program
// inside refuse, so a return means that every value given was accepted.
settings readsettings(const char* (*lookup)(const char*), refusal refused) {
    settings chosen;
    refusedhook = refused;
    readsofar = &chosen;
    auto readone = [lookup, &chosen](const rule& one) {
        const char* name;
        const char* value = valueof(one, lookup, name);
        // An unset or empty variable never reaches its reader, and the setting keeps the value it
        // started with.
        if (value && *value) one.read(name, value, chosen);
    };
    auto messagebox = std::find_if(rules.begin(), rules.end(),
                                   [](const rule& one) { return std::string_view(one.name) == messageboxname; });
    // Read ahead of the others so that the hook, when any other setting is refused, already finds
    // the user's choice about message boxes in the settings it is handed.
    readone(*messagebox);
    for (const rule& one : rules)
        if (&one != &*messagebox) readone(one);
    // Both are cleared before chosen goes out of scope, so no pointer to it is left behind.
    refusedhook = nullptr;
    readsofar = nullptr;
    return chosen;
}

// ---------------------------------------------------------------- --help

std::vector<std::string> helplines(const rule& one) {
    constexpr size_t indent = 24, width = 79;
    std::string words = std::string(one.values) + " (default: " + one.fallback + ")";
    if (one.formername) words += "; formerly " + std::string(one.formername) + ", still read";
    std::vector<std::string> lines;
    std::string line = "  " + std::string(one.name);
    // A name that reaches the words' column stands on a line of its own.
    if (line.size() + 2 > indent) {
        // A name of 20 characters, such as PICKWATCH_LIVE_PROXY, comes to 22 with its indent and
        // still leaves two spaces before column 24; one of 21 does not.
        lines.push_back(line);
        line.clear();
    }
    size_t start = 0;
    while (start < words.size()) {
        // Pads either the name or an empty line to the words' column, so the first line and those
        // that follow line up.
        line.resize(indent, ' ');
        size_t end = words.size();
        if (indent + end - start > width) {
            // 55 characters fit beside the indent. The search starts at start + 55 itself, as a
            // space just after a full line is a good place to break. Where no space is found past
            // start, the rest goes out in one long line.
            end = words.rfind(' ', start + width - indent);
            if (end == std::string::npos || end <= start) end = words.size();
        }
        lines.push_back(line + words.substr(start, end - start));
        line.clear();
        // Steps over the space at the break; after the last piece it passes the end and stops the
        // loop.
        start = end + 1;
    }
    return lines;
}

// ---------------------------------------------------------------- names that are none

static char upper(char c) { return char(std::toupper(static_cast<unsigned char>(c))); }

// The nearest of the settings' names, former names included.
static const char* nearest(const std::string& name) {
    // Starting from a real name means the result is never null. Only a strictly smaller distance
    // replaces it, so of equally near names the earliest in the table wins, a rule's current name
    // before its former one.
    const char* best = rules.front().name;
    auto nearer = [&](const char* other) {
        if (other && formats::editdistance(name, other) < formats::editdistance(name, best)) best = other;
    };
    for (const rule& one : rules) {
        nearer(one.name);
        nearer(one.formername);
    }
    return best;
}

// A name is shown as it is, but for bytes a terminal would act on.
static std::string printable(const std::string& name) {
    std::string shown = name;
    // Without the cast, bytes from 0x80 up would be negative where char is signed and would all
    // turn into '?'; as it is, UTF-8 names come through whole.
    for (char& c : shown)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) c = '?';
    return shown;
}

std::vector<std::string> unknownsettings(const std::vector<std::string>& names) {
    constexpr std::string_view prefix = "PICKWATCH_";
    std::vector<std::string> warnings;
    for (const std::string& name : names) {
        // The prefix is matched in any case but the full name below only exactly, so
        // "pickwatch_volume" earns a warning while PATH is passed over. The size test keeps
        // std::equal from reading past a short name.
        bool likeone = name.size() >= prefix.size() &&
                       std::equal(prefix.begin(), prefix.end(), name.begin(), [](char a, char b) { return a == upper(b); });
        bool known = std::any_of(rules.begin(), rules.end(), [&name](const rule& one) {
            return name == one.name || (one.formername && name == one.formername);
        });
        if (likeone && !known)
            warnings.push_back("pickwatch: " + printable(name) + " is not a setting of Pickwatch, so it is ignored: did you mean " +
                               nearest(name) + "?");
    }
    return warnings;
}

}  // namespace sdlsettings
