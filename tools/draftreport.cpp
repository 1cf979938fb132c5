// pkwtool draft report: the night's record from a league's journal, who
// took how long, as a table or as CSV for a spreadsheet.
#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <ctime>
#include <cstring>
#include <filesystem>
#include <limits>

#include "formats/board.h"
#include "formats/csv.h"
#include "formats/files.h"
#include "formats/league.h"
#include "formats/players.h"
#include "formats/source.h"
#include "tools/pkwtool.h"

namespace tool {

namespace {

// ---------------------------------------------------------------- words for times

// A length of time: M:SS, or H:MM:SS from an hour.
std::string duration(int64_t ms) {
    // Every time in the report goes through wholeseconds, in the CSV as well, so the same stay
    // never shows one second apart between two tables.
    int64_t s = draft::wholeseconds(ms);
    char text[32];
    // The hour decides the form: 3599 seconds give "59:59", 3600 give "1:00:00". Hours are not
    // capped at a day, so a long total such as 90000 seconds reads "25:00:00".
    if (s >= 3600)
        std::snprintf(text, sizeof text, "%lld:%02lld:%02lld", (long long)(s / 3600), (long long)(s / 60 % 60), (long long)(s % 60));
    else
        std::snprintf(text, sizeof text, "%lld:%02lld", (long long)(s / 60), (long long)(s % 60));
    return text;
}

// A moment's time of day. The simulator's virtual clock counts from
// midnight; pickwatch's wall clock from 1970, shown in local time.
std::string timeofday(int64_t at) {
    // One day in milliseconds tells the two clocks apart by size alone: 75600000 is under it and
    // reads as 21:00:00 of the virtual clock, while a larger or negative moment goes through
    // localtime.
    constexpr int64_t day = 86400000;
    int64_t s = 0;
    if (at >= 0 && at < day) {
        s = at / 1000;
    } else {
        std::time_t t = std::time_t(at / 1000);
        const std::tm* local = std::localtime(&t);
        // localtime gives null for a time it cannot put into a calendar; the row is still shown,
        // with "?" for its time.
        if (!local) return "?";
        s = local->tm_hour * 3600 + local->tm_min * 60 + local->tm_sec;
    }
    char text[16];
    std::snprintf(text, sizeof text, "%02lld:%02lld:%02lld", (long long)(s / 3600), (long long)(s / 60 % 60), (long long)(s % 60));
    return text;
}

// The date of a moment on pickwatch's wall clock, in local time, as
// "14 December 2026"; "" for the simulator's virtual clock, which has none,
// and for a time no night can have (a journal's times may be anything).
std::string dateof(int64_t at) {
    // The upper bound is the last millisecond of the year 9999 in UTC, which keeps the year at a
    // length a date can show.
    constexpr int64_t day = 86400000, lastofyear9999 = 253402300799999;
    if (at < day || at > lastofyear9999) return "";
    std::time_t t = std::time_t(at / 1000);
    const std::tm* local = std::localtime(&t);
    // The month is used as an index into the table below, so one outside 0 to 11 must stop here.
    if (!local || local->tm_mon < 0 || local->tm_mon > 11) return "";
    static constexpr const char* months[] = {"January", "February", "March",     "April",   "May",      "June",
                                             "July",    "August",   "September", "October", "November", "December"};
    return std::to_string(local->tm_mday) + " " + months[local->tm_mon] + " " + std::to_string(local->tm_year + 1900);
}

// ---------------------------------------------------------------- the league

// A team's name as the board shows it: its two rows, without their padding.
std::string teamname(const formats::teamrecord& team) {
    // The upper row starts at 0 and the lower at 14. strnlen looks at 13 characters at most, so a
    // row that fills its field is not read on into the next one. A row of spaces alone comes back
    // empty.
    auto row = [&](size_t from) {
        std::string text(team.text + from, strnlen(team.text + from, 13));
        size_t first = text.find_first_not_of(' ');
        size_t last = text.find_last_not_of(' ');
        return first == std::string::npos ? std::string() : text.substr(first, last - first + 1);
    };
    std::string upper = row(0), lower = row(14);
    // The joining space is put in only when both rows have text; two empty rows give an empty
    // name.
    return lower.empty() ? upper : upper.empty() ? lower : upper + " " + lower;
}

// Where a pick stands in the draft and whose it is. The name stays empty when the team's number
// has no entry in the league's names.
struct pickline {
    int32_t round = 0, pick = 0;  // the pick in its round, from 1
    int16_t team = 0;
    std::string name;
};

// Takes a pick counted from 0 through the whole draft and splits it by the number of teams: with
// 12 teams, pick 25 is round 3 (25 / 12 + 1), pick 2 (25 % 12 + 1).
pickline describepick(const reportleague& league, int16_t pick) {
    pickline line;
    // At least 1, so that a league without teams does not divide by zero.
    int32_t teams = std::max<int32_t>(1, league.numteams);
    line.round = pick / teams + 1;
    line.pick = pick % teams + 1;
    // Asked with league.made as well as the present order, because a trade may have changed the
    // order after this pick was made. readjournal fills league.made, so it has to run first.
    line.team = journal::teamofpick(league.made, league.pickorder, pick);
    // Teams count from 1 and the names from 0; the range is tested before the index is taken.
    if (line.team >= 1 && size_t(line.team) <= league.names.size()) line.name = league.names[size_t(line.team - 1)];
    return line;
}

// ---------------------------------------------------------------- CSV

std::string csvtext(const draft::night& n, const reportleague& league) {
    // One row for each visit, not for each pick, so a pick that was brought back has several rows.
    // Times are plain whole seconds here, which a spreadsheet can add up, where the tables write
    // M:SS.
    std::string text =
        formats::csvrow({"round", "pick", "team", "name", "clock_seconds", "paused_seconds", "ended", "time_of_day"});
    for (const draft::visit& v : n.visits) {
        pickline p = describepick(league, v.pick);
        text += formats::csvrow({std::to_string(p.round), std::to_string(p.pick), std::to_string(p.team), p.name,
                                 std::to_string(draft::wholeseconds(v.clockms)),
                                 std::to_string(draft::wholeseconds(v.pausedms)), draft::endingname(v.end),
                                 timeofday(v.endedat)});
    }
    return text;
}

// ---------------------------------------------------------------- the table

std::string line(const char* format, ...) __attribute__((format(printf, 1, 2)));
// Text past 511 bytes is cut, so callers either bound their strings in the format ("%-28.28s") or
// add long text outside the call.
std::string line(const char* format, ...) {
    char text[512];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    return text;
}

// One team's night. The clock time includes picks that were started but not made; the count of
// picks does not.
struct teamtotal {
    int picks = 0, timeouts = 0;
    int64_t clockms = 0, longestms = 0;
};

// A pick's time is every visit's: one brought back with B and made again
// is one pick, its time the sum of both stays.
std::vector<teamtotal> teamtotals(const draft::night& n, const reportleague& league) {
    // Entry 0 belongs to no team, so that a team's number is its own index.
    std::vector<teamtotal> teams(league.names.size() + 1);
    std::map<int16_t, int64_t> pickms;
    std::map<int16_t, draft::ending> lastend;
    for (const draft::visit& v : n.visits) {
        // Summed by pick before anything goes to a team, so that the longest time compares whole
        // picks: stays of 40 and 25 seconds count as one of 65. A pick not seen before starts at
        // 0.
        pickms[v.pick] = draft::addms(pickms[v.pick], v.clockms);
        // Overwritten at each visit, so the last one decides whether the pick counts as made.
        lastend[v.pick] = v.end;
    }
    for (const auto& [pick, ms] : pickms) {
        pickline p = describepick(league, pick);
        // A pick whose team has no name in the league is left out of the totals; this also keeps
        // the index below inside the list.
        if (p.team < 1 || size_t(p.team) >= teams.size()) continue;
        teamtotal& t = teams[size_t(p.team)];
        draft::ending end = lastend[pick];
        t.clockms = draft::addms(t.clockms, ms);
        t.longestms = std::max(t.longestms, ms);
        // The comparison adds 1 or 0. A pick whose last visit ended in another way adds its time
        // but no pick, and one that ran out of time counts both as a pick and as a time-out.
        t.picks += end == draft::ending::enter || end == draft::ending::timeout;
        t.timeouts += end == draft::ending::timeout;
    }
    return teams;
}

std::string teamtable(const draft::night& n, const reportleague& league) {
    std::vector<teamtotal> teams = teamtotals(n, league);
    std::string text = "\nTeam                            Picks   Total  Average  Longest  Time-outs\n";
    // Starts at 1, past the entry that belongs to no team; the names are one behind.
    for (size_t t = 1; t < teams.size(); t++) {
        const teamtotal& total = teams[t];
        // A team without a made pick shows "-", since there is nothing to divide by. Otherwise the
        // whole clock time is shared over the picks made: 300000 ms over 4 picks is 75000 ms,
        // "1:15".
        std::string average = total.picks ? duration(total.clockms / total.picks) : "-";
        text += line("%3zu %-28.28s %5d %7s %8s %8s %10d\n", t, league.names[t - 1].c_str(), total.picks,
                     duration(total.clockms).c_str(), average.c_str(), duration(total.longestms).c_str(), total.timeouts);
    }
    return text;
}

// The operator's changes of a pick's time from the desk, as "+30 s" or "-1:00".
std::string deskchange(int32_t seconds) {
    // Widened to 64 bits before the sign is turned, because the smallest int32_t has no positive
    // counterpart of its own size.
    int64_t size = seconds < 0 ? -int64_t(seconds) : seconds;
    // From a minute up the amount takes the M:SS form: 59 gives "59 s", 90 gives "1:30". Changes
    // that cancel out give "+0 s".
    std::string amount = size < 60 ? std::to_string(size) + " s" : duration(size * 1000);
    return (seconds < 0 ? "-" : "+") + amount;
}

// One row for each visit in the order of the night, so a pick brought back appears again further
// down.
std::string picktable(const draft::night& n, const reportleague& league) {
    std::string text = "Round  Pick  Team                              On clock  Paused  Ended         At\n";
    for (const draft::visit& v : n.visits) {
        pickline p = describepick(league, v.pick);
        // The number of changes decides, not their sum: +30 and -30 add up to 0 but are still
        // told.
        std::string desk = v.deskchanges ? "  (the operator's change: " + deskchange(v.deskseconds) + ")" : "";
        text += line("%5d  %4d  %3d %-28.28s %9s %7s  %-12s  %s%s%s\n", p.round, p.pick, int(p.team), p.name.c_str(),
                     duration(v.clockms).c_str(), duration(v.pausedms).c_str(), draft::endingname(v.end),
                     timeofday(v.endedat).c_str(), v.partial ? "  (from the journal's first moment)" : "",
                     desk.c_str());
    }
    return text;
}

// The picks as they finally stand, with their players.
std::string booktable(const std::vector<pickrow>& rows) {
    // The headings are padded by the same function and to the same widths as the rows below, so a
    // width has to be changed in both places.
    std::string text = "Overall  Round  Pick  " + padded("Team", 28) + "  " + padded("Player", 30) + "  " + padded("Pos", 6) +
                       " On clock\n";
    for (const pickrow& row : rows) {
        // A pick can stand without a recorded player; the table marks it "-", where pickscsv
        // leaves the field empty.
        std::string player = row.player.name.empty() ? "-" : row.player.name;
        // Names go through padded and not through a printf width, because printf counts bytes and
        // a name with accents would shift the columns after it.
        text += line("%7d  %5d  %4d  ", row.overall, row.round, row.pick) + padded(row.teamname, 28) + "  " +
                padded(player, 30) + "  " + padded(row.player.position, 6) + line("%9s", duration(row.clockms).c_str()) +
                (row.corrected ? "  (corrected)" : "") + "\n";
    }
    return text + "\n";
}

std::string pickscsv(const std::vector<pickrow>& rows) {
    std::string text = formats::csvrow(
        {"overall", "round", "pick", "team", "team_name", "player", "position", "pro_team", "clock_seconds", "corrected"});
    for (const pickrow& row : rows)
        text += formats::csvrow({std::to_string(row.overall), std::to_string(row.round), std::to_string(row.pick),
                                 std::to_string(row.team), row.teamname, row.player.name, row.player.position,
                                 row.player.team, std::to_string(draft::wholeseconds(row.clockms)),
                                 row.corrected ? "yes" : "no"});
    return text;
}

// The operator's changes of the time over the night; none: nothing said.
std::string desknote(const draft::night& n) {
    int changes = 0;
    int32_t seconds = 0;
    for (const draft::visit& v : n.visits) {
        changes += v.deskchanges;
        seconds += v.deskseconds;
    }
    // Tested on the count, so that changes which cancel each other are still reported, as "2
    // times: +0 s in all".
    if (changes == 0) return "";
    return "The operator changed the time on the clock from the desk " +
           (changes == 1 ? std::string("once") : std::to_string(changes) + " times") + ": " + deskchange(seconds) +
           " in all.\n";
}

// What a version 1 journal cannot tell, and the runs a version 2 one marks.
std::string recordnote(const draft::night& n, uint16_t version) {
    // Decided before the restarts are looked at, since a version 1 journal does not mark them and
    // a count of 0 would say nothing.
    if (version < journal::version2)
        return "The journal is of version 1: its times are the wall clock's, so a clock set during the night "
               "shows in them, and it does not mark where the program started again, so a crash while the clock "
               "stood counts as paused.\n";
    if (n.restarts == 0) return "";
    std::string times = n.restarts == 1 ? "once" : n.restarts == 2 ? "twice" : std::to_string(n.restarts) + " times";
    return "The program stopped without Esc " + times + " and the draft was resumed" +
           (n.restarts > 1 ? " each time" : "") + ".\n";
}

std::string tabletext(const draft::night& n, const reportleague& league, uint16_t version) {
    std::string text;
    if (!n.fromstart) {
        // With no visit at all pick 0 stands in, which reads as round 1, pick 1; front() may not
        // be called on an empty list.
        pickline first = describepick(league, n.visits.empty() ? 0 : n.visits.front().pick);
        text += "The journal holds the night from " + timeofday(n.firstat) + " (round " + std::to_string(first.round) +
                ", pick " + std::to_string(first.pick) +
                "): it was compacted in a long draft, and what came before is not kept.\n\n";
    }
    text += picktable(n, league) + teamtable(n, league);
    int64_t clockms = 0;
    for (const draft::visit& v : n.visits) clockms = draft::addms(clockms, v.clockms);
    // The parts add up to the whole as shown, to the second: what is neither
    // on the running clock nor paused is the screens between picks.
    int64_t wholes = draft::wholeseconds(n.totalms), running = draft::wholeseconds(clockms),
            paused = draft::wholeseconds(n.pausedms);
    // Each figure is brought to whole seconds by itself, so the two parts may come to more than
    // the whole. Raising the whole to their sum keeps the remainder from going below 0.
    wholes = std::max(wholes, running + paused);
    int64_t between = wholes - running - paused;
    // Whole seconds back to milliseconds, the largest time there is at most.
    auto ms = [](int64_t seconds) {
        // Multiplying a larger count by 1000 would overflow a signed 64-bit number, so the largest
        // value is given instead.
        return seconds > std::numeric_limits<int64_t>::max() / 1000 ? std::numeric_limits<int64_t>::max() : seconds * 1000;
    };
    std::string date = dateof(n.firstat);
    text += "\n" + recordnote(n, version) + desknote(n) + "Draft" + (date.empty() ? "" : " on " + date) + ": " +
            duration(ms(wholes)) + " in all, " + duration(ms(running)) + " on the running clock, " +
            duration(ms(paused)) + " paused";
    if (between > 0)
        text += ", " + duration(ms(between)) + " between picks (TIME'S UP, the title, the offer to resume)";
    // Time without the program is not part of the total above, so it is told after it and not
    // among the parts.
    if (n.gapms > 0) text += "; " + duration(n.gapms) + " with the program not running, left out";
    return text + ".\n";
}

// ---------------------------------------------------------------- reading

[[noreturn]] void cannotopen(const std::string& dir, const char* name) {
    // fail must not come back: openleaguefile hands out its file straight after this call without
    // another test.
    fail(joinpath(dir, name) + ": cannot be opened; the report needs the league's files");
}

[[noreturn]] void refused(const std::string& dir, const char* name) {
    // The report stops at a file's first fault, so the user is sent to the command that lists all
    // of them.
    fail(joinpath(dir, name) + ": Pickwatch refuses it (pkwtool league check " + dir + " says why)");
}

// A league file found as the program finds it (without case), opened; the
// end when it is not there.
std::FILE* openleaguefile(const std::string& dir, const char* name) {
    std::string path = formats::findfile(joinpath(dir, name).c_str());
    // A name that was not found and a file that does not open end the same way, in the message of
    // cannotopen.
    std::FILE* file = path.empty() ? nullptr : std::fopen(path.c_str(), "rb");
    if (!file) cannotopen(dir, name);
    return file;
}

// TIMES.PKW's time of every round, as the program reads it: none without
// the file; there but no file that opens (a folder, a device), or refused,
// the end.
std::vector<int32_t> readroundtimes(const std::string& dir, int32_t numrounds) {
    std::string path = formats::findfile(joinpath(dir, formats::filename::times).c_str());
    // The file is optional, and an empty list tells the draft's code that there are no times by
    // round.
    if (path.empty()) return {};
    std::error_code error;
    // Tested before opening, because fopen on a POSIX system can succeed on a folder and can wait
    // on a FIFO for a writer. With the error argument a failed query gives false and does not
    // throw.
    if (!std::filesystem::is_regular_file(path, error)) cannotopen(dir, formats::filename::times);
    std::FILE* file = openleaguefile(dir, formats::filename::times);
    formats::timesfile times = formats::readtimes(formats::fromstdio(file), numrounds, formats::reading::firstfault);
    std::fclose(file);
    if (!formats::accepted(times.findings)) refused(dir, formats::filename::times);
    std::vector<int32_t> seconds;
    // One entry for every round, at index round - 1, also when the file has fewer lines than the
    // draft has rounds.
    for (int32_t round = 1; round <= numrounds; round++) seconds.push_back(formats::roundtime(times, round));
    return seconds;
}

}  // namespace

// The order of reading matters: ROUNDS.PKW is read with the number of teams from NAMES.PKW, and
// TIMES.PKW with the number of rounds from ROUNDS.PKW. A file that is refused ends the program, so
// a returned league is one whose files were accepted.
reportleague readleague(const std::string& dir) {
    std::FILE* file = openleaguefile(dir, formats::filename::names);
    formats::namesfile names = formats::readnames(formats::fromstdio(file), formats::reading::firstfault);
    std::fclose(file);
    if (!formats::accepted(names.findings)) refused(dir, formats::filename::names);
    file = openleaguefile(dir, formats::filename::rounds);
    formats::roundsfile rounds = formats::readrounds(formats::fromstdio(file), names.numteams, formats::reading::firstfault);
    std::fclose(file);
    if (!formats::accepted(rounds.findings) || !rounds.complete) refused(dir, formats::filename::rounds);
    reportleague league;
    league.numteams = names.numteams;
    league.numrounds = rounds.numrounds;
    league.timerseconds = names.timerseconds;
    league.pickorder = rounds.pickorder;
    league.roundseconds = readroundtimes(dir, rounds.numrounds);
    for (const formats::teamrecord& team : names.teams) league.names.push_back(teamname(team));
    return league;
}

namespace {

// The league folder's own journal where pickwatch keeps it on this system,
// under the name pickwatch gives it.
std::string leaguejournal(const std::string& dir) {
    std::string folder = journal::journalfolder();
    if (folder.empty()) fail("no state folder: neither XDG_STATE_HOME nor HOME is set; name the journal with --journal FILE");
    std::error_code error;
    // The journal's name is made from the full path with its links resolved, so "." and the
    // folder's long name lead to the same journal. canonical also fails for a folder that does not
    // exist.
    std::filesystem::path full = std::filesystem::canonical(dir, error);
    if (error) fail(dir + ": " + error.message());
    return folder + "/" + journal::filename(full.string());
}

}  // namespace

// The note beside a journal, when it names the league's pick order now:
// the orders its picks before a trade were made in.
static std::vector<journal::madein> tradesof(const std::string& path, const reportleague& league) {
    std::vector<uint8_t> bytes;
    // The note is optional: one that is missing, no regular file, too large or unreadable gives an
    // empty list, and the report goes on with the present order alone.
    if (journal::kindof(journal::leaguenotepath(path)) != journal::filekind::regular ||
        !readinput(journal::leaguenotepath(path), bytes, journal::leaguenotelimit).empty())
        return {};
    auto note = journal::parseleaguenote({reinterpret_cast<const char*>(bytes.data()), bytes.size()});
    // A note for another order than the one in ROUNDS.PKW now does not describe this league's
    // trades, and is passed over.
    return note && note->order == league.pickorder ? note->made : std::vector<journal::madein>{};
}

// Returns the journal's bytes and also fills league.made, which describepick needs; call it before
// any report is built. The path is a copy, so the caller does not learn which journal was chosen.
std::vector<uint8_t> readjournal(const std::string& dir, std::string path, reportleague& league) {
    if (path.empty()) path = leaguejournal(dir);
    if (journal::kindof(path) == journal::filekind::missing)
        fail(path + ": no journal: pickwatch has kept no draft there (name one with --journal FILE)");
    std::vector<uint8_t> bytes;
    std::string problem = readinput(path, bytes, journal::largestjournal);
    if (!problem.empty()) fail(problem);
    league.made = tradesof(path, league);
    return bytes;
}

// ---------------------------------------------------------------- the picks as they stand

std::vector<pickrow> finalpicks(const draft::night& n, std::span<const draft::bookentry> recordings,
                                const reportleague& league) {
    const int32_t picks = int32_t(league.pickorder.size());
    // The book is indexed by pick from 0, like the two lists below it.
    std::vector<draft::bookentry> book = draft::standing(recordings, picks);
    std::vector<int64_t> clockms(size_t(picks), 0);
    std::vector<bool> made(size_t(picks), false);
    for (const draft::visit& v : n.visits) {
        // A journal may name a pick that the present order does not have; it must not reach the
        // indexes below.
        if (v.pick < 0 || v.pick >= picks) continue;
        clockms[size_t(v.pick)] = draft::addms(clockms[size_t(v.pick)], v.clockms);
        // Assigned and not gathered: a pick that was made, brought back and then left ends as not
        // made.
        made[size_t(v.pick)] = v.end == draft::ending::enter || v.end == draft::ending::timeout;
    }
    // Every pick up to the last one made or given a player.
    int32_t last = -1;
    // Finds the end of the list, not its members: if picks 0 and 1 were made and pick 4 was given
    // a player, rows 0 to 4 are all written. Nothing made or given leaves -1 and no rows.
    for (int32_t p = 0; p < picks; p++)
        if (made[size_t(p)] || !book[size_t(p)].name.empty()) last = p;
    std::vector<pickrow> rows;
    for (int32_t p = 0; p <= last; p++) {
        pickline line = describepick(league, int16_t(p));
        pickrow row;
        row.overall = p + 1;
        row.round = line.round;
        row.pick = line.pick;
        row.team = line.team;
        row.teamname = line.name;
        row.player = book[size_t(p)];
        row.clockms = clockms[size_t(p)];
        row.made = made[size_t(p)];
        // Looks through every recording of the pick, not only the one that stands, so a correction
        // that was itself replaced still marks the row.
        for (const draft::bookentry& entry : recordings)
            row.corrected = row.corrected || (entry.pick == p && (entry.flags & draft::bookflag::correction));
        rows.push_back(row);
    }
    return rows;
}

// Width is counted in characters, not bytes. Shorter text is filled with spaces; longer text is
// cut and ends in "~", so the result has the asked width either way.
std::string padded(const std::string& text, size_t width) {
    size_t length = formats::utf8characters(text);
    // A count of 0 for text that is not empty cannot serve as its width, so its bytes are counted
    // instead.
    if (length == 0 && !text.empty()) length = text.size();
    if (length > width) {
        // Cut at a character's start, with room for the mark that says so.
        size_t keep = 0, characters = 0;
        // Stops one character short of the width: "Quarterback" at width 6 keeps "Quart" and
        // becomes "Quart~".
        while (keep < text.size() && characters + 1 < width) {
            // Takes one byte and then every continuation byte after it (top bits 10), so a
            // two-byte letter counts once and is never split.
            keep++;
            while (keep < text.size() && (static_cast<unsigned char>(text[keep]) & 0xC0) == 0x80) keep++;
            characters++;
        }
        return text.substr(0, keep) + "~";
    }
    // The length is at most the width here, so the unsigned subtraction cannot wrap.
    return text + std::string(width - length, ' ');
}

std::string reporttext(std::span<const uint8_t> bytes, const reportleague& league, bool csv, std::string& problem,
                       bool picks) {
    draft::night n;
    std::vector<draft::bookentry> book;
    journal::reading found = readnightof(bytes, league, n, book, problem);
    // Set only when there is no night to show. A journal damaged after some moments passes, and
    // its damage is told at the end of the table.
    if (!problem.empty()) return "";
    std::vector<pickrow> rows = finalpicks(n, book, league);
    if (csv) return picks ? pickscsv(rows) : csvtext(n, league);
    // The list of picks with players comes first, and only when the journal recorded a player.
    std::string text = (book.empty() ? "" : booktable(rows)) + tabletext(n, league, found.version);
    if (found.problem != journal::fault::none)
        text += "The journal is damaged after its record " + std::to_string(found.records) + " (" +
                journal::reason(found) + "): the report ends there.\n";
    return text;
}

journal::reading readnightof(std::span<const uint8_t> bytes, const reportleague& league, draft::night& n,
                             std::vector<draft::bookentry>& book, std::string& problem) {
    // The values are given by position, so they must stay in the order of draft::league's fields.
    draft::league shape{league.numteams, league.numrounds, league.timerseconds, league.pickorder, league.roundseconds};
    std::vector<draft::stamped> moments;
    journal::reading found = journal::readnight(bytes, shape, &moments, &book);
    // Callers go by whether this text is empty, so an earlier one must not remain.
    problem.clear();
    // Damage is fatal only when nothing was read before it; with at least one moment the night is
    // built from what came first.
    if (found.problem != journal::fault::none && moments.empty()) {
        problem = journal::reason(found);
        return found;
    }
    if (bytes.empty() || moments.empty()) {
        problem = "it holds no moment of a draft";
        return found;
    }
    n = draft::nightof(moments, shape);
    return found;
}

void draftreport(const std::vector<std::string>& given) {
    std::vector<std::string> args = given;
    // Both flags are taken out of the list before the loop, which then meets only --journal, a
    // folder or something unknown.
    bool csv = takeflag(args, "--csv");
    bool picks = takeflag(args, "--picks");
    std::string path, dir = ".";
    bool folder = false;
    for (size_t i = 0; i < args.size(); i++) {
        if (args[i] == "--journal") {
            if (i + 1 >= args.size()) usage("--journal needs a file");
            // The next argument is used up here, so a file name that begins with "-" is not taken
            // for an option.
            path = args[++i];
        } else if (args[i].size() > 1 && args[i][0] == '-') {
            // A single "-" does not get here, as it is one character long; it is taken as a
            // folder's name.
            unknownoption(args[i], {"--journal", "--csv", "--picks"});
        } else if (folder) {
            usage("draft report takes at most one folder");
        } else {
            dir = args[i];
            folder = true;
        }
    }
    if (picks && !csv) usage("--picks goes with --csv: the table shows the picks whenever the journal has players");
    reportleague league = readleague(dir);
    std::vector<uint8_t> bytes = readjournal(dir, path, league);
    // Worked out again for the message below, because readjournal chose the path in its own copy.
    if (path.empty()) path = leaguejournal(dir);
    std::string problem;
    std::string text = reporttext(bytes, league, csv, problem, picks);
    // Comes before the output, so a failed report writes no part of itself.
    if (!problem.empty()) fail(path + ": no report: " + problem);
    writeoutput("", text);
}

}  // namespace tool
