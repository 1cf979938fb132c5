// pkwtool draft board: the night's picks as a league site's entry forms ask
// for them (by team and by round, CSV and plain text) and a board to print.
#include <cstdio>
#include <string>
#include <vector>

#include "formats/csv.h"
#include "journal/journal.h"
#include "tools/pkwtool.h"

namespace tool {

namespace {

// ---------------------------------------------------------------- words

// "Jalen Hurts, QB, PHI"; "-" for a pick without a player.
std::string playertext(const draft::bookentry& player) {
    if (player.name.empty()) return "-";
    std::string text = player.name;
    // Position and team drop out separately, each with its own comma, so a player with no position
    // reads "Jalen Hurts, PHI".
    if (!player.position.empty()) text += ", " + player.position;
    if (!player.team.empty()) text += ", " + player.team;
    return text;
}

std::string number(int32_t value) { return std::to_string(value); }

// ---------------------------------------------------------------- entry sheets

std::string byteamtext(const std::vector<pickrow>& rows, const reportleague& league) {
    std::string text;
    // Teams count from 1 and names from 0, so league.names must hold at least numteams entries. A
    // team with no picks still gets its heading.
    for (int16_t team = 1; team <= league.numteams; team++) {
        text += (team > 1 ? "\n" : "") + league.names[size_t(team - 1)] + "\n";
        for (const pickrow& row : rows)
            if (row.team == team)
                text += "  Round " + padded(number(row.round), 3) + " pick " + padded(number(row.pick), 3) + " (" +
                        number(row.overall) + ")  " + playertext(row.player) + "\n";
    }
    return text;
}

std::string byroundtext(const std::vector<pickrow>& rows) {
    std::string text;
    // A heading is written whenever the round changes, so the rows must come grouped by round:
    // rounds 1, 1, 2 give two headings, with a blank line before the second. Starting at 0 makes
    // round 1 count as a change.
    int32_t round = 0;
    for (const pickrow& row : rows) {
        if (row.round != round) {
            round = row.round;
            text += (round > 1 ? "\n" : "") + std::string("Round ") + number(round) + "\n";
        }
        // The dot is joined on before padding, so it stays next to the pick number and the column
        // keeps its width.
        text += "  " + padded(number(row.pick) + ".", 4) + " (" + number(row.overall) + ")  " +
                padded(row.teamname, 28) + "  " + playertext(row.player) + "\n";
    }
    return text;
}

std::string sheetcsv(const std::vector<pickrow>& rows, const reportleague& league, bool byteam) {
    // The names here and the fields in add below must keep the same order and number, or columns
    // shift under the wrong heading.
    std::string text =
        formats::csvrow({"overall", "round", "pick", "team", "team_name", "player", "position", "pro_team"});
    auto add = [&](const pickrow& row) {
        text += formats::csvrow({number(row.overall), number(row.round), number(row.pick), number(row.team),
                                 row.teamname, row.player.name, row.player.position, row.player.team});
    };
    if (!byteam) {
        for (const pickrow& row : rows) add(row);
        return text;
    }
    // One pass over the rows for each team groups the picks by team and keeps the order of the
    // rows within a team.
    for (int16_t team = 1; team <= league.numteams; team++)
        for (const pickrow& row : rows)
            if (row.team == team) add(row);
    return text;
}

// ---------------------------------------------------------------- the printable board

std::string escaped(const std::string& text) {
    // Each character is replaced once and the result is not read again, so the & of a replacement
    // is not escaped twice. Bytes of a UTF-8 letter pass through unchanged.
    std::string out;
    for (char ch : text) {
        switch (ch) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        case '\'': out += "&#39;"; break;
        default: out += ch;
        }
    }
    return out;
}

// A position's colour, the same for the same position on every board.
const char* positioncolour(const std::string& position) {
    static const char* colours[] = {"#dbeafe", "#dcfce7", "#fef9c3", "#fde2e2", "#ede9fe", "#ffedd5", "#cffafe", "#f3f4f6"};
    // White is also what boardhtml gives a cell without a pick.
    if (position.empty()) return "#ffffff";
    // Only the text of the position enters the hash, and unsigned arithmetic wraps the same way
    // everywhere. The last three bits choose the colour: for "K" the start leaves 5 and the letter
    // 3, 5 ^ 3 is 6, and 6 * 3 = 18 leaves 2, the third colour. With eight colours, different
    // positions can share one.
    uint32_t hash = 2166136261u;
    for (unsigned char ch : position) hash = (hash ^ ch) * 16777619u;
    return colours[hash % 8];
}

// The class names must match those boardhtml writes. The header group lets the team names repeat
// on each printed page, and the break rules keep a round's row on one page.
constexpr const char* boardstyle = R"(<style>
@page { size: landscape; margin: 7mm; }
* { box-sizing: border-box; }
body { margin: 0; font-family: "DejaVu Sans", Arial, sans-serif; color: #111; }
h1 { font-size: 11pt; margin: 0 0 2mm; }
table { width: 100%; border-collapse: collapse; table-layout: fixed; }
thead { display: table-header-group; }
tr { break-inside: avoid; page-break-inside: avoid; }
th, td { border: 0.5pt solid #666; padding: 0.4mm 0.8mm; overflow: hidden; vertical-align: top; }
th { font-size: 6.5pt; background: #eee; }
th.round { width: 7mm; }
td { font-size: 6pt; line-height: 1.15; height: 5.6mm; }
td.round { font-weight: bold; text-align: center; vertical-align: middle; background: #eee; }
.player { font-weight: bold; display: block; white-space: nowrap; overflow: hidden; text-overflow: ellipsis; }
.more { color: #333; white-space: nowrap; }
.overall { float: right; color: #666; }
</style>
)";

std::string boardhtml(const std::vector<pickrow>& rows, const reportleague& league) {
    std::string html = "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n"
                       "<title>The draft board</title>\n" + std::string(boardstyle) + "</head>\n<body>\n"
                       "<h1>The draft board</h1>\n<table>\n<thead><tr><th class=\"round\">Rd</th>";
    // There is one heading for each name but one cell for each team up to numteams, so the two
    // counts must agree for the columns to line up.
    for (const std::string& name : league.names) html += "<th>" + escaped(name) + "</th>";
    html += "</tr></thead>\n<tbody>\n";
    // Each round a row, each team a column; a team with two picks in a round has both in its cell.
    int32_t rounds = rows.empty() ? 0 : rows.back().round;
    // The last row's round sets the number of table rows, so the highest round must come last in
    // rows; a later round standing earlier would be left off.
    for (int32_t round = 1; round <= rounds; round++) {
        html += "<tr><td class=\"round\">" + number(round) + "</td>";
        for (int16_t team = 1; team <= league.numteams; team++) {
            std::string cell;
            const char* colour = "#ffffff";
            for (const pickrow& row : rows) {
                if (row.round != round || row.team != team) continue;
                // With two picks in one cell, the later one's position colours the whole cell.
                colour = positioncolour(row.player.position);
                std::string more = row.player.position + (row.player.team.empty() ? "" : " " + row.player.team);
                cell += "<span class=\"overall\">" + number(row.overall) + "</span><span class=\"player\">" +
                        escaped(row.player.name.empty() ? "-" : row.player.name) + "</span><span class=\"more\">" +
                        escaped(more) + "</span>";
            }
            // The colour goes in unescaped because it comes only from the fixed strings in the
            // code.
            html += std::string("<td style=\"background:") + colour + "\">" + cell + "</td>";
        }
        html += "</tr>\n";
    }
    return html + "</tbody>\n</table>\n</body>\n</html>\n";
}

// Without --league the current folder is the league's; journal stays empty unless --journal is
// given.
struct boardargs {
    std::string out, league = ".", journal;
};

boardargs readboardargs(const std::vector<std::string>& args) {
    boardargs given;
    std::vector<std::string> folders;
    for (size_t i = 0; i < args.size(); i++) {
        const std::string& arg = args[i];
        bool valued = arg == "--league" || arg == "--journal";
        // Checked before args[++i] below, which would otherwise read past the end. The next
        // argument is taken as the value whatever it looks like, and a repeated option keeps its
        // last value.
        if (valued && i + 1 == args.size()) usage(arg + " needs a value");
        if (arg == "--league") given.league = args[++i];
        else if (arg == "--journal") given.journal = args[++i];
        else if (arg.size() > 1 && arg[0] == '-') unknownoption(arg, {"--league", "--journal"});
        else folders.push_back(arg);
    }
    // usage ends the program, so folders[0] exists below.
    if (folders.size() != 1) usage("draft board takes one folder to write the sheets and the board into");
    given.out = folders[0];
    return given;
}

}  // namespace

// ---------------------------------------------------------------- draft board

void draftboard(const std::vector<std::string>& args) {
    boardargs given = readboardargs(args);
    reportleague league = readleague(given.league);
    std::vector<uint8_t> bytes = readjournal(given.league, given.journal, league);
    draft::night n;
    std::vector<draft::bookentry> book;
    std::string problem;
    readnightof(bytes, league, n, book, problem);
    // The reader's problem completes this sentence, so it must read on from "the journal".
    if (!problem.empty()) fail("no board: the journal " + problem);
    std::vector<pickrow> rows = finalpicks(n, book, league);
    if (rows.empty()) fail("no board: no pick was made yet");
    // Made only once there are picks to write, so a failed read leaves no empty folder; it must
    // exist before writefiles puts temporary files in it.
    makedirectory(given.out);
    const std::string files[][2] = {
        {"by-team.txt", byteamtext(rows, league)}, {"by-team.csv", sheetcsv(rows, league, true)},
        {"by-round.txt", byroundtext(rows)},       {"by-round.csv", sheetcsv(rows, league, false)},
        {"board.html", boardhtml(rows, league)},
    };
    // The spans only point into the strings of files, which must therefore outlive writefiles. The
    // loop binds by reference for the same reason: spans over copies would dangle after each turn.
    std::vector<std::pair<std::string, std::span<const uint8_t>>> writing;
    for (const auto& [name, text] : files) writing.push_back({joinpath(given.out, name), textbytes(text)});
    // All five go in one call, so that they are replaced together or not at all. A failure ends
    // the program there, and the summary below is not printed.
    writefiles(writing);
    size_t players = 0;
    // Each comparison adds 0 or 1, so picks shown as "-" count in the first total but not in the
    // second.
    for (const pickrow& row : rows) players += !row.player.name.empty();
    std::printf("wrote the entry sheets (by-team, by-round: .txt and .csv) and board.html to %s: %zu picks, %zu "
                "with a player\n",
                given.out.c_str(), rows.size(), players);
}

}  // namespace tool
