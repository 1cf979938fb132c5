// The league's own material for the announcer, read from its folder: the
// spoken names file and the recordings. Names have no case, as the league
// files' have none (pc::findfile's rule); only regular files are read, and
// none larger than its kind ever needs.
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <system_error>

#include "pc/runtime.h"
#include "voice/voice.h"

namespace voice {

// The file's bytes, at most limit + 1 of them (one more tells that it is
// larger); "" or why it cannot be read.
static std::string readbytes(const std::string& path, size_t limit, std::vector<uint8_t>& bytes) {
    std::error_code error;
    if (!std::filesystem::is_regular_file(path, error)) return "it is not a file";
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) return std::strerror(errno);
    bytes.resize(limit + 1);
    size_t got = std::fread(bytes.data(), 1, bytes.size(), file);
    bool failed = std::ferror(file);
    int reason = errno;
    std::fclose(file);
    bytes.resize(got);
    return failed ? std::strerror(reason) : "";
}

static std::string inside(const std::string& folder, const char* name) {
    return folder.empty() || folder == "." ? std::string(name) : (std::filesystem::path(folder) / name).string();
}

// The file a name finds, as a person would write its path: no "./" before
// a name in the current folder.
static std::string findnamed(const std::string& path) {
    std::string found = pc::findfile(path.c_str());
    return found.starts_with("./") && !path.starts_with("./") ? found.substr(2) : found;
}

static void readspokennames(const std::string& folder, int32_t numteams, material& found) {
    found.spoken.names.assign(size_t(std::max(numteams, 0)), std::string());
    found.spokenpath = findnamed(inside(folder, formats::filename::spoken));
    if (found.spokenpath.empty()) return;
    std::vector<uint8_t> bytes;
    found.readproblem = readbytes(found.spokenpath, formats::spokenfilelimit, bytes);
    if (found.readproblem.empty()) found.spoken = formats::readspoken(bytes, numteams);
}

// Every file of the folder whose name is a team's number: of two that
// differ only in case, the first in byte order (as findfile takes it).
static void readrecordings(const std::string& folder, int32_t numteams, material& found) {
    found.folderpath = findnamed(inside(folder, formats::filename::recordings));
    std::error_code error;
    if (found.folderpath.empty() || !std::filesystem::is_directory(found.folderpath, error)) {
        found.folderpath.clear();
        return;
    }
    std::vector<std::string> names;
    for (std::filesystem::directory_iterator entry(found.folderpath, error), end; !error && entry != end;
         entry.increment(error))
        names.push_back(entry->path().filename().string());
    std::sort(names.begin(), names.end());
    std::map<int32_t, std::string> chosen;
    for (const std::string& name : names) {
        int32_t team = formats::recordingteam(name);
        if (team < 1 || team > numteams || chosen.count(team)) {
            found.strays.push_back(name);
            continue;
        }
        chosen[team] = name;
    }
    double kept = 0;  // seconds of the recordings that play
    for (const auto& [team, name] : chosen) {
        recording heard{team, (std::filesystem::path(found.folderpath) / name).string(), {}};
        std::vector<uint8_t> bytes;
        std::string problem = readbytes(heard.path, formats::recordingbytes, bytes);
        if (!problem.empty()) heard.reading.problem = "cannot be read (" + problem + ")";
        else heard.reading = formats::readwav(bytes);
        if (heard.reading.problem.empty() && kept + heard.reading.seconds > recordingsseconds) {
            heard.reading = {};
            heard.reading.problem = "is one too many: the recordings before it hold the announcer's 30 minutes";
        }
        kept += heard.reading.seconds;
        found.recordings.push_back(std::move(heard));
    }
}

material readmaterial(const std::string& folder, int32_t numteams) {
    material found;
    readspokennames(folder, numteams, found);
    readrecordings(folder, numteams, found);
    return found;
}

// ---------------------------------------------------------------- what is wrong with it

std::vector<std::string> complaints(const material& found) {
    std::vector<std::string> lines;
    if (!found.readproblem.empty())
        lines.push_back(found.spokenpath + " cannot be read (" + found.readproblem +
                        "); the announcer says the board's names");
    for (const formats::spokenfault& fault : found.spoken.faults) {
        if (fault.line == 0) {
            lines.push_back(found.spokenpath + " is not used: it " + fault.message +
                            "; the announcer says the board's names");
            continue;
        }
        std::string line = found.spokenpath + ":" + std::to_string(fault.line) + ": " + fault.message;
        if (fault.line <= int64_t(found.spoken.names.size()))
            line += "; team " + std::to_string(fault.line) + " is spoken by its board name";
        lines.push_back(line);
    }
    for (const recording& heard : found.recordings)
        if (!heard.reading.problem.empty())
            lines.push_back(heard.path + " " + heard.reading.problem + "; the announcer says team " +
                            std::to_string(heard.team) + "'s name instead");
    return lines;
}

}  // namespace voice
