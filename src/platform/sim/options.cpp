// The command line: options, their values, and the help.
#include "platform/sim/options.h"

#include <array>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "feed/feed.h"
#include "pc/graphics.h"
#include "platform/sim/sim.h"

namespace sim {

// Turns the argument list into this object and into a few of the simulator's own globals:
// starttime, adapter and graphicsmode. readcommandline splits an argument into name and value,
// takesvalue says whether the name needs a value, and setoption converts and stores it through the
// parsers above it. A fault goes to usageerror, which ends the process with code 2 before the run
// begins. The key script is stored here as text and parsed later by loadscript, so --start takes
// effect whether it stands before or after --keys. An option given twice keeps its last value.
commandline options;

// ---------------------------------------------------------------- help

static constexpr const char* helptext = R"(Usage: pickwatch-sim [OPTION]...
Runs the Pickwatch draft clock on a simulated PC, in the current directory,
with its four files NAMES.PKW, ROUNDS.PKW, LIGHTS.PIC and LEDNUMS.PIC (and
TIMES.PKW, the time of each round, when the league has one). The screen is a virtual 640x350 16-colour EGA screen, the keyboard is fed from a
script, the speaker is recorded, and the clock jumps ahead instead of
waiting, so that a whole draft runs in a moment. Use it to rehearse a draft
and to look at the screen before the night.

Standard output is the program's own, byte for byte, and the exit code is
the program's own. The simulator's own messages go to standard error.

Options:
  --keys SCRIPT        the keys to type (see below). SCRIPT is the script
                       text itself, e.g. --keys "space +5 enter"; a value
                       starting with '@' names a file that holds the script,
                       e.g. --keys @draft.keys (at most 4 MiB)
  --start HH:MM:SS[.mmm]
                       the time of day at which the virtual clock starts
                       (default 00:00:00.000)
  --screenshot FILE.png
                       write the screen at the end of the run as a 640x350
                       RGB PNG. After a normal end the program has left
                       graphics, so this shows the black text-mode screen;
                       use shot: in the script to see the draft itself
  --trace FILE         write one line per event of the machine (see below)
  --journal FILE       keep the draft's journal in FILE, as pickwatch keeps it
                       in the user's state folder: a later run with the same
                       FILE offers to resume an unfinished draft once the
                       title's key is read (Y resumes, N starts afresh and
                       keeps the old journal as FILE.1, FILE.2, ...). A stop
                       after the script stands for a crash at that moment.
                       FILE must be new, empty or a journal: a league file,
                       a link, a folder or any other file is refused (exit
                       code 2), and a journal another program holds ends the
                       run before it starts (exit code 75). Without it the
                       run keeps no journal
  --wav FILE.wav       write the speaker's sound over the whole run as
                       22050 Hz 16-bit mono PCM (cut at the 4 GB limit of a
                       WAV file, about 27 hours)
  --voice              the announcer speaks, as pickwatch's does: when a pick
                       comes on the clock it says the round, the pick, the
                       team and the team on deck (the league's SPOKEN.TXT and
                       VOICES folder give spoken names and recordings), into
                       the --wav sound under the tones, with "voice start
                       TEAM" and "voice end" in the trace. Without it the
                       run is silent but for the speaker
  --voice-name NAME    the speech engine's voice (slt, the default, or rms)
  --voice-rate PERCENT the speaking pace, 50 to 200 percent of the voice's own
  --idle SECONDS       how long the run may go on after the script's last
                       word, in virtual seconds (default 600); a fraction is
                       allowed
  --adapter ADAPTER    the video adapter that detection finds: vga (the
                       default), ega, ega64, egamono, cga, herc or none
  --no-graphics-mode   the adapter is found but the graphics mode cannot be
                       set, so the program's first drawing ends it with the
                       graphics layer's own message and exit code 255
  -h, --help           show this help and exit
An option's value may also be given as --option=VALUE.

The key script:
  Words separated by white space, done in order on a timeline that begins at
  the start time.
    +S           move the script's time on by S seconds (+5, +0.25; at most
                 three decimals count)
    space enter esc tab bs
                 the space bar, Enter (13), Esc (27), Tab (9), Backspace (8)
    X            any single printable character types itself: r R b x 7
    f1 ... f12 up down left right home end pgup pgdn ins del
                 extended keys: the program reads 0, then the scan code
    shot:FILE.png
                 write a screenshot of the screen at the script's time
    desk:start desk:stop desk:next desk:back desk:restart desk:end
    desk:time:SECONDS desk:pick:NAME desk:pick!:NAME desk:fix:N:NAME desk:goto:N
                 a command of the operator's desk (the desk is then on):
                 the keys it types, judged when the program comes to them
                 (start and stop only where the clock is not already so);
                 time adds (or, with -, takes) 1 to 599 seconds; pick
                 records the player (_ for a space) for the pick on the
                 clock and types Enter, pick! even one already taken;
                 fix:N:NAME changes pick N's player (fix:N: clears it)
  A typed key waits in the keyboard buffer, in order, until the program
  reads it. A screenshot is taken once the program has done everything it
  does at that instant (when it looks for a key and finds none, or when the
  clock moves past that time), so "enter shot:a.png" shows the screen after
  the program handled Enter. Words after a screenshot wait until it is
  taken. A screenshot the run never reached is taken at its end. Words are
  case-sensitive; the '+' key itself cannot be typed.

The virtual clock:
  delay and sleep move the clock on by their length. A look at the keyboard
  that finds no key moves it on to the next whole second or the next event
  of the script, whichever comes first. The program reads the time of day
  in whole seconds, start time included.

  When the script has no more words the run goes on for --idle seconds. If
  the program has not ended by then the simulator stops it, still writes the
  screenshot, trace and sound, says so on standard error and exits with 3.

Trace lines:
  Each line starts with the virtual time of day in seconds with three
  decimals, e.g. "12.340 sound 1000". The events:
    mode graphics             the graphics mode was entered
    mode text                 graphics ended (closegraph)
    palette V0 ... V15        the 16 palette entries as loaded
    put X Y W H CRC           an image drawn at X,Y, W by H pixels; CRC is
                              the CRC-32 of the image bytes drawing reads,
                              in 8 lower-case hex digits
    put X Y W H CRC skipped   a call that the drawing rule leaves undrawn
    sound HZ, nosound         the speaker on at HZ, and off
    voice start TEAM          (--voice) the announcement of TEAM's pick begins
    voice end                 (--voice) it has ended, or was cut
    key C                     a character the program read, in decimal
    exit CODE                 the program ended with CODE

Exit codes:
  the program's own code (0 after the farewell, 1 after a fault it reports,
  255 when the graphics mode cannot be set, 75 when the journal is held by
  another program), 2 for a usage error or a refused journal (nothing is
  run), 3 when the simulator stopped the program after the script, 1 when a
  screenshot, trace or sound file could not be written (after the run).
)";

// Exits with code 0 from inside the scan of the arguments, before main has loaded a script or
// opened a trace.
[[noreturn]] static void showhelp() {
    std::fputs(helptext, stdout);
    std::exit(0);
}

// ---------------------------------------------------------------- values

// HH:MM:SS with an optional fraction of up to three digits, in milliseconds.
std::optional<int64_t> parseclocktime(std::string_view text) {
    // The three fields and the position are shared by the whole parse: each pass of the loop goes
    // on where the last one stopped. For 01:02:03.5 the fields end as 1, 2 and 3, and the fraction
    // gives 500, so the result is 3723 * 1000 + 500 = 3723500.
    int64_t fields[3] = {};
    size_t at = 0;
    // Exclusive upper bounds for hours, minutes and seconds, so 23:59:59.999 is the latest time
    // accepted and 24:00:00 is refused.
    static constexpr int64_t limits[3] = {24, 60, 60};
    for (int f = 0; f < 3; f++) {
        size_t digits = 0;
        // One digit is enough for a field, so 9:05:00 is accepted. A third digit is left unread
        // and then fails the test for the colon, or after the seconds the test for the point.
        for (; at < text.size() && text[at] >= '0' && text[at] <= '9' && digits < 2; at++, digits++)
            fields[f] = fields[f] * 10 + (text[at] - '0');
        // No digits at all, as in 12::30, would otherwise pass as zero.
        if (digits == 0 || fields[f] >= limits[f]) return std::nullopt;
        // The test itself steps over the colon. It is skipped after the seconds, so that whatever
        // follows them is left for the fraction.
        if (f < 2 && (at >= text.size() || text[at++] != ':')) return std::nullopt;
    }
    int64_t millis = 0;
    if (at < text.size()) {
        std::string_view fraction = text.substr(at);
        // The size counts the point, so 2 to 4 means one to three digits. parseseconds would round
        // a fourth digit, and 23:59:59.9996 would then become midnight of the next day; the limit
        // here keeps the result below 24 hours.
        if (fraction[0] != '.' || fraction.size() < 2 || fraction.size() > 4) return std::nullopt;
        // The point is passed along with the digits: parseseconds takes an empty whole part as
        // zero, so ".5" comes back as 500 milliseconds.
        std::optional<int64_t> part = parseseconds(fraction);
        if (!part) return std::nullopt;
        millis = *part;
    }
    return ((fields[0] * 60 + fields[1]) * 60 + fields[2]) * 1000 + millis;
}

namespace {
// Pairs a word of --adapter with the graphics layer's number for that adapter.
struct adaptername {
    std::string_view name;
    int16_t driver;
};
}  // namespace

// The array's size has to match its rows. A larger number would leave rows with an empty name at
// the end, and an empty --adapter= would match one of them instead of being refused. A new row
// also needs its name in parseadapter's message and in the help text.
static constexpr std::array<adaptername, 7> adapters = {{
    {"vga", pc::VGA},
    {"ega", pc::EGA},
    {"ega64", pc::EGA64},
    {"egamono", pc::EGAMONO},
    {"cga", pc::CGA},
    {"herc", pc::HERCMONO},
    {"none", pc::grNotDetected},
}};

// Names are compared exactly, so "VGA" is refused. There is no return after the message because
// usageerror does not come back.
static int16_t parseadapter(std::string_view text) {
    for (const adaptername& a : adapters)
        if (a.name == text) return a.driver;
    usageerror("--adapter %s: not one of vga, ega, ega64, egamono, cga, herc, none",
               quoted(text).c_str());
}

// The script of --keys: the text itself, or the file that @FILE names. A
// script is a few words a pick, so a file larger than any draft's script
// (an endless device, a file given by mistake) is refused once that much is
// read, holding no more than that in memory.
static constexpr size_t maxscript = size_t(4) << 20;

// A value without '@' is the script itself, and an empty one is allowed: it gives a run in which
// no key is typed.
static std::string readscript(const char* value) {
    if (value[0] != '@') return value;
    const char* path = value + 1;
    // Opened in binary so that the bytes arrive unchanged; a carriage return does no harm, since
    // splitwords treats it as white space.
    std::FILE* file = std::fopen(path, "rb");
    if (!file) usageerror("--keys: cannot read the key script %s: %s", quoted(path).c_str(), std::strerror(errno));
    std::string text;
    char chunk[4096];
    size_t got;
    while (text.size() <= maxscript && (got = std::fread(chunk, 1, sizeof chunk, file)) > 0) text.append(chunk, got);
    // fread returns 0 both at the end of the file and on an error, and ferror tells the two apart.
    // Without this test a script cut short by a read error would be run as if it were whole.
    bool failed = std::ferror(file);
    // Saved before fclose, which may set errno itself and so spoil the reason given in the
    // message.
    int error = errno;
    std::fclose(file);
    if (failed) usageerror("--keys: cannot read the key script %s: %s", quoted(path).c_str(), std::strerror(error));
    // The loop goes on while the size is at most the limit, so a file of exactly 4 MiB gets one
    // more read, finds the end and is accepted. A larger one stops the loop at most one chunk past
    // the limit and is refused here.
    if (text.size() > maxscript)
        usageerror("--keys: the key script %s is larger than 4 MiB; a script is a few words a pick", quoted(path).c_str());
    return text;
}

// Accepts digits alone: a sign, a space, a fraction or a percent sign leaves *p at a character
// other than the terminator and is refused.
static int parsepace(const char* value) {
    int pace = 0;
    const char* p = value;
    // Stops as soon as the number passes the upper limit, so a long row of digits cannot overflow
    // the int. With a limit of 200, "20000" stops at 2000 with a digit still unread, and the range
    // test below refuses it.
    for (; *p >= '0' && *p <= '9' && pace <= feed::fastestvoicepace; p++) pace = pace * 10 + (*p - '0');
    // p == value means that no digit was read, which covers an empty value.
    if (*p || p == value || pace < feed::slowestvoicepace || pace > feed::fastestvoicepace)
        usageerror("--voice-rate %s: not a whole number from %d to %d (percent of the voice's own pace)",
                   quoted(value).c_str(), feed::slowestvoicepace, feed::fastestvoicepace);
    return pace;
}

// ---------------------------------------------------------------- options

static void setoption(std::string_view name, const char* value) {
    // The names here have to agree with the list in takesvalue: a name missing there is reported
    // as unknown and does not get this far, while one missing here would be accepted and have no
    // effect.
    if (name == "--keys") {
        options.script = readscript(value);
    } else if (name == "--start") {
        std::optional<int64_t> start = parseclocktime(value);
        if (!start) usageerror("--start %s: not a time of day HH:MM:SS or HH:MM:SS.mmm", quoted(value).c_str());
        starttime = *start;
    } else if (name == "--screenshot") {
        // The pointer is kept, not the text. It points into argv, which lives until the process
        // ends, so main can still use it after the run.
        options.screenshot = value;
    } else if (name == "--trace") {
        options.tracepath = value;
    } else if (name == "--journal") {
        // Copied into a string; startfeed takes an empty one to mean that no journal is kept.
        options.journalpath = value;
    } else if (name == "--wav") {
        options.wavpath = value;
    } else if (name == "--idle") {
        // The result is already in milliseconds, the unit of options.idle, so 1.5 is stored as
        // 1500. main adds it to scriptend to get the moment at which the run is stopped.
        std::optional<int64_t> idle = parseseconds(value);
        if (!idle)
            usageerror("--idle %s: not a number of seconds from 0 to %lld", quoted(value).c_str(),
                       (long long)maxseconds);
        options.idle = *idle;
    } else if (name == "--adapter") {
        adapter = parseadapter(value);
    } else if (name == "--voice-name") {
        options.voicename = value;
    } else if (name == "--voice-rate") {
        options.voicepace = parsepace(value);
    }
}

// Tells readcommandline whether an argument has to bring a value. The switches --voice and
// --no-graphics-mode are left out, so --voice=1 ends as an unknown option.
static bool takesvalue(std::string_view name) {
    for (std::string_view option : {"--keys", "--start", "--screenshot", "--trace", "--journal", "--wav", "--idle",
                                    "--adapter", "--voice-name", "--voice-rate"})
        if (name == option) return true;
    return false;
}

static void checkpath(std::string_view name, const char* value) {
    // An empty name is refused before it is stored, since --journal= would otherwise look the same
    // as no --journal at all and the run would silently keep no journal. The name is printed with
    // its length because it may be a slice of argv that goes on with '=' and the value.
    if (value[0] == '\0' && name != "--keys") usageerror("%.*s needs a file name", int(name.size()), name.data());
}

void readcommandline(int argc, char** argv) {
    // A pass of its own, so that a request for help is answered even when an earlier argument is
    // faulty or names a file that cannot be read.
    for (int i = 1; i < argc; i++) {
        std::string_view arg = argv[i];
        if (arg == "--help" || arg == "-h") showhelp();
    }
    for (int i = 1; i < argc; i++) {
        std::string_view arg = argv[i];
        // The first '=' ends the name, so a value may hold more of them: --trace=a=b gives the
        // name --trace and the value a=b. Without one, find returns npos and substr takes the
        // whole argument as the name.
        size_t equals = arg.find('=');
        std::string_view name = arg.substr(0, equals);
        if (arg == "--no-graphics-mode") {
            graphicsmode = false;
        } else if (arg == "--voice") {
            options.voice = true;
        } else if (takesvalue(name)) {
            const char* value = nullptr;
            // The part after '=' runs to the end of the argument, so it is a terminated string and
            // can be handed on as a plain pointer. Otherwise the next argument is the value,
            // whatever it begins with, and the ++i keeps the loop from reading it again as an
            // option.
            if (equals != arg.npos) value = argv[i] + equals + 1;
            else if (i + 1 < argc) value = argv[++i];
            else usageerror("%s needs a value", argv[i]);
            if (name == "--screenshot" || name == "--trace" || name == "--journal" || name == "--wav") checkpath(name, value);
            setoption(name, value);
        } else if (arg.starts_with("-")) {
            // Reached after the known names have been tried, so what begins with '-' here is a
            // misspelt option or a switch that was given a value.
            usageerror("unknown option %s", quoted(arg).c_str());
        } else {
            usageerror("unexpected argument %s: the program takes no files or arguments", quoted(arg).c_str());
        }
    }
}

}  // namespace sim
