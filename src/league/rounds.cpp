// ROUNDS.PKW: the number of rounds, then the team of every pick in order.
#include <algorithm>
#include <cstdio>

#include "control/draftstate.h"
#include "league/league.h"
#include "league/rules.h"

// Reads the round count, sizes the pick table as teams times rounds, then fills it line by line,
// with draftstate holding both the results and the one line buffer. The team count must be set
// first, as it gives the table's size and the highest team allowed. Line faults come before the
// length of the draft: a team number too large ends the run where it is met, one below 1 after the
// last pick is read, and only then is the total tested.
static constexpr const char* roundsfile = "ROUNDS.PKW";

// ---------------------------------------------------------------- messages

[[noreturn]] static void badline(int32_t line, const char* problem) {
    std::printf("\n\nThe number on line %d in the ", int(line));
    std::printf("ROUNDS.PKW file\n");
    std::printf("%s", problem);
    std::printf("and try again.\n");
    pc::exit(0);
}

[[noreturn]] static void refuserounds(const char* problem) {
    std::printf("\n\n%s\n", problem);
    std::printf("Please change the value in the ROUNDS.PKW file\n");
    std::printf("and try again.\n");
    pc::exit(0);
}

// ---------------------------------------------------------------- reading

static bool readline(pc::FILE* file) {
    return pc::fgets(draftstate.roundline, league::roundsize, file) != nullptr;
}

static void readroundcount(pc::FILE* file) {
    if (!readline(file)) fileerror(file, roundsfile);
    draftstate.numrounds = league::filenumber(draftstate.roundline);
    if (draftstate.numrounds < 0) {
        pc::fclose(file);
        refuserounds("The number of rounds must be from 1 to 32767.");
    }
}

// The table holds every pick of a draft the clock can count; a longer draft
// is still read through, so that its lines are tested, and refused after.
static void allocatepicks(int32_t picks, pc::FILE* file) {
    int32_t entries = std::min(picks, league::maxpicks);
    draftstate.pickorder = static_cast<int16_t*>(pc::farcalloc(entries, sizeof(int16_t)));
    if (!draftstate.pickorder) {
        std::printf("\nNot enough memory for number of rounds specified.\n");
        pc::fclose(file);
        pc::exit(0);
    }
}

// Reads the pick lines; returns the line of the first team number below 1,
// or 0 when there is none.
static int32_t readpicks(int32_t picks, pc::FILE* file) {
    int32_t count = 0, line = 1, firstbelow = 0;
    while (count < picks) {
        if (!readline(file)) {
            std::printf(" %d", int(count));
            fileerror(file, roundsfile);
        }
        if (league::commentline(draftstate.roundline)) {
            line++;
            continue;
        }
        int16_t team = league::filenumber(draftstate.roundline);
        // Past the end of the table a number is still tested below but not stored; this bound must
        // match the one in allocatepicks.
        if (count < league::maxpicks) draftstate.pickorder[count] = team;
        if (team > draftstate.numteams) {
            pc::fclose(file);
            badline(line, "is too large.  Please correct this ");
        }
        if (team < 1 && firstbelow == 0) firstbelow = line;
        count++;
        line++;
    }
    return firstbelow;
}

// ---------------------------------------------------------------- loadrounds

void loadrounds() {
    pc::FILE* file = pc::fopen(roundsfile, "r");
    if (!file) {
        std::printf("\nCould not open ROUNDS.PKW\n");
        pc::exit(0);
    }
    readroundcount(file);
    // Kept in 32 bits so that a draft too long is seen at its true size: 400 teams and 100 rounds
    // are 40000 picks, more than 16 bits with a sign can hold.
    int32_t picks = int32_t(draftstate.numteams) * draftstate.numrounds;
    allocatepicks(picks, file);
    int32_t firstbelow = readpicks(picks, file);
    pc::fclose(file);

    if (firstbelow) badline(firstbelow, "is less than 1.  Please correct this ");
    if (!league::picksallowed(picks)) {
        std::printf("\n\nThe draft has %d picks: %d teams and %d rounds.\n", int(picks),
                    int(draftstate.numteams), int(draftstate.numrounds));
        std::printf("A draft can have no more than 32767 picks.\n");
        std::printf("Please change the value in the ROUNDS.PKW file\n");
        std::printf("and try again.\n");
        pc::exit(0);
    }
}
