// A long draft night on the simulated PC, and every way the program ends.
//
//   pickwatch-soak --sim PATH [--seed N] [--seeds FIRST-LAST] [--hours H] [--keep DIR]
//   pickwatch-soak --sim PATH --endings [--keep DIR]
//
// For a seed it writes a league (1 to 40 teams, small or large pick times),
// picture files whose every glyph and digit is a distinct image, and a key
// script of random keys over H virtual hours (10 by default), runs
// pickwatch-sim with a trace, and follows the trace event by event: every
// board cell shows a glyph of the table, the face three digits, the two
// upper rows the team of the pick and the bottom row its round, and at the
// end the speaker is off and the screen in text mode. A failing seed is
// printed with the command that replays it.
//
// --endings runs each way the program can end (Esc, the last pick by Enter
// and by time-out, errors at start-up) and checks that each leaves the
// speaker silent and the screen in text mode.
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "fixtures.h"
#include "formats/board.h"

namespace fs = std::filesystem;

namespace {

// ---------------------------------------------------------------- randomness

// splitmix64: the same numbers for a seed on every machine and library.
struct randomness {
    // The single word of state is shared by every generator that takes this struct by reference,
    // so a draw added or removed anywhere shifts everything the seed produces after it.
    uint64_t state;
    uint64_t next() {
        uint64_t z = (state += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    // n must be at least 1, since the remainder by 0 is undefined. below(1) is 0 but still uses up
    // a draw.
    int below(int n) { return int(next() % uint64_t(n)); }
    // Both ends can come up: between(1, 3) is 1 plus 0, 1 or 2. high must not be less than low.
    int between(int low, int high) { return low + below(high - low + 1); }
    // chance(30) is true for the draws 0 to 29. It takes one draw whatever the answer, so the
    // sequence stays in step.
    bool chance(int percent) { return below(100) < percent; }
};

// ---------------------------------------------------------------- CRC-32

uint32_t crc32(const std::vector<uint8_t>& bytes, size_t count) {
    // count must not exceed the vector's size. It is a parameter of its own so that tracecrc can
    // leave a block's last bytes out.
    uint32_t crc = 0xFFFFFFFFu;
    for (size_t i = 0; i < count; i++) {
        crc ^= bytes[i];
        // 0 - (crc & 1) is all ones when the low bit is set and 0 otherwise, so the polynomial is
        // applied only when a 1 is shifted out, without a branch.
        for (int bit = 0; bit < 8; bit++) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1)));
    }
    return ~crc;
}

// ---------------------------------------------------------------- pictures

constexpr int glyphcount = formats::boardglyphs;
constexpr int unusedglyph = formats::unusedglyph;

// A block is a 4-byte header (width and height, each less 1, low byte first), four planes for each
// row, and 2 bytes at the end. Rows are padded to whole bytes: 40x44 takes 5 bytes a plane, so 6 +
// 44 * 4 * 5 = 886 bytes, with 39 and 43 in the header.
std::vector<uint8_t> imageblock(int width, int height, randomness& random) {
    int planebytes = (width + 7) / 8;
    std::vector<uint8_t> block(6 + size_t(height) * 4 * planebytes);
    block[0] = uint8_t(width - 1);
    block[1] = uint8_t((width - 1) >> 8);
    block[2] = uint8_t(height - 1);
    block[3] = uint8_t((height - 1) >> 8);
    // The last two bytes stay 0, and tracecrc leaves the same two out. For 886 bytes the random
    // ones are 4 to 883.
    for (size_t i = 4; i + 2 < block.size(); i++) block[i] = uint8_t(random.next());
    return block;
}

// The CRC that the trace gives for a block: over the bytes drawing reads.
uint32_t tracecrc(const std::vector<uint8_t>& block) { return crc32(block, block.size() - 2); }

// The two file images the program reads, together with what the follower needs to name an image in
// the trace from its checksum alone.
struct pictures {
    // A negative entry means that the register keeps its default, which follower::palette allows
    // for.
    std::array<int8_t, 16> colours;
    // Can be any byte value: only the first 16 entries count when it is larger, and 0 changes no
    // colour at all.
    uint8_t palettesize;
    std::map<uint32_t, int> glyphofcrc;  // trace CRC -> glyph index
    std::map<uint32_t, int> digitofcrc;  // trace CRC -> digit, 10 for the colon
    std::vector<uint8_t> lights, lednums;
};

pictures makepictures(randomness& random) {
    pictures p;
    p.palettesize = uint8_t(random.chance(70) ? 16 : random.below(256));
    // The negative values run from -1 to -128, which just fits an int8_t. They are stored in the
    // file as the bytes 255 down to 128.
    for (int8_t& colour : p.colours) colour = int8_t(random.chance(85) ? random.below(64) : -random.between(1, 128));
    std::array<uint8_t, 17> palette{p.palettesize};
    for (int i = 0; i < 16; i++) palette[size_t(i) + 1] = uint8_t(p.colours[size_t(i)]);
    // Tries again until each image has a checksum of its own, because the follower could not
    // otherwise tell which one was drawn. A new attempt goes on with the same random sequence, so
    // a seed still ends with the same pictures.
    for (;;) {
        p.glyphofcrc.clear();
        p.digitofcrc.clear();
        std::vector<std::vector<uint8_t>> glyphs, leds;
        imageblock(40, 44, random);  // the draw that once gave the size word: every seed draws as it did
        for (int g = 0; g < glyphcount; g++) {
            glyphs.push_back(imageblock(40, 44, random));
            p.glyphofcrc[tracecrc(glyphs.back())] = g;
        }
        // The comma operator fixes the order, the larger block first, and so which draws each one
        // uses up.
        imageblock(120, 90, random), imageblock(20, 90, random);  // likewise
        for (int d = 0; d <= 10; d++) {
            leds.push_back(imageblock(d < 10 ? 120 : 20, 90, random));
            p.digitofcrc[tracecrc(leds.back())] = d;
        }
        p.lights = fixture::picturebytes(false, palette, glyphs);
        p.lednums = fixture::picturebytes(true, palette, leds);
        // Two images with the same CRC would share one map entry, leaving the map smaller than the
        // number of images made. The loop below rules out a CRC shared by a glyph and a digit.
        bool distinct = p.glyphofcrc.size() == glyphcount && p.digitofcrc.size() == 11;
        for (const auto& [crc, glyph] : p.glyphofcrc) distinct = distinct && !p.digitofcrc.count(crc);
        if (distinct) return p;
    }
}

// ---------------------------------------------------------------- league

// Letters of both cases, digits and the board's marks: every character a name line may hold.
const std::string namechars = std::string("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789") + formats::boardmarks;

// What the program reads from its two league files, and beside it the answers the follower
// expects. order holds teams * rounds entries, and the team numbered n has its text at boards[n -
// 1].
struct league {
    int32_t timer = 0;
    int teams = 0, rounds = 0;
    std::vector<std::string> boards;  // each team's 26 board characters, as shown
    std::vector<int> order;           // team of each pick, 1-based
    std::string names, roundsfile;
};

// Gives a row of exactly 13 characters, with the odd space on the left: a name of 4 gets 5 spaces
// before and 4 after, one of 5 gets 4 and 4. The name must have at most 13 characters, or the
// count of spaces goes negative.
std::string centred(const std::string& name) {
    int len = int(name.size());
    int right = 6 - len / 2, left = 13 - (len + right);
    std::string row = std::string(left, ' ') + name + std::string(right, ' ');
    // The cast is needed because toupper is undefined for negative values, which a plain char can
    // hold.
    for (char& ch : row) ch = char(std::toupper(static_cast<unsigned char>(ch)));
    return row;
}

league makeleague(randomness& random) {
    league l;
    l.teams = random.chance(15) ? random.between(1, 3) : random.between(1, 40);
    l.timer = random.chance(50) ? random.between(1, 35) : random.between(36, 599);
    // Keeps teams * rounds within a signed 16-bit integer: 40 teams can have at most 819 rounds.
    int most = 32767 / l.teams;
    int roll = random.below(100);  // a short draft ends on its last pick; a long one runs all night
    // A quarter of the leagues have about 120 picks at most, 45 in 100 draw 60 to 2000 rounds cut
    // to the limit above, and the rest have up to 120 rounds.
    l.rounds = roll < 25   ? random.between(1, std::max(1, 120 / l.teams))
               : roll < 70 ? std::min(most, random.between(60, 2000))
                           : random.between(1, std::min(most, 120));
    std::string end = random.chance(30) ? "\r\n" : "\n";
    l.names = std::to_string(l.timer) + end + std::to_string(l.teams) + end;
    for (int t = 0; t < l.teams; t++) {
        std::string board;
        for (int row = 0; row < 2; row++) {
            // The length is 0 to 13, so empty lines occur too. The file gets the name as drawn,
            // while the expected board gets it centred and in capitals.
            std::string name;
            for (int len = random.below(14), i = 0; i < len; i++) name += namechars[random.below(int(namechars.size()))];
            l.names += name + end;
            board += centred(name);
        }
        l.boards.push_back(board);
    }
    // Ctrl-Z, the mark with which DOS text files could end.
    if (random.chance(30)) l.names += "\x1a";
    l.roundsfile = std::to_string(l.rounds) + end;
    for (int pick = 0; pick < l.teams * l.rounds; pick++) {
        // A remark line can stand only before the first pick of a round, and it adds nothing to
        // order.
        if (pick % l.teams == 0 && random.chance(20)) l.roundsfile += "* round " + std::to_string(pick / l.teams + 1) + end;
        // Each pick draws its team on its own, so a team may pick several times in a round or not
        // at all.
        int team = random.between(1, l.teams);
        l.order.push_back(team);
        // The spaces and the word after the number are noise the program has to read past: "  7
        // team" is still team 7.
        l.roundsfile += (random.chance(10) ? "  " : "") + std::to_string(team) + (random.chance(10) ? " team" : "") + end;
    }
    return l;
}

// ---------------------------------------------------------------- key script

constexpr const char* extendedkeys[] = {"f1", "f2", "f3", "f4", "f5", "f6", "f7", "f8", "f9", "f10", "f11", "f12",
                                        "up", "down", "left", "right", "home", "end", "pgup", "pgdn", "ins", "del"};

// Esc is not among the keys, as it would cut the night short; makescript adds it at the end. The
// thresholds add up: 30 in 100 are space, 10 Enter, 6 R, 8 B, 12 extended keys, 4 Tab or
// Backspace, and 30 a printable character, which may be R or B again.
std::string randomkey(randomness& random) {
    int roll = random.below(100);
    if (roll < 30) return "space";
    if (roll < 40) return "enter";
    if (roll < 46) return random.chance(50) ? "r" : "R";
    if (roll < 54) return random.chance(50) ? "b" : "B";
    if (roll < 66) return extendedkeys[random.below(std::size(extendedkeys))];
    if (roll < 70) return random.chance(50) ? "tab" : "bs";
    char ch;
    // A plus sign begins a wait in the script, and the range starts after the space because spaces
    // part the words.
    do ch = char(random.between(0x21, 0x7E));
    while (ch == '+');
    return std::string(1, ch);
}

// Returns a wait for the script and adds it to clock, in seconds. Most waits are under 3 s, but 5
// in 100 last 40 to 600 s, long enough for time-outs to follow one another without a key.
std::string gap(randomness& random, double& clock) {
    int roll = random.below(100);
    int millis = roll < 70 ? random.between(50, 3000) : roll < 95 ? random.between(3000, 40000) : random.between(40000, 600000);
    clock += millis / 1000.0;
    char word[32];
    // The milliseconds are padded to three digits: 1007 ms is +1.007, where an unpadded number
    // would read as +1.7.
    std::snprintf(word, sizeof word, "+%d.%03d", millis / 1000, millis % 1000);
    return word;
}

// A key to end the title, random keys for hours, then Esc and the key that
// ends the farewell screen.
std::string makescript(randomness& random, double hours) {
    // Adds up the waits since the script began. It is compared before each key is added, so the
    // last random key can fall up to 600 s after the hours asked for.
    double clock = 0;
    std::string script = gap(random, clock) + " " + (random.chance(20) ? "f1" : "x");
    while (clock < hours * 3600) script += " " + gap(random, clock) + " " + randomkey(random);
    return script + " +2 esc +2 x\n";
}

// ---------------------------------------------------------------- files and runs

using fixture::writefile;

// A file that cannot be opened reads as empty, so a missing trace shows up as a trace without
// events.
std::string readfile(const fs::path& path) {
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

// Runs the simulator in folder; returns its exit code.
int runsim(const std::string& sim, const fs::path& folder, const std::vector<std::string>& args) {
    std::fflush(stdout);  // or the child writes it out a second time
    pid_t child = fork();
    if (child == 0) {
        // The file names passed to the simulator are relative to this folder, and so is
        // console.txt. sim itself must be an absolute path, or execv would look for it from here.
        if (chdir(folder.c_str()) != 0 || !std::freopen("console.txt", "w", stdout)) _exit(127);
        // execv wants pointers to non-const char. They point into sim and args, which stay alive
        // until the call replaces the process.
        std::vector<char*> argv{const_cast<char*>(sim.c_str())};
        for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
        argv.push_back(nullptr);
        execv(sim.c_str(), argv.data());
        // Reached only if execv failed. _exit skips the exit handlers and stdio buffers the child
        // copied from its parent, and the parent sees 127 as the exit code.
        _exit(127);
    }
    int status = 0;
    // -1 stands for a failed fork or wait and for a child ended by a signal. No real exit code is
    // negative, so both callers count it as a failure.
    if (child < 0 || waitpid(child, &status, 0) != child || !WIFEXITED(status)) return -1;
    return WEXITSTATUS(status);
}

// ---------------------------------------------------------------- trace

struct event {
    // Counted from 1, so that a failure report points at the right line of trace.txt.
    int line;
    std::string time, name;
    std::vector<long long> numbers;
    std::string word;  // the CRC of a put, the mode of a mode
    bool skipped = false;
};

std::vector<event> readtrace(const fs::path& path) {
    std::vector<event> events;
    std::istringstream lines(readfile(path));
    std::string text;
    for (int line = 1; std::getline(lines, text); line++) {
        std::istringstream words(text);
        event e{line, "", "", {}, ""};
        // An empty line leaves the name empty, which follow then rejects as an unknown event.
        words >> e.time >> e.name;
        std::string word;
        while (words >> word) {
            // A put has four numbers before its CRC, which is kept as text because it is
            // hexadecimal: after the name, "9 0 40 44 1A2B3C4D" gives the numbers 9, 0, 40 and 44
            // and the word 1A2B3C4D.
            if (word == "skipped") e.skipped = true;
            else if ((e.name == "put" && e.numbers.size() == 4) || e.name == "mode") e.word = word;
            else e.numbers.push_back(std::strtoll(word.c_str(), nullptr, 10));
        }
        events.push_back(e);
    }
    return events;
}

// ---------------------------------------------------------------- following a draft

constexpr std::array<int, 3> digitx = {45, 273, 447};
// ledy is the top of every image of the face. No board row starts there (they are at 0, 50 and
// 300), so put can tell the face from the board by y alone.
constexpr int colonx = 219, ledy = 125;

char glyphchar(int glyph) { return formats::glyphcharacter(glyph); }

// A model of the draft that moves only by the events of the trace and compares what was drawn with
// what the league calls for. It holds references, so the league and the pictures must outlive it.
struct follower {
    const league& l;
    const pictures& p;
    std::string failure;
    const event* at = nullptr;

    enum { title, draft, farewell } phase = title;
    bool graphics = false, extendedpending = false;
    // The tone now sounding, or 0 when the speaker is off.
    long long soundhz = 0;
    // pick counts from 0 and equals picks() once the last one is made; order has no entry for that
    // value.
    int pick = 0, timeouts = 0, keys = 0;
    std::array<std::string, 3> board = {std::string(13, '?'), std::string(13, '?'), std::string(13, '?')};
    // The minute, the tens of seconds and the seconds, with -1 for a place where no digit has been
    // drawn yet.
    std::array<int, 3> face = {-1, -1, -1};

    // Always returns false, so a check can end with "return fail(...)" or "condition ||
    // fail(...)". Only the first reason is kept, as later ones may just follow from it.
    bool fail(const std::string& what) {
        if (failure.empty()) failure = what;
        return false;
    }

    int picks() const { return l.teams * l.rounds; }

    bool put(const event& e) {
        if (!graphics) return fail("a put in text mode");
        if (e.numbers.size() != 4 || e.word.size() != 8) return fail("a put line that cannot be read");
        if (e.skipped) return fail("an image the drawing rule left undrawn");
        long long x = e.numbers[0], y = e.numbers[1];
        uint32_t crc = uint32_t(std::strtoul(e.word.c_str(), nullptr, 16));
        if (y == ledy) {
            auto digit = p.digitofcrc.find(crc);
            if (digit == p.digitofcrc.end()) return fail("the face shows an image that is no LED digit");
            if (x == colonx) return digit->second == 10 || fail("the colon's place shows a digit");
            auto slot = std::find(digitx.begin(), digitx.end(), x);
            if (slot == digitx.end()) return fail("an LED image at no place of the face");
            if (digit->second == 10) return fail("a digit's place shows the colon");
            // The position in digitx is the digit's place: x = 273 sets face[1], the tens of
            // seconds.
            face[size_t(slot - digitx.begin())] = digit->second;
            return true;
        }
        int row = y == 0 ? 0 : y == 50 ? 1 : y == 300 ? 2 : -1;
        // Cells are 48 pixels apart from x = 9, the thirteenth at 9 + 48 * 12 = 585. So x = 297 is
        // column 6, while x = 33 lies between two cells and fails.
        if (row < 0 || x < 9 || (x - 9) % 48 != 0 || x > 9 + 48 * 12) return fail("an image at no cell of the board");
        auto glyph = p.glyphofcrc.find(crc);
        if (glyph == p.glyphofcrc.end()) return fail("a board cell shows an image that is no glyph of the table");
        if (glyph->second == unusedglyph) return fail("a board cell shows glyph 16");
        board[size_t(row)][size_t((x - 9) / 48)] = glyphchar(glyph->second);
        return true;
    }

    // Between two commands the screen shows the pick: its team on the two
    // upper rows, its round on the bottom row, three digits on the face.
    bool showspick() {
        if (phase != draft) return true;
        // Safe to index during the draft, because advance leaves that phase as soon as pick
        // reaches the end. Teams count from 1, hence the - 1.
        const std::string& team = l.boards[size_t(l.order[size_t(pick)] - 1)];
        if (board[0] != team.substr(0, 13) || board[1] != team.substr(13))
            return fail("the upper rows show [" + board[0] + "|" + board[1] + "], not the team of pick " +
                        std::to_string(pick) + " [" + team + "]");
        char round[32];
        // Cutting to 13 characters drops only spaces for rounds of up to four digits: round 12
        // gives 14 characters and loses one space. makeleague stays at 2000 rounds or fewer. With
        // 3 teams, pick 7 is in round 7 / 3 + 1 = 3.
        std::snprintf(round, sizeof round, "   ROUND %d   ", pick / l.teams + 1);
        if (board[2] != std::string(round).substr(0, 13))
            return fail("the bottom row shows [" + board[2] + "] at pick " + std::to_string(pick) + ", not [" + round + "]");
        for (int digit : face)
            if (digit < 0) return fail("the face does not show three digits");
        return true;
    }

    void advance() {
        // Both Enter and the time-out come through here, so either can end the draft on its last
        // pick.
        if (++pick == picks()) phase = farewell;
    }

    bool key(long long ch) {
        keys++;
        // The key that closes the farewell screen must therefore not appear as a key event in the
        // trace.
        if (phase == farewell) return fail("a key was read after the draft ended");
        // Runs before the key takes effect, so it checks what the command before it left on the
        // screen.
        if (!showspick()) return false;
        // Must come before the other tests, since a second character can equal an ordinary key's
        // code: F8 arrives as 0 and then 66, which is also 'B', and would otherwise step the draft
        // back.
        if (extendedpending) {  // an extended key's second character: ignored, but it ends the title
            extendedpending = false;
            if (phase == title) phase = draft;
            return true;
        }
        if (ch == 0) {
            extendedpending = true;
            return true;
        }
        if (phase == title) {
            phase = draft;
            return true;
        }
        switch (ch) {
            case 13: advance(); break;
            case 27: phase = farewell; break;
            // At the first pick B stays where it is.
            case 'B': case 'b': pick = std::max(0, pick - 1); break;
            default: break;
        }
        return true;
    }

    bool sound(long long hz) {
        if (hz != 1000 && hz != 500 && hz != 300) return fail("a tone of " + std::to_string(hz) + " Hz");
        if (phase != draft) return fail("a tone outside the draft");
        // Has to come before advance below: when the time-out sounds, the screen still shows the
        // pick that ran out.
        if (!showspick()) return false;
        soundhz = hz;
        if (hz == 300) {  // the time-out: the face shows 0:00, then the next pick
            if (face != std::array<int, 3>{0, 0, 0}) return fail("the time-out sounds while the face shows no 0:00");
            timeouts++;
            advance();
        }
        return true;
    }

    bool palette(const event& e) {
        if (e.numbers.size() != 16) return fail("a palette line that cannot be read");
        // The defaults of the 16 EGA palette registers. With a palettesize of 3 and colours
        // beginning 10, -5, 33, the expected registers begin 10, 1, 33, 3: the negative entry and
        // those past the size keep their defaults.
        std::array<int, 16> expected = {0, 1, 2, 3, 4, 5, 20, 7, 56, 57, 58, 59, 60, 61, 62, 63};
        for (int i = 0; i < std::min<int>(p.palettesize, 16); i++)
            if (p.colours[size_t(i)] >= 0) expected[size_t(i)] = p.colours[size_t(i)];
        for (int i = 0; i < 16; i++)
            if (e.numbers[size_t(i)] != expected[size_t(i)]) return fail("the palette is not the one of LIGHTS.PIC");
        return true;
    }

    bool end(const event& e) {
        if (e.numbers.size() != 1 || e.numbers[0] != 0) return fail("the program did not end with exit code 0");
        if (soundhz != 0) return fail("the speaker is still on at the end");
        if (graphics) return fail("the screen is still in graphics at the end");
        if (phase != farewell) return fail("the program ended in the middle of the draft");
        // board keeps the last image put in each cell, so this holds only if nothing was drawn
        // over the farewell text.
        if (board[0] != "   GOODBYE   " || board[1] != "     AND     " || board[2] != "  GOOD LUCK  ")
            return fail("the farewell screen was not the last thing shown");
        return true;
    }

    bool follow(const event& e) {
        at = &e;
        if (e.name == "put") return put(e);
        if (e.name == "key") return e.numbers.size() == 1 ? key(e.numbers[0]) : fail("a key line that cannot be read");
        if (e.name == "sound") return e.numbers.size() == 1 ? sound(e.numbers[0]) : fail("a sound line that cannot be read");
        // The comma sets soundhz to 0 and then returns true. A nosound while the speaker is
        // already off is accepted.
        if (e.name == "nosound") return soundhz = 0, true;
        if (e.name == "palette") return palette(e);
        if (e.name == "mode") {
            bool entering = e.word == "graphics";
            // graphics starts out false, so the first mode event has to enter graphics and later
            // ones must alternate.
            if (entering == graphics) return fail("the mode was set twice");
            graphics = entering;
            // Entering is accepted in any phase, leaving only after the draft has ended.
            return graphics || phase == farewell || fail("graphics ended in the middle of the draft");
        }
        if (e.name == "exit") return end(e);
        return fail("an event the trace does not know: " + e.name);
    }

};

// ---------------------------------------------------------------- one seed

struct seedresult {
    bool ok;
    std::string report;
};

std::vector<std::string> tracelines(const fs::path& path) {
    std::vector<std::string> lines;
    std::istringstream text(readfile(path));
    for (std::string line; std::getline(text, line);) lines.push_back(line);
    return lines;
}

seedresult soakseed(const std::string& sim, uint64_t seed, double hours, const fs::path& folder) {
    // The factor is odd, so different seeds give different starting states; seed 0 starts from 1.
    randomness random{seed * 0x2545F4914F6CDD1Dull + 1};
    // The league, the pictures and the key script draw from one sequence in this order. Swapping
    // them, or changing the draws in one, makes an old seed replay another night.
    league l = makeleague(random);
    pictures p = makepictures(random);
    fs::create_directories(folder);
    writefile(folder / "NAMES.PKW", l.names);
    writefile(folder / "ROUNDS.PKW", l.roundsfile);
    writefile(folder / "LIGHTS.PIC", p.lights);
    writefile(folder / "LEDNUMS.PIC", p.lednums);
    writefile(folder / "keys.txt", makescript(random, hours));

    int code = runsim(sim, folder, {"--keys", "@keys.txt", "--trace", "trace.txt"});
    char summary[160];
    std::snprintf(summary, sizeof summary, "%d teams, %d rounds, %d s a pick", l.teams, l.rounds, int(l.timer));
    // A run with a non-zero code is reported without looking at its trace.
    if (code != 0) return {false, std::string(summary) + ": pickwatch-sim exited with " + std::to_string(code)};

    std::vector<event> events = readtrace(folder / "trace.txt");
    follower f{l, p, {}};
    for (const event& e : events)
        if (!f.follow(e))
            return {false, std::string(summary) + ": trace line " + std::to_string(e.line) + " (" + e.time + " s, " +
                               e.name + "): " + f.failure};
    // follow accepts an exit event wherever it stands, so this makes sure the trace has one and
    // that nothing comes after it.
    if (events.empty() || events.back().name != "exit") return {false, std::string(summary) + ": the trace has no exit"};
    char report[320];
    std::snprintf(report, sizeof report, "%s: %zu events, %d keys read, %d time-outs, reached pick %d of %d", summary,
                  events.size(), f.keys, f.timeouts, f.pick, l.teams * l.rounds);
    return {true, report};
}

// ---------------------------------------------------------------- endings

struct ending {
    // One run of the simulator and what it must leave behind: its exit code, whether graphics was
    // used, and a text somewhere in its standard output.
    const char* name;
    std::string names;                  // NAMES.PKW, or empty for none
    std::string rounds;                 // ROUNDS.PKW
    std::string keys;
    std::vector<std::string> simargs;
    int code;                           // the exit code expected
    bool graphics;                      // whether graphics is ever entered
    const char* console;                // text the console must end up holding
};

// Follows only the speaker and the mode through a trace.
std::string checkending(const ending& e, int code, const fs::path& folder) {
    // Returns an empty string when the ending is as expected, otherwise the first thing wrong.
    if (code != e.code) return "exit code " + std::to_string(code) + ", not " + std::to_string(e.code);
    bool sound = false, graphics = false, wasgraphics = false;
    for (const std::string& line : tracelines(folder / "trace.txt")) {
        std::istringstream words(line);
        std::string time, name, arg;
        words >> time >> name >> arg;
        if (name == "sound") sound = true;
        if (name == "nosound") sound = false;
        if (name == "mode") graphics = arg == "graphics", wasgraphics = wasgraphics || graphics;
        // The speaker and the mode matter only at the exit event; a tone or graphics before it is
        // normal.
        if (name == "exit" && (sound || graphics))
            return sound ? "the speaker is on when the program ends" : "the screen is in graphics when the program ends";
    }
    if (wasgraphics != e.graphics) return e.graphics ? "graphics was never entered" : "graphics was entered";
    if (readfile(folder / "console.txt").find(e.console) == std::string::npos)
        return std::string("the console lacks \"") + e.console + "\"";
    return "";
}

int runendings(const std::string& sim, const fs::path& base) {
    // A 3-second timer and two teams over two rounds make 2 * 2 = 4 picks, which is why the ending
    // by Enter below presses it four times.
    const std::string names = "3\n2\nFirst\nTeam\nSecond\nTeam\n", rounds = "2\n1\n2\n1\n2\n";
    // One team and one round make a single pick, so the first time-out is also the last pick.
    const std::string oneteam = "2\n1\nOnly\nTeam\n", oneround = "1\n1\n";
    const char* farewell = "Thank you for using Pickwatch.";
    const std::vector<ending> endings = {
        {"Esc while the clock runs", names, rounds, "x +1 space +5.5 esc +1 x", {}, 0, true, farewell},
        {"Esc during the countdown beeps", names, rounds, "x +1 space +1.95 esc +1 x", {}, 0, true, farewell},
        {"Esc during the time-out tone", names, rounds, "x +1 space +4 esc +5 x", {}, 0, true, farewell},
        {"the last pick by Enter", names, rounds, "x +1 enter +1 enter +1 enter +1 enter +1 x", {}, 0, true, farewell},
        {"the last pick by time-out", oneteam, oneround, "x +1 space +8 x", {}, 0, true, farewell},
        {"a key typed during the last time-out", oneteam, oneround, "x +1 space +3.5 enter +8 x", {}, 0, true, farewell},
        {"no NAMES.PKW", "", rounds, "x", {}, 1, false, "Could not open NAMES.PKW"},
        {"a timer of 600", "600\n1\nA\nB\n", rounds, "x", {}, 1, false, "cannot be greater than 599"},
        {"no EGA or VGA", names, rounds, "x", {"--adapter", "cga"}, 1, false, "Must have EGA or VGA"},
        {"no graphics mode", names, rounds, "x", {"--no-graphics-mode"}, 255, false, "Graphics not initialized"},
    };
    // A fixed seed gives every ending the same pictures on every run; here they only have to be
    // readable, as no image is checked.
    randomness random{7};
    pictures p = makepictures(random);
    int failures = 0;
    for (size_t i = 0; i < endings.size(); i++) {
        const ending& e = endings[i];
        fs::path folder = base / ("ending" + std::to_string(i));
        fs::create_directories(folder);
        // A folder given with --keep may still hold the file from an earlier run, and the case
        // without NAMES.PKW needs it gone.
        fs::remove(folder / "NAMES.PKW");
        if (!e.names.empty()) writefile(folder / "NAMES.PKW", e.names);
        writefile(folder / "ROUNDS.PKW", e.rounds);
        writefile(folder / "LIGHTS.PIC", p.lights);
        writefile(folder / "LEDNUMS.PIC", p.lednums);
        std::vector<std::string> args = {"--keys", e.keys, "--trace", "trace.txt"};
        args.insert(args.end(), e.simargs.begin(), e.simargs.end());
        std::string problem = checkending(e, runsim(sim, folder, args), folder);
        std::printf("%-40s %s\n", e.name, problem.empty() ? "silent, text mode" : ("FAILED: " + problem).c_str());
        failures += !problem.empty();
    }
    return failures ? 1 : 0;
}

// ---------------------------------------------------------------- command line

[[noreturn]] void usage(const char* problem) {
    std::fprintf(stderr, "pickwatch-soak: %s\n", problem);
    std::fprintf(stderr,
                 "usage: pickwatch-soak --sim PATH [--seed N | --seeds FIRST-LAST] [--hours H] [--keep DIR]\n"
                 "       pickwatch-soak --sim PATH --endings [--keep DIR]\n");
    // 2 sets a wrong command line apart from 1, which means that a check failed.
    std::exit(2);
}

}  // namespace

int main(int argc, char** argv) {
    std::string sim, keep;
    uint64_t first = 1, last = 1;
    double hours = 10;
    bool endings = false;
    for (int i = 1; i < argc; i++) {
        std::string arg = argv[i];
        // Takes the next argument by moving i itself, so the loop does not read the value as an
        // option. usage does not return, so argv is never read past its end.
        auto value = [&]() -> std::string {
            if (i + 1 >= argc) usage((arg + " needs a value").c_str());
            return argv[++i];
        };
        // Made absolute here because runsim changes folder before it starts the program.
        if (arg == "--sim") sim = fs::absolute(value());
        else if (arg == "--seed") first = last = std::stoull(value());
        else if (arg == "--seeds") {
            std::string range = value();
            size_t dash = range.find('-');
            if (dash == std::string::npos) usage("--seeds takes FIRST-LAST");
            first = std::stoull(range.substr(0, dash));
            last = std::stoull(range.substr(dash + 1));
        } else if (arg == "--hours") hours = std::stod(value());
        else if (arg == "--keep") keep = fs::absolute(value());
        else if (arg == "--endings") endings = true;
        else usage(("unknown argument " + arg).c_str());
    }
    if (sim.empty()) usage("--sim PATH names pickwatch-sim");
    std::string scratch = (fs::temp_directory_path() / "pickwatch-soak-XXXXXX").string();
    // mkdtemp writes the name it chose over the X's in scratch, so base can only be set
    // afterwards. With --keep no scratch folder is made.
    if (keep.empty() && !mkdtemp(scratch.data())) usage("cannot make a scratch folder in the temporary folder");
    fs::path base = keep.empty() ? fs::path(scratch) : fs::path(keep);
    if (endings) {
        int result = runendings(sim, base);
        if (keep.empty()) fs::remove_all(base);
        return result;
    }
    int failures = 0;
    for (uint64_t seed = first; seed <= last; seed++) {
        fs::path folder = base / ("seed" + std::to_string(seed));
        seedresult result = soakseed(sim, seed, hours, folder);
        if (result.ok) {
            std::printf("seed %llu: ok: %s\n", (unsigned long long)seed, result.report.c_str());
            // Passing seeds are removed as the run goes, so a long range does not fill the disk; a
            // failing one stays for its report.
            if (keep.empty()) fs::remove_all(folder);
        } else {
            failures++;
            std::printf("seed %llu: FAILED: %s\n  files kept in %s\n  replay: %s --sim %s --seed %llu --hours %g --keep %s\n",
                        (unsigned long long)seed, result.report.c_str(), folder.c_str(), argv[0], sim.c_str(),
                        (unsigned long long)seed, hours, (base / "replay").c_str());
        }
        // Shows each result at once even when the output goes to a file or a pipe, where it would
        // otherwise wait in the buffer.
        std::fflush(stdout);
    }
    // After a failure the scratch folder stays, because the report printed above names a folder
    // inside it.
    if (keep.empty() && failures == 0) fs::remove_all(base);
    return failures ? 1 : 0;
}
