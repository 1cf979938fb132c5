// Running pickwatch-sim as a child process; see simrun.h.
#include "simrun.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <stdexcept>

namespace sim {

// ---------------------------------------------------------------- running

static std::vector<event> readtrace(const std::string& path) {
    std::vector<event> trace;
    // A file that can't be opened gives no lines, so a run that left no trace comes back with an
    // empty one instead of an error.
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line)) {
        size_t space = line.find(' '), dot = line.find('.');
        // The dot has to come before the first space, or it belongs to the event's text and not to
        // a time.
        if (space == std::string::npos || dot == std::string::npos || dot > space)
            throw std::runtime_error("trace line without a time: " + line);
        // The digits after the dot count as whole milliseconds, so there must be three of them:
        // "12.345 put" gives 12 * 1000 + 345 = 12345.
        int64_t ms = std::stoll(line.substr(0, dot)) * 1000 + std::stoll(line.substr(dot + 1, space - dot - 1));
        trace.push_back({ms, line.substr(space + 1)});
    }
    return trace;
}

// PICKWATCH_SIM names another simulator to drive, such as the Windows one
// under Wine (scripts/wine-test.sh); by default, the one of this build.
static std::string simulator() {
    const char* path = std::getenv("PICKWATCH_SIM");
    // A variable that is set but empty counts as unset.
    return path && *path ? path : PICKWATCH_SIM_PATH;
}

// The lines a harness in the simulator's place wrote of its own (such as
// wine-sim.sh's "Wine never started ..."), said at once on the test's
// output: a test that then fails on what the run left shows why.
static void sayharness(const std::string& err) {
    std::istringstream lines(err);
    std::string line;
    while (std::getline(lines, line))
        if (line.starts_with("wine-sim.sh: ")) std::fprintf(stderr, "%s\n", line.c_str());
}

run runsim(const fixture::folder& dir, const std::vector<std::string>& args) {
    const std::string tracepath = (dir.path / "run.trace").string();
    const std::string outpath = (dir.path / "run.out").string(), errpath = (dir.path / "run.err").string();
    std::vector<std::string> words = {simulator()};
    words.insert(words.end(), args.begin(), args.end());
    words.push_back("--trace");
    words.push_back(tracepath);
    // These pointers lead into the strings of words, so words must be complete by now and stay
    // unchanged until execv.
    std::vector<char*> argv;
    for (std::string& w : words) argv.push_back(w.data());
    argv.push_back(nullptr);

    std::fflush(nullptr);
    pid_t child = fork();
    if (child < 0) throw std::runtime_error("cannot start pickwatch-sim");
    if (child == 0) {
        int in = open("/dev/null", O_RDONLY);
        // The output files are opened before chdir, but the simulator opens the trace path after
        // it, so the folder's path has to be absolute.
        int out = open(outpath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        int err = open(errpath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        // _exit ends the child without running the test program's exit handlers or flushing its
        // copied stdio buffers.
        if (in < 0 || out < 0 || err < 0 || chdir(dir.path.c_str()) != 0) _exit(126);
        dup2(in, 0), dup2(out, 1), dup2(err, 2);
        execv(argv[0], argv.data());
        // Reached only when execv fails; the test then sees 127 as the exit code, as 126 stands
        // for a failed setup.
        _exit(127);
    }
    int status = 0;
    waitpid(child, &status, 0);
    run result;
    // A run ended by a signal gets 128 plus its number, as in a shell: SIGKILL, 9, gives 137.
    result.code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    result.out = dir.read("run.out");
    result.err = dir.read("run.err");
    result.trace = readtrace(tracepath);
    sayharness(result.err);
    // Removed once read, so that a later run in this folder that writes no trace can't be given
    // this one's.
    dir.remove("run.out");
    dir.remove("run.err");
    dir.remove("run.trace");
    return result;
}

run runkeys(const fixture::folder& dir, const std::string& script, const std::vector<std::string>& args) {
    std::vector<std::string> all = {"--keys", script};
    all.insert(all.end(), args.begin(), args.end());
    return runsim(dir, all);
}

// With the default count this is 43 + 10 = 53 dots after "Wait".
std::string loadingline(int dots) { return "\n\nLoading...Please Wait" + std::string(dots, '.'); }

std::string farewell() {
    std::string text =
        "\nThank you for using Pickwatch.\n"
        "If you found this program of value a gift of $10.00\n"
        "would be greatly appreciated.  Make checks payable to\n";
    text += std::string(PICKWATCH_PAYEE) + " and mail to:\n\n";
    for (const char* line : {PICKWATCH_ADDRESS1, PICKWATCH_ADDRESS2, PICKWATCH_ADDRESS3})
        text += std::string(26, ' ') + line + "\n";
    return text + "\n";
}

// ---------------------------------------------------------------- reading a trace

bool parseput(const std::string& what, put& into) {
    // On false, into may already hold some of the numbers, so callers use it only after true.
    std::istringstream words(what);
    std::string verb, flag;
    if (!(words >> verb) || verb != "put") return false;
    if (!(words >> into.x >> into.y >> into.width >> into.height >> into.crc)) return false;
    // The sixth word is optional; without it the put counts as drawn.
    into.skipped = bool(words >> flag) && flag == "skipped";
    return true;
}

// The image each CRC names: a board character, or a digit, or ':'.
static const std::map<std::string, char>& glyphnames() {
    // Built once, on the first call. The lookup works only while all the blocks differ in CRC,
    // since a later equal one would replace the earlier name.
    static const std::map<std::string, char> names = [] {
        std::map<std::string, char> m;
        for (int i = 0; i < fixture::glyphcount; i++) m[fixture::blockcrc(fixture::glyphblock(i))] = fixture::glyphchar(i);
        return m;
    }();
    return names;
}

static const std::map<std::string, char>& lednames() {
    static const std::map<std::string, char> names = [] {
        std::map<std::string, char> m;
        for (int d = 0; d < 10; d++) m[fixture::blockcrc(fixture::digitblock(d))] = char('0' + d);
        m[fixture::blockcrc(fixture::colonblock())] = ':';
        return m;
    }();
    return names;
}

static char nameof(const std::map<std::string, char>& names, const std::string& crc) {
    auto it = names.find(crc);
    return it == names.end() ? '?' : it->second;
}

static int boardrow(int y) { return y == 0 ? 0 : y == 50 ? 1 : y == 300 ? 2 : -1; }
// Cells start at x 9 and are 48 apart: 57 gives (57 - 9) / 48 = 1, 585 gives the last, 12, and 60
// gives -1 as it lies between two.
static int boardcell(int x) { return x >= 9 && (x - 9) % 48 == 0 && (x - 9) / 48 < 13 ? (x - 9) / 48 : -1; }
static int faceposition(int x) { return x == 45 ? 0 : x == 273 ? 1 : x == 447 ? 2 : -1; }

// Puts are applied in trace order, so the last one drawn at a place wins. '_' marks a place not
// drawn yet, '?' an image without a name. The event at end itself is left out.
view replay(const std::vector<event>& trace, size_t end) {
    view v;
    v.rows.fill(std::string(13, '_'));
    v.face = "___";
    for (size_t i = 0; i < end && i < trace.size(); i++) {
        put p;
        if (!parseput(trace[i].what, p) || p.skipped) continue;
        int row = boardrow(p.y), cell = boardcell(p.x);
        if (row >= 0 && cell >= 0) v.rows[row][cell] = nameof(glyphnames(), p.crc);
        if (p.y == 125 && faceposition(p.x) >= 0) v.face[faceposition(p.x)] = nameof(lednames(), p.crc);
        // The colon stands between the first two digits and is counted by its place alone,
        // whatever its CRC.
        if (p.y == 125 && p.x == 219) v.colonputs++;
    }
    return v;
}

// Stops at the switch to text mode; if there is none, find returns the trace's size and the whole
// trace is replayed.
view finalview(const run& r) { return replay(r.trace, find(r.trace, "mode text")); }

size_t find(const std::vector<event>& trace, const std::string& what, size_t from, bool prefix) {
    for (size_t i = from; i < trace.size(); i++)
        if (prefix ? trace[i].what.rfind(what, 0) == 0 : trace[i].what == what) return i;
    return trace.size();
}

size_t findprefix(const std::vector<event>& trace, const std::string& what, size_t from) {
    return find(trace, what, from, true);
}

int count(const std::vector<event>& trace, const std::string& what) {
    int n = 0;
    for (const event& e : trace) n += e.what == what;
    return n;
}

view viewbefore(const run& r, const std::string& what) { return replay(r.trace, findprefix(r.trace, what)); }

size_t findshown(const std::vector<event>& trace, int y, const std::string& text, size_t from) {
    // Written as i + 13 because size() - 13 would wrap round on a trace of fewer than 13 events.
    for (size_t i = from; i + 13 <= trace.size(); i++) {
        bool match = true;
        for (int k = 0; k < 13 && match; k++) {
            put p;
            // The 13 puts must be consecutive events, cell 0 to 12, so any other event among them
            // breaks the match. text needs 13 characters, padded with spaces, or at() throws.
            match = parseput(trace[i + k].what, p) && !p.skipped && p.y == y && boardcell(p.x) == k &&
                    nameof(glyphnames(), p.crc) == text.at(k);
        }
        if (match) return i;
    }
    return trace.size();
}

std::string digitputs(const std::vector<event>& trace, size_t from, size_t to) {
    std::string words;
    for (size_t i = from; i < to && i < trace.size(); i++) {
        put p;
        // Unlike replay, this keeps skipped puts too. The colon at x 219 has no face position and
        // drops out, so drawing 1:30 from left to right reads "0:1 1:3 2:0".
        if (!parseput(trace[i].what, p) || p.y != 125 || faceposition(p.x) < 0) continue;
        if (!words.empty()) words += ' ';
        words += std::to_string(faceposition(p.x)) + ":" + nameof(lednames(), p.crc);
    }
    return words;
}

}  // namespace sim
