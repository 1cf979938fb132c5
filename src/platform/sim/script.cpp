// The key script: words on a timeline. "+S" moves the script's time on,
// a key word types a key, "shot:FILE.png" takes a screenshot.
#include <algorithm>
#include <array>
#include <cstdarg>
#include <cstdlib>

#include "pc/keycodes.h"
#include "feed/feed.h"
#include "platform/sim/sim.h"

namespace sim {

// Turns the script's text into a timeline of events and holds that timeline for the whole run.
// parsescript cuts the text into words and appends an event for each key, screenshot or desk
// command, at a time that begins at starttime and moves on with each '+' word. Steps cannot be
// negative, so events is in order of time, and words at the same time keep their order in the
// script; the clock and the keyboard rely on both. The helpers return an empty string for success
// or a message for a fault, which loadscript hands to usageerror.
std::vector<event> events;
// An event holds an index into this list or into deskwords, so entries are appended and not moved
// or removed.
std::vector<std::string> shotpaths;
std::vector<deskword> deskwords;
// The first event not yet handed over, shared by the clock, the keyboard and the final pass over
// leftover screenshots. Once it equals events.size() the script is spent.
size_t nextevent = 0;
// The time after the last word, a closing '+' step included, so "enter +5" ends five seconds after
// the key.
int64_t scriptend = 0;

// The script's time may not run past this, so that the idle time after it
// still fits the clock.
static constexpr int64_t scriptlimit = maxtime / 2;

// ---------------------------------------------------------------- messages

void usageerror(const char* format, ...) {
    // Callers count on this not returning: several go straight on to use the value they have just
    // tested.
    std::fprintf(stderr, "pickwatch-sim: ");
    va_list args;
    va_start(args, format);
    std::vfprintf(stderr, format, args);
    va_end(args);
    std::fprintf(stderr, "\nTry 'pickwatch-sim --help'.\n");
    std::exit(2);
}

// Makes a user's word fit to print on one line of a message: other bytes than printable ASCII
// become \xNN, so a line feed shows as \x0A. At most 40 bytes of the word are shown, then "...".
std::string quoted(std::string_view word) {
    static constexpr size_t longest = 40;
    std::string text = "'";
    for (size_t i = 0; i < word.size() && i < longest; i++) {
        // Made unsigned first, since a plain char may be negative for bytes from 0x80 up and would
        // then print as more than two hex digits.
        unsigned char ch = static_cast<unsigned char>(word[i]);
        if (ch >= 0x20 && ch < 0x7F) {
            text += char(ch);
        } else {
            char hex[5];
            std::snprintf(hex, sizeof hex, "\\x%02X", ch);
            text += hex;
        }
    }
    if (word.size() > longest) text += "...";
    return text + "'";
}

// ---------------------------------------------------------------- numbers

static bool isdigit(char ch) { return ch >= '0' && ch <= '9'; }

// Whole seconds, then up to three digits of fraction; a fourth rounds.
std::optional<int64_t> parseseconds(std::string_view text) {
    size_t point = text.find('.');
    std::string_view whole = text.substr(0, point);
    std::string_view fraction = point == text.npos ? std::string_view() : text.substr(point + 1);
    // "5." and ".5" are both numbers, but a point alone or an empty text is not.
    if (whole.empty() && fraction.empty()) return std::nullopt;
    int64_t seconds = 0;
    for (char ch : whole) {
        if (!isdigit(ch)) return std::nullopt;
        seconds = seconds * 10 + (ch - '0');
        // Tested after each digit, so that a long number is refused before it can overflow.
        if (seconds > maxseconds) return std::nullopt;
    }
    int64_t millis = 0;
    for (size_t i = 0; i < fraction.size(); i++) {
        if (!isdigit(fraction[i])) return std::nullopt;
        if (i < 3) millis = millis * 10 + (fraction[i] - '0');
        // Only the fourth digit rounds: 1.2345 gives 234, then 235, and so 1235 in all. Later
        // digits are checked to be digits and otherwise ignored.
        if (i == 3 && fraction[i] >= '5') millis++;
    }
    // Fills a short fraction up to thousandths: 0.25 reads as 25 and is multiplied once, giving
    // 250.
    for (size_t i = fraction.size(); i < 3; i++) millis *= 10;
    int64_t total = seconds * 1000 + millis;
    // The whole part alone may equal the limit, and a fraction or a rounding would then carry the
    // sum past it.
    if (total > maxseconds * 1000) return std::nullopt;
    return total;
}

// ---------------------------------------------------------------- key words

namespace {
// handover types the scan code when it is not negative and the key otherwise, so one of the two
// decides.
struct keyword {
    std::string_view word;
    int16_t key;
    int16_t scancode;  // -1 for an ordinary key
};
}  // namespace

namespace keys = pc::keys;

static constexpr std::array<keyword, 27> keywords = {{
    {"space", keys::space, -1}, {"enter", keys::enter, -1}, {"esc", keys::esc, -1},  {"tab", keys::tab, -1},
    {"bs", keys::backspace, -1}, {"f1", 0, keys::f1},   {"f2", 0, keys::f2},     {"f3", 0, keys::f3},
    {"f4", 0, keys::f4},        {"f5", 0, keys::f5},     {"f6", 0, keys::f6},     {"f7", 0, keys::f7},
    {"f8", 0, keys::f8},        {"f9", 0, keys::f9},     {"f10", 0, keys::f10},   {"f11", 0, keys::f11},
    {"f12", 0, keys::f12},      {"up", 0, keys::up},     {"down", 0, keys::down}, {"left", 0, keys::left},
    {"right", 0, keys::right},  {"home", 0, keys::home}, {"end", 0, keys::end},   {"pgup", 0, keys::pageup},
    {"pgdn", 0, keys::pagedown}, {"ins", 0, keys::insert}, {"del", 0, keys::del},
}};

static std::optional<keyword> findkey(std::string_view word) {
    // Any single printable character stands for itself and needs no row in the table. A lone '+'
    // does not get here, as parsescript takes it for a step first.
    if (word.size() == 1 && word[0] > ' ' && word[0] < 0x7F) return keyword{word, int16_t(word[0]), -1};
    for (const keyword& k : keywords)
        if (k.word == word) return k;
    return std::nullopt;
}

// ---------------------------------------------------------------- the script

static bool isspace(char ch) {
    // Spelled out because std::isspace depends on the locale and is undefined for a negative char.
    return ch == ' ' || ch == '\t' || ch == '\n' || ch == '\r' || ch == '\v' || ch == '\f';
}

static std::vector<std::string_view> splitwords(std::string_view text) {
    // The words are views into text, which has to outlive them.
    std::vector<std::string_view> words;
    size_t i = 0;
    while (i < text.size()) {
        while (i < text.size() && isspace(text[i])) i++;
        size_t start = i;
        while (i < text.size() && !isspace(text[i])) i++;
        // White space at the end of the text yields no word, so parsescript may read word[0]
        // without a test.
        if (i > start) words.push_back(text.substr(start, i - start));
    }
    return words;
}

static std::string wordmessage(size_t number, std::string_view word, const std::string& what) {
    return "script word " + std::to_string(number) + ", " + quoted(word) + ": " + what;
}

static std::string stepped(int64_t& time, std::string_view word, size_t number) {
    std::optional<int64_t> step = parseseconds(word.substr(1));
    if (!step)
        return wordmessage(number, word, "'+' must be followed by seconds, such as +5 or +0.25 (at most " +
                                             std::to_string(maxseconds) + ")");
    // time includes the start time, so the limit applies to the clock's reading and not to the
    // script's length.
    if (time + *step > scriptlimit)
        return wordmessage(number, word, "the script runs past " + std::to_string(scriptlimit / 1000) + " seconds");
    time += *step;
    return "";
}

static std::string addshot(int64_t time, std::string_view word, size_t number) {
    std::string_view path = word.substr(5);
    if (path.empty()) return "script word " + std::to_string(number) + ", 'shot:': the screenshot needs a file name";
    // The index is taken before the path is appended, so it is the place the path is about to get.
    events.push_back({time, -1, -1, uint32_t(shotpaths.size())});
    shotpaths.emplace_back(path);
    return "";
}

// A player's name in a script word: _ for each space.
static std::string spaced(std::string_view word) {
    std::string name(word);
    std::replace(name.begin(), name.end(), '_', ' ');
    return name;
}

// "desk:COMMAND", "desk:time:SECONDS", "desk:pick:NAME" (pick! insists) or
// "desk:fix:N:NAME", "desk:undo:N" or "desk:goto:N": the operator's desk, as its page sends it.
static std::string adddesk(int64_t time, std::string_view word, size_t number) {
    std::string_view rest = word.substr(5);
    size_t colon = rest.find(':');
    // At first seconds holds everything after the command's colon, whatever it means. For
    // desk:fix:12:A_B that is "12:A_B", which is split below into the player "A B" and the seconds
    // "12".
    deskword asked{std::string(rest.substr(0, colon)), colon == rest.npos ? "" : std::string(rest.substr(colon + 1)), "",
                   false};
    if (asked.command == "pick!") asked.command = "pick", asked.insist = true;
    if (asked.command == "pick") {
        asked.player = spaced(asked.seconds);
        asked.seconds.clear();
    } else if (asked.command == "fix") {
        size_t second = asked.seconds.find(':');
        // The player has to be taken out before the next line cuts the text at the same colon.
        asked.player = second == std::string::npos ? "" : spaced(std::string_view(asked.seconds).substr(second + 1));
        asked.seconds = asked.seconds.substr(0, second);
    }
    std::string refused = feed::deskrefusal(asked.command, asked.seconds, asked.player, asked.insist);
    // The colon itself is tested because "desk:start:" leaves seconds as empty as "desk:start"
    // does.
    if (refused.empty() && colon != rest.npos && asked.command != "time" && asked.command != "pick" &&
        asked.command != "fix" && asked.command != "undo" && asked.command != "goto")
        refused = "only desk:time, desk:pick, desk:fix, desk:undo and desk:goto take more";
    if (!refused.empty()) return wordmessage(number, word, refused);
    events.push_back({time, deskevent, -1, uint32_t(deskwords.size())});
    deskwords.push_back(asked);
    return "";
}

// Stops at the first faulty word; the events before it stay in the list and scriptend is not set,
// so the result is of use only when the message is empty.
std::string parsescript(const std::string& text) {
    std::vector<std::string_view> words = splitwords(text);
    int64_t time = starttime;
    size_t number = 0;
    for (std::string_view word : words) {
        number++;
        std::string problem;
        if (word[0] == '+') {
            problem = stepped(time, word, number);
        } else if (word.starts_with("shot:")) {
            problem = addshot(time, word, number);
        } else if (word.starts_with("desk:")) {
            problem = adddesk(time, word, number);
        } else if (std::optional<keyword> k = findkey(word)) {
            events.push_back({time, k->key, k->scancode, 0});
        } else {
            problem = wordmessage(number, word, "not a key, '+SECONDS', 'shot:FILE.png' or 'desk:COMMAND'");
        }
        if (!problem.empty()) return problem;
    }
    scriptend = time;
    return "";
}

void loadscript(const std::string& text) {
    std::string problem = parsescript(text);
    // Passed through "%s" because the message quotes the user's word, and a '%' in it would
    // otherwise be read as a format.
    if (!problem.empty()) usageerror("%s", problem.c_str());
}

}  // namespace sim
