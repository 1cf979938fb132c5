// Reading and checking the environment settings.
#include "platform/sdl/settings.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "feed/feed.h"
#include "platform/sdl/geometry.h"

namespace sdlsettings {

inline constexpr int usageerror = 2;

[[noreturn]] static void refuse(const char* name, const char* value, const char* allowed) {
    std::fprintf(stderr, "pickwatch: %s=\"%s\" is not allowed: %s\n", name, value, allowed);
    std::exit(usageerror);
}

// A whole decimal number from low to high, with no sign, space or other
// characters; anything else is refused.
static int wholenumber(const char* name, const char* value, const char* digits, int low, int high,
                       const char* allowed) {
    long result = 0;
    const char* p = digits;
    for (; *p >= '0' && *p <= '9'; p++) {
        result = result * 10 + (*p - '0');
        if (result > high) refuse(name, value, allowed);
    }
    if (*p || p == digits || result < low) refuse(name, value, allowed);
    return int(result);
}

static int wholenumber(const char* name, const char* value, int low, int high, const char* allowed) {
    return wholenumber(name, value, value, low, high, allowed);
}

static bool flag(const char* name, const char* value) {
    return wholenumber(name, value, 0, 1, "use 0 or 1") == 1;
}

// ---------------------------------------------------------------- the live view's place

static constexpr const char* mirrorallowed =
    "use a port from 1 to 65535 (0: any free one), or ADDRESS:PORT as in 127.0.0.1:8080 or [::1]:8080";

// Four dotted decimal numbers of 0-255, each of one to three digits.
static bool isipv4(std::string_view text) {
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
    return at == text.size();
}

// Hex digits, colons and (for an embedded IPv4 part) dots; the system's own
// parser judges the rest when the view starts.
static bool looksipv6(std::string_view text) {
    if (text.size() < 2 || text.size() > 45 || text.find(':') == std::string_view::npos) return false;
    for (char c : text)
        if (!std::isxdigit(static_cast<unsigned char>(c)) && c != ':' && c != '.') return false;
    return true;
}

static void readmirror(const char* value, settings& chosen) {
    std::string_view text = value;
    size_t colon = text.rfind(':');
    std::string_view port = colon == std::string_view::npos ? text : text.substr(colon + 1);
    std::string_view address = colon == std::string_view::npos ? std::string_view{} : text.substr(0, colon);
    if (!address.empty() && address.front() == '[') {
        if (address.back() != ']' || !looksipv6(address.substr(1, address.size() - 2)))
            refuse("PICKWATCH_MIRROR", value, mirrorallowed);
        address = address.substr(1, address.size() - 2);
    } else if (colon != std::string_view::npos && !isipv4(address)) {
        refuse("PICKWATCH_MIRROR", value, mirrorallowed);
    }
    std::string digits(port);
    chosen.mirrorport = wholenumber("PICKWATCH_MIRROR", value, digits.c_str(), 0, maxport, mirrorallowed);
    chosen.mirroraddress = std::string(address);
}

// ---------------------------------------------------------------- reading

settings readsettings(const char* (*lookup)(const char*)) {
    settings chosen;
    auto given = [lookup](const char* name) {
        const char* value = lookup(name);
        return value && *value ? value : nullptr;
    };
    if (auto value = given("PICKWATCH_WINDOWED")) chosen.windowed = flag("PICKWATCH_WINDOWED", value);
    if (auto value = given("PICKWATCH_ASPECT")) chosen.aspect = flag("PICKWATCH_ASPECT", value);
    if (auto value = given("PICKWATCH_SCALE"))
        chosen.scale = wholenumber("PICKWATCH_SCALE", value, 1, maxscale,
                                   "use a whole number from 1 to 16");
    if (auto value = given("PICKWATCH_DISPLAY"))
        chosen.display = wholenumber("PICKWATCH_DISPLAY", value, 0, maxdisplay,
                                     "use a monitor number from 0 (the first) to 63");
    if (auto value = given("PICKWATCH_VOLUME"))
        chosen.volume = wholenumber("PICKWATCH_VOLUME", value, 0, 100,
                                    "use a whole number from 0 (silent) to 100");
    if (auto value = given("PICKWATCH_MARGIN"))
        chosen.margin = wholenumber("PICKWATCH_MARGIN", value, 0, sdlgeometry::maxmargin,
                                    "use a whole number from 0 to 10 (percent of each edge)");
    if (auto value = given("PICKWATCH_TRACE")) chosen.trace = value;
    if (auto value = given("PICKWATCH_MIRROR")) readmirror(value, chosen);
    if (auto value = given("PICKWATCH_JOURNAL")) {
        std::string text = value;
        if (text.back() == '/') refuse("PICKWATCH_JOURNAL", value, "use 0 (no journal), 1 (the state folder) or a file name");
        chosen.journal = text != "0";
        if (text != "0" && text != "1") chosen.journalfile = text;
    }
    if (auto value = given("PICKWATCH_VOICE")) {
        chosen.voice = flag("PICKWATCH_VOICE", value);
        chosen.voiceasked = chosen.voice;
    }
    // A voice the engine does not have is said when the engine starts, in
    // a line of its own: the draft then runs with its tones only.
    if (auto value = given("PICKWATCH_VOICE_NAME")) chosen.voicename = value;
    if (auto value = given("PICKWATCH_VOICE_RATE"))
        chosen.voicepace = wholenumber("PICKWATCH_VOICE_RATE", value, feed::slowestvoicepace, feed::fastestvoicepace,
                                       "use a whole number from 50 to 200 (percent of the voice's own pace)");
    return chosen;
}

}  // namespace sdlsettings
