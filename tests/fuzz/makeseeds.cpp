// Writes the fuzz targets' seed corpora, or checks the committed ones, and
// writes the few inputs too large for the fuzzers to reach (they keep to
// 4 KB), which ctest replays with the rest; those are made at build time.
//
//   makeseeds --corpus DIR   writes DIR/<input>/<seed>
//   makeseeds --check DIR    fails, naming each file, unless DIR holds exactly these seeds
//   makeseeds --large DIR    writes DIR/<input>/<seed> for the large inputs
//
// Small hand-made files, sound and faulty, that reach every path of the
// readers, the loaders and the drawing rule; the fuzzers mutate them from
// there. After changing a seed: makeseeds --corpus tests/fuzz/corpus
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "fixtures.h"
#include "journal/format.h"
#include "journal/journal.h"

namespace fs = std::filesystem;
using bytes = std::vector<uint8_t>;
using corpus = std::map<std::string, bytes>;  // "input/seed" -> its bytes

namespace {

// ---------------------------------------------------------------- building bytes

bytes text(const std::string& s) { return bytes(s.begin(), s.end()); }
bytes operator+(bytes a, const bytes& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}
bytes repeat(const bytes& b, int times) {
    bytes all;
    for (int i = 0; i < times; i++) all = all + b;
    return all;
}
// Writes each value as two bytes, low byte first, keeping just its low 16 bits: 600 gives 58 02 in
// hex, and -1 gives FF FF. A larger value loses its upper part without notice, which is why dword
// splits its value before calling this.
bytes words(std::initializer_list<int> values) {
    bytes out;
    for (int v : values) out.push_back(uint8_t(v)), out.push_back(uint8_t(v >> 8));
    return out;
}
// Low word first, so that together with words the four bytes run from lowest to highest: 48000,
// which is 0000BB80 in hex, becomes 80 BB 00 00.
bytes dword(uint32_t value) { return words({int(value & 0xFFFF), int(value >> 16)}); }
std::string lines(int count, const std::string& line) {
    std::string all;
    for (int i = 0; i < count; i++) all += line;
    return all;
}
// The bytes without their last `less` (all of them, when there are fewer).
bytes cut(bytes b, size_t less) {
    // The minimum keeps the start of the erased range from falling before begin() when less
    // exceeds the size.
    b.erase(b.end() - std::ptrdiff_t(std::min(less, b.size())), b.end());
    return b;
}

// A block of width x height whose plane bytes spell out pattern, and spare
// bytes after it (the graphics layer stores two).
bytes block(int width, int height, int pattern, int spare = 2) {
    // A plane's row takes whole bytes: 12 pixels need 2. With four planes, block(12, 2, g) is 4
    // bytes of header, 2 * 4 * 2 = 16 of planes and 2 spare, 22 in all.
    int planebytes = (width + 7) / 8;
    bytes out = words({width - 1, height - 1});
    // Both factors are odd, so modulo 256 patterns from 0 to 255 each start with a different byte,
    // and neighbouring bytes within a block differ too. A glyph drawn from the wrong place
    // therefore shows up as different bytes.
    for (int i = 0; i < height * 4 * planebytes; i++) out.push_back(uint8_t(pattern * 37 + i * 11));
    return out + bytes(size_t(spare), 0);
}

const std::vector<int> defaultcolours = {0, 1, 2, 3, 4, 5, 20, 7, 56, 57, 58, 59, 60, 61, 62, 63};

// The size byte is written as given and is not tied to the number of colours, so a seed can claim
// 0 or 255 entries and still carry sixteen. With sixteen colours the record is 17 bytes, whatever
// its size byte says. Negative colours are stored as their low byte: -1 becomes FF.
bytes palette(int size = 16, std::vector<int> colours = defaultcolours) {
    bytes out{uint8_t(size)};
    for (int c : colours) out.push_back(uint8_t(c));
    return out;
}

// The header's glyph size is taken from the first glyph, so the list must not be empty. The others
// are appended at their own length: a glyph put in place of another must be as long as the first,
// or those after it shift against the table.
bytes lights(const std::vector<bytes>& glyphs, const bytes& pal = palette(), const bytes& tail = {}) {
    bytes out = pal + words({int(glyphs.size()), int(glyphs[0].size())});
    for (const bytes& g : glyphs) out = out + g;
    return out + tail;
}

// Ten digits with patterns 100 to 109, then the colon, by default a block of the same size with
// pattern 110. The header holds the digit size and the colon size separately, so a caller's colon
// may have another length: lednums(20, 3) states 42 and 42, while a 14-byte colon makes it 42 and
// 14.
bytes lednums(int width, int height, const bytes* colon = nullptr) {
    bytes usual = block(width, height, 110);
    const bytes& last = colon ? *colon : usual;
    bytes out = palette() + words({int(block(width, height, 0).size()), int(last.size())});
    for (int d = 0; d < 10; d++) out = out + block(width, height, 100 + d);
    return out + last;
}

// ---------------------------------------------------------------- the seeds

void names(corpus& out) {
    // Several rows come in pairs one step apart: 599 and 600 on the first line, 1 and 0 there too,
    // and names of 13 and 14 letters. When one of these limits changes in the reader, move both
    // rows of its pair, or the edge is no longer tried.
    const std::pair<const char*, std::string> seeds[] = {
        {"three-teams", "90\n3\nAtlanta\nHawks\nNew York\nKnicks\nst. louis\nblues\n"},
        {"crlf-ctrlz", "599\r\n2\r\nO'Neil's\r\nA-Team: 1!\r\n\r\nLower\r\n\x1a\r\nJunk\r\n"},
        {"thirteen", "1\n1\nABCDEFGHIJKLM\n\n"},
        {"no-final-newline", "30\n1\nOne\nTwo"},
        {"timer-600", "600\n1\nA\nB\n"},
        {"timer-zero", "0\n1\nA\nB\n"},
        {"timer-negative", "-5\n1\nA\nB\n"},
        {"blank-number", "  12\n1\nA\nB\n"},
        {"teams-zero", "60\n0\n"},
        {"teams-negative", "60\n-1\nA\nB\n"},
        {"too-long", "60\n1\nABCDEFGHIJKLMN\nB\n"},
        {"bad-char", "60\n1\nA,B\nB\n"},
        {"high-byte", "60\n1\n\xe9t\xe9\nB\n"},
        {"half-pair", "60\n2\nA\nB\nC\n"},
        {"extra-pair", "60\n1\nA\nB\nC\nD\n"},
        {"empty", ""},
        {"one-line", "60\n"},
    };
    for (const auto& [name, file] : seeds) out[std::string("names/") + name] = text(file);
}

// The first byte is the team count less one.
void rounds(corpus& out) {
    // The rows set the team count against the file's numbers: 10 teams and 2 rounds ask for 20
    // picks but "short" has 15 lines, and 200 teams with 200 rounds make 40000 picks, past what 16
    // signed bits hold. In "rounds-wrap", 65537 would become 1 if cut to 16 bits. The literal
    // "\x1a" "9" is split because a hex escape takes in every hex digit that follows it.
    const std::tuple<const char*, int, std::string> seeds[] = {
        {"three-by-two", 3, "2\n1\n2\n3\n* round two\n3\n2\n1\n"},
        {"comments-crlf", 2, "1\r\n*\r\n* x\r\n 2 Knicks\r\n+1\r\n\x1a" "9\r\n"},
        {"one-team", 1, "3\n1\n1\n1\nafter the last pick\n"},
        {"too-large", 2, "1\n1\n3\n"},
        {"zero-team", 2, "1\n1\n0\n"},
        {"negative-team", 2, "1\n-1\n2\n"},
        {"short", 10, "2\n" + lines(15, "1\n")},
        {"rounds-zero", 4, "0\n"},
        {"rounds-comment", 4, "*2\n1\n"},
        {"rounds-negative", 4, "-3\n1\n"},
        {"rounds-wrap", 1, "65537\n1\n"},
        {"too-many-picks", 200, "200\n" + lines(40, "1\n")},
        {"long-comment", 1, "1\n*" + std::string(60, 'x') + "\n1\n"},
        {"empty", 1, ""},
    };
    for (const auto& [name, teams, file] : seeds) out[std::string("rounds/") + name] = bytes{uint8_t(teams - 1)} + text(file);
}

// The first byte is the round count less one.
void times(corpus& out) {
    // The count beside each name matters as much as the text: "fewer-lines" has five times for 15
    // rounds, "more-lines" three for 2. "zero-byte" gives its length, 5, because a string built
    // from the bare literal would end at the zero. The "bom" literal is split so that the 9 of 90
    // is not read as part of the escape before it.
    const std::tuple<const char*, int, std::string> seeds[] = {
        {"every-round", 3, "300\n180\n90\n"},
        {"fewer-lines", 15, "* early rounds\n300\n300\n180\n120\n90\n"},
        {"more-lines", 2, "300\n180\n90\n"},
        {"more-after-comments", 1, "90\n* more\n*\n60\n"},
        {"crlf-ctrlz", 3, "300\r\n* c\r\n180\r\n\x1a" "junk\r\n"},
        {"comments-and-blanks", 2, "*\n* round 1\n 300 \n*x\n\t+90\t\n*after\n"},
        {"zero", 2, "0\n"},
        {"six-hundred", 2, "600\n"},
        {"negative", 2, "-5\n"},
        {"minutes", 2, "5:00\n"},
        {"text-after", 2, "90 seconds\n"},
        {"blank-before-star", 2, " *90\n"},
        {"empty-line", 3, "300\n\n90\n"},
        {"empty", 2, ""},
        {"only-comments", 2, "* none\n"},
        {"long-digits", 1, std::string(300, '0') + "90\n"},
        {"long-blanks", 1, std::string(40, ' ') + "90" + std::string(40, ' ') + "\n"},
        {"long-comment", 2, "*" + std::string(100, 'x') + "\n90\n"},
        {"zero-byte", 2, std::string("90\0x\n", 5)},
        {"bom", 2, "\xef\xbb\xbf" "90\n"},
        {"bare-cr", 2, "90\r180\r"},
        {"no-final-newline", 2, "90\n60"},
    };
    for (const auto& [name, rounds, file] : seeds) out[std::string("times/") + name] = bytes{uint8_t(rounds - 1)} + text(file);
}

void pictures(corpus& out) {
    std::vector<bytes> sound;
    for (int g = 0; g < 43; g++) sound.push_back(block(12, 2, g));
    out["lights/sound"] = lights(sound);
    out["lights/extra-bytes"] = lights(sound, palette(), bytes(9, 0xFF));
    out["lights/palette-odd"] = lights(sound, palette(255, {-1, -1, -1, -1, -1, -1, -1, -1, 0, 1, 2, 3, 4, 5, 6, 7}));
    out["lights/short"] = cut(lights(sound), 1);
    out["lights/few-glyphs"] = lights(std::vector<bytes>(sound.begin(), sound.begin() + 42));
    std::vector<bytes> bad16 = sound;
    // The header claims 601 x 401, since sizes are stored less one, but the block keeps the 22
    // bytes of the glyph it replaces. The table stays aligned, so the false dimensions are the one
    // thing wrong.
    bad16[16] = words({600, 400}) + bytes(sound[0].size() - 4, 0);
    out["lights/glyph16-oversized"] = lights(bad16);
    std::vector<bytes> bad = sound;
    // 12 x 4 by its header, which needs 4 + 4 * 4 * 2 = 36 bytes where the glyph has 22: reading
    // it by its dimensions would run into the glyphs that follow.
    bad[20] = words({11, 3}) + bytes(sound[0].size() - 4, 0);
    out["lights/glyph-too-tall"] = lights(bad);
    out["lights/zero-size"] = palette() + words({43, 0});
    out["lights/truncated-header"] = cut(palette(), 8);

    out["lednums/sound"] = lednums(20, 3);
    out["lednums/wide"] = lednums(60, 2);
    out["lednums/colon-short"] = cut(lednums(20, 3), 3);
    bytes digits;
    for (int d = 0; d < 10; d++) digits = digits + block(20, 3, 100 + d);
    // The header gives the colon no bytes and the file ends after the tenth digit, so the sizes
    // agree with the contents; lednums() cannot build this, as it takes the digits and colon
    // together.
    out["lednums/colon-zero"] = palette() + words({int(block(20, 3, 0).size()), 0}) + digits;
    // 20 x 91 by its header, or 4 + 91 * 4 * 3 = 1096 bytes, in a block of 14. The ten digits
    // before it are sound, so a reader has to look at the colon's own header to notice.
    bytes tallcolon = words({19, 90}) + bytes(10, 0);
    out["lednums/digit-too-tall"] = lednums(20, 3, &tallcolon);
    out["lednums/digit-zero"] = palette() + words({0, 4});
    out["lednums/oversized"] = palette() + words({11331, 4}) + bytes(64, 0);
}

// A flag byte (1: graphics off), x and y, a palette record, then a block.
void putimage(corpus& out) {
    auto put = [](int flags, int x, int y, const bytes& blk, const bytes& pal = palette()) {
        return bytes{uint8_t(flags)} + words({x, y}) + pal + blk;
    };
    // Two bytes a row for each of four planes. The leftmost bit is set in the first and last
    // planes, which gives binary 1001, the same 9 whichever plane counts as the lowest. It has no
    // spare bytes, unlike what block() makes by default.
    bytes example = {0x09, 0, 0, 0, 0x80, 0, 0, 0, 0, 0, 0x80, 0};  // 10x1, leftmost pixel 9
    out["putimage/example"] = put(0, 0, 0, example);
    // This one covers columns 633 to 680, while the next, at 592, ends exactly on column 639: the
    // two lie on either side of the right edge.
    out["putimage/right-edge"] = put(0, 633, 0, block(48, 50, 3));
    out["putimage/last-column"] = put(0, 592, 10, block(48, 50, 4));
    out["putimage/below-bottom"] = put(0, 100, 340, block(17, 30, 5));
    out["putimage/negative"] = put(0, -1, 5, block(9, 2, 6));
    out["putimage/odd-edges"] = put(0, 3, 7, block(13, 5, 7), palette(6, {-1, 63, -128, 127, 8, 9, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
    out["putimage/palette-empty"] = put(0, 0, 0, block(1, 1, 8), palette(0));
    out["putimage/no-graphics"] = put(1, 0, 0, example);
}

// The loaders' target: the first byte picks the file (0 NAMES.PKW, 1
// ROUNDS.PKW, 2 LIGHTS.PIC, 3 LEDNUMS.PIC, 4 TIMES.PKW); every other seed
// serves it.
void loaders(corpus& out) {
    const std::pair<const char*, uint8_t> kinds[] = {
        {"names/", 0}, {"rounds/", 1}, {"lights/", 2}, {"lednums/", 3}, {"times/", 4}};
    // The loop walks a copy, so the entries it adds to out are not visited in turn. The file's
    // number goes in front of the whole seed: "names/empty" becomes "loaders/empty-n", the single
    // byte 0. A rounds or times seed keeps its own count byte, which then comes second.
    corpus seeds = out;
    for (const auto& [name, file] : seeds)
        for (const auto& [prefix, kind] : kinds)
            if (name.rfind(prefix, 0) == 0) out["loaders/" + name.substr(std::string(prefix).size()) + "-" + prefix[0]] = bytes{kind} + file;
}

// The journal's target reads against 3 teams, 2 rounds in order, 30 s a
// pick: journals written by the journal's own code, whole, torn, cut,
// finished and of another league, in version 1; and in version 2, with
// the causes, a crash and its resume, and flags no record holds.
void journals(corpus& out) {
    // The two orders differ only in the second round, so a journal written for other has the same
    // teams, rounds and time as the league it is read against, and the pick order alone tells them
    // apart.
    static const int16_t order[] = {1, 2, 3, 1, 2, 3}, other[] = {1, 2, 3, 3, 2, 1};
    auto moment = [](int16_t pick, int32_t left, bool running, draft::phase phase = draft::phase::onclock,
                     bool finished = false) {
        draft::moment m;
        m.phase = phase, m.pickindex = pick, m.remaining = left, m.running = running, m.finished = finished;
        return m;
    };
    // Builds the league anew for each call, with the numbers the journal target uses. They must
    // stay equal to that target's league, or these seeds would all read as journals of another
    // league and reach little of the reader.
    auto journal = [](std::span<const int16_t> picks, const std::vector<draft::moment>& moments) {
        draft::league league;
        league.numteams = 3, league.numrounds = 2, league.timerseconds = 30, league.pickorder = picks;
        return fixture::journalbytes(league, moments, journal::version1);
    };
    using draft::phase;
    const std::vector<draft::moment> running = {moment(0, 30, false), moment(0, 30, true), moment(0, 29, true),
                                                  moment(1, 30, false), moment(1, 30, true), moment(1, 28, true)};
    // Pick 0 is shown, started and ticks once, then pick 1 does the same but goes from 30 to 28,
    // so the records also hold a step of more than one second.
    out["journal/running"] = journal(order, running);
    out["journal/torn"] = cut(journal(order, running), 7);
    out["journal/cut-header"] = cut(journal(order, {}), 14);
    // Three picks make a round, so index 3 opens round 2 and index 2 closes round 1: going back
    // one pick has to change the round number too.
    out["journal/back-across-a-round"] = journal(order, {moment(3, 30, false), moment(2, 30, false)});
    out["journal/timeout"] = journal(order, {moment(2, 1, true), moment(2, 0, true, draft::phase::timeout)});
    out["journal/esc"] = journal(order, {moment(4, 17, true), moment(4, 17, true, draft::phase::over)});
    // Index 6 is one past the last pick, 5, and stands for the finished draft. A reader that used
    // it to look up a pick would go beyond the six entries of the order.
    out["journal/finished"] =
        journal(order, {moment(5, 30, false), moment(6, 30, false, draft::phase::over, true)});
    out["journal/other-league"] = journal(other, running);

    auto with = [&](int16_t pick, int32_t left, bool running, draft::cause cause, phase at = phase::onclock) {
        draft::moment m = moment(pick, left, running, at);
        m.cause = cause;
        return m;
    };
    using draft::cause;
    // A run to a time-out, then a crash while the next pick stood, the resume and Esc.
    const std::vector<draft::stamped> crashed = {
        {with(0, 30, false, cause::shown), 1000, 1000, true, true},
        {with(0, 30, true, cause::startstop), 2000, 2000, false, true},
        {with(0, 29, true, cause::tick), 3000, 3000, false, true},
        {with(0, 29, false, cause::startstop), 3500, 3500, false, true},
        {with(1, 30, false, cause::enter), 4000, 4000, false, true},
        {with(0, 30, false, cause::back), 4200, 4200, false, true},
        {with(0, 30, false, cause::reset), 4300, 4300, false, true},
        {with(0, 1, true, cause::tick), 5000, 5000, false, true},
        {with(0, 0, true, cause::timeout, phase::timeout), 6000, 6000, false, true},
        {with(1, 30, false, cause::timeout), 10000, 10000, false, true},
        {with(1, 30, false, cause::shown), 600000, 300, true, true},
        {with(1, 30, false, cause::esc, phase::over), 601000, 1300, false, true},
    };
    auto stamped = [](std::span<const int16_t> picks, const std::vector<draft::stamped>& moments) {
        draft::league league;
        league.numteams = 3, league.numrounds = 2, league.timerseconds = 30, league.pickorder = picks;
        return fixture::journalbytes(league, moments, journal::version2);
    };
    // In crashed the two times of a row agree up to 10000. After the crash the first goes on to
    // 600000 while the second starts over at 300, and both then gain 1000 before Esc. A reader
    // cannot count on the second one growing through the whole journal. The first flag after the
    // times is true just for the opening row and the resume.
    out["journal/v2-crash-and-resume"] = stamped(order, crashed);
    out["journal/v2-torn"] = cut(stamped(order, crashed), 5);
    // Its fifth record's flags made what no record holds, its checksum right.
    auto flagged = [&](uint8_t flags) {
        // Each call builds its own copy, so one changed flag byte does not carry over into the
        // next seed.
        bytes b = stamped(order, crashed);
        uint8_t* r = b.data() + journal::headerbytes + 4 * journal::recordbytes;
        r[3] = flags;
        // The checksum covers the flags, so it must be computed after they are set. With the old
        // one the record would be turned away for its checksum and the test of its flags never
        // reached.
        journal::put32(r + journal::checkedbytes, journal::checksum(r, journal::checkedbytes));
        return b;
    };
    out["journal/v2-flag-bit-3"] = flagged(8);
    // One more than the last cause version 2 knows, moved to where the flags byte keeps the cause.
    // Taken from lastcausein, it remains just out of range if that limit moves.
    out["journal/v2-cause-beyond"] = flagged(uint8_t((journal::lastcausein(journal::version2) + 1) << journal::causeshift));
    // Version 3: the desk took ten seconds from the running pick, and gave them back.
    std::vector<draft::stamped> desk(crashed.begin(), crashed.begin() + 2);
    // The two rows copied from crashed show pick 0 and start it with 30 s left. These take it to
    // 20 and back to 30 with the clock running, so the time left goes up within one pick, which
    // ticks alone never do.
    desk.push_back({with(0, 20, true, cause::desktime), 3100, 3100, false, true});
    desk.push_back({with(0, 30, true, cause::desktime), 3200, 3200, false, true});
    draft::league league3;
    league3.numteams = 3, league3.numrounds = 2, league3.timerseconds = 30, league3.pickorder = order;
    out["journal/v3-desk-time"] = fixture::journalbytes(league3, desk, journal::version3);
}

// The first byte is the team count.
void spoken(corpus& out) {
    // Here the first byte is the count itself, not the count less one, so "no-teams" can say 0.
    // Texts with a zero byte inside give their length, 12 and 8, which must be counted again when
    // the literal is edited: too small cuts the seed, too large reads past the literal.
    const std::tuple<const char*, uint8_t, std::string> seeds[] = {
        {"three", 3, "Ashford Owls\n\nKay Cee Royals\n"},
        {"crlf-bom", 2, "\xEF\xBB\xBF  One \t\r\nTwo\r\n"},
        {"cr-alone", 2, "One\rTwo\r"},
        {"beyond", 1, "One\nTwo\nThree\n\n"},
        {"accent", 2, "Bj\xC3\xB6rk\nCaf\xE9\n"},
        {"control", 2, std::string("Nul\0x\nBell\x07\n", 12)},
        {"long", 1, std::string(101, 'a') + "\n"},
        {"utf16", 2, std::string("\xFF\xFEO\0n\0e\0", 8)},
        {"no-teams", 0, "One\n"},
        {"recording-name", 1, "12.WAV"},
        {"empty", 4, ""},
    };
    for (const auto& [name, teams, file] : seeds) out[std::string("spoken/") + name] = bytes{teams} + text(file);
}

// The league's players list.
void players(corpus& out) {
    // "refused" gathers lines that fail in different ways: no name before the tab, a lone E9 byte,
    // a zero byte, a control character, and ED A0 80, which encodes a surrogate and is not valid
    // UTF-8. "repeated" has the same name three times, with the first and third lines alike and
    // the second differing in its last field.
    const std::pair<const char*, std::string> seeds[] = {
        {"three", "# players\nJalen Hurts\tQB\tPHI\n\nFree Agent\nRanked\tRB\tNYJ\t12\n"},
        {"crlf-bom", "\xEF\xBB\xBF  One \tQB\r\nTwo\tK\rThree\n"},
        {"accents", "Jos\xC3\xA9 Ram\xC3\xADrez\t3B\tCLE\n\xE5\xA4\xA7\xE8\xB0\xB7\tDH\n"},
        {"refused", "\tQB\nCaf\xE9\nNul" + std::string(1, '\0') + "x\nBell\x07\n\xED\xA0\x80\n"},
        {"long", std::string(61, 'n') + "\tQB\nP\tQB/RB/WR/TE/K/DEF\n"},
        {"repeated", "Same\tQB\tX\nSame\tQB\tY\nSame\tQB\tX\n"},
        {"utf16", std::string("\xFF\xFEO\0n\0e\0", 8)},
        {"empty", ""},
    };
    for (const auto& [name, file] : seeds) out[std::string("players/") + name] = text(file);
}

// A WAV file of the fields given, its data chunk after a LIST chunk.
bytes wavfile(uint16_t format, uint16_t channels, uint32_t rate, uint16_t bits, const bytes& data, bool extensible = false) {
    // The plain fields take 16 bytes. For 16-bit mono at 8000 Hz they end with 16000 bytes a
    // second, 2 bytes a frame and 16 bits.
    bytes fmt = words({extensible ? 0xFFFE : format, channels}) + dword(rate) + dword(rate * channels * bits / 8) +
                words({channels * bits / 8, bits});
    // The extension brings the chunk to 40 bytes: its length 22, the valid bits, an empty channel
    // mask, then a 16-byte subformat that begins with the real format, since the first field now
    // holds FFFE.
    if (extensible) fmt = fmt + words({22, bits}) + dword(0) + words({format}) + bytes(14, 0);
    bytes body = text("WAVE") + text("LIST") + dword(4) + text("info") + text("fmt ") + dword(uint32_t(fmt.size())) +
                 fmt + text("data") + dword(uint32_t(data.size())) + data;
    // The RIFF size counts from "WAVE" on, without the 8 bytes before it. For "mono16", with 128
    // bytes of data, it is 4 + 12 + 24 + 136 = 176 in a file of 184 bytes.
    return text("RIFF") + dword(uint32_t(body.size())) + body;
}

void wavs(corpus& out) {
    bytes ramp;
    // 64 samples, 128 bytes. From i = 33 the value passes 32767, so read as signed 16-bit it turns
    // negative (33000 becomes -32536), and the seeds hold both signs.
    for (int i = 0; i < 64; i++) ramp = ramp + words({i * 1000});
    out["wav/mono16"] = wavfile(1, 1, 8000, 16, ramp);
    out["wav/stereo8"] = wavfile(1, 2, 22050, 8, bytes(ramp.begin(), ramp.begin() + 64));
    out["wav/mono24-extensible"] = wavfile(1, 1, 48000, 24, bytes(ramp.begin(), ramp.begin() + 96), true);
    out["wav/quad32"] = wavfile(1, 4, 96000, 32, ramp);
    out["wav/float"] = wavfile(3, 1, 8000, 32, ramp);
    out["wav/rate-low"] = wavfile(1, 1, 4000, 16, ramp);
    out["wav/no-data"] = wavfile(1, 1, 8000, 16, {});
    // The data chunk still claims 128 bytes but 95 remain, an odd number, so the file stops in the
    // middle of a sample.
    out["wav/cut-short"] = cut(wavfile(1, 1, 8000, 16, ramp), 33);
    out["wav/not-riff"] = text("OggS not a wav file");
}

// The league note: written by the journal's own code, and near misses.
void leaguenotes(corpus& out) {
    const std::vector<int16_t> snake = {1, 2, 3, 3, 2, 1};
    // Written by the journal's code, so a change of the note's format changes these seeds as well,
    // and --check then reports the committed ones. The handwritten notes below do not follow along
    // and need changing by hand.
    const std::string note = journal::leaguenotetext({"FOXES", "GULLS", "OWLS"}, snake);
    out["leaguenote/three-teams"] = text(note);
    out["leaguenote/no-teams"] = text(journal::leaguenotetext({}, {}));
    out["leaguenote/cut-short"] = text(note.substr(0, note.size() - 3));
    // 99999 does not fit the 16-bit team numbers of a note's order, and there is only one team for
    // it to name.
    out["leaguenote/team-too-large"] = text("pickwatch league 1\nteam A\norder 1 99999\n");
    out["leaguenote/older-note"] = text("pickwatch league 0\nteam A\norder 1\n");
}

corpus seeds() {
    corpus out;
    leaguenotes(out);
    spoken(out);
    wavs(out);
    players(out);
    names(out);
    rounds(out);
    times(out);
    pictures(out);
    putimage(out);
    // Must come after names, rounds, times and pictures, because it copies the seeds they have put
    // in out. Called earlier, it would leave out theirs without any error.
    loaders(out);
    journals(out);
    return out;
}

// Kept apart from seeds(), so --corpus does not write these, and --check would report one as a
// stray if it lay in the corpus folder.
corpus large() {
    corpus out;
    // 2 teams and 16384 rounds: 32768 picks, one more than the pick index
    // counts, all of them in the file, so that every line is read before the refusal.
    out["rounds/picks-32768"] = bytes{1} + text("16384\n") + repeat(text("1\n"), 32768);
    // One team (byte 0) and 32767 rounds: 32767 picks, the most a signed 16-bit index can count,
    // beside the seed that goes one over.
    out["rounds/picks-32767"] = bytes{0} + text("32767\n") + repeat(text("1\n"), 32767);
    // Digits one byte larger than their slots, every byte of them in the file.
    bytes over, fill;
    // The spare bytes make up the difference to the wanted size: 40 pixels take 5 bytes a plane
    // row, so 4 + 70 * 4 * 5 = 1404 bytes are used and 9927 more make 11331. The image itself is
    // sound; its stored size alone is over.
    for (int d = 0; d < 10; d++) over = over + block(40, 70, d, 11331 - 4 - 70 * 4 * 5);
    for (int d = 0; d < 11; d++) fill = fill + block(40, 70, d, 11330 - 4 - 70 * 4 * 5);
    out["lednums/digits-over-slot"] = palette() + words({11331, 4}) + over + bytes(4, 0);
    out["lednums/digits-fill-slot"] = palette() + words({11330, 11330}) + fill;
    // A glyph table over 64 KB: 43 glyphs of 1700 bytes.
    bytes big;
    // 48 pixels take 6 bytes a plane row: 4 + 192 + 1504 spare = 1700, and 43 * 1700 = 73100, past
    // the 65536 that a 16-bit size or offset can count.
    for (int g = 0; g < 43; g++) big = big + block(48, 8, g, 1700 - 4 - 8 * 4 * 6);
    out["lights/table-over-64k"] = palette() + words({43, 1700}) + big;
    return out;
}

// ---------------------------------------------------------------- files

bool writeall(const fs::path& dir, const corpus& files) {
    for (const auto& [name, file] : files) {
        // A seed's name holds its input folder, so the parent has to exist before the stream can
        // open. Files already in dir that are not in the map are left alone: a renamed or dropped
        // seed has to be deleted by hand, and --check names it until then.
        fs::create_directories((dir / name).parent_path());
        std::ofstream stream(dir / name, std::ios::binary);
        stream.write(reinterpret_cast<const char*>(file.data()), std::streamsize(file.size()));
        // A failed open also ends here, as writing to a stream that did not open leaves it failed.
        // The seeds written before it stay on disk.
        if (!stream) {
            std::fprintf(stderr, "makeseeds: cannot write %s\n", (dir / name).c_str());
            return false;
        }
    }
    return true;
}

bool checkall(const fs::path& dir, const corpus& files) {
    bool same = true;
    corpus found;
    // Throws when dir does not exist, so a wrong path ends the program with an uncaught exception
    // rather than a list of seeds. Empty folders go unnoticed, since just regular files are
    // gathered.
    for (const auto& entry : fs::recursive_directory_iterator(dir))
        if (entry.is_regular_file()) {
            std::ifstream stream(entry.path(), std::ios::binary);
            // Relative to dir and with forward slashes, to match the "input/seed" keys of the
            // corpus.
            found[fs::relative(entry.path(), dir).generic_string()] =
                bytes(std::istreambuf_iterator<char>(stream), std::istreambuf_iterator<char>());
        }
    // count comes first because found[name] would add an empty entry for a missing file: a missing
    // "names/empty" would then equal its seed and pass. The loop goes on after a mismatch, so one
    // run names them all.
    for (const auto& [name, file] : files)
        if (!found.count(name) || found[name] != file) {
            std::fprintf(stderr, "makeseeds: %s/%s is not the seed this writes\n", dir.c_str(), name.c_str());
            same = false;
        }
    // The other direction: a file on disk that has no seed would otherwise go unseen, as the loop
    // above looks up just the names it expects.
    for (const auto& [name, file] : found)
        if (!files.count(name)) {
            std::fprintf(stderr, "makeseeds: %s/%s is not a seed this writes\n", dir.c_str(), name.c_str());
            same = false;
        }
    if (!same) std::fprintf(stderr, "makeseeds: run makeseeds --corpus tests/fuzz/corpus, and commit it\n");
    return same;
}

}  // namespace

// Exits with 0 when the files were written or match, 1 when a write or the check failed, and 2
// when the arguments are wrong, so that a build step can tell a stale corpus from a mistaken call.
int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: makeseeds --corpus DIR | --check DIR | --large DIR\n");
        return 2;
    }
    std::string mode = argv[1];
    if (mode == "--corpus") return writeall(argv[2], seeds()) ? 0 : 1;
    if (mode == "--check") return checkall(argv[2], seeds()) ? 0 : 1;
    if (mode == "--large") return writeall(argv[2], large()) ? 0 : 1;
    std::fprintf(stderr, "makeseeds: unknown mode %s\n", argv[1]);
    return 2;
}
