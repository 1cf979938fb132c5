// The announcer's league files: the spoken names file, the recordings' names
// and the WAV reader, each fault with its reason.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "formats/spoken.h"
#include "formats/wav.h"

namespace {

// The tests build league files as byte vectors in memory, pass them to the readers in formats, and
// compare what comes back, with no file on disk. Faults arrive as data: readspoken returns one
// name per team beside a list of faults, and readwav returns a problem text that is empty when the
// sound is usable. For the WAV tests, wavfields describes a file, wavfile turns it into bytes and
// readwav parses them, so a test changes one field to get one fault. Fault messages are mostly
// matched by a part of their text.
std::vector<uint8_t> bytesof(const std::string& text) { return {text.begin(), text.end()}; }

formats::spokennames spoken(const std::string& text, int32_t teams) {
    return formats::readspoken(bytesof(text), teams);
}

}  // namespace

// ---------------------------------------------------------------- the spoken names file

TEST(SpokenNames, ALineATeamAndAnEmptyLineKeepsTheBoardsName) {
    // Spaces and the tab around a name are trimmed, while the tab inside "Bay\tGulls" becomes one
    // space. The last line counts without a line break, and given is 3 because the empty second
    // line names nobody.
    formats::spokennames names = spoken("Ashford Owls\n\n  Kay Cee Royals \t\r\nBay\tGulls", 4);
    EXPECT_EQ(names.names, (std::vector<std::string>{"Ashford Owls", "", "Kay Cee Royals", "Bay Gulls"}));
    EXPECT_EQ(names.given, 3);
    EXPECT_TRUE(names.faults.empty());
}

TEST(SpokenNames, LineEndsAndAByteOrderMark) {
    // The third team shows that CR LF is one line end: taken as two, "One\r\nTwo" would give
    // "One", "", "Two". It also shows that names has an entry for a team the file never reaches.
    for (const char* text : {"One\nTwo\n", "One\r\nTwo\r\n", "One\rTwo\r", "\xEF\xBB\xBFOne\nTwo"}) {
        SCOPED_TRACE(text);
        formats::spokennames names = spoken(text, 3);
        EXPECT_EQ(names.names, (std::vector<std::string>{"One", "Two", ""}));
        EXPECT_TRUE(names.faults.empty());
    }
    EXPECT_TRUE(spoken("\xEF\xBB\xBFOne", 1).bom);
}

// Each refused line leaves its team the board's name; the other lines count.
TEST(SpokenNames, EachRefusedLineSaysWhy) {
    struct refused {
        std::string line, says;
    };
    // The NUL case passes its length, 8, because a plain literal would end at the NUL and lose
    // "Team". The last case is one character over the limit of 100.
    const std::vector<refused> cases = {
        {"Bj\xC3\xB6rk's Bombers", "has '\xC3\xB6', which the voice cannot say"},
        {"Caf\xE9", "is not UTF-8 text: byte 0xE9"},
        {std::string("Nul\0Team", 8), "has a NUL byte"},
        {"Bell\x07", "has a control character (byte 0x07)"},
        {std::string(101, 'a'), "has 101 characters; a spoken name has at most 100"},
    };
    for (const refused& c : cases) {
        SCOPED_TRACE(c.says);
        // The bad line stands between two good ones, so "Third" landing on team 3 proves that a
        // refused line still uses up its team's place.
        formats::spokennames names = spoken("First\n" + c.line + "\nThird\n", 3);
        EXPECT_EQ(names.names, (std::vector<std::string>{"First", "", "Third"}));
        ASSERT_EQ(names.faults.size(), 1u);
        EXPECT_EQ(names.faults[0].line, 2);
        EXPECT_NE(names.faults[0].message.find(c.says), std::string::npos) << names.faults[0].message;
    }
    // Exactly 100 characters is still accepted.
    EXPECT_TRUE(spoken(std::string(100, 'a'), 1).faults.empty());
}

TEST(SpokenNames, LinesBeyondTheLastTeamAreOneFault) {
    formats::spokennames names = spoken("One\nTwo\n\nFour\nFive\n\n", 2);
    EXPECT_EQ(names.names, (std::vector<std::string>{"One", "Two"}));
    ASSERT_EQ(names.faults.size(), 1u);
    EXPECT_EQ(names.faults[0].line, 4);
    EXPECT_NE(names.faults[0].message.find("the league has 2 teams"), std::string::npos);
    EXPECT_NE(names.faults[0].message.find("and 1 more line after it"), std::string::npos);
    EXPECT_TRUE(spoken("One\nTwo\n\n\n", 2).faults.empty());  // empty lines after the last team say nothing
}

TEST(SpokenNames, AFileThatIsNoneIsRefusedWhole) {
    // The explicit length keeps the zero bytes of the UTF-16 text. The other text is one byte over
    // the file limit.
    const std::string utf16("\xFF\xFEO\0n\0e\0", 8), toolarge(formats::spokenfilelimit + 1, 'a');
    for (const std::string& text : {utf16, toolarge}) {
        formats::spokennames names = spoken(text, 2);
        EXPECT_EQ(names.names, (std::vector<std::string>{"", ""}));
        ASSERT_EQ(names.faults.size(), 1u);
        EXPECT_EQ(names.faults[0].line, 0);
    }
}

TEST(Recordings, AFileIsNamedByItsTeamsNumber) {
    struct named {
        const char* file;
        int32_t team;
    };
    // Team 0 means the name belongs to no team. The number must be 1 to 32767 without a leading
    // zero or a space, so "07.wav" isn't a second spelling of team 7.
    for (const named& c : std::vector<named>{{"7.WAV", 7}, {"12.wav", 12}, {"3.Wav", 3}, {"32767.wav", 32767},
                                             {"07.wav", 0}, {"0.wav", 0}, {"32768.wav", 0}, {"7.wave", 0},
                                             {"7.mp3", 0}, {"intro.wav", 0}, {".wav", 0}, {"7", 0}, {"1 .wav", 0}}) {
        SCOPED_TRACE(c.file);
        EXPECT_EQ(formats::recordingteam(c.file), c.team);
    }
}

// ---------------------------------------------------------------- WAV files

namespace {

struct wavfields {
    uint16_t tag = 1, channels = 1, bits = 16;
    uint32_t rate = 16000;
    std::vector<uint8_t> data;
    bool extensible = false;
};

// WAV numbers are little-endian. Only the low 16 bits of v are written.
void put16(std::vector<uint8_t>& out, uint32_t v) {
    out.push_back(uint8_t(v));
    out.push_back(uint8_t(v >> 8));
}
// The low half goes first, so 0x12345678 becomes 78 56 34 12.
void put32(std::vector<uint8_t>& out, uint32_t v) {
    put16(out, v & 0xFFFF);
    put16(out, v >> 16);
}
// Chunk names are four bytes with no terminator, so t must hold at least four characters.
void tag(std::vector<uint8_t>& out, const char* t) {
    for (int i = 0; i < 4; i++) out.push_back(uint8_t(t[i]));
}

// A RIFF file with a LIST chunk before the format, as editors write them.
std::vector<uint8_t> wavfile(const wavfields& f) {
    std::vector<uint8_t> fmt;
    // In the extensible form this field holds only the marker 0xFFFE, and the real tag follows in
    // the extension.
    put16(fmt, f.extensible ? 0xFFFE : f.tag);
    put16(fmt, f.channels);
    put32(fmt, f.rate);
    put32(fmt, f.rate * f.channels * f.bits / 8);
    put16(fmt, f.channels * f.bits / 8);
    put16(fmt, f.bits);
    if (f.extensible) {
        // The 22 bytes that follow are the valid bits (2), the channel mask (4) and a 16-byte
        // subformat that begins with the real tag. They bring the fmt chunk from 16 bytes to 40.
        put16(fmt, 22);
        put16(fmt, f.bits);
        put32(fmt, 0);
        put16(fmt, f.tag);
        fmt.insert(fmt.end(), 14, 0);
    }
    std::vector<uint8_t> out;
    tag(out, "RIFF");
    // The RIFF size stays 0, so a reader that trusted it would fail these tests.
    put32(out, 0);
    tag(out, "WAVE");
    tag(out, "LIST");
    // The size says 3 but four bytes follow, since chunks are padded to an even length. A reader
    // that skipped only 3 would miss "fmt ".
    put32(out, 3);
    out.insert(out.end(), {'a', 'b', 'c', 0});  // odd size, padded
    tag(out, "fmt ");
    put32(out, uint32_t(fmt.size()));
    out.insert(out.end(), fmt.begin(), fmt.end());
    tag(out, "data");
    put32(out, uint32_t(f.data.size()));
    out.insert(out.end(), f.data.begin(), f.data.end());
    return out;
}

}  // namespace

TEST(WavFiles, EveryPcmKindReadsAsMono) {
    // One frame of each kind whose channels average to 0x1234 = 4660.
    struct kind {
        uint16_t channels, bits;
        std::vector<uint8_t> frame;
        int16_t heard;
    };
    // Stereo averages 4096 and 5224 to 4660. The 8-bit sample is unsigned around 0x80 and has no
    // low byte, so it gives 0x12 * 256 = 4608. In the 24- and 32-bit frames the 0xFF bytes show
    // that extra precision is dropped, since rounding would give 4661.
    const std::vector<kind> kinds = {
        {1, 16, {0x34, 0x12}, 4660},
        {2, 16, {0x00, 0x10, 0x68, 0x14}, int16_t((0x1000 + 0x1468) / 2)},
        {1, 8, {0x80 + 0x12}, 0x12 * 256},
        {1, 24, {0xFF, 0x34, 0x12}, 4660},
        {1, 32, {0xFF, 0xFF, 0x34, 0x12}, 4660},
        {3, 16, {0x34, 0x12, 0x34, 0x12, 0x34, 0x12}, 4660},
    };
    for (const kind& k : kinds) {
        for (bool extensible : {false, true}) {
            SCOPED_TRACE(std::to_string(k.channels) + " channels, " + std::to_string(k.bits) + " bits" +
                         (extensible ? ", extensible" : ""));
            wavfields f;
            f.channels = k.channels;
            f.bits = k.bits;
            f.extensible = extensible;
            // The 100 frames must give 100 samples whatever the channel count.
            for (int i = 0; i < 100; i++) f.data.insert(f.data.end(), k.frame.begin(), k.frame.end());
            formats::wavreading r = formats::readwav(wavfile(f));
            ASSERT_EQ(r.problem, "");
            EXPECT_EQ(r.heard.rate, 16000);
            ASSERT_EQ(r.heard.samples.size(), 100u);
            EXPECT_EQ(r.heard.samples[0], k.heard);
        }
    }
}

TEST(WavFiles, EachRefusalSaysWhy) {
    // The base file is valid, 3200 bytes or 0.1 s of silence, so a refusal comes from what change
    // alters.
    auto with = [](auto change) {
        wavfields f;
        f.data.assign(3200, 0);
        change(f);
        return wavfile(f);
    };
    auto cut = [](std::vector<uint8_t> file, size_t size) {
        file.resize(size);
        return file;
    };
    struct refused {
        std::vector<uint8_t> file;
        std::string says;
    };
    std::vector<uint8_t> ogg = bytesof("OggS\0\0\0\0\0\0\0\0\0\0");
    std::vector<uint8_t> riff = with([](wavfields&) {});
    std::vector<uint8_t> rifx = riff;
    std::memcpy(rifx.data(), "RIFX", 4);
    // Cutting at 36 leaves 12 bytes of RIFF header, 12 of LIST, the 8-byte fmt header and only 4
    // of its 16 bytes, which counts as no fmt chunk. The 31 s file is 496000 bytes, far below the
    // size limit, so its length alone refuses it.
    const std::vector<refused> cases = {
        {ogg, "is not a WAV file"},
        {{}, "is not a WAV file"},
        {rifx, "RIFX or RF64"},
        {with([](wavfields& f) { f.tag = 3; f.bits = 32; }), "floating point"},
        {with([](wavfields& f) { f.tag = 3; f.bits = 32; f.extensible = true; }), "floating point"},
        {with([](wavfields& f) { f.tag = 0x55; }), "a compressed one"},
        {with([](wavfields& f) { f.channels = 9; f.data.assign(18 * 100, 0); }), "has 9 channels"},
        {with([](wavfields& f) { f.bits = 12; }), "12-bit samples"},
        {with([](wavfields& f) { f.rate = 4000; }), "plays 4000 samples a second"},
        {with([](wavfields& f) { f.rate = 192000; }), "plays 192000 samples a second"},
        {with([](wavfields& f) { f.data.clear(); }), "holds no sound"},
        {with([](wavfields& f) { f.rate = 8000; f.data.assign(8000 * 2 * 31, 0); }), "is longer than 30 s (31.0 s)"},
        {cut(riff, 36), "it has no fmt chunk"},
        {std::vector<uint8_t>(formats::recordingbytes + 1, 0), "is larger than 16 MiB"},
    };
    for (size_t i = 0; i < cases.size(); i++) {
        SCOPED_TRACE(cases[i].says);
        formats::wavreading r = formats::readwav(cases[i].file);
        EXPECT_NE(r.problem.find(cases[i].says), std::string::npos) << r.problem;
        EXPECT_TRUE(r.heard.samples.empty());
    }
    // 30 s exactly plays.
    EXPECT_EQ(formats::readwav(with([](wavfields& f) { f.rate = 8000; f.data.assign(8000 * 2 * 30, 0); })).problem, "");
}

// A data chunk that says more than the file holds (a recorder that was
// stopped) plays as far as it goes; a lone odd byte is no sample.
TEST(WavFiles, ADataChunkCutShortPlaysWhatItHolds) {
    wavfields f;
    f.data.assign(1000, 1);
    std::vector<uint8_t> file = wavfile(f);
    // The data chunk is last, so the cut takes only sound while its header still says 1000. The
    // 599 bytes left make 299 samples and one odd byte.
    file.resize(file.size() - 401);
    formats::wavreading r = formats::readwav(file);
    ASSERT_EQ(r.problem, "");
    EXPECT_EQ(r.heard.samples.size(), 299u);
}

TEST(WavFiles, WhatIsWrittenReadsBack) {
    std::vector<int16_t> samples;
    for (int i = 0; i < 1000; i++) samples.push_back(int16_t(std::lround(30000 * std::sin(i * 0.05))));
    // The lowest 16-bit value has no positive counterpart, so it would show up any negating or
    // clamping on the way.
    samples.push_back(-32768);
    formats::wavreading r = formats::readwav(formats::wavbytes(22050, samples));
    ASSERT_EQ(r.problem, "");
    EXPECT_EQ(r.heard.rate, 22050);
    EXPECT_EQ(r.heard.samples, samples);
}
