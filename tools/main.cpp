// pkwtool's command line: which command runs, and the help for each.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "tools/pkwtool.h"

namespace {

// ---------------------------------------------------------------- help texts

constexpr const char* overview =
    "usage: pkwtool COMMAND [ARGS]\n"
    "\n"
    "Makes and checks the four files that Pickwatch reads from the folder it runs in.\n"
    "\n"
    "  pictures make DIR                 write our LIGHTS.PIC and LEDNUMS.PIC into DIR\n"
    "  pictures export FILE.PIC DIR      every image of a picture file as PNG, plus picture.txt\n"
    "  pictures import DIR FILE.PIC      build a picture file back from an exported DIR\n"
    "  league check [DIR]                check the four files as Pickwatch reads them\n"
    "  league new DIR [--seconds N[,N...]] [--rounds N] [--order STYLE] [--plain]\n"
    "                                    make a whole league in DIR from team names on stdin\n"
    "  league names SECONDS [-o FILE]    write NAMES.PKW from team names on stdin\n"
    "  league order TEAMS ROUNDS [STYLE] [TRADE ...] [-o FILE]\n"
    "                                    write ROUNDS.PKW: linear, snake or trr order\n"
    "  league players FILE.csv [-o FILE]\n"
    "                                    write PLAYERS.TXT from a rankings CSV\n"
    "  league voice OUTDIR [--league DIR] [--voice NAME] [--rate PERCENT]\n"
    "                                    each team's announcement as OUTDIR/N.WAV\n"
    "  draft report [DIR] [--journal FILE] [--csv [--picks]]\n"
    "                                    the night's record: who took whom, and how long\n"
    "  draft board OUTDIR [--league DIR] [--journal FILE]\n"
    "                                    the entry sheets and a board to print\n"
    "\n"
    "pkwtool COMMAND --help explains a command. Faults in files or data: a message on\n"
    "stderr and exit code 1. A command line that cannot be run: exit code 2.\n"
    "\n"
    "A file is replaced only once its new bytes are whole and on the disk. The\n"
    "commands that write refuse a file that has other names (hard links), since\n"
    "those would keep the old bytes, unless given --break-links.\n";

// One row of the dispatch table. main finds a row by comparing the first two words of the command
// line with group and name, and everything else it does for that command comes from the same row:
// the function to call, how the arguments are prepared and the help to print.
struct command {
    // Compared by content with the first argument, case included, so "League" does not match
    // "league". The same word is put into the message for a missing second word, so it has to read
    // well there: "missing a league command".
    const char* group;
    const char* name;
    // Receives only the words after group and name. It returns nothing, and main exits with 0 once
    // it comes back, so a command that fails has to end the process itself with its own exit code.
    void (*run)(const std::vector<std::string>&);
    // When false, main passes the arguments on untouched, so a --break-links given to such a
    // command reaches its function like any other word.
    bool writes;  // takes --break-links
    // Printed with fputs exactly as it stands: no newline is added, so the text must end with its
    // own, and a percent sign needs no doubling.
    const char* help;
};

// Rows are filled by position: group, name, function, writes, help. The search takes the first row
// whose group and name both match, so a second row with the same pair would never be reached. Rows
// of one group need not stand together. The general help above is separate text and is not built
// from this table, so a new command needs a row here and its own lines there.
const command commands[] = {
    {"pictures", "make", tool::picturesmake, true,
     "usage: pkwtool pictures make DIR\n"
     "\n"
     "Writes Pickwatch's own LIGHTS.PIC and LEDNUMS.PIC into DIR (made if missing),\n"
     "drawn by this program: a board of round bulbs (5 x 7 to a character, warm yellow\n"
     "when lit, faint when unlit) and red seven-segment LED digits with a colon. Both\n"
     "files carry the same 16-colour palette; the bytes are the same on every run.\n"},
    {"pictures", "export", tool::picturesexport, true,
     "usage: pkwtool pictures export FILE.PIC DIR [--kind lights|leds]\n"
     "\n"
     "Writes every image of a picture file into DIR as a PNG in the colours the\n"
     "program shows it in, and DIR/picture.txt with the palette, the block sizes and\n"
     "the list of images. LIGHTS.PIC gives glyph00.png to glyph42.png (and more, if\n"
     "the file has more glyphs); LEDNUMS.PIC gives digit0.png to digit9.png and\n"
     "colon.png. The kind is taken from the file's name (LIGHTS.PIC or LEDNUMS.PIC,\n"
     "in any case) unless --kind gives it. Bytes that no PNG can show (spare bytes\n"
     "after an image, bits beyond its width, a block that is no whole image, bytes\n"
     "after the last block) are kept in picture.txt, so that import gives back the\n"
     "same file.\n"},
    {"pictures", "import", tool::picturesimport, true,
     "usage: pkwtool pictures import DIR FILE.PIC\n"
     "\n"
     "Builds a picture file from DIR/picture.txt and the PNGs it lists (as written by\n"
     "export; redraw the PNGs in any paint program). Every pixel must have one of the\n"
     "palette's colours (listed in picture.txt); any other colour is refused, naming\n"
     "the file and the pixel. Palette changes go in picture.txt's palette line (EGA\n"
     "colour values 0-63). Images may change size; the blocks grow to fit. A file\n"
     "that Pickwatch would refuse (fewer than 43 glyphs, an LED image over 11330\n"
     "bytes) is not written. FILE.PIC is replaced only when the new one is complete.\n"},
    {"league", "check", tool::leaguecheck, false,
     "usage: pkwtool league check [DIR]\n"
     "\n"
     "Reads the four files in DIR (NAMES.PKW, ROUNDS.PKW, LIGHTS.PIC, LEDNUMS.PIC;\n"
     "DIR defaults to the current folder), and TIMES.PKW when it is there, exactly\n"
     "as Pickwatch does, and reports on stderr every problem it finds, each as\n"
     "FILE:LINE: (lines counted from 1), not only the first one as Pickwatch does.\n"
     "Notes point out what is accepted but may not be meant. Then it prints a\n"
     "summary on stdout: time per pick (each round's, with TIMES.PKW), every team's\n"
     "two rows as the board shows them, rounds, picks per team, the order round by\n"
     "round (a traded pick, whose line says \"traded\", marked with *) and the pictures.\n"
     "The announcer's files are reported too: SPOKEN.TXT (a spoken name a line, in\n"
     "team order) and the recordings in VOICES (N.WAV for team N): each line or\n"
     "recording that cannot be used, with what Pickwatch does instead. So is the\n"
     "players list, PLAYERS.TXT: each line the desk leaves out, and the players it\n"
     "lists. They do not change the verdict: Pickwatch runs the draft whatever they hold.\n"
     "Exit code 0 when Pickwatch would accept the files, 1 otherwise.\n"},
    {"league", "players", tool::leagueplayers, true,
     "usage: pkwtool league players FILE.csv [-o FILE]\n"
     "\n"
     "Writes the league's players list (PLAYERS.TXT: NAME<TAB>POSITION<TAB>PRO TEAM, a\n"
     "player a line, UTF-8) from a rankings CSV as fantasy sites offer it for\n"
     "download, in its order. The columns are found by their headers, in any order\n"
     "and any case: the name by Player, Name or Player Name (or First Name and Last\n"
     "Name), the position by Pos or Position, the pro team by Team, Tm or Pro Team;\n"
     "other columns are ignored. Fields may be separated by commas, semicolons or\n"
     "TABs, and quoted as RFC 4180 says. A file that is not UTF-8 is read as\n"
     "Windows-1252 (a note says so). A position with its rank (WR12) is written\n"
     "without it (WR). A row that cannot be used (a name over 60 characters, a\n"
     "control character) is left out, its line said on stderr; a row repeating an\n"
     "earlier player is dropped. Without a name column, or without any player,\n"
     "nothing is written. The list goes to stdout (or with -o -), or to FILE.\n"},
    {"league", "voice", tool::leaguevoice, true,
     "usage: pkwtool league voice OUTDIR [--league DIR] [--voice NAME] [--rate PERCENT]\n"
     "\n"
     "Writes what the announcer says when each team comes on the clock (\"On the\n"
     "clock: Copper Valley Foxes.\") as OUTDIR/1.WAV, 2.WAV, ... (16-bit mono), to hear\n"
     "before the night or to edit: a file put in the league's VOICES folder under its\n"
     "team's number is played in place of the voice. The names are the board's two\n"
     "rows, or the league's SPOKEN.TXT where it gives one. DIR is the league's folder\n"
     "(default: the current one); --voice picks the speech engine's voice (slt, the\n"
     "default, or rms), --rate the pace in percent of the voice's own (50-200). No\n"
     "file already there is written over: the command stops before writing anything.\n"},
    {"league", "new", tool::leaguenew, true,
     "usage: pkwtool league new DIR [--seconds N[,N...]] [--rounds N] [--order snake|linear|trr]\n"
     "                              [--plain] < teams.txt\n"
     "\n"
     "Makes a whole league in DIR (made if missing): NAMES.PKW from the team names on\n"
     "stdin (one a line, in draft order, as league names reads them; --plain as\n"
     "there), ROUNDS.PKW for that many teams (as league order writes it), and\n"
     "Pickwatch's own LIGHTS.PIC and LEDNUMS.PIC. Then it checks the folder as\n"
     "league check does and prints the summary. --seconds is the time per pick\n"
     "(1-599, or M:SS as the clock shows it: 3:00; default 90), --rounds the number\n"
     "of rounds (default 15), --order the order of the rounds (default snake). A\n"
     "list of times, --seconds\n"
     "300,300,180,120,90, gives each round its own, from round 1, the last holding\n"
     "for the rounds after it: it is written to TIMES.PKW (NAMES.PKW gets round\n"
     "1's). Files already in DIR are never written over: the command stops before\n"
     "writing anything. Trades are added with league order afterwards.\n"},
    {"league", "names", tool::leaguenames, true,
     "usage: pkwtool league names SECONDS [--plain] [-o FILE]\n"
     "\n"
     "Writes a NAMES.PKW for SECONDS a pick (1-599, or M:SS as in 3:00) and the team\n"
     "names read from stdin, one a line, in team order (blank lines are skipped).\n"
     "The names are read as UTF-8 (a byte order mark and CR LF line ends are fine). A\n"
     "name of up to 13 characters takes the upper row; a longer one is split at the\n"
     "space that leaves the two rows nearest in length. Put a '|' in a name to\n"
     "choose the split yourself (\"Bay|Gulls\"). Letters, digits, space and\n"
     "! ' - . : are allowed; letters are written in capitals, as the board shows\n"
     "them; for a letter with an accent the message gives the plain name to use,\n"
     "and --plain writes the name in those plain letters (a note on stderr says so).\n"
     "A name that does not fit or has another character is refused, and nothing is\n"
     "written. The file goes to stdout (or with -o -), or to FILE (replaced only\n"
     "when everything is right). A line says what was written: on stderr, or on\n"
     "stdout when the file went to FILE.\n"},
    {"league", "order", tool::leagueorder, true,
     "usage: pkwtool league order TEAMS ROUNDS [STYLE] [R.P=T | R:FROM=TO ...] [-o FILE]\n"
     "\n"
     "Writes a ROUNDS.PKW for TEAMS teams and ROUNDS rounds, with a comment line\n"
     "(\"* Round N\") before every round. STYLE is one of:\n"
     "  linear   every round runs 1, 2, ... TEAMS\n"
     "  snake    odd rounds run 1 to TEAMS, even rounds TEAMS to 1 (the default)\n"
     "  trr      snake with third-round reversal: round 3 runs like round 2, and\n"
     "           the rounds alternate from there\n"
     "A traded pick is given as R.P=T, pick P of round R (both from 1) goes to team\n"
     "T, or as R:FROM=TO, the pick team FROM holds in round R goes to team TO. Trades\n"
     "are made in the order given; a trade that gives a team the pick it already\n"
     "holds is refused. A traded pick's line notes the team it first belonged to\n"
     "(\"7 traded from team 4\"; Pickwatch reads only the number). The file goes to\n"
     "stdout (or with -o -), or to FILE.\n"},
    {"draft", "report", tool::draftreport, false,
     "usage: pkwtool draft report [DIR] [--journal FILE] [--csv]\n"
     "\n"
     "The night's record from the league's journal: the one pickwatch keeps for the\n"
     "league folder DIR (default: the current one) in the state folder, or FILE\n"
     "(a journal set aside with N, FILE.1, ..., reports an earlier draft). For each\n"
     "stay of a pick on the clock: round, pick, team, the time the clock ran, the\n"
     "time it stood, how it ended (Enter, time-out, B, Esc) and the time of day it\n"
     "ended; a pick brought back with B shows each visit. Then each team's picks,\n"
     "total, average and longest time and time-outs, and the draft's date and whole\n"
     "time in parts that add up: on the running clock, paused, and between picks\n"
     "(TIME'S UP, the title, the offer to resume). A crash and resume leave no gap:\n"
     "the time the program did not run is left out. A journal of an earlier\n"
     "Pickwatch (version 1) has wall-clock times and no mark where the program\n"
     "started again; the report says so. The league's\n"
     "files (TIMES.PKW too) give the teams and must be the journal's league.\n"
     "--csv writes the stays as CSV (RFC 4180, a header row) for a spreadsheet.\n"
     "When the desk recorded the players (the pick book), the table begins with\n"
     "every pick as it finally stands: overall number, round and pick, team, player,\n"
     "position and time on the clock, a corrected pick marked; --csv --picks writes\n"
     "those rows as CSV (overall, round, pick, team, team_name, player, position,\n"
     "pro_team, clock_seconds, corrected).\n"},
    {"draft", "board", tool::draftboard, true,
     "usage: pkwtool draft board OUTDIR [--league DIR] [--journal FILE]\n"
     "\n"
     "Writes the night's picks as they finally stand, from the league's journal (as\n"
     "draft report finds it; DIR is the league's folder, default the current one),\n"
     "into OUTDIR (made if missing): the entry sheets a league site's forms ask for,\n"
     "by-team.txt and by-team.csv (each team's picks in order), by-round.txt and\n"
     "by-round.csv (the picks in draft order), and board.html, the board to print\n"
     "(rounds down, teams across, each cell the player, position and pro team, in\n"
     "landscape on one page, or two for a large draft). Players' names are as they\n"
     "were typed or listed (UTF-8). The five files are written all or none, each\n"
     "replacing the one there, so a board made again after a correction is whole.\n"},
};

// ---------------------------------------------------------------- dispatch

bool wantshelp(const std::vector<std::string>& args) {
    // Looks at every position, not only the first, and needs the whole word to match. In "league
    // names 90 -o --help" the last word therefore counts as a request for help and not as a file
    // name, while "--helpme" does not count.
    for (const std::string& arg : args)
        if (arg == "--help" || arg == "-h") return true;
    return false;
}

// Takes --break-links out of a writing command's arguments.
std::vector<std::string> linkoption(std::vector<std::string> args) {
    // Assigned on each call, so the shared setting follows this command line whatever it held
    // before. The commands get no other word of the option, since it is gone from the arguments
    // they see.
    tool::breaklinks = tool::takeflag(args, "--break-links");
    // args is this function's own copy, taken by value, so the caller's vector keeps its contents
    // and only the returned one is shortened.
    return args;
}

}  // namespace

// Goes from the broadest question to the narrowest: no words at all, general help, the group, the
// command in it, that command's help, and last the run itself. Each step relies on the ones before
// it for the number of words it may read.
int main(int argc, char** argv) {
    // Leaves out the program's own name, so "pkwtool league check" gives two words, with the group
    // at index 0 and the command at index 1.
    std::vector<std::string> args(argv + 1, argv + argc);
    // Relies on usage not returning: the lines below read args[0], which an empty vector does not
    // have.
    if (args.empty()) tool::usage("no command given");
    // Applies only when the word stands alone. "help" is not a group in the table, so "pkwtool
    // help league" passes this test, matches no row and ends as "unknown command: help league".
    if (args.size() == 1 && (args[0] == "--help" || args[0] == "-h" || args[0] == "help")) {
        std::fputs(overview, stdout);
        return 0;
    }
    // The two checks after the group test do not depend on which row of the group is at hand, so
    // they are settled at the first row with that group. Later rows of the group only matter for
    // comparing the name.
    for (const command& cmd : commands) {
        if (args[0] != cmd.group) continue;
        // Has to come before any use of args[1]. Like the check for an empty command line, it
        // counts on usage ending the program.
        if (args.size() < 2) tool::usage(std::string("missing a ") + cmd.group + " command");
        // A group has no help text of its own, so "pkwtool league --help" prints the general one.
        if (args[1] == "--help" || args[1] == "-h") {
            std::fputs(overview, stdout);
            return 0;
        }
        // A known group with an unknown name runs through the remaining rows and drops out of the
        // loop, so "league foo" is reported at the end together with unknown groups.
        if (args[1] != cmd.name) continue;
        // There are at least two words here, so begin() + 2 is in range; with exactly two, rest is
        // empty. For "league order 10 15" it holds "10" and "15".
        std::vector<std::string> rest(args.begin() + 2, args.end());
        // A named variable rather than a temporary, so that the characters c_str() points to stay
        // in place until the command's function has returned.
        std::string chosen = args[0] + " " + args[1];
        tool::command = chosen.c_str();
        // Asked before the options are taken out and before the command runs, so help is given
        // even when required arguments are missing, and asking for it starts no work.
        if (wantshelp(rest)) {
            std::fputs(cmd.help, stdout);
            return 0;
        }
        // linkoption is evaluated before the call, so tool::breaklinks is already set when the
        // command's function begins. For a command that does not write, that variable is left
        // alone and the function gets a copy of rest.
        cmd.run(cmd.writes ? linkoption(rest) : rest);
        return 0;
    }
    // Reached when no row matched. The size test guards args[1], as an unknown group may be the
    // only word: "foo" gives "unknown command: foo", and "league foo bar" gives "unknown command:
    // league foo", leaving out the words after the second. The parentheses keep the choice apart
    // from the joining, since + binds tighter than the conditional.
    tool::usage("unknown command: " + args[0] + (args.size() > 1 ? " " + args[1] : ""));
}
