// Writes a test league into a folder: the numbered teams, each picking once
// a round, with the fixture pictures. For the benchmark and for trying
// pickwatch-sim by hand.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "fixtures.h"

// Binary mode keeps the picture bytes and line ends as given. A failed open leaves the stream in
// error, so the test after the write covers that too. Exit code 1 is for files, 2 for wrong
// arguments.
static void writefile(const std::filesystem::path& path, const std::string& data) {
    std::ofstream out(path, std::ios::binary);
    out << data;
    if (!out) {
        std::fprintf(stderr, "pickwatch-fixtures: cannot write %s\n", path.c_str());
        std::exit(1);
    }
}

// The whole text must be a number: end has to reach its end, so "12x" is refused. Values too big
// for long come back as the limit of long and fail the range test.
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
    // 599 seconds is 9:59, the most the clock face can show.
    int seconds = number(argv[2], 1, 599, "SECONDS");
    int teams = number(argv[3], 1, 999, "TEAMS");
    int rounds = number(argv[4], 1, 32767, "ROUNDS");
    // The folder must exist already; files of the same names in it are replaced.
    if (!std::filesystem::is_directory(folder)) {
        std::fprintf(stderr, "pickwatch-fixtures: %s is not a folder\n", folder.c_str());
        return 2;
    }
    writefile(folder / "NAMES.PKW", fixture::namestext(seconds, fixture::numberedteams(teams)));
    // Uses the same team count as the names, so that the picks fit the teams.
    writefile(folder / "ROUNDS.PKW", fixture::roundstext(rounds, fixture::inorder(teams, rounds)));
    fixture::bytes lights = fixture::lightsfile(), leds = fixture::lednumsfile();
    writefile(folder / "LIGHTS.PIC", std::string(lights.begin(), lights.end()));
    writefile(folder / "LEDNUMS.PIC", std::string(leds.begin(), leds.end()));
    return 0;
}
