// NAMES.PKW: seconds per pick, the team count, and two board rows per team.
#include <cstdio>
#include <cstring>

#include "control/draftstate.h"
#include "league/league.h"
#include "league/rules.h"

static constexpr const char* namesfile = "NAMES.PKW";

// ---------------------------------------------------------------- messages

void fileerror(pc::FILE* file, const char* filename) {
    std::printf("\nThere was an unknown error with the file %s\n", filename);
    pc::fclose(file);
    pc::exit(0);
}

void linetoolong(int32_t line, pc::FILE* file) {
    std::printf("\n\nLine %d in the NAMES.PKW file is too long!\n", int(line));
    std::printf("A line can have no more than %d characters.\n", league::namelimit);
    std::printf("Please correct this line and try again.\n");
    pc::fclose(file);
    pc::exit(0);
}

void checkchars(const char* text, int32_t line, pc::FILE* file) {
    if (league::firstrefused(text) < 0) return;
    pc::fclose(file);
    std::printf("\n\nThere is an unrecognized character in the\n");
    std::printf("NAMES.PKW file on line %d.  The only characters\n", int(line));
    std::printf("allowed are letters, numbers, space, apostrophe,\n");
    std::printf("exclamation point, hyphen, period, and colon.\n");
    std::printf("Please correct the file.\n\n");
    pc::exit(0);
}

[[noreturn]] static void refusenames(const char* problem) {
    std::printf("\n\n%s\n", problem);
    std::printf("Please change the value in the NAMES.PKW file\n");
    std::printf("and try again.\n");
    pc::exit(0);
}

// ---------------------------------------------------------------- reading

static void readnumber(pc::FILE* file) {
    if (!pc::fgets(draftstate.nameline, league::numbersize, file)) fileerror(file, namesfile);
}

// One name line, already read: tested, then centred into its row.
static void convertname(char* row, int32_t& line, pc::FILE* file) {
    league::tidyname(draftstate.nameline);
    line++;
    if (!league::namefits(draftstate.nameline)) linetoolong(line, file);
    checkchars(draftstate.nameline, line, file);
    league::centrename(row, draftstate.nameline);
}

static void readtimer(pc::FILE* file) {
    readnumber(file);
    draftstate.timerseconds = league::filenumber(draftstate.nameline);
    if (draftstate.timerseconds > league::maxtimer) {
        std::printf("\n\nThe timer value cannot be greater than 599.\n");
        std::printf("Please change the value in the NAMES.PKW file\n");
        std::printf("and try again.\n");
        pc::fclose(file);
        pc::exit(0);
    }
}

static void readteamcount(pc::FILE* file) {
    readnumber(file);
    draftstate.numteams = league::filenumber(draftstate.nameline);
    if (draftstate.numteams < 0) {
        pc::fclose(file);
        refusenames("The number of teams must be from 1 to 32767.");
    }
    draftstate.teamnames =
        static_cast<teamrecord*>(pc::farcalloc(draftstate.numteams, sizeof(teamrecord)));
    if (!draftstate.teamnames) {
        std::printf("\nNot enough memory for teamnames\n");
        pc::fclose(file);
        pc::exit(0);
    }
}

// Reads every pair of name lines; returns how many pairs the file holds.
// Pairs beyond the team count are tested like the others but not stored.
static int32_t readpairs(pc::FILE* file) {
    int32_t pairs = 0, line = 1;
    for (;;) {
        if (!pc::fgets(draftstate.nameline, league::namesize, file)) {
            if (pc::feof(file)) return pairs;
            fileerror(file, namesfile);
        }
        teamrecord spare{};
        teamrecord& record = pairs < draftstate.numteams ? draftstate.teamnames[pairs] : spare;
        convertname(record.text, line, file);
        if (!pc::fgets(draftstate.nameline, league::namesize, file)) fileerror(file, namesfile);
        convertname(record.text + 14, line, file);
        pairs++;
    }
}

// ---------------------------------------------------------------- loadnames

void loadnames() {
    pc::FILE* file = pc::fopen(namesfile, "r");
    if (!file) {
        std::printf("\nCould not open NAMES.PKW\n");
        pc::exit(0);
    }
    readtimer(file);
    readteamcount(file);
    int32_t pairs = readpairs(file);
    pc::fclose(file);

    if (!league::timerallowed(draftstate.timerseconds)) refusenames("The timer value must be greater than 0.");
    if (pairs != draftstate.numteams) {
        std::printf("\n\nThe NAMES.PKW file has names for %d teams,\n", int(pairs));
        std::printf("but its second line says there are %d.\n", int(draftstate.numteams));
        std::printf("Please correct the file and try again.\n");
        pc::exit(0);
    }
}
