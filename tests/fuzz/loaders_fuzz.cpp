// The program's loaders held against the formats library: any bytes as one
// of the league's files, read by the loader from a file in a scratch folder
// and by the reader from memory, must come to the same verdict, the same
// console text (progress dots and the first fault's message) and the same
// draft state. The first byte picks the file (and, for ROUNDS.PKW, the
// second byte the team count; for TIMES.PKW, the round count); the rest is
// the file.
#include <cstring>
#include <string>
#include <vector>

#include "display/display.h"
#include "draft/draftstate.h"
#include "formats/league.h"
#include "formats/pictures.h"
#include "fuzzmachine.h"
#include "league/league.h"

using fuzz::require;

namespace {

// Built once at start-up and then left alone, so that in a picture run just one of the two files
// varies.
std::vector<uint8_t> partnerlights, partnerleds;

// An empty string means no fault, and the hold functions take it as the reader's acceptance.
std::string expected(const std::vector<formats::finding>& findings) {
    const formats::finding* fault = formats::firstfault(findings);
    return fault ? fault->message : "";
}

// The file is written first because the loader opens it by name in the current folder. The console
// must have been cleared before the call, since its whole text is compared with the one message.
void holdnames(std::span<const uint8_t> file) {
    fuzz::writefile("NAMES.PKW", file);
    int code = fuzz::run(loadnames);
    formats::memory bytes{file};
    formats::namesfile names = formats::readnames(formats::frommemory(bytes), formats::reading::firstfault);
    std::string message = expected(names.findings);
    require((code == -1) == message.empty(), "the loader and the reader agree on NAMES.PKW");
    require(fuzz::console() == message, "the loader prints the reader's first fault of NAMES.PKW");
    // Both sides refused the file, so there is no loaded state to compare.
    if (code != -1) return;
    require(draftstate.timerseconds == names.timerseconds && draftstate.numteams == names.numteams,
            "the loader keeps the reader's numbers");
    require(std::memcmp(draftstate.teamnames, names.teams.data(), names.teams.size() * sizeof(teamrecord)) == 0,
            "the loader keeps the reader's team rows");
}

void holdrounds(int16_t numteams, std::span<const uint8_t> file) {
    fuzz::writefile("ROUNDS.PKW", file);
    // The loader takes the team count from the draft state and the reader takes it as an argument;
    // both must get the same number or their verdicts could differ.
    draftstate.numteams = numteams;
    int code = fuzz::run(loadrounds);
    formats::memory bytes{file};
    formats::roundsfile draft = formats::readrounds(formats::frommemory(bytes), numteams, formats::reading::firstfault);
    std::string message = expected(draft.findings);
    require((code == -1) == message.empty(), "the loader and the reader agree on ROUNDS.PKW");
    require(fuzz::console() == message, "the loader prints the reader's first fault of ROUNDS.PKW");
    if (code != -1) return;
    require(draftstate.numrounds == draft.numrounds, "the loader keeps the reader's round count");
    // The vector's size counts entries of two bytes each, hence the doubling.
    require(std::memcmp(draftstate.pickorder, draft.pickorder.data(), draft.pickorder.size() * 2) == 0,
            "the loader keeps the reader's pick order");
}

void holdtimes(int32_t numrounds, std::span<const uint8_t> file) {
    fuzz::writefile("TIMES.PKW", file);
    // resetprogram has emptied the draft state, so what earlier loaders would have filled in is
    // set by hand before loadtimes runs.
    draftstate.numteams = 1;
    draftstate.numrounds = numrounds;
    draftstate.timerseconds = 90;
    int code = fuzz::run(loadtimes);
    formats::memory bytes{file};
    formats::timesfile times = formats::readtimes(formats::frommemory(bytes), numrounds, formats::reading::firstfault);
    std::string message = expected(times.findings);
    require((code == -1) == message.empty(), "the loader and the reader agree on TIMES.PKW");
    require(fuzz::console() == message, "the loader prints the reader's first fault of TIMES.PKW");
    if (code != -1) return;
    // Rounds count from 1 but roundseconds is indexed from 0. Each round is checked, including
    // those past the last time in the file.
    for (int32_t round = 1; round <= numrounds; round++)
        require(draftstate.roundseconds[round - 1] == formats::roundtime(times, round),
                "the loader gives each round the reader's time");
}

// What loadpictures prints for two files as the readers read them.
std::string pictureconsole(const formats::picturereading& lights, const formats::picturereading& leds) {
    // Faults met while reading come out at once, so one in LIGHTS.PIC hides the dots of
    // LEDNUMS.PIC. Other faults wait until both files are read, LIGHTS.PIC first. With 3 and 5
    // dots and such a later fault in LIGHTS.PIC, the text is 8 dots and then its message.
    std::string text(size_t(lights.dots), '.');
    bool lightsread = lights.faults.empty() || !lights.faults[0].whileread();
    if (!lightsread) return text + lights.faults[0].message;
    text += std::string(size_t(leds.dots), '.');
    if (!leds.faults.empty() && leds.faults[0].whileread()) return text + leds.faults[0].message;
    if (!lights.faults.empty()) return text + lights.faults[0].message;
    if (!leds.faults.empty()) return text + leds.faults[0].message;
    return text;
}

formats::picturereading readbytes(std::span<const uint8_t> bytes, bool leds) {
    formats::memory from{bytes};
    return formats::readpicture(formats::frommemory(from), leds);
}

// The flag tells which file is the input; the partner takes the other place. Loader and readers
// must be given the same pair, so the choice made for writing is repeated for reading.
void holdpictures(bool leds, std::span<const uint8_t> file) {
    fuzz::writefile("LIGHTS.PIC", leds ? std::span<const uint8_t>(partnerlights) : file);
    fuzz::writefile("LEDNUMS.PIC", leds ? file : std::span<const uint8_t>(partnerleds));
    int code = fuzz::run(loadpictures);
    formats::picturereading lights = readbytes(leds ? std::span<const uint8_t>(partnerlights) : file, false);
    formats::picturereading ledfile = readbytes(leds ? file : std::span<const uint8_t>(partnerleds), true);
    std::string text = pictureconsole(lights, ledfile);
    // One fault in either file is enough for the loader to have to exit.
    bool accepted = lights.faults.empty() && ledfile.faults.empty();
    require((code == -1) == accepted, "the loader and the reader agree on the picture files");
    require(fuzz::console() == text, "the loader prints the readers' dots and first fault");
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    // This comes first because it moves the process into the scratch folder, where the hold
    // functions write their files, and redirects the console they read back.
    fuzz::usescratchfolder(argc, argv);
    partnerlights = fuzz::lightsfile(12, 2);
    partnerleds = fuzz::lednumsfile(20, 3);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Two cases read data[1] and then drop it from rest, so two bytes are the least that works;
    // with exactly two, those cases test an empty file.
    if (size < 2) return 0;
    // State and console text left by the input before would otherwise be compared as if this one
    // had produced them.
    fuzz::resetprogram();
    fuzz::clearconsole();
    std::span<const uint8_t> rest(data + 1, size - 1);
    // A first byte of 7 gives 2, a LIGHTS.PIC input. For ROUNDS.PKW and TIMES.PKW the added 1
    // turns the second byte into a count from 1 to 256, never zero.
    switch (data[0] % 5) {
        case 0: holdnames(rest); break;
        case 1: holdrounds(int16_t(1 + data[1]), rest.subspan(1)); break;
        case 2: holdpictures(false, rest); break;
        case 3: holdpictures(true, rest); break;
        case 4: holdtimes(1 + data[1], rest.subspan(1)); break;
    }
    fuzz::resetprogram();  // what an input takes, it gives back: no leak is reported
    return 0;
}
