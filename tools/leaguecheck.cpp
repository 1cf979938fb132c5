// pkwtool league check: the four files read by the program's own readers,
// every problem reported with the line a person counts, then a summary of
// the draft. The files are read as far as the program reads them, no further.
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "formats/files.h"
#include "formats/league.h"
#include "formats/pictures.h"
#include "tools/pkwtool.h"

namespace tool {

namespace {

using formats::finding;
using formats::piece;
using formats::problem;

// ---------------------------------------------------------------- findings

int problems = 0;

// The fault being told, while a file's findings are.
const finding* telling = nullptr;

// The line number the program's own message names ("Line 4 in the
// NAMES.PKW file...", "...on line 4."), or -1 for a message that names none.
int64_t programline(const std::string& message) {
    // Looks for "ine " to catch both "Line " and "line " with one search; the letter before it is
    // tested next.
    for (size_t at = message.find("ine "); at != std::string::npos; at = message.find("ine ", at + 1)) {
        // Passes over words such as "nine ", and a match at the very start, which has no letter
        // before it to test.
        if (at == 0 || (message[at - 1] != 'l' && message[at - 1] != 'L')) continue;
        // When the digits run to the end of the message, end is npos; the cut to 18 below also
        // covers that very large difference.
        size_t digits = at + 4, end = message.find_first_not_of("0123456789", digits);
        // At most 18 digits are taken, which fit in 64 bits, so stoll cannot go out of range. With
        // no digit straight after the word, the search goes on to the next match.
        if (end != digits) return std::stoll(message.substr(digits, std::min<size_t>(end - digits, 18)));
    }
    return -1;
}

// A problem, and when the program's message for it counts the line another
// way (the old files' counters start after their header lines), the line it
// will name, so that the two can be matched on the night.
void sayproblem(const std::string& place, const std::string& message) {
    // This count decides the verdict and the exit status of leaguecheck, so whatever should refuse
    // a league has to be told through here.
    problems++;
    std::string told = message;
    // telling is null for problems outside a text file's findings, such as a file that does not
    // open or a picture's fault; nothing is compared then.
    int64_t named = telling ? programline(telling->message) : -1;
    if (named >= 0 && named != telling->text.line)
        told += " (Pickwatch's own message calls it line " + std::to_string(named) + ")";
    std::fprintf(stderr, "%s: %s\n", place.c_str(), told.c_str());
}

// Goes to stderr like a problem but is not counted, so a league with notes alone is still
// accepted.
void saynote(const std::string& place, const std::string& message) {
    std::fprintf(stderr, "%s: note: %s\n", place.c_str(), message.c_str());
}

std::string place(const std::string& file, int64_t line) { return file + ":" + std::to_string(line); }

// ---------------------------------------------------------------- how a piece reads

std::string quoted(const piece& p) {
    // Built from a C string, so a piece with a zero byte is quoted only up to it.
    std::string text = p.c_str();
    // The last line of a file may have no newline, so it is removed only when it is there.
    if (!text.empty() && text.back() == '\n') text.pop_back();
    return "\"" + text + "\"";
}

// How the program came to read this piece, when it is not simply a line.
std::string howread(const piece& p, int size) {
    // An ordinary line needs no explanation; only a piece that starts in the middle of a long line
    // does.
    if (!p.continued) return "";
    // A piece holds size - 1 characters, the newline among them. With a size of 10, a line of 8
    // and its newline fill one piece of 9; a line of 9 leaves its newline over, which is then read
    // as another line.
    return " (line " + std::to_string(p.line) + " is longer than " + std::to_string(size - 2) +
           " characters, and Pickwatch reads what follows its first " + std::to_string(size - 1) +
           " as a line of its own: " + quoted(p) + ")";
}

// The number the program reads, and beside it the number as written when
// the two differ ("+07", "65551").
std::string shownnumber(const piece& p) {
    // Shows what is read next to what is written: "65551" loses 65536 in 16 bits and gives "15
    // (written 65551)", "+07" gives "7 (written +07)".
    std::string value = std::to_string(formats::filenumber(p.c_str()));
    std::string written = formats::writtennumber(p.c_str());
    // Text without a number has nothing written to show, so the value stands alone.
    if (written.empty() || written == value) return value;
    return value + " (written " + written + ")";
}

std::string plural(int64_t count, const char* what) {
    return std::to_string(count) + " " + what + (count == 1 ? "" : "s");
}

// ---------------------------------------------------------------- notes of either file

// What the text mode and the 16-bit cut do without a word from the program,
// and a file too large for any league.
bool saidnote(const std::string& file, const finding& f, const char* counted) {
    // The faults that any of the three text files can have. saynames, sayrounds and saytimes
    // handle their own kinds first and leave the rest to this function; counted is the verb phrase
    // that fits the file, as in "is read as".
    switch (f.what) {
        case problem::bom:
            saynote(place(file, 1), "the file begins with a UTF-8 byte order mark (bytes EF BB BF, as Notepad "
                                    "writes it); Pickwatch reads those bytes as characters of line 1");
            return true;
        case problem::barecr:
            saynote(place(file, f.text.line), "lines end in CR alone (no LF); Pickwatch drops every CR, so it "
                                              "reads them as one line with the next");
            return true;
        case problem::zerobyte:
            saynote(place(file, f.text.line), "holds a zero byte; Pickwatch ignores the rest of the line after it");
            return true;
        case problem::cut16:
            saynote(place(file, f.text.line),
                    formats::writtennumber(f.text.c_str()) + " " + counted + " read as " +
                        std::to_string(formats::filenumber(f.text.c_str())) +
                        " (Pickwatch keeps the low 16 bits of a number)");
            return true;
        case problem::filetoolarge:
            // The one case here that counts as a problem; it is about the file as a whole, so no
            // line is named. The shift by 20 turns bytes into MiB.
            sayproblem(file, "is larger than " + std::to_string(formats::leaguefilelimit >> 20) +
                                 " MiB, more than any league's file (the largest league's are a sixteenth of that); "
                                 "Pickwatch reads no further");
            return true;
        default:
            return false;
    }
}

// ---------------------------------------------------------------- NAMES.PKW

void saynames(const std::string& file, const formats::namesfile& names) {
    for (const finding& f : names.findings) {
        // Has to be set before anything is said about this finding, as sayproblem compares the
        // line numbers through it.
        telling = &f;
        std::string at = place(file, f.text.line);
        const piece& p = f.text;
        switch (f.what) {
            case problem::notimer:
                sayproblem(at, "the file ends before the seconds per pick (1 to 599)");
                break;
            case problem::nocount:
                sayproblem(at, "the file ends before the number of teams");
                break;
            case problem::timertoolarge:
            case problem::timertoosmall:
                // One message serves both ends of the range. numbersize is the piece size for the
                // numbers in this file, so howread explains a split line with the right lengths.
                sayproblem(at, "the seconds per pick are " + shownnumber(p) + "; they must be 1 to 599" +
                                   howread(p, formats::numbersize));
                break;
            case problem::countnegative:
            case problem::countzero:
                sayproblem(at, "the number of teams is " + shownnumber(p) + "; it must be at least 1" +
                                   howread(p, formats::numbersize));
                break;
            case problem::nametoolong: {
                std::string name = p.c_str();
                formats::tidyname(name);
                // f.count is the length of the whole name, while the piece may hold only its
                // beginning; when the count is larger than the tidied piece, "..." shows that the
                // quoted name goes on.
                sayproblem(at, "the name " + quoted(p) + (f.count > int64_t(name.size()) ? "..." : "") + " has " +
                                   std::to_string(f.count) + " characters; a board row holds 13");
                break;
            }
            case problem::namechar: {
                std::string name = p.c_str();
                // The column of the finding counts in the tidied name, so the copy must be tidied
                // before it is indexed.
                formats::tidyname(name);
                unsigned char ch = static_cast<unsigned char>(name[f.column]);
                char byte[48];
                // Visible ASCII characters are shown as themselves and all others as a number: a
                // tab gives "byte 0x09". Both formats take the same single argument.
                std::snprintf(byte, sizeof byte, ch > 32 && ch < 127 ? "'%c'" : "byte 0x%02X", ch);
                sayproblem(at, std::string(byte) + " at column " + std::to_string(f.column + 1) +
                                   " is not on the board; a name may use letters, digits, space and ! ' - . :");
                break;
            }
            case problem::unreadable:
                sayproblem(at, "cannot be read");
                break;
            case problem::nolowerrow:
                // The count is of the teams that are complete, so the one cut short is the next:
                // after 4 whole teams it is team 5.
                sayproblem(at, "team " + std::to_string(f.count + 1) +
                                   " has its upper row here, but the file ends before its lower row"
                                   " (an empty line gives an empty row)");
                break;
            case problem::pairsmismatch:
                sayproblem(at, "the number of teams is " + std::to_string(names.numteams) +
                                   ", but the file has names for " + std::to_string(f.count) + " (two lines a team)");
                break;
            default:
                saidnote(file, f, "is");
        }
    }
    // Cleared so that problems told later, about other files, are not compared with this file's
    // last finding.
    telling = nullptr;
}

// ---------------------------------------------------------------- ROUNDS.PKW

std::string whyteamzero(const piece& p) {
    // Has to come first: the start of a continued piece is the middle of a line, so its look says
    // nothing about a comment or an empty line.
    if (p.continued) return howread(p, formats::roundsize);
    // A '*' in the first column would have made the line a comment, so one found here stands
    // further in, for example after a space.
    if (std::strchr(p.c_str(), '*')) return " (a comment line must begin with '*' in its first column)";
    // Covers an empty line with its newline and one at the end of the file without it.
    if (p.c_str()[0] == '\n' || p.c_str()[0] == '\0') return " (an empty line reads as team 0)";
    return "";
}

void sayrounds(const std::string& file, const formats::roundsfile& draft, int16_t numteams) {
    for (const finding& f : draft.findings) {
        telling = &f;
        std::string at = place(file, f.text.line);
        const piece& p = f.text;
        switch (f.what) {
            case problem::noroundcount:
                sayproblem(at, "the file is empty; line 1 must be the number of rounds");
                break;
            case problem::roundsnegative:
            case problem::roundszero:
                // The first line is always taken as the count, so a comment there reads as a
                // number too small; the addition explains that to someone who began the file with
                // a comment.
                sayproblem(at, "the number of rounds is " + shownnumber(p) + "; it must be at least 1" +
                                   (formats::commentline(p.c_str()) ? " (line 1 is the number of rounds, never a comment)" : ""));
                break;
            case problem::picksshort:
                sayproblem(at, "the file ends after " + std::to_string(f.count) + " picks; " + std::to_string(numteams) +
                                   " teams and " + std::to_string(draft.numrounds) + " rounds need " +
                                   std::to_string(draft.picks));
                break;
            case problem::teamtoolarge:
                // Here the piece size is roundsize and not numbersize, because the lines of this
                // file are read in pieces of another length.
                sayproblem(at, "team " + shownnumber(p) + " is too large: NAMES.PKW has " + std::to_string(numteams) +
                                   " teams" + howread(p, formats::roundsize));
                break;
            case problem::teambelow:
                sayproblem(at, "team " + shownnumber(p) + ": team numbers start at 1" + whyteamzero(p));
                break;
            case problem::toomanypicks:
                sayproblem(at, "the draft has " + std::to_string(draft.picks) + " picks (" + std::to_string(numteams) +
                                   " teams and " + std::to_string(draft.numrounds) + " rounds); at most 32767");
                break;
            case problem::cut16:
                if (p.line == 1) saidnote(file, f, "rounds are");
                else
                    saynote(at, "team " + formats::writtennumber(p.c_str()) + " is read as team " +
                                    std::to_string(formats::filenumber(p.c_str())) +
                                    " (Pickwatch keeps the low 16 bits of a number)");
                break;
            default:
                saidnote(file, f, "is");
        }
    }
    // The findings belong to the caller's object, so the pointer must not outlast this loop.
    telling = nullptr;
}

// ---------------------------------------------------------------- TIMES.PKW

std::string minutesnote(const piece& p) {
    int minutes = 0, seconds = 0;
    char after = 0;
    // Exactly two values must be read. The space before the last %c skips the newline, and any
    // other character after the seconds makes a third: "1:30" passes and gives "1:30 is written
    // 90", "1:30x" and "1:305" do not. Seconds above 59 are no clock time either.
    if (std::sscanf(p.c_str(), " %d:%2d %c", &minutes, &seconds, &after) != 2 || minutes < 0 || seconds > 59) return "";
    return " (" + std::to_string(minutes) + ":" + (seconds < 10 ? "0" : "") + std::to_string(seconds) + " is written " +
           std::to_string(minutes * 60 + seconds) + ")";
}

void saytimes(const std::string& file, const formats::timesfile& times, int32_t numrounds) {
    for (const finding& f : times.findings) {
        telling = &f;
        std::string at = place(file, f.text.line);
        const piece& p = f.text;
        switch (f.what) {
            case problem::timesunreadable:
                sayproblem(at, "cannot be read");
                break;
            case problem::timesnotnumber:
                sayproblem(at, quoted(p) + " is not a number of seconds: each line holds the seconds per pick of one "
                                           "round (1 to 599), or is a comment beginning with '*'" + minutesnote(p));
                break;
            case problem::timestoosmall:
            case problem::timestoolarge:
                // Shows the number as it was written and not the 16-bit value, since the writer
                // has to find it in the file.
                sayproblem(at, "round " + std::to_string(f.count) + " has " + formats::writtennumber(p.c_str()) +
                                   " seconds a pick; they must be 1 to 599 (the face shows at most 9:59)");
                break;
            case problem::timesbeyond:
                sayproblem(at, "this line would be the time of round " + std::to_string(f.count) +
                                   ", but ROUNDS.PKW has " + plural(numrounds, "round") +
                                   " (one line a round; the last line's time holds for the rounds after it)");
                break;
            case problem::timesnone:
                // Names the file without a line, because no line of it is at fault.
                sayproblem(file, "holds no time; put each round's seconds per pick on a line of its own, or remove "
                                 "the file to give every round the time in NAMES.PKW");
                break;
            default:
                saidnote(file, f, "is");
        }
    }
    telling = nullptr;
    // Counts the lines that gave a time, which may be fewer than the rounds; the rest is explained
    // in the note below.
    int32_t given = int32_t(times.seconds.size());
    // Checked only for a file that is accepted, since back() may not be called on empty lists.
    // With 3 times for 15 rounds the note says "rounds 4-15", with 14 it says "round 15".
    if (formats::accepted(times.findings) && given < numrounds)
        saynote(place(file, times.lines.back()),
                "the file has times for " + std::to_string(given) + " of the " + plural(numrounds, "round") +
                    "; the last line's time, " + std::to_string(times.seconds.back()) + " seconds, holds for round" +
                    (numrounds - given == 1 ? " " + std::to_string(numrounds)
                                            : "s " + std::to_string(given + 1) + "-" + std::to_string(numrounds)));
}

// ---------------------------------------------------------------- opening a file

// Opens a league file as the program finds it (its name in any case; only a
// regular file), and names it as found; a file that cannot be opened is
// reported with the system's reason, and with no line, as it has none.
std::FILE* openleaguefile(std::string& path, const char* hint) {
    std::string found = formats::findfile(path.c_str());
    // The caller's path is changed to the spelling on the disk, so all later messages name the
    // file the user sees. When nothing is found the wanted name stays for the message.
    if (!found.empty()) path = found;
    std::error_code error;
    // status follows links, so a link to a regular file counts as one; with the error argument it
    // does not throw.
    std::filesystem::file_type type = std::filesystem::status(path, error).type();
    // A file that was not found is not counted as another kind, so it gets the system's reason
    // below.
    bool other = !found.empty() && type != std::filesystem::file_type::regular;
    // Something other than a regular file is not opened at all, as fopen could wait on a FIFO. A
    // missing file still goes to fopen, whose failure sets the errno that the message explains.
    std::FILE* file = other ? nullptr : std::fopen(path.c_str(), "rb");
    if (file) return file;
    if (other) sayproblem(path, "is not a regular file (a folder, a FIFO or a device), and Pickwatch opens only a file");
    else sayproblem(path, "cannot be opened (" + std::string(std::strerror(errno)) + ")" + hint);
    return nullptr;
}

// ---------------------------------------------------------------- the picture files

std::string picturewords(const formats::picturereading& picture, const formats::picturefinding& fault) {
    bool leds = picture.file.leds;
    size_t index = size_t(fault.index);
    using formats::picturefault;
    // Puts the reader's fault into words about sizes and blocks, which someone with the file in
    // hand can check. A kind without words of its own falls through to the reader's message at the
    // end.
    switch (fault.what) {
        case picturefault::nopalette:
        case picturefault::nofirstsize:
        case picturefault::nosecondsize:
            return "the file ends inside its first 21 bytes (the palette and two sizes)";
        case picturefault::nomemory:
            // The table's size is the product of the two sizes from the head of the file, so both
            // are shown.
            return "its glyph table of " + std::to_string(picture.firstsize) + " x " +
                   std::to_string(picture.secondsize) + " bytes is not one the program can hold (1 byte to 64 MiB)";
        case picturefault::shortblock:
            // The last block in the list is the one the reader stopped at. If it is empty, its
            // size was given as 0; otherwise the file ended before the block was full.
            if (picture.file.blocks.back().empty()) return blockname(leds, index) + " has a size of 0 bytes";
            return "the file ends inside " + blockname(leds, index);
        case picturefault::fewglyphs:
            return "it has " + plural(picture.firstsize, "glyph") + "; the board needs 43";
        case picturefault::overslot:
            // The first size is that of the digits and the second that of the colon, so the slot
            // decides which of them to show.
            return (index == formats::colonslot ? "the LED colon has " : "the LED digits have ") +
                   std::to_string(index == formats::colonslot ? picture.secondsize : picture.firstsize) +
                   " bytes; the program's slots hold 11330";
        case picturefault::blocktoosmall:
            return blockname(leds, index) + " needs more bytes than its block of " +
                   std::to_string(picture.file.blocks[index].size()) + " holds";
    }
    return fault.message;
}

// Reads a picture file as the program does; says what it finds.
bool checkpicture(std::string path, bool leds, std::string& summary) {
    // The path is this function's own copy, which openleaguefile may change to the name as found.
    std::FILE* file = openleaguefile(path, ": Pickwatch needs it beside the league files");
    // openleaguefile has already told and counted the problem.
    if (!file) return false;
    formats::picturereading picture = formats::readpicture(formats::fromstdio(file), leds);
    std::fclose(file);
    for (const formats::picturefinding& fault : picture.faults) sayproblem(path, picturewords(picture, fault));
    // A picture with a fault adds nothing to the summary and makes leaguecheck drop the whole line
    // about pictures.
    if (!picture.faults.empty()) return false;
    // The text for LEDNUMS.PIC begins with a comma because it is added after that of LIGHTS.PIC,
    // so the lights have to be checked first.
    summary += leds ? ", LEDNUMS.PIC (digits of " + std::to_string(picture.firstsize) + " bytes, the colon of " +
                          std::to_string(picture.secondsize) + ")"
                    : "LIGHTS.PIC (" + plural(picture.firstsize, "glyph") + " of " +
                          std::to_string(picture.secondsize) + " bytes)";
    return true;
}

// ---------------------------------------------------------------- summary

void printteams(const formats::namesfile& names, const formats::roundsfile& draft) {
    std::printf("Teams: %zu", names.teams.size());
    // Shown only when the names in the file and the number on its second line disagree, which
    // saynames has reported by then.
    if (names.teams.size() != size_t(names.numteams)) std::printf(" (but line 2 says %d)", int(names.numteams));
    std::printf("\n");
    for (size_t t = 0; t < names.teams.size(); t++) {
        int picks = 0;
        // Goes through the whole order for each team; the comparison adds 1 or 0.
        for (int16_t team : draft.pickorder) picks += team == int(t + 1);
        const char* row = names.teams[t].text;
        // Padded and cut to 13 characters between bars, so leading spaces and the row's full width
        // can be seen. The lower row starts 14 characters into the same text.
        std::printf("  %3zu  |%-13.13s|", t + 1, row);
        // From an order that is cut short the number of picks would be too low, so it is left out.
        if (draft.complete) std::printf("  %d pick%s", picks, picks == 1 ? "" : "s");
        std::printf("\n       |%-13.13s|\n", row + 14);
    }
}

// A traded pick is marked with '*': its line says "traded" after the number.
void printorder(const formats::roundsfile& draft, int16_t numteams, const std::vector<bool>& traded) {
    std::printf("Rounds: %d\n", int(draft.numrounds));
    bool anytraded = false;
    for (size_t p = 0; p < draft.pickorder.size(); p++) {
        // A round begins at every multiple of the number of teams: with 12 teams, pick 12 counted
        // from 0 opens round 2. The line before is ended here, so the first round gets no newline.
        // numteams must not be 0.
        if (p % size_t(numteams) == 0) std::printf("%sRound %zu:", p ? "\n" : "", p / size_t(numteams) + 1);
        // The list of traded picks may be empty or shorter than the order, so its length is tested
        // first; picks beyond it have no mark.
        bool mark = p < traded.size() && traded[p];
        std::printf(" %d%s", int(draft.pickorder[p]), mark ? "*" : "");
        anytraded = anytraded || mark;
    }
    if (!draft.pickorder.empty()) std::printf("\n");
    // The mark is explained only when it was used.
    if (anytraded) std::printf("(* a traded pick)\n");
}

// Gives both forms, as the files hold seconds and the face shows minutes: 90 becomes "90 seconds
// (1:30)".
std::string clockface(int32_t seconds) {
    char text[48];
    std::snprintf(text, sizeof text, "%d seconds (%d:%02d)", int(seconds), int(seconds / 60), int(seconds % 60));
    return text;
}

// Each round's time, the rounds after the file's last line together.
void printroundtimes(const std::string& file, const formats::timesfile& times, int32_t numrounds, int32_t unused) {
    // unused is the time from NAMES.PKW, named so that nobody wonders why a change to it has no
    // effect.
    std::printf("Time per pick, by round, from %s (NAMES.PKW's %d seconds are not used):\n", file.c_str(), int(unused));
    int32_t given = int32_t(times.seconds.size());
    // Rounds count from 1 and the times from 0.
    for (int32_t round = 1; round <= given; round++)
        std::printf("  Round %d: %s\n", int(round), clockface(times.seconds[size_t(round - 1)]).c_str());
    // One round left over gets the singular, several a range: 14 times for 15 rounds give "Round
    // 15", 3 times give "Rounds 4-15". When every round has its own line, neither is printed.
    if (given + 1 == numrounds)
        std::printf("  Round %d: %s, the last line's\n", int(numrounds), clockface(times.seconds.back()).c_str());
    else if (given < numrounds)
        std::printf("  Rounds %d-%d: %s, the last line's\n", int(given + 1), int(numrounds),
                    clockface(times.seconds.back()).c_str());
}

void printsummary(const formats::namesfile& names, const formats::roundsfile& draft, const std::string& pictures,
                  const std::vector<bool>& traded, const std::string& timesname, const formats::timesfile* times) {
    // The summary goes only as far as the files could be read: nothing about the draft without the
    // time per pick, no teams without their number, no order unless it is complete.
    if (names.timerread) {
        // times is null both when there is no TIMES.PKW and when it is not accepted; the single
        // time from NAMES.PKW is shown then.
        if (times)
            printroundtimes(timesname, *times, draft.numrounds, names.timerseconds);
        else
            std::printf("Time per pick: %d seconds (%d:%02d)\n", int(names.timerseconds), int(names.timerseconds / 60),
                        int(std::abs(names.timerseconds % 60)));
        if (names.countread) printteams(names, draft);
        // printorder divides by the number of teams, so the count is checked again before the
        // call.
        if (draft.complete && formats::countallowed(names.numteams)) printorder(draft, names.numteams, traded);
    }
    if (!pictures.empty()) std::printf("Pictures: %s\n", pictures.c_str());
}

// ---------------------------------------------------------------- reading the league files

formats::namesfile checknames(std::string path) {
    formats::namesfile names;
    std::FILE* file = openleaguefile(path, "");
    // The problem is told already. The caller sees from countread in the returned object that no
    // number of teams was read.
    if (!file) return names;
    // Asks for every fault, where the draft report stops at the first, so that a league can be put
    // right in one go.
    names = formats::readnames(formats::fromstdio(file), formats::reading::everyfault);
    std::fclose(file);
    saynames(path, names);
    return names;
}

// The bytes a reader takes from a source, kept as it reads them (up to a
// bound that any real ROUNDS.PKW stays under), so that the file is read once.
struct recording {
    // The source that really reads; recordread passes each call on to it.
    formats::source inner;
    std::vector<uint8_t> bytes;
    bool whole = true;  // every byte read was kept
};
// Equal to 8 MiB, 8388608 bytes.
static constexpr size_t maxrecording = size_t(8) << 20;

// Stands in for the read function of a source, with the recording as its context: hands the bytes
// on unchanged and keeps a copy, so the reader notices no difference.
static size_t recordread(void* context, uint8_t* into, size_t size, bool& error) {
    auto* record = static_cast<recording*>(context);
    size_t got = record->inner.read(record->inner.context, into, size, error);
    // Once false it stays false, even if a later small read would fit. The kept bytes are
    // therefore a beginning without holes, and whole says whether they are everything.
    if (record->bytes.size() + got > maxrecording) record->whole = false;
    if (record->whole) record->bytes.insert(record->bytes.end(), into, into + got);
    return got;
}

// Which of the picks has a line that says it was traded ("7 traded from
// team 4"): the program reads only the number, so the rest of the line is
// the league's own note. Read in the program's pieces, from the bytes the
// program reads.
std::vector<bool> tradedpicks(const recording& record, size_t picks) {
    std::vector<bool> traded;
    // From a partial copy some marks could be missing, so none are given.
    if (!record.whole) return traded;
    formats::memory bytes{record.bytes};
    formats::textfile text = formats::opentext(formats::frommemory(bytes));
    formats::piece piece;
    // The first piece is the number of rounds even when it looks like a comment, so it is passed
    // over once without being counted as a pick.
    bool countline = true;
    // Entry i must belong to pick i of the order, so the pieces are cut to the same size as for
    // the draft and the comments are skipped. It stops when every pick has its entry.
    while (traded.size() < picks && formats::readpiece(text, formats::roundsize, piece)) {
        if (countline || formats::commentline(piece.c_str())) {
            countline = false;
            continue;
        }
        std::string line = piece.c_str();
        size_t number = line.find_first_of("0123456789");
        // For "7 traded from team 4" the number ends at index 1 and the note is " traded from team
        // 4". A line without any digit gets its own length here, which gives an empty note.
        size_t after = number == std::string::npos ? line.size() : line.find_first_not_of("0123456789", number);
        std::string note = after == std::string::npos ? "" : line.substr(after);
        // Goes through unsigned char because tolower is undefined for the negative values that a
        // char above 127 may have.
        for (char& ch : note) ch = char(std::tolower(static_cast<unsigned char>(ch)));
        // Pushed for a line without a note too, to keep the list in step with the picks.
        traded.push_back(note.find("traded") != std::string::npos);
    }
    return traded;
}

formats::roundsfile checkrounds(std::string path, int16_t numteams, std::vector<bool>& traded) {
    formats::roundsfile draft;
    std::FILE* file = openleaguefile(path, "");
    if (!file) return draft;
    // The source given to readrounds points at this object, so it must live until the reading is
    // over.
    recording record{formats::fromstdio(file), {}, true};
    draft = formats::readrounds(formats::source{&record, recordread}, numteams, formats::reading::everyfault);
    std::fclose(file);
    sayrounds(path, draft, numteams);
    // Only with a complete order do the lines and the picks match one to one; otherwise the
    // caller's list stays as it was.
    if (draft.complete) traded = tradedpicks(record, draft.pickorder.size());
    return draft;
}

// TIMES.PKW, found as the program finds it (without case), when it is
// there. Only a regular file opens, as in the program. found is its path
// ("" when it is not there); accepted says the program takes its times.
void checktimes(const std::string& wanted, const formats::roundsfile& draft, std::string& found,
                formats::timesfile& times, bool& accepted) {
    // Set first, so that each early return below leaves the times not accepted.
    accepted = false;
    found = formats::findfile(wanted.c_str());
    // A league may do without this file, so its absence is neither a problem nor a note.
    if (found.empty()) return;
    // Checking the current folder gives "./TIMES.PKW"; the messages and the summary then show just
    // "TIMES.PKW".
    if (found.rfind("./", 0) == 0) found = found.substr(2);
    std::error_code error;
    std::FILE* file = std::filesystem::is_regular_file(found, error) ? std::fopen(found.c_str(), "rb") : nullptr;
    if (!file) {
        sayproblem(found, "cannot be opened as a file (Pickwatch says \"Could not open TIMES.PKW\")");
        return;
    }
    // Without the number of rounds the lines cannot be matched to rounds. This is printed directly
    // and not counted, as the fault that caused it was told with the other files.
    if (!draft.countread || draft.numrounds < 1) {
        std::fclose(file);
        std::fprintf(stderr, "%s: not checked: it needs the number of rounds from ROUNDS.PKW\n", found.c_str());
        return;
    }
    times = formats::readtimes(formats::fromstdio(file), draft.numrounds, formats::reading::everyfault);
    std::fclose(file);
    saytimes(found, times, draft.numrounds);
    // Decides whether the summary shows these times or the one from NAMES.PKW.
    accepted = formats::accepted(times.findings);
}

}  // namespace

// ---------------------------------------------------------------- league check

void leaguecheck(const std::vector<std::string>& args) {
    if (args.size() > 1) usage("league check takes at most one folder");
    // Every argument that looks like an option is refused, as this command has none; a single "-"
    // counts as a folder's name.
    for (const std::string& arg : args)
        if (arg.size() > 1 && arg[0] == '-') unknownoption(arg, {});
    std::string dir = args.empty() ? "." : args[0];
    auto path = [&](const char* name) { return joinpath(dir, name); };
    // The order is fixed by what the files need from each other: the number of teams from
    // NAMES.PKW for ROUNDS.PKW, then the number of rounds for TIMES.PKW.
    formats::namesfile names = checknames(path(formats::filename::names));
    formats::roundsfile draft;
    std::vector<bool> traded;
    // When the number of teams is missing or not allowed, draft stays as it was made, and
    // checktimes finds no number of rounds in it.
    if (names.countread && formats::countallowed(names.numteams))
        draft = checkrounds(path(formats::filename::rounds), names.numteams, traded);
    else
        std::fprintf(stderr, "%s: not checked: it needs the number of teams from NAMES.PKW\n", path(formats::filename::rounds).c_str());
    std::string timesname;
    formats::timesfile times;
    bool timesaccepted = false;
    checktimes(path(formats::filename::times), draft, timesname, times, timesaccepted);
    std::string pictures;
    // Both results are stored before they are tested, so that a fault in the first picture does
    // not keep the second from being checked.
    bool lights = checkpicture(path(formats::filename::lights), false, pictures);
    bool leds = checkpicture(path(formats::filename::lednums), true, pictures);
    // The line about pictures is printed only when both files are good, never for one of them.
    if (!lights || !leds) pictures.clear();
    // Printed with problems as well, so the user can see how far the files were understood.
    printsummary(names, draft, pictures, traded, timesname, timesaccepted ? &times : nullptr);
    if (names.countread && formats::countallowed(names.numteams)) checkvoice(dir, names.numteams);
    checkplayers(dir);
    // The count covers all files, so the verdict comes last. A status of 1 lets a script tell a
    // refused league from an accepted one.
    if (problems) {
        std::fprintf(stderr, "%d problem%s: Pickwatch would refuse these files.\n", problems, problems == 1 ? "" : "s");
        std::exit(1);
    }
    std::printf("Pickwatch will accept these files.\n");
}

}  // namespace tool
