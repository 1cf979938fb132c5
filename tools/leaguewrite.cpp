// pkwtool league names and league order: write NAMES.PKW and ROUNDS.PKW.
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "formats/files.h"
#include "formats/league.h"
#include "tools/pkwtool.h"

namespace tool {

// ---------------------------------------------------------------- arguments

std::string outputarg(std::vector<std::string>& args, std::vector<const char*> others) {
    // Takes each -o or --output out of args together with its value, so the caller is left with
    // its own arguments. The last one given wins, and an empty result means none was given.
    std::string output;
    for (size_t i = 0; i < args.size(); i++) {
        if (args[i] != "-o" && args[i] != "--output") continue;
        if (i + 1 == args.size()) usage(args[i] + " needs a file name");
        output = args[i + 1];
        args.erase(args.begin() + long(i), args.begin() + long(i) + 2);
        // The next argument has slid into place i, so the loop must look there again. At i = 0 the
        // unsigned value wraps round, and the loop's i++ brings it back to 0.
        i--;
    }
    others.insert(others.begin(), "--output");
    // A lone "-" and a dash before a digit, such as "-5", are let through as plain arguments; the
    // caller's own checks judge them.
    for (const std::string& arg : args)
        if (arg.size() > 1 && arg[0] == '-' && !std::isdigit(static_cast<unsigned char>(arg[1])))
            unknownoption(arg, others);
    return output;
}

// ---------------------------------------------------------------- text encoding

// What the names on stdin are written in, when it is not UTF-8 (or its
// ASCII part): "" when they can be read.
static std::string encodingproblem(std::string_view input) {
    // Both byte orders of the mark are tested. This comes before the NUL search because the mark
    // alone settles the matter.
    if (input.starts_with("\xFF\xFE") || input.starts_with("\xFE\xFF"))
        return "stdin is UTF-16 text (it begins with a UTF-16 byte order mark); "
               "save the team names as UTF-8 or plain text";
    // Only NUL bytes are looked for from here on; other bytes that are not UTF-8 pass and are
    // reported line by line in characterproblem.
    size_t nul = input.find('\0');
    if (nul == std::string_view::npos) return "";
    size_t line = 1 + size_t(std::count(input.begin(), input.begin() + long(nul), '\n'));
    auto letter = [&](size_t at) { return at < input.size() && input[at] > ' ' && input[at] < 0x7F; };
    // In UTF-16 a plain letter is paired with a NUL. For the bytes A, NUL, B, NUL the first NUL is
    // at 1, B is a letter at 2 and another NUL is at 3, so the text is taken as UTF-16.
    bool between = (letter(nul + 1) && nul + 2 < input.size() && input[nul + 2] == '\0') ||
                   (nul >= 2 && letter(nul - 1) && input[nul - 2] == '\0');
    if (between)
        return "stdin looks like UTF-16 text: NUL bytes stand between its letters (line " +
               std::to_string(line) + "); save the team names as UTF-8 or plain text";
    return "stdin:" + std::to_string(line) + ": has a NUL byte; team names are text, one a line";
}

// One code point of UTF-8 from text at i (moved past it), or -1 for a byte
// that begins no well-formed character (overlong forms and surrogates
// included).
static int32_t nextcodepoint(std::string_view text, size_t& i) {
    // Reading past the end gives 0, which is no continuation byte, so a character cut short at the
    // end of the text is refused below without an overrun.
    auto byte = [&](size_t at) { return at < text.size() ? uint8_t(text[at]) : uint8_t(0); };
    uint8_t lead = byte(i);
    // Continuation bytes (80 to BF), C0, C1 and F5 upwards get length 0, as none of them can begin
    // a character.
    int length = lead < 0x80 ? 1 : lead >= 0xC2 && lead <= 0xDF ? 2 : lead >= 0xE0 && lead <= 0xEF ? 3
               : lead >= 0xF0 && lead <= 0xF4 ? 4 : 0;
    if (length == 0) return -1;
    // The shift leaves the lead byte's own bits: 0x1F for two bytes, 0x0F for three, 0x07 for
    // four. For C3 89 the lead gives 3, and 3 << 6 | 9 is 0xC9, a capital E with acute.
    int32_t code = length == 1 ? lead : lead & (0x7F >> length);
    for (int k = 1; k < length; k++) {
        uint8_t next = byte(i + size_t(k));
        if ((next & 0xC0) != 0x80) return -1;
        code = code << 6 | (next & 0x3F);
    }
    // The least code each length may carry, indexed by length. E0 80 80 decodes to 0, below 0x800,
    // and is refused as overlong.
    static constexpr int32_t least[5] = {0, 0, 0x80, 0x800, 0x10000};
    if (code < least[length] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return -1;
    // i moves only on success; after -1 the caller must step on by itself or stop.
    i += size_t(length);
    return code;
}

// A line as the user wrote it, for a message: bytes that are no UTF-8 or
// are control characters shown as \xNN.
static std::string shown(std::string_view text) {
    std::string out;
    for (size_t i = 0; i < text.size();) {
        size_t start = i;
        int32_t code = nextcodepoint(text, i);
        // A bad byte comes back as -1 and so fails this test together with the control characters.
        if (code >= 0x20 && code != 0x7F) {
            out.append(text.substr(start, i - start));
            continue;
        }
        char hex[8];
        std::snprintf(hex, sizeof hex, "\\x%02X", unsigned(uint8_t(text[start])));
        out += hex;
        // nextcodepoint leaves i in place on a bad byte; without this step the loop would never
        // end. A control character has already been passed.
        if (code < 0) i = start + 1;
    }
    return out;
}

// ---------------------------------------------------------------- plain letters

namespace {
// A run of code points, both ends included, that share one plain spelling. The spellings are
// capitals even for small letters: 0x00E0 to 0x00E5 all give "A".
struct plainrange {
    int32_t first, last;
    const char* plain;
};
}  // namespace

// Letters with accents and marks, and the typographic marks, that have a
// plain form the board can show: the Latin-1 and Latin Extended-A letters.
static constexpr plainrange plainforms[] = {
    {0x00A0, 0x00A0, " "},  {0x00B4, 0x00B4, "'"},  {0x00C0, 0x00C5, "A"},  {0x00C6, 0x00C6, "AE"},
    {0x00C7, 0x00C7, "C"},  {0x00C8, 0x00CB, "E"},  {0x00CC, 0x00CF, "I"},  {0x00D0, 0x00D0, "D"},
    {0x00D1, 0x00D1, "N"},  {0x00D2, 0x00D6, "O"},  {0x00D8, 0x00D8, "O"},  {0x00D9, 0x00DC, "U"},
    {0x00DD, 0x00DD, "Y"},  {0x00DE, 0x00DE, "TH"}, {0x00DF, 0x00DF, "SS"}, {0x00E0, 0x00E5, "A"},
    {0x00E6, 0x00E6, "AE"}, {0x00E7, 0x00E7, "C"},  {0x00E8, 0x00EB, "E"},  {0x00EC, 0x00EF, "I"},
    {0x00F0, 0x00F0, "D"},  {0x00F1, 0x00F1, "N"},  {0x00F2, 0x00F6, "O"},  {0x00F8, 0x00F8, "O"},
    {0x00F9, 0x00FC, "U"},  {0x00FD, 0x00FD, "Y"},  {0x00FE, 0x00FE, "TH"}, {0x00FF, 0x00FF, "Y"},
    {0x0100, 0x0105, "A"},  {0x0106, 0x010D, "C"},  {0x010E, 0x0111, "D"},  {0x0112, 0x011B, "E"},
    {0x011C, 0x0123, "G"},  {0x0124, 0x0127, "H"},  {0x0128, 0x0131, "I"},  {0x0132, 0x0133, "IJ"},
    {0x0134, 0x0135, "J"},  {0x0136, 0x0138, "K"},  {0x0139, 0x0142, "L"},  {0x0143, 0x014B, "N"},
    {0x014C, 0x0151, "O"},  {0x0152, 0x0153, "OE"}, {0x0154, 0x0159, "R"},  {0x015A, 0x0161, "S"},
    {0x0162, 0x0167, "T"},  {0x0168, 0x0173, "U"},  {0x0174, 0x0175, "W"},  {0x0176, 0x0178, "Y"},
    {0x0179, 0x017E, "Z"},  {0x017F, 0x017F, "S"},  {0x02BC, 0x02BC, "'"},  {0x2010, 0x2015, "-"},
    {0x2018, 0x2019, "'"},  {0x2026, 0x2026, "..."},
};

// Gives nullptr for a code point outside the table, which callers must test for before using the
// text.
static const char* plainform(int32_t code) {
    for (const plainrange& range : plainforms)
        if (code >= range.first && code <= range.last) return range.plain;
    return nullptr;
}

// ---------------------------------------------------------------- team names

using rows = std::pair<std::string, std::string>;

// Only spaces and tabs count as blanks here. Text made of nothing else has no first character to
// keep and gives "".
static std::string trimmed(const std::string& text) {
    size_t first = text.find_first_not_of(" \t"), last = text.find_last_not_of(" \t");
    return first == std::string::npos ? "" : text.substr(first, last - first + 1);
}

// Runs of blanks become one space.
static std::string words(const std::string& text) {
    std::string out;
    for (char ch : trimmed(text)) {
        if (ch == '\t') ch = ' ';
        // A space is kept only after a character that is not a space, so a space, a tab and a
        // space between two words come out as one space.
        if (ch != ' ' || (!out.empty() && out.back() != ' ')) out += ch;
    }
    return out;
}

static bool fitsrow(const std::string& row) { return formats::namefits(row.c_str()); }

// A name too long for one row, split at the space that leaves the two rows
// nearest in length (on a tie the upper row is the longer, so the place
// stands above the nickname); empty rows when no split fits.
static rows splitname(const std::string& name) {
    // A name that fits leaves the lower row empty. An empty upper row is the sign of failure that
    // namerows looks for.
    if (fitsrow(name)) return {name, ""};
    rows best;
    size_t bestgap = std::string::npos;
    for (size_t space = name.find(' '); space != std::string::npos; space = name.find(' ', space + 1)) {
        // The space at the split belongs to neither row. "WEST HILL BADGERS" can split 4 and 12 or
        // 9 and 7; the gaps are 8 and 2, so it becomes "WEST HILL" over "BADGERS".
        rows split{name.substr(0, space), name.substr(space + 1)};
        if (!fitsrow(split.first) || !fitsrow(split.second)) continue;
        // Sizes are unsigned, so the smaller is taken from the larger; the plain difference could
        // wrap to a huge gap.
        size_t gap = split.first.size() > split.second.size() ? split.first.size() - split.second.size()
                                                              : split.second.size() - split.first.size();
        // On equal gaps the longer upper row wins: "AAAAAA BBB CCCCCC" splits 6 and 10 or 10 and
        // 6, both with gap 4, and the second is kept.
        if (gap < bestgap || (gap == bestgap && split.first.size() > best.first.size())) best = split, bestgap = gap;
    }
    return best;
}

// The name in plain letters, or "" when a character has none.
static std::string plainname(std::string_view text) {
    std::string out;
    for (size_t i = 0; i < text.size();) {
        int32_t code = nextcodepoint(text, i);
        if (code < 0) return "";
        if (code < 0x80) {
            // ASCII goes through as written, small letters included, while the table gives
            // capitals, so the result may mix cases until boardspelling raises it.
            out += char(code);
        } else if (const char* plain = plainform(code)) {
            out += plain;
        } else {
            return "";
        }
    }
    return out;
}

// The name as the board shows it: capitals, blanks tidied.
static std::string boardspelling(std::string name) {
    formats::upcase(name.data());
    return words(name);
}

// Why the board cannot show the characters of a line, or "": the first
// character it lacks, with the whole name in plain letters to use instead
// when every such character has a plain form (then offered is set).
static std::string characterproblem(const std::string& line, bool& offered) {
    // Stops at the first character that is refused, so a line gives one message however many
    // characters the board lacks.
    for (size_t i = 0; i < line.size();) {
        size_t start = i;
        int32_t code = nextcodepoint(line, i);
        if (code < 0) {
            char hex[8];
            std::snprintf(hex, sizeof hex, "0x%02X", unsigned(uint8_t(line[start])));
            // The hint rests on where Latin-1 keeps its accented letters and marks, from 0xA0 up:
            // a small e with acute is the single byte 0xE9 there.
            return std::string("is not UTF-8 text: byte ") + hex + " begins no UTF-8 character; save the team names as UTF-8" +
                   (uint8_t(line[start]) >= 0xA0 ? " (this looks like Latin-1 or Windows-1252)" : "");
        }
        // '|' and tab are no board characters but must pass: namerows uses the first to choose the
        // rows, and words turns the second into a space.
        if (code == '|' || code == '\t' || (code < 0x80 && formats::boardchar(uint8_t(code)))) continue;
        std::string what = "has '" + shown(line.substr(start, i - start)) + "', which the board lacks";
        // The whole line is respelled, not just this character, so the offer can be used as it
        // stands. One character elsewhere without a plain form makes plain empty and withdraws the
        // offer.
        std::string plain = boardspelling(plainname(line));
        // An ASCII character gets no offer since plainname would keep it as it is. A line with a
        // '|' gets none either.
        if (code >= 0x80 && !plain.empty() && formats::firstrefused(plain.c_str()) < 0 &&
            plain.find('|') == std::string::npos) {
            // offered is set here and never cleared, so one flag passed along for many lines tells
            // whether an offer was made for at least one of them.
            offered = true;
            return what + ": use \"" + plain + "\"";
        }
        return what + "; a name may use letters, digits, space and ! ' - . :";
    }
    return "";
}

static std::string countof(size_t n) { return std::to_string(n) + " character" + (n == 1 ? "" : "s"); }

// The rows of one input line, or a message saying why it cannot be shown.
static std::string namerows(const std::string& line, rows& out, bool& offered) {
    // This check must come first: past it the line is ASCII, so one byte is one character for the
    // upcasing, splitting and counting below.
    std::string problem = characterproblem(line, offered);
    if (!problem.empty()) return problem;
    std::string name = line;
    formats::upcase(name.data());
    // A '|' fixes the split, and no other is tried when a row turns out too long: "East|Side"
    // gives "EAST" over "SIDE".
    size_t bar = name.find('|');
    if (bar != std::string::npos) {
        if (name.find('|', bar + 1) != std::string::npos) return "has more than one '|'";
        out = {words(name.substr(0, bar)), words(name.substr(bar + 1))};
        for (const std::string& row : {out.first, out.second})
            if (!fitsrow(row)) return "has a row \"" + row + "\" of " + countof(row.size()) + "; a board row holds 13";
        return "";
    }
    // Blanks are tidied before the split, since doubled spaces would count towards a row's length.
    std::string tidy = words(name);
    out = splitname(tidy);
    if (!out.first.empty()) return "";
    // Two full rows and the space dropped between them are the longest name that can fit: 2 * 13 +
    // 1 = 27. A shorter name fails for want of a space in the right place and gets the other
    // message.
    if (tidy.size() > 2 * size_t(formats::namelimit) + 1)
        return "does not fit on the board: it has " + countof(tidy.size()) +
               ", and two rows of 13 hold 27 (with the space between them)";
    return "does not fit on the board: it has " + countof(tidy.size()) +
           ", but no space splits it into two rows of at most 13 (a '|' in the name chooses the split)";
}

// Lines end in LF, CR LF or CR alone.
static std::vector<std::string> inputlines(std::string_view input) {
    std::vector<std::string> lines;
    size_t start = 0;
    // i runs one past the last byte so that a last line without a line end is still taken.
    for (size_t i = 0; i <= input.size(); i++) {
        if (i < input.size() && input[i] != '\n' && input[i] != '\r') continue;
        // Blank lines are kept so that positions match the line numbers in messages; a line end at
        // the very end of the input adds no extra line.
        if (i < input.size() || i > start) lines.emplace_back(input.substr(start, i - start));
        // Skipping the LF of a CR LF pair keeps it from ending a second, empty line, which would
        // put later line numbers out.
        if (i + 1 < input.size() && input[i] == '\r' && input[i + 1] == '\n') i++;
        start = i + 1;
    }
    return lines;
}

// Turns the raw input into the text of NAMES.PKW. Bad lines are gathered instead of stopping at
// the first, so the user can mend them in one go. teams and text are filled in only when problems
// is empty; notes can hold entries even when names were refused.
namesresult makenames(int32_t seconds, std::string_view input, bool plain) {
    namesresult result;
    if (input.starts_with("\xEF\xBB\xBF")) input.remove_prefix(3);  // the byte order mark Notepad writes
    std::string encoding = encodingproblem(input);
    if (!encoding.empty()) {
        result.problems.push_back(encoding);
        return result;
    }
    std::vector<rows> teams;
    std::vector<std::string> lines = inputlines(input);
    bool offered = false;
    for (size_t n = 0; n < lines.size(); n++) {
        // A blank line is no team, but n still counts it, so messages give the line's place in the
        // input.
        if (trimmed(lines[n]).empty()) continue;
        std::string where = "stdin:" + std::to_string(n + 1) + ": \"" + shown(trimmed(lines[n])) + "\" ";
        // With plain, a name whose every letter has a plain form is read in those.
        std::string line = plain ? plainname(lines[n]) : "";
        // When plainname gives "" the line as written is used, so that namerows reports the
        // character at fault. It is also used when nothing changed, and then no note is added.
        if (line.empty() || line == lines[n]) line = lines[n];
        rows team;
        std::string why = namerows(line, team, offered);
        if (!why.empty()) {
            result.problems.push_back(where + why);
            continue;
        }
        teams.push_back(team);
        if (line != lines[n]) result.notes.push_back(where + "is written as \"" + boardspelling(line) + "\"");
    }
    if (!result.problems.empty()) {
        // Counted before the closing line is added to the same list, which would otherwise count
        // itself.
        size_t refused = result.problems.size();
        result.problems.push_back(std::to_string(refused) + " name" + (refused == 1 ? "" : "s") + " refused; nothing written" +
                                  (offered ? " (--plain writes the plain spellings offered)" : ""));
        return result;
    }
    if (teams.empty()) result.problems.push_back("no team names on stdin (one a line)");
    if (teams.size() > 999) result.problems.push_back("at most 999 teams: NAMES.PKW holds the count in three characters");
    if (!result.problems.empty()) return result;
    result.teams = int32_t(teams.size());
    // Seconds, then the team count, then two lines a team, the second left empty for a name of one
    // row. One team BEARS at 90 seconds gives 90, 1, BEARS and an empty line.
    result.text = std::to_string(seconds) + "\n" + std::to_string(teams.size()) + "\n";
    for (const rows& team : teams) result.text += team.first + "\n" + team.second + "\n";
    return result;
}

static std::string readstdin() {
    noteinput("standard input", 0);
    std::string input;
    char chunk[65536];
    size_t got;
    while ((got = std::fread(chunk, 1, sizeof chunk, stdin)) > 0) {
        input.append(chunk, got);
        // Tested after each chunk, so endless input is stopped at most one chunk past the limit.
        if (input.size() > maxnamesinput) fail("stdin holds more than 1 MiB; team names are one a line, 999 at most");
    }
    // fread gives 0 at the end and on an error alike; without this test, input broken off by an
    // error would pass for the whole list.
    if (std::ferror(stdin)) fail("cannot read stdin");
    return input;
}

// Where a file went, for the line that says what was written.
static std::string destination(const std::string& output) {
    return output.empty() || output == "-" ? "standard output" : output;
}

void tellwritten(const std::string& output, const std::string& what) {
    // When the file itself goes to standard output, this line goes to stderr so that it does not
    // end up in the data.
    bool tostdout = output.empty() || output == "-";
    std::fprintf(tostdout ? stderr : stdout, "%swrote %s to %s\n", tostdout ? "pkwtool: " : "", what.c_str(),
                 destination(output).c_str());
}

// Ends in a comma because tellwritten goes on with " to" and the place. leaguenew also relies on
// the comma being the last character.
static std::string nameswritten(const namesresult& names, int32_t seconds) {
    return std::to_string(names.teams) + " team" + (names.teams == 1 ? "" : "s") + ", " + std::to_string(seconds) +
           " seconds a pick,";
}

static namesresult namesorfail(int32_t seconds, bool plain) {
    namesresult names = makenames(seconds, readstdin(), plain);
    // The last problem is held back for fail, which ends the run with it. Writing i + 1 on the
    // left keeps an empty list from wrapping size() - 1.
    for (size_t i = 0; i + 1 < names.problems.size(); i++) std::fprintf(stderr, "pkwtool: %s\n", names.problems[i].c_str());
    if (!names.problems.empty()) fail(names.problems.back());
    for (const std::string& note : names.notes) std::fprintf(stderr, "pkwtool: note: %s\n", note.c_str());
    return names;
}

void leaguenames(const std::vector<std::string>& given) {
    std::vector<std::string> args = given;
    // --plain is taken out first, because outputarg treats a dashed word still in the list as
    // unknown.
    bool plain = takeflag(args, "--plain");
    std::string output = outputarg(args, {"--plain"});
    if (args.size() != 1) usage("league names needs the seconds per pick (1-599); the names come on stdin");
    // The seconds are checked before stdin is read, so a wrong figure is reported without waiting
    // for names.
    int32_t seconds = secondsarg(args[0], formats::maxtimer, "the seconds per pick");
    namesresult names = namesorfail(seconds, plain);
    writeoutput(output, names.text);
    tellwritten(output, nameswritten(names, seconds));
}

// ---------------------------------------------------------------- pick order

static bool reversedround(const std::string& style, int32_t round) {
    if (style == "linear") return false;
    if (style == "snake") return round % 2 == 0;
    // Reversed rounds are 2, 3, 5, 7 and so on; 1, 4 and 6 run forward. Any style other than the
    // two above ends up here, so the caller must have checked the word.
    return round == 2 || (round >= 3 && round % 2 == 1);  // third-round reversal
}

// holder is one flat list, round after round: pick P of round R is at (R - 1) * teams + P - 1. In
// a reversed round of 4 teams, teams + 1 - pick gives 4, 3, 2, 1.
static draftorder plainorder(int32_t teams, int32_t rounds, const std::string& style) {
    draftorder order{teams, rounds, style, {}, {}, {}};
    for (int32_t round = 1; round <= rounds; round++)
        for (int32_t pick = 1; pick <= teams; pick++)
            order.holder.push_back(reversedround(style, round) ? teams + 1 - pick : pick);
    return order;
}

static std::string givepick(draftorder& order, size_t index, int32_t team, const std::string& arg) {
    // Undoes the flat index: with 10 teams, index 23 is round 3, pick 4.
    int32_t round = int32_t(index) / order.teams + 1, pick = int32_t(index) % order.teams + 1;
    if (order.holder[index] == team)
        return "\"" + arg + "\": pick " + std::to_string(pick) + " of round " + std::to_string(round) +
               " already belongs to team " + std::to_string(team);
    // emplace leaves an entry that is already there alone, so a pick traded twice still notes the
    // team that held it before the first trade.
    order.traded.emplace(index, order.holder[index]);  // the first team stays
    order.holder[index] = team;
    return "";
}

// The numbers of a trade R?A=B, each checked against its range.
static std::string tradenumbers(const draftorder& order, const std::string& arg, size_t mark, size_t equals,
                                const char* second, const char* third, int32_t numbers[3]) {
    std::string what = "in \"" + arg + "\", the ";
    // Checks run from left to right and stop at the first problem; the numbers after it are then
    // not set, so callers must look at the message before using them.
    std::string problem = numberproblem(arg.substr(0, mark), 1, order.rounds, what + "round", numbers[0]);
    if (problem.empty())
        problem = numberproblem(arg.substr(mark + 1, equals - mark - 1), 1, order.teams, what + second, numbers[1]);
    if (problem.empty()) problem = numberproblem(arg.substr(equals + 1), 1, order.teams, what + third, numbers[2]);
    return problem;
}

// R.P=T: pick P of round R goes to team T.
static std::string tradebypick(draftorder& order, const std::string& arg, size_t dot, size_t equals) {
    int32_t n[3];
    std::string problem = tradenumbers(order, arg, dot, equals, "pick", "team", n);
    if (!problem.empty()) return problem;
    // With 12 teams, pick 4 of round 3 is 2 * 12 + 3 = 27.
    size_t index = size_t(n[0] - 1) * size_t(order.teams) + size_t(n[1] - 1);
    // named keeps the argument that first named each pick, so the message can quote both. Trades
    // in the R:FROM=TO form are not entered here, so they may move the same pick.
    if (!order.named.emplace(index, arg).second)
        return "pick " + std::to_string(n[0]) + "." + std::to_string(n[1]) + " is traded twice (\"" +
               order.named[index] + "\" and \"" + arg + "\")";
    return givepick(order, index, n[2], arg);
}

// R:FROM=TO: the pick team FROM holds in round R goes to team TO. Trades are
// made in the order given, so a pick may pass on again.
static std::string tradebyteam(draftorder& order, const std::string& arg, size_t colon, size_t equals) {
    int32_t n[3];
    std::string problem = tradenumbers(order, arg, colon, equals, "team giving the pick", "team receiving it", n);
    if (!problem.empty()) return problem;
    int32_t round = n[0], from = n[1], to = n[2];
    if (from == to) return "\"" + arg + "\": team " + std::to_string(to) + " already has its pick in round " + std::to_string(round);
    size_t first = size_t(round - 1) * size_t(order.teams);
    std::vector<size_t> held;
    // The round is searched as earlier trades have left it. With three teams in linear order,
    // 1:1=2 gives team 2 picks 1 and 2 of round 1, so a following 1:2=3 is refused as unclear.
    for (size_t i = first; i < first + size_t(order.teams); i++)
        if (order.holder[i] == from) held.push_back(i);
    if (held.empty()) return "\"" + arg + "\": team " + std::to_string(from) + " holds no pick in round " + std::to_string(round);
    if (held.size() > 1) {
        std::string picks;
        // Shown as places within the round, counted from 1, ready to use in the ROUND.PICK form
        // the message suggests.
        for (size_t i : held) picks += (picks.empty() ? "" : ", ") + std::to_string(i - first + 1);
        return "\"" + arg + "\": team " + std::to_string(from) + " holds picks " + picks + " of round " +
               std::to_string(round) + "; name one as " + std::to_string(round) + ".PICK=TEAM";
    }
    return givepick(order, held[0], to, arg);
}

static std::string maketrade(draftorder& order, const std::string& arg) {
    // A mark that is missing is npos, the largest value, so "dot < equals" also proves that the
    // dot is there. A word with both a dot and a colon before the '=' matches neither form.
    size_t equals = arg.find('='), dot = arg.find('.'), colon = arg.find(':');
    if (equals != std::string::npos && dot < equals && colon == std::string::npos) return tradebypick(order, arg, dot, equals);
    if (equals != std::string::npos && colon < equals && dot == std::string::npos) return tradebyteam(order, arg, colon, equals);
    return "\"" + arg + "\" is not a style (linear, snake, trr) nor a trade: ROUND.PICK=TEAM or ROUND:FROM=TO";
}

// Trades change order one after another, and the first problem ends the work. order then holds the
// trades made so far and must not be used.
std::string makeorder(int32_t teams, int32_t rounds, const std::string& style, const std::vector<std::string>& trades,
                      draftorder& order) {
    order = plainorder(teams, rounds, style);
    for (const std::string& trade : trades) {
        std::string problem = maketrade(order, trade);
        if (!problem.empty()) return problem;
    }
    return "";
}

static bool styleword(const std::string& arg) {
    return arg == "linear" || arg == "snake" || arg == "trr" || arg == "third-round-reversal";
}

// ROUNDS.PKW: the round count, then each round after a comment line; a
// traded pick notes the team it came from after its number (the program
// reads only the number).
std::string ordertext(const draftorder& order) {
    std::string text = std::to_string(order.rounds) + "\n";
    for (size_t i = 0; i < order.holder.size(); i++) {
        // An index that divides by the team count is the first pick of a round: with 12 teams,
        // index 24 starts round 3.
        if (i % size_t(order.teams) == 0) text += "* Round " + std::to_string(i / size_t(order.teams) + 1) + "\n";
        text += std::to_string(order.holder[i]);
        auto trade = order.traded.find(i);
        if (trade != order.traded.end()) text += " traded from team " + std::to_string(trade->second);
        text += "\n";
    }
    return text;
}

// leaguenew fills this by position, so the order of the fields matters.
struct orderargs {
    int32_t teams = 0, rounds = 0;
    std::string style = "snake";
    std::vector<std::string> trades;
};

static orderargs readorderargs(const std::vector<std::string>& args) {
    if (args.size() < 2) usage("league order needs the number of teams and of rounds");
    orderargs given;
    given.teams = numberarg(args[0], 1, formats::maxpicks, "the number of teams");
    given.rounds = numberarg(args[1], 1, formats::maxpicks, "the number of rounds");
    // The product cannot overflow: each figure is at most 32767, and 32767 * 32767 is 1073676289,
    // which an int32_t holds.
    if (!formats::picksallowed(given.teams * given.rounds))
        usage(std::to_string(given.teams) + " teams and " + std::to_string(given.rounds) + " rounds make " +
              std::to_string(given.teams * given.rounds) + " picks; a draft has at most 32767");
    // Style words and trades may come in any order, and the last style wins. Whatever is no style
    // word is kept as a trade unchecked, which is why maketrade's message speaks of styles too.
    for (size_t i = 2; i < args.size(); i++) {
        if (styleword(args[i]))
            given.style = args[i] == "third-round-reversal" ? "trr" : args[i];
        else
            given.trades.push_back(args[i]);
    }
    return given;
}

static draftorder orderorfail(const orderargs& given) {
    draftorder order;
    std::string problem = makeorder(given.teams, given.rounds, given.style, given.trades, order);
    if (!problem.empty()) usage(problem);
    return order;
}

static std::string orderwritten(const orderargs& given, const draftorder& order) {
    // Counts traded picks, not trades: a pick passed on twice has one entry.
    size_t traded = order.traded.size();
    return std::to_string(given.rounds) + " round" + (given.rounds == 1 ? "" : "s") + " of " +
           std::to_string(given.teams) + " team" + (given.teams == 1 ? "" : "s") + " (" + given.style + " order, " +
           std::to_string(order.holder.size()) + " picks" +
           (traded ? ", " + std::to_string(traded) + " traded" : "") + ")";
}

void leagueorder(const std::vector<std::string>& given) {
    std::vector<std::string> args = given;
    std::string output = outputarg(args);
    orderargs order = readorderargs(args);
    // The whole order is made before the output is touched, so a bad trade leaves a file already
    // there as it was.
    draftorder made = orderorfail(order);
    writeoutput(output, ordertext(made));
    tellwritten(output, orderwritten(order, made));
}

// ---------------------------------------------------------------- a new league

namespace {
// seconds is the time for NAMES.PKW, round 1's when a list was given. After readnewargs,
// roundtimes is either empty or holds at least two figures, and empty means no TIMES.PKW.
struct newargs {
    std::string dir;
    int32_t seconds = 90, rounds = 15;
    std::vector<int32_t> roundtimes;  // --seconds A,B,...: round 1's time, round 2's, ...
    std::string style = "snake";
    bool plain = false;
};
}  // namespace

// --seconds N, or a list N,N,... of the seconds per pick of round 1, 2, ...,
// the last figure holding for the rounds after it.
static std::vector<int32_t> readsecondslist(const std::string& text) {
    std::vector<int32_t> figures;
    for (size_t start = 0;;) {
        size_t comma = text.find(',', start);
        // For the last figure comma is npos, and substr cuts the oversized length to what is left.
        // "90,60" gives 90 and then 60.
        figures.push_back(secondsarg(text.substr(start, comma - start), formats::maxtimer, "the seconds per pick"));
        if (comma == std::string::npos) return figures;
        start = comma + 1;
    }
}

// TIMES.PKW: a comment, then each round's seconds after a comment line
// naming the round.
static std::string timestext(const std::vector<int32_t>& figures, int32_t rounds) {
    std::string text = "* Seconds per pick of each round (1 to 599), one line a round;\n"
                       "* the last line's time holds for every round after it.\n";
    for (size_t i = 0; i < figures.size(); i++) {
        // The wider wording is used only when rounds are left over: two figures for 15 rounds make
        // the second comment "Round 2 and every round after it".
        bool rest = i + 1 == figures.size() && int32_t(figures.size()) < rounds;
        text += "* Round " + std::to_string(i + 1) + (rest ? " and every round after it" : "") + "\n";
        text += std::to_string(figures[i]) + "\n";
    }
    return text;
}

static std::string timeswritten(const std::vector<int32_t>& figures, int32_t rounds) {
    std::string list;
    for (int32_t seconds : figures) list += (list.empty() ? "" : " ") + std::to_string(seconds);
    int32_t last = int32_t(figures.size());
    // Figures 90 and 60 for 15 rounds read "90 60, the last for rounds 2-15".
    std::string rest = last < rounds ? ", the last for rounds " + std::to_string(last) + "-" + std::to_string(rounds) : "";
    return "the seconds per pick of " + std::to_string(rounds) + " rounds (" + list + rest + ")";
}

static newargs readnewargs(const std::vector<std::string>& args) {
    newargs given;
    std::vector<std::string> folders;
    for (size_t i = 0; i < args.size(); i++) {
        const std::string& arg = args[i];
        bool option = arg == "--seconds" || arg == "--rounds" || arg == "--order";
        if (option && i + 1 == args.size()) usage(arg + " needs a value");
        if (arg == "--seconds") given.roundtimes = readsecondslist(args[++i]);
        else if (arg == "--rounds") given.rounds = numberarg(args[++i], 1, formats::maxpicks, "the number of rounds");
        else if (arg == "--order") given.style = args[++i];
        else if (arg == "--plain") given.plain = true;
        else if (arg.size() > 1 && arg[0] == '-') unknownoption(arg, {"--seconds", "--rounds", "--order", "--plain"});
        else folders.push_back(arg);
    }
    if (folders.size() != 1) usage("league new needs one folder for the league; the team names come on stdin");
    // Must come before the list is cleared below, or a single --seconds figure would be lost and
    // the default of 90 used.
    if (!given.roundtimes.empty()) given.seconds = given.roundtimes[0];
    // Checked after the loop because --rounds may follow --seconds on the command line.
    if (given.roundtimes.size() > size_t(given.rounds))
        usage("--seconds gives " + std::to_string(given.roundtimes.size()) + " times for " + std::to_string(given.rounds) +
              " rounds; give at most one a round (the last holds for the rounds after it)");
    if (given.roundtimes.size() < 2) given.roundtimes.clear();  // one time for all: NAMES.PKW alone holds it
    if (given.style == "third-round-reversal") given.style = "trr";
    if (given.style != "snake" && given.style != "linear" && given.style != "trr")
        usage("--order must be snake, linear or trr, not \"" + given.style + "\"");
    given.dir = folders[0];
    return given;
}

// A league folder already made is never written over: its files may hold
// a league's own changes or pictures.
static void refuseexisting(const std::string& dir) {
    for (const char* name : formats::filename::all) {
        std::error_code error;
        // symlink_status does not follow links, so a link that leads nowhere still counts as
        // there. A path whose state cannot be read is refused as well, because its type is not
        // not_found either.
        if (std::filesystem::symlink_status(joinpath(dir, name), error).type() != std::filesystem::file_type::not_found)
            fail(joinpath(dir, name) + ": already there; league new makes a new league and writes over nothing "
                 "(use league names, league order or pictures make to replace one file)");
    }
}

void leaguenew(const std::vector<std::string>& args) {
    newargs given = readnewargs(args);
    // Runs before the names are read from stdin, so a folder in use is reported at once.
    refuseexisting(given.dir);
    namesresult names = namesorfail(given.seconds, given.plain);
    orderargs order{names.teams, given.rounds, given.style, {}};
    // The number of teams is known only once the names are read, so the limit on picks cannot be
    // checked with the arguments.
    if (!formats::picksallowed(order.teams * order.rounds))
        usage(std::to_string(order.teams) + " teams and " + std::to_string(order.rounds) + " rounds make " +
              std::to_string(order.teams * order.rounds) + " picks; a draft has at most 32767 (--rounds sets the rounds)");
    draftorder made = orderorfail(order);
    // The folder is made only after the names and the order have been accepted.
    makedirectory(given.dir);
    std::string rounds = ordertext(made);
    std::vector<uint8_t> lights = picturebytes(lightsfile()), leds = picturebytes(lednumsfile());
    std::string namespath = joinpath(given.dir, formats::filename::names), roundspath = joinpath(given.dir, formats::filename::rounds);
    // The spans in files own nothing: the buffers behind them must live until writefiles has
    // returned.
    std::vector<std::pair<std::string, std::span<const uint8_t>>> files = {{namespath, textbytes(names.text)}, {roundspath, textbytes(rounds)},
                {joinpath(given.dir, formats::filename::lights), lights}, {joinpath(given.dir, formats::filename::lednums), leds}};
    // times stands outside the if so that it is still alive for the write. Without round times it
    // holds only the opening comment and is not written.
    std::string timespath = joinpath(given.dir, formats::filename::times), times = timestext(given.roundtimes, given.rounds);
    if (!given.roundtimes.empty()) files.emplace_back(timespath, textbytes(times));
    writefiles(files);
    std::string nameswhat = nameswritten(names, given.seconds);
    // Goes in before the closing comma: "12 teams, 90 seconds a pick (round 1's),".
    if (!given.roundtimes.empty()) nameswhat.insert(nameswhat.size() - 1, " (round 1's)");
    tellwritten(namespath, nameswhat);
    tellwritten(roundspath, orderwritten(order, made));
    if (!given.roundtimes.empty()) tellwritten(timespath, timeswritten(given.roundtimes, given.rounds));
    tellourpictures(given.dir);
    std::printf("\n");
    // stdout may be buffered; flushing it keeps the lines above ahead of anything the check sends
    // to stderr.
    std::fflush(stdout);
    leaguecheck({given.dir});
}

}  // namespace tool
