// pkwtool league players: PLAYERS.TXT from the rankings CSV a league
// downloads; and the desk's part of league check, the players list itself.
#include <algorithm>
#include <array>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "formats/files.h"
#include "formats/players.h"
#include "tools/pkwtool.h"

namespace tool {

namespace {

// ---------------------------------------------------------------- CSV

using row = std::vector<std::string>;

// A parsed row with its place in the file, so a message can name the line the user sees in an
// editor even after blank lines were dropped or quoted cells ran over several lines.
struct csvrow {
    row cells;
    int64_t line = 1;  // the file's line the row begins on, from 1
};

// The delimiter the header line uses most, outside quotes: comma, semicolon or TAB.
char delimiterof(std::string_view text) {
    // One count per entry of delimiters, by the same index.
    std::array<size_t, 3> counts{};
    const char delimiters[] = {',', ';', '\t'};
    bool quoted = false;
    for (char ch : text) {
        // A doubled quote flips the flag twice, so it leaves the state as it was.
        if (ch == '"') quoted = !quoted;
        if (quoted) continue;
        // The first line end outside quotes ends the count; later rows have no say.
        if (ch == '\n' || ch == '\r') break;
        for (size_t i = 0; i < 3; i++) counts[i] += ch == delimiters[i];
    }
    size_t best = 0;
    // Only a strictly higher count wins, so a tie goes to the earlier delimiter, and a line with
    // none of the three, such as a single Player column, gives the comma.
    for (size_t i = 1; i < 3; i++)
        if (counts[i] > counts[best]) best = i;
    return delimiters[best];
}

// RFC 4180 rows: quoted cells may hold the delimiter, "" and line ends;
// rows end in LF, CR LF or CR. A quote inside an unquoted cell is kept as
// it stands, as spreadsheets read it.
std::vector<csvrow> readcsv(std::string_view text, char delimiter) {
    std::vector<csvrow> rows;
    csvrow current;
    std::string cell;
    // quoted: inside an open quote. wasquoted: the current cell has had its opening quote.
    // anything: the row has at least one character besides its line end.
    bool quoted = false, wasquoted = false, anything = false;
    int64_t line = 1;
    auto endcell = [&] {
        current.cells.push_back(std::move(cell));
        // A moved-from string has no promised content, so it is emptied before the next cell is
        // built.
        cell.clear();
        wasquoted = false;
    };
    auto endrow = [&] {
        endcell();
        // A blank line still reaches this point but is dropped; a row of bare delimiters is kept,
        // with empty cells.
        if (anything) rows.push_back(std::move(current));
        current = csvrow{};
        anything = false;
    };
    for (size_t at = 0; at < text.size(); at++) {
        char ch = text[at];
        if (quoted) {
            if (ch == '"' && at + 1 < text.size() && text[at + 1] == '"') {
                cell += '"';
                at++;
            } else if (ch == '"') {
                quoted = false;
            } else {
                // Line ends within quotes belong to the cell but still count as file lines. The CR
                // of a CR LF is passed over here and its LF counted, so the pair adds one.
                if (ch == '\n' || (ch == '\r' && !(at + 1 < text.size() && text[at + 1] == '\n'))) line++;
                cell += ch;
            }
            continue;
        }
        if (!anything) current.line = line;
        if (ch == '\r' || ch == '\n') {
            // The LF of a CR LF is skipped, or it would end a second, empty row and count one line
            // too many.
            if (ch == '\r' && at + 1 < text.size() && text[at + 1] == '\n') at++;
            line++;
            endrow();
            continue;
        }
        anything = true;
        // A quote opens quoting only as a cell's first character, and once per cell. Text after
        // the closing quote is appended, so "ab"c reads as abc.
        if (ch == delimiter) endcell();
        else if (ch == '"' && cell.empty() && !wasquoted) quoted = wasquoted = true;
        else cell += ch;
    }
    // The last row may lack a line end, and a quote never closed runs to the end of the text; both
    // still give a row.
    if (anything || !cell.empty() || quoted) {
        anything = true;
        endrow();
    }
    return rows;
}

// ---------------------------------------------------------------- text

// Windows-1252's characters 0x80-0x9F (0: none); 0xA0-0xFF are Latin-1's.
constexpr uint16_t windows1252[32] = {0x20AC, 0, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
                                      0x2039, 0x0152, 0, 0x017D, 0, 0, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
                                      0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0, 0x017E, 0x0178};

// Writes one to three bytes, which covers codes up to 0xFFFF and so all that fromwindows1252
// passes. For example 0xE9 becomes C3 A9, and 0x20AC becomes E2 82 AC.
void appendutf8(std::string& out, uint32_t code) {
    if (code < 0x80) {
        out += char(code);
    } else if (code < 0x800) {
        out += char(0xC0 | (code >> 6));
        out += char(0x80 | (code & 0x3F));
    } else {
        out += char(0xE0 | (code >> 12));
        out += char(0x80 | ((code >> 6) & 0x3F));
        out += char(0x80 | (code & 0x3F));
    }
}

// Text that is no UTF-8, read as Windows-1252 (what a spreadsheet on Windows
// saves as CSV); a byte that has no character there becomes U+FFFD.
std::string fromwindows1252(std::string_view text) {
    std::string out;
    for (unsigned char ch : text) {
        uint32_t code = ch < 0x80 || ch >= 0xA0 ? ch : windows1252[ch - 0x80];
        // Zero marks a gap in the table. A NUL byte would turn into U+FFFD too, but makeplayers
        // converts no text that holds one.
        appendutf8(out, code ? code : 0xFFFD);
    }
    return out;
}

// A header as compared: its letters in lower case, nothing else.
std::string headerkey(const std::string& header) {
    // Spaces and punctuation drop out and digits stay: "Player Name" gives playername, "Pos."
    // gives pos. The entries of headers must be written in this form to match.
    std::string key;
    for (unsigned char ch : header)
        if (std::isalnum(ch)) key += char(std::tolower(ch));
    return key;
}

// The values index both headers and layout::at, so their order must match the sets in headers;
// columns, the last, is their number.
enum column : size_t { name, first, last, position, team, columns };

// The headers each column goes by in the rankings leagues download.
const std::set<std::string> headers[columns] = {
    {"name", "player", "players", "playername", "fullname", "playerfullname"},
    {"first", "firstname", "playerfirstname"},
    {"last", "lastname", "surname", "playerlastname"},
    {"pos", "position", "positions", "playerposition", "primaryposition", "eligiblepositions"},
    {"team", "tm", "proteam", "nflteam", "mlbteam", "nbateam", "nhlteam", "club", "playerteam", "teamabbr",
     "teamabbreviation"},
};

// Where the wanted columns lie in a row. A layout is usable once it has a full name column, or
// both a first and a last name column.
struct layout {
    std::array<int, columns> at;  // each column's cell, or -1
    bool named() const { return at[name] >= 0 || (at[first] >= 0 && at[last] >= 0); }
};

// Tries every cell against each column's headers. The leftmost match wins, so a second Team column
// further right is ignored.
layout findcolumns(const row& cells) {
    layout found;
    found.at.fill(-1);
    for (size_t i = 0; i < cells.size(); i++) {
        std::string key = headerkey(cells[i]);
        for (size_t c = 0; c < columns; c++)
            if (found.at[c] < 0 && headers[c].count(key)) found.at[c] = int(i);
    }
    return found;
}

// A cell ready for the tab-separated list: tabs and line ends become spaces, since they would
// split the field or the line, and outer spaces are trimmed. A missing column (-1) or a row too
// short gives an empty string.
std::string cellof(const row& cells, int at) {
    if (at < 0 || size_t(at) >= cells.size()) return "";
    std::string cell = cells[size_t(at)];
    for (char& ch : cell)
        if (ch == '\t' || ch == '\n' || ch == '\r') ch = ' ';
    size_t firstchar = cell.find_first_not_of(' ');
    if (firstchar == std::string::npos) return "";
    return cell.substr(firstchar, cell.find_last_not_of(' ') - firstchar + 1);
}

// "WR12", a position with its rank in the position (as rankings give it), to "WR".
std::string plainposition(const std::string& given, bool& cut) {
    // The index of the last character that is no digit: 1 for "WR12". An empty or all-digit text
    // has none, and "1B" ends in one, so those are returned unchanged.
    size_t digits = given.find_last_not_of("0123456789");
    if (digits == std::string::npos || digits + 1 == given.size()) return given;
    // Only letters may stand before the number, so "WR/TE3" stays whole.
    for (size_t i = 0; i <= digits; i++)
        if (!std::isalpha(static_cast<unsigned char>(given[i]))) return given;
    // Set but never cleared, so one flag passed for all rows tells whether any position was
    // shortened.
    cut = true;
    return given.substr(0, digits + 1);
}

std::string linetext(int64_t line) { return "line " + std::to_string(line) + ": "; }

}  // namespace

// ---------------------------------------------------------------- the list

playersresult makeplayers(std::string_view csv) {
    // Turns the CSV into the list's text. A non-empty problem means failure and comes with empty
    // text; leftout and notes may be filled either way.
    playersresult result;
    if (csv.starts_with("\xFF\xFE") || csv.starts_with("\xFE\xFF")) {
        result.problem = "is UTF-16 text (it begins with a UTF-16 byte order mark); save it as CSV UTF-8";
        return result;
    }
    // Left in place, the mark would become part of the first cell and keep an opening quote there
    // from being seen as one.
    if (csv.starts_with("\xEF\xBB\xBF")) csv.remove_prefix(3);
    std::string text(csv);
    // A count of zero for text that isn't empty is taken as not UTF-8. Text with NUL or other
    // control characters is not converted, as it is unlikely to be a spreadsheet's CSV.
    if (!text.empty() && formats::utf8characters(text) == 0 && text.find('\0') == std::string::npos) {
        bool printable = true;
        for (unsigned char ch : text) printable = printable && (ch >= 32 || ch == '\t' || ch == '\r' || ch == '\n');
        if (printable) {
            text = fromwindows1252(text);
            result.notes.push_back("the file is not UTF-8 text: it was read as Windows-1252, as a spreadsheet on "
                                   "Windows saves CSV; check the accented names");
        }
    }
    std::vector<csvrow> rows = readcsv(text, delimiterof(text));
    // The header row: the first of the first ten rows that names the player's column.
    size_t headerrow = 0;
    layout found;
    // Downloads may carry title lines above the header, so rows are tried in turn; blank lines are
    // already gone and don't count towards the ten.
    for (; headerrow < rows.size() && headerrow < 10; headerrow++) {
        found = findcolumns(rows[headerrow].cells);
        if (found.named()) break;
    }
    // Either value means the loop ran out without a break, so found holds no usable layout.
    if (headerrow == rows.size() || headerrow == 10) {
        result.problem = rows.empty() ? "holds no rows" :
            "has no column of player names: a header row with Player, Name or Player Name (or First Name and "
            "Last Name) is needed, and the headers Pos or Position and Team give the rest";
        return result;
    }
    if (found.at[position] < 0) result.notes.push_back("no Position column: the players have no position");
    if (found.at[team] < 0) result.notes.push_back("no Team column: the players have no pro team");
    std::set<std::string> seen;
    bool cut = false;
    int64_t repeats = 0;
    result.text = "# Pickwatch's players list: NAME<TAB>POSITION<TAB>PRO TEAM, a player a line\n";
    for (size_t r = headerrow + 1; r < rows.size(); r++) {
        const csvrow& at = rows[r];
        // A full name column is preferred even when first and last name columns exist as well.
        std::string playername = found.at[name] >= 0 ? cellof(at.cells, found.at[name])
                                                      : cellof(at.cells, found.at[first]) + " " + cellof(at.cells, found.at[last]);
        if (playername.find_first_not_of(' ') == std::string::npos) continue;  // a blank or spacer row
        // Trims the joined name, which has a stray space when one half is empty: " Smith" becomes
        // "Smith".
        if (found.at[name] < 0) playername = cellof({playername}, 0);
        std::string place = plainposition(cellof(at.cells, found.at[position]), cut);
        std::string proteam = cellof(at.cells, found.at[team]);
        std::string line = playername + '\t' + place + '\t' + proteam;
        // Each line goes through the same reader that checkplayers uses on the finished file, so
        // the rules for a valid line live in one place.
        formats::playerslist check = formats::readplayers(textbytes(line));
        if (!check.faults.empty()) {
            result.leftout.push_back(linetext(at.line) + check.faults.front().message);
            continue;
        }
        if (check.players.empty()) {  // the list would read the line as a comment
            result.leftout.push_back(linetext(at.line) + "has a name beginning with #, which a players list takes for a comment");
            continue;
        }
        // The whole line is compared, after the position is shortened: the same name with another
        // team or position stays, while WR12 and WR3 for one name and team are a repeat.
        if (!seen.insert(line).second) {
            repeats++;
            continue;
        }
        // Tested after the repeats are dropped, so a full list fails only when one more distinct
        // player turns up.
        if (result.players == formats::maxplayers) {
            result.problem = "lists more than " + std::to_string(formats::maxplayers) +
                             " players, more than a players list holds";
            result.text.clear();
            return result;
        }
        result.text += line + '\n';
        result.players++;
    }
    if (cut) result.notes.push_back("positions with their rank in the position (WR12) were written without it (WR)");
    if (repeats)
        result.notes.push_back(std::to_string(repeats) + " row" + (repeats == 1 ? "" : "s") +
                               " repeating an earlier player were left out");
    if (result.players == 0) {
        result.problem = "lists no player that can be used";
        // Drops the heading line, so no list of zero players is handed on.
        result.text.clear();
    }
    return result;
}

// ---------------------------------------------------------------- league players

void leagueplayers(const std::vector<std::string>& given) {
    std::vector<std::string> args = given;
    // Works on a copy because outputarg is given the vector itself; the CSV's path must be the one
    // argument remaining.
    std::string output = outputarg(args);
    if (args.size() != 1) usage("league players needs the rankings CSV file to read");
    std::vector<uint8_t> bytes;
    std::string problem = readinput(args[0], bytes, maxrankingsinput);
    if (!problem.empty()) fail(problem);
    playersresult made = makeplayers({reinterpret_cast<const char*>(bytes.data()), bytes.size()});
    // Printed before the problem is checked, so when no row could be used the user still sees why
    // each was refused.
    for (const std::string& line : made.leftout)
        std::fprintf(stderr, "pkwtool: %s: %s (left out)\n", args[0].c_str(), line.c_str());
    if (!made.problem.empty()) fail(args[0] + ": " + made.problem + "; nothing was written");
    for (const std::string& note : made.notes) std::fprintf(stderr, "pkwtool: note: %s\n", note.c_str());
    writeoutput(output, made.text);
    std::string what = std::to_string(made.players) + " player" + (made.players == 1 ? "" : "s");
    if (!made.leftout.empty()) what += " (" + std::to_string(made.leftout.size()) + " rows left out)";
    tellwritten(output, what);
}

// ---------------------------------------------------------------- league check

void checkplayers(const std::string& league) {
    std::string path = formats::findfile(joinpath(league, formats::filename::players).c_str());
    if (path.empty()) return;
    if (path.rfind("./", 0) == 0) path = path.substr(2);
    std::error_code error;
    std::vector<uint8_t> bytes;
    // The error_code overload reports failure as false instead of throwing, so a directory under
    // that name ends up as an ordinary problem text.
    std::string problem = std::filesystem::is_regular_file(path, error)
                              ? readinput(path, bytes, formats::playersfilelimit)
                              : path + ": cannot be opened as a file";
    formats::playerslist list;
    if (problem.empty()) list = formats::readplayers(bytes);
    else list.faults.push_back({0, problem.substr(path.size() + 2)});
    for (const formats::playersfault& fault : list.faults) {
        if (fault.line == 0)
            std::fprintf(stderr, "%s: not used: it %s; picks are typed freely\n", path.c_str(), fault.message.c_str());
        else
            std::fprintf(stderr, "%s:%lld: %s; Pickwatch leaves the line out\n", path.c_str(),
                         static_cast<long long>(fault.line), fault.message.c_str());
    }
    // The reader may refuse more lines than it describes: with 25 refused and 20 faults listed,
    // this reports 5 more.
    if (list.refused > int64_t(list.faults.size()))
        std::fprintf(stderr, "%s: %lld more lines left out\n", path.c_str(),
                     static_cast<long long>(list.refused - int64_t(list.faults.size())));
    // Printed even when the file was not used, then with 0 players.
    std::printf("Players: %zu in %s", list.players.size(), path.c_str());
    if (list.refused) std::printf(", %lld line%s left out", static_cast<long long>(list.refused), list.refused == 1 ? "" : "s");
    std::printf("\n");
}

}  // namespace tool
