// A fault at start-up, said where the user will see it: on stderr, which
// folder was searched and what to do; and for a program started without a
// terminal (a double-click, a desktop entry), in a message box as well, since
// nobody reads its console.
#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <string_view>
#include <system_error>

#include "pc/runtime.h"
#include "platform/sdl/backend.h"

namespace sdlback {

static bool boxwanted(const sdlsettings::settings& chosen) {
    switch (chosen.messagebox) {
    case sdlsettings::box::never: return false;
    case sdlsettings::box::always: return true;
    case sdlsettings::box::noterminal: break;
    }
    return !sdlos::hasterminal();
}

// A box is as wide as its longest line: a long line is broken at spaces.
static std::string wrapped(const std::string& line) {
    constexpr size_t width = 72;
    std::string text;
    size_t start = 0;
    while (line.size() - start > width) {
        size_t space = line.rfind(' ', start + width);
        if (space == std::string::npos || space <= start) space = line.find(' ', start + width);
        if (space == std::string::npos) break;
        text += line.substr(start, space - start) + "\n";
        start = space + 1;
    }
    return text + line.substr(start);
}

// The program's text without the blank lines around it or the carriage
// returns in it, then the lines the program said on stderr (the box's title
// names the program).
static std::string boxtext(const std::string& message, const std::vector<std::string>& lines) {
    constexpr std::string_view ours = "pickwatch: ";
    std::string text;
    for (char c : message)
        if (c != '\r') text += c;
    text.erase(0, text.find_first_not_of('\n'));
    text.erase(text.find_last_not_of('\n') + 1);
    for (std::string line : lines) {
        if (line.starts_with(ours)) line.erase(0, ours.size());
        text += (text.empty() ? "" : "\n\n") + wrapped(line);
    }
    return text;
}

// Modal: it returns once the user has closed it. A stop from outside ends
// the program at once meanwhile, as the box cannot look for one.
static void showbox(const std::string& message, const std::vector<std::string>& lines,
                    const sdlsettings::settings& chosen) {
    if (!boxwanted(chosen) || sdlos::stoprequested()) return;
    sdlos::stopsatonce();
    std::string text = boxtext(message, lines);
    trace("message box");
    int shown;
    {
        quietstderr quiet;  // a desktop's helper that finds no display says so in its own words
        shown = SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, "Pickwatch", text.c_str(), nullptr);
    }
    if (shown != 0)
        trace("message box not shown: %s", SDL_GetError());
    else
        trace("message box closed");
}

void refusestart(const std::string& line, const sdlsettings::settings& chosen) {
    std::fprintf(stderr, "%s\n", line.c_str());
    std::vector<std::string> lines = complaints();
    lines.push_back(line);
    showbox("", lines, chosen);
    std::exit(sdlsettings::usageexit);
}

// ---------------------------------------------------------------- the program's faults

// The current folder as the system gives it; "." should it give none, or
// one this system's narrow text cannot hold.
static std::string startfolder() {
    std::error_code error;
    std::filesystem::path folder = std::filesystem::current_path(error);
    if (error) return ".";
    try {
        return folder.string();
    } catch (const std::exception&) {
        return ".";
    }
}

static bool ispicture(const char* file) {
    std::string name = file;
    return name.size() > 4 && name.compare(name.size() - 4, 4, ".PIC") == 0;
}

// What to do about a fault in the league's files, and where they were looked
// for; nothing for a fault of the display, which has said its own.
static std::string advice(const pc::startupfault& fault) {
    if (fault.kind == pc::faultkind::nographics || !fault.file) return "";
    std::string where = std::string(fault.file) + " in \"" + startfolder() + "\"";
    const char* which = foldergiven ? " (the folder Pickwatch was given)" : " (the folder Pickwatch was started in)";
    if (fault.kind == pc::faultkind::badfile)
        return where + " is refused: `pkwtool league check` there lists every problem in the league's files";
    if (ispicture(fault.file))
        return "no " + where + which + ": `pkwtool pictures make .` there writes "
               "Pickwatch's own pictures, or start Pickwatch in your league's folder";
    return "no " + where + which + ": make a league with `pkwtool league new DIR`, "
           "or start Pickwatch in your league's folder";
}

}  // namespace sdlback

void pc::faultreported(const pc::startupfault& fault) {
    using namespace sdlback;
    if (fault.message.ends_with('\n')) consolelineended();
    std::string what = advice(fault);
    if (!what.empty()) complain("pickwatch: %s\n", what.c_str());
    showbox(fault.message, complaints(), config);
}
