// pkwtool league voice: each team's announcement as a WAV file, to hear
// before the night or to edit into a recording; and the announcer's part of
// league check: the spoken names file and the recordings.
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "feed/feed.h"
#include "formats/files.h"
#include "formats/league.h"
#include "pc/runtime.h"
#include "tools/pkwtool.h"
#include "voice/voice.h"

namespace tool {

namespace {

// Makes the announcer's WAV files for a league, and prints for the league check which announcer
// material the league has. leaguevoice works in stages: it reads the arguments and the teams,
// loads the league's voice material, starts the speech engine, settles the output paths, then
// builds the sounds in memory and writes them together at the end. A failure in an earlier stage
// therefore leaves the output folder untouched. checkvoice loads the same material but speaks
// nothing and writes no file.
struct voiceargs {
    std::string out, league = ".", voicename;
    int pace = voice::normalpace;
};

voiceargs readvoiceargs(const std::vector<std::string>& args) {
    voiceargs given;
    std::vector<std::string> folders;
    for (size_t i = 0; i < args.size(); i++) {
        const std::string& arg = args[i];
        bool valued = arg == "--league" || arg == "--voice" || arg == "--rate";
        // Refusing a valued option in last place lets the ++i reads below stay inside args; this
        // relies on usage not returning.
        if (valued && i + 1 == args.size()) usage(arg + " needs a value");
        if (arg == "--league") given.league = args[++i];
        else if (arg == "--voice") given.voicename = args[++i];
        else if (arg == "--rate")
            given.pace = numberarg(args[++i], feed::slowestvoicepace, feed::fastestvoicepace,
                                   "--rate (percent of the voice's own pace)");
        else if (arg.size() > 1 && arg[0] == '-') unknownoption(arg, {"--league", "--voice", "--rate"});
        else folders.push_back(arg);
    }
    if (folders.size() != 1) usage("league voice takes one folder to write the announcements into");
    given.out = folders[0];
    return given;
}

// The league's teams as the program reads them, or the end with why not.
formats::namesfile readteams(const std::string& league) {
    // An empty result means not found, so the message below has only the joined path to name;
    // later messages use the path that was found.
    std::string path = pc::findfile(joinpath(league, formats::filename::names).c_str());
    if (path.empty()) fail(joinpath(league, formats::filename::names) + ": cannot be opened");
    std::vector<uint8_t> bytes = readbytes(path);
    formats::memory memory{bytes};
    // The reading stops at the first fault because only accepted or refused matters here; the
    // message sends the user to league check for the reasons.
    formats::namesfile names = formats::readnames(formats::frommemory(memory), formats::reading::firstfault);
    if (!formats::accepted(names.findings))
        fail(path + ": Pickwatch refuses it (pkwtool league check " + league + " says why)");
    return names;
}

}  // namespace

// ---------------------------------------------------------------- league voice

void leaguevoice(const std::vector<std::string>& args) {
    voiceargs given = readvoiceargs(args);
    formats::namesfile names = readteams(given.league);
    int32_t teams = names.numteams;
    voice::material found = voice::readmaterial(given.league, teams);
    // Complaints go to stderr and do not stop the run: a recording with a problem is passed over
    // below, and its team gets an announcement.
    for (const std::string& line : voice::complaints(found)) std::fprintf(stderr, "%s\n", line.c_str());
    std::string problem = voice::engine::start(given.voicename, given.pace);
    if (!problem.empty()) fail("cannot speak: " + problem);

    // A team with a recording of its own that plays gets none: the league's
    // recording is what the room hears for it.
    std::vector<const voice::recording*> own(size_t(teams) + 1, nullptr);
    // own is indexed by team number with slot 0 unused, so the range test must come before the
    // store. The pointers lead into found.recordings, which must not change while own is in use.
    for (const voice::recording& heard : found.recordings)
        if (heard.reading.problem.empty() && heard.team >= 1 && heard.team <= teams) own[size_t(heard.team)] = &heard;
    // speaking, paths, files and said run in step: entry i of each belongs to the same team.
    std::vector<int32_t> speaking;
    std::vector<std::string> paths;
    for (int32_t team = 1; team <= teams; team++) {
        if (own[size_t(team)]) continue;
        // Every path is tested before a sound is made, so one file already there, say 3.WAV for
        // team 3, ends the run with nothing written.
        std::string path = joinpath(given.out, std::to_string(team) + ".WAV");
        std::string there = pc::findfile(path.c_str());
        if (!there.empty())
            fail(there + ": already there; league voice writes over nothing (a league's recordings are never "
                         "lost to it)");
        speaking.push_back(team);
        paths.push_back(path);
    }
    std::vector<std::vector<uint8_t>> files;
    std::vector<std::string> said;
    for (int32_t team : speaking) {
        // Teams count from 1 and both name lists from 0. A spoken name wins; an empty one falls
        // back to the name in the names file.
        const std::string& spoken = found.spoken.names[size_t(team - 1)];
        std::string name = spoken.empty() ? voice::boardname(names.teams[size_t(team - 1)].text) : spoken;
        voice::clip sound = voice::teamsound(name);
        files.push_back(formats::wavbytes(sound.rate, sound.samples));
        char seconds[16];
        // The cast keeps the fraction: 33075 samples at a rate of 22050 give 1.5.
        std::snprintf(seconds, sizeof seconds, "%.1f", double(sound.samples.size()) / sound.rate);
        said.push_back(std::string(seconds) + " s  \"" + voice::onclockwords(name) + "\"");
    }
    // When each team has a recording that plays, no folder is made.
    if (!files.empty()) makedirectory(given.out);
    std::vector<std::pair<std::string, std::span<const uint8_t>>> writing;
    // The spans only view the buffers in files, which must stay alive and unchanged until
    // writefiles returns.
    for (size_t i = 0; i < files.size(); i++) writing.push_back({paths[i], files[i]});
    writefiles(writing);
    const char* voicename = given.voicename.empty() ? voice::engine::voices()[0] : given.voicename.c_str();
    int written = int(files.size());
    std::printf("wrote %d announcement%s (%s, voice %s) to %s\n", written, written == 1 ? "" : "s",
                voice::engine::name(), voicename, given.out.c_str());
    for (size_t i = 0; i < said.size(); i++)
        std::printf("  %s  %s\n", std::filesystem::path(paths[i]).filename().string().c_str(), said[i].c_str());
    for (int32_t team = 1; team <= teams; team++)
        if (own[size_t(team)])
            std::printf("  team %d has its own recording, which Pickwatch plays: %s\n", int(team),
                        own[size_t(team)]->path.c_str());
}

// Numbers as a sentence says them: "1", "1 and 3", "1, 2 and 3".
static std::string inwords(const std::vector<int32_t>& numbers) {
    std::string text;
    for (size_t i = 0; i < numbers.size(); i++) {
        // The last number gets " and ", those between get a comma: for three numbers, i = 1 adds
        // ", " and i = 2 adds " and ".
        if (i > 0) text += i + 1 == numbers.size() ? " and " : ", ";
        text += std::to_string(numbers[i]);
    }
    return text;
}

// ---------------------------------------------------------------- league check's part

void checkvoice(const std::string& league, int32_t teams) {
    voice::material found = voice::readmaterial(league, teams);
    for (const std::string& line : voice::complaints(found)) std::fprintf(stderr, "%s\n", line.c_str());
    for (const std::string& stray : found.strays)
        std::fprintf(stderr, "%s: note: names no team's recording (a recording is N.WAV for team N, 1 to %d); "
                             "Pickwatch does not play it\n",
                     joinpath(found.folderpath, stray).c_str(), int(teams));
    // A league with neither a spoken names file nor a recordings folder gets no Announcer line.
    if (found.spokenpath.empty() && found.folderpath.empty()) return;
    std::string summary;
    if (!found.spokenpath.empty())
        summary = std::to_string(found.spoken.given) + " spoken name" + (found.spoken.given == 1 ? "" : "s") + " (" +
                  found.spokenpath + ")";
    if (!found.folderpath.empty()) {
        // Recordings with a problem are left out, so a folder can be there and still give "no
        // recording that plays".
        std::vector<int32_t> played;
        for (const voice::recording& heard : found.recordings)
            if (heard.reading.problem.empty()) played.push_back(heard.team);
        std::string whose = played.empty()      ? "no recording that plays"
                            : played.size() == 1 ? "a recording for team " + inwords(played)
                                                 : "recordings for teams " + inwords(played);
        summary += std::string(summary.empty() ? "" : ", ") + whose + " (" + found.folderpath + ")";
    }
    std::printf("Announcer: %s\n", summary.c_str());
}

}  // namespace tool
