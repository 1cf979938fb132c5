// Reading and checking the environment settings.
#include "platform/sdl/settings.h"

#include "platform/sdl/geometry.h"

#include <cstdio>
#include <cstdlib>

namespace sdlsettings {

inline constexpr int usageerror = 2;

[[noreturn]] static void refuse(const char* name, const char* value, const char* allowed) {
    std::fprintf(stderr, "pickwatch: %s=\"%s\" is not allowed: %s\n", name, value, allowed);
    std::exit(usageerror);
}

// A whole decimal number from low to high, with no sign, space or other
// characters; anything else is refused.
static int wholenumber(const char* name, const char* value, int low, int high,
                       const char* allowed) {
    long result = 0;
    const char* p = value;
    for (; *p >= '0' && *p <= '9'; p++) {
        result = result * 10 + (*p - '0');
        if (result > high) refuse(name, value, allowed);
    }
    if (*p || p == value || result < low) refuse(name, value, allowed);
    return int(result);
}

static bool flag(const char* name, const char* value) {
    return wholenumber(name, value, 0, 1, "use 0 or 1") == 1;
}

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
    return chosen;
}

}  // namespace sdlsettings
