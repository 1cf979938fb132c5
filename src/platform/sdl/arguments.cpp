// The command line: pickwatch reads its league from the folder it is given,
// or the one it starts in, and takes no other arguments but those that ask
// about it.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

#include "platform/sdl/backend.h"

namespace sdlback {

// Ends at the settings' heading on purpose: showhelp prints the settings themselves next, and
// helpend after them, so the three pieces read as one text only in that order.
static constexpr const char* helpintro =
    "usage: pickwatch [FOLDER | --help | --version]\n"
    "\n"
    "Pickwatch is a full-screen pick clock for a league's live draft. It reads\n"
    "NAMES.PKW, ROUNDS.PKW, LIGHTS.PIC and LEDNUMS.PIC from the league's FOLDER, or\n"
    "from the folder it starts in (pkwtool league new DIR makes them; pkwtool\n"
    "league check checks them).\n"
    "It keeps a journal of the draft outside that folder: a draft that did not\n"
    "finish is offered at the next start (Y resumes it, N starts afresh).\n"
    "\n"
    "Keys: any key ends the title screen; Space starts or stops the clock; Enter\n"
    "moves to the next pick; R resets the clock; B goes back one pick; Esc ends the\n"
    "draft (then any key returns to the console). Alt+Enter: full screen or a\n"
    "window; Alt+M: sound off or on; Alt+Up, Alt+Down: the volume; Alt+V: the\n"
    "announcer off or on. At the offer to resume a draft: Y resumes it, N starts\n"
    "afresh.\n"
    "\n"
    "Settings, from the environment (an unset or empty one keeps its default):\n";

static constexpr const char* helpend =
    "\n"
    "Exit codes: 0 the draft ended; 1 a fault in the league's files, or no display\n"
    "(the message says which); 2 a setting or an argument that is not allowed;\n"
    "255 the graphics mode could not be set; 69 the display went away; 75 another\n"
    "Pickwatch has the league open; 130 Ctrl+C or the close button, 143 SIGTERM,\n"
    "129 SIGHUP, 131 SIGQUIT.\n"
    "\n"
    "More in man pickwatch and in the user's guide: /usr/share/doc/pickwatch on\n"
    "Debian, README.txt beside pickwatch.exe on Windows.\n";

[[noreturn]] static void showhelp() {
    std::fputs(helpintro, stdout);
    // The settings' lines are made from the rules table, so the help lists whatever rules that
    // table holds and needs no edit here when one is added.
    for (const sdlsettings::rule& one : sdlsettings::rules)
        for (const std::string& line : sdlsettings::helplines(one)) std::printf("%s\n", line.c_str());
    std::fputs(helpend, stdout);
    std::exit(0);
}

[[noreturn]] static void showversion() {
    std::printf("pickwatch %s\n", PICKWATCH_VERSION);
    std::exit(0);
}

// An argument is shown as it was typed, but for bytes a terminal would act on.
static std::string shown(const char* argument) {
    // Works on a copy, so the argument itself is still used as typed. The cast below matters where
    // char is signed: a UTF-8 byte such as 0xC3 would otherwise be negative, count as below 0x20
    // and turn into a question mark.
    std::string text = argument;
    for (char& c : text)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) c = '?';
    return text;
}

// Set only at the end of enterfolder, once the folder has really been entered; a refused folder
// leaves it false.
bool foldergiven = false;

static std::string notafolder(const std::string& folder) {
    return "pickwatch: \"" + shown(folder.c_str()) + "\" is not a folder: give pickwatch your league's folder, "
           "the one that holds NAMES.PKW";
}

// Arguments are taken left to right and the first one refused ends the reading. So "league --help"
// still prints the help, while "--bad --help" returns the refusal of "--bad". An empty folder on
// return, with an empty line, means none was named.
std::string readarguments(int argc, char** argv, std::string& folder) {
    folder.clear();
    for (int i = 1; i < argc; i++) {
        std::string argument = argv[i];
        if (argument == "--help" || argument == "-h") showhelp();
        if (argument == "--version") showversion();
        // A folder that is not empty means one was already taken, so a second name is refused just
        // as an unknown option is.
        if (argument.starts_with('-') || !folder.empty())
            return "pickwatch: \"" + shown(argv[i]) +
                   "\" is not an argument pickwatch takes: give it your league's folder, or start it there with "
                   "no arguments (pickwatch --help explains it)";
        if (argument.empty()) return notafolder(argument);  // not the current folder by accident
        folder = argument;
    }
    return "";
}

// A file name the settings give, whole, so that it names the same file from
// the league's folder; empty stays empty.
static std::string whole(const std::string& name) {
    if (name.empty()) return name;
    std::error_code error;
    // The error_code form reports a failure instead of throwing; the name is then kept as it was
    // given. The file need not exist yet, since only the path is worked out.
    std::filesystem::path full = std::filesystem::absolute(name, error);
    return error ? name : full.string();
}

std::string enterfolder(const std::string& folder, sdlsettings::settings& chosen) {
    if (folder.empty()) return "";
    // Both names must be made whole before current_path below, because absolute resolves against
    // the folder the process is in. Started in /home/a with the folder "league", a trace of
    // "t.log" becomes /home/a/t.log; after the change it would land in the league's folder.
    chosen.trace = whole(chosen.trace);
    chosen.journalfile = whole(chosen.journalfile);
    std::error_code error;
    // With an error code this is false for a missing path as well as for a plain file, so both get
    // the same refusal. A folder that exists but cannot be entered gets the system's reason
    // further down.
    if (!std::filesystem::is_directory(folder, error)) return notafolder(folder);
    std::filesystem::current_path(folder, error);
    if (error)
        return "pickwatch: cannot open the folder \"" + shown(folder.c_str()) + "\" (" + error.message() + ")";
    foldergiven = true;
    return "";
}

}  // namespace sdlback
