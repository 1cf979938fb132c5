// Writes the room's test league into a folder (fixtures.h: teams in snake
// order, pictures that show any misplaced glyph or colour), for the tests of
// the real program, the benchmarks and for trying pickwatch-sim by hand:
//   pickwatch-fixtures FOLDER SECONDS TEAMS ROUNDS
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>

#include "fixtures.h"

static int number(const char* text, int low, int high, const char* what) {
    char* end = nullptr;
    long value = std::strtol(text, &end, 10);
    if (*text == '\0' || *end != '\0' || value < low || value > high) {
        std::fprintf(stderr, "pickwatch-fixtures: %s must be a number from %d to %d, not \"%s\"\n", what, low, high, text);
        std::exit(2);
    }
    return int(value);
}

int main(int argc, char** argv) {
    if (argc != 5) {
        std::fprintf(stderr, "usage: pickwatch-fixtures FOLDER SECONDS TEAMS ROUNDS\n");
        return 2;
    }
    std::filesystem::path folder = argv[1];
    int seconds = number(argv[2], 1, 599, "SECONDS");
    int teams = number(argv[3], 1, 999, "TEAMS");
    int rounds = number(argv[4], 1, 32767, "ROUNDS");
    if (!std::filesystem::is_directory(folder)) {
        std::fprintf(stderr, "pickwatch-fixtures: %s is not a folder\n", folder.c_str());
        return 2;
    }
    try {
        fixture::writeroomleague(folder, seconds, teams, rounds);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "pickwatch-fixtures: %s\n", e.what());
        return 1;
    }
    return 0;
}
