// pickwatch-sim itself, as a league uses it to rehearse: its usage errors,
// its scripts, its stop after the script, and the files it writes.
#include <gtest/gtest.h>

#include <cstring>

#include "fixtures.h"
#include "simrun.h"

namespace {

uint32_t le32(const std::string& data, size_t at) {
    uint32_t v = 0;
    for (int i = 3; i >= 0; i--) v = v << 8 | uint8_t(data.at(at + i));
    return v;
}

}  // namespace

TEST(Simulator, UsageErrorsExitWithTwoAndRunNothing) {
    fixture::folder dir;
    fixture::writeleague(dir, 30, 2, 1);
    const std::vector<std::vector<std::string>> cases = {
        {"--bogus"},
        {"--keys", "x esc spacebar"},
        {"--keys", "x +abc"},
        {"--keys", "@missing.keys"},
        {"--start", "25:00"},
        {"--adapter", "mda"},
        {"--idle", "-1"},
        {"--screenshot="},
        {"extra"},
    };
    for (const auto& args : cases) {
        SCOPED_TRACE(args[0] + (args.size() > 1 ? " " + args[1] : ""));
        sim::run r = sim::runsim(dir, args);
        EXPECT_EQ(r.code, 2);
        EXPECT_EQ(r.out, "");  // the program did not start
        EXPECT_FALSE(r.err.empty());
    }
}

TEST(Simulator, ReadsAScriptFromAFile) {
    fixture::folder dir;
    fixture::writeleague(dir, 30, 2, 1);
    dir.write("draft.keys", "x\n+1 space\n+5\tesc\n+1 x\n");
    sim::run r = sim::runsim(dir, {"--keys", "@draft.keys"});
    EXPECT_EQ(r.code, 0);
    EXPECT_EQ(r.out, sim::loadingline() + sim::farewell());
    EXPECT_EQ(r.trace[sim::find(r.trace, "key 27")].ms, 6000);
}

TEST(Simulator, StopsTheProgramAnIdleTimeAfterTheScript) {
    fixture::folder dir;
    fixture::writeleague(dir, 30, 2, 1);
    sim::run r = sim::runkeys(dir, "x +2", {"--idle", "10"});
    EXPECT_EQ(r.code, 3);
    EXPECT_NE(r.err.find("stopped"), std::string::npos) << r.err;
    EXPECT_EQ(r.out, sim::loadingline());
    EXPECT_LE(r.trace.empty() ? 0 : r.trace.back().ms, 12000);
}

TEST(Simulator, AShotInTheScriptShowsTheScreenAfterTheKeyIsHandled) {
    fixture::folder dir;
    fixture::writeleague(dir, 30, 2, 1);
    sim::run r = sim::runkeys(dir, "x enter shot:a.png +1 esc +1 x");
    EXPECT_EQ(r.code, 0) << r.err;
    // The same screen with and without the shot word: the shot changes nothing.
    sim::run plain = sim::runkeys(dir, "x enter +1 esc +1 x");
    ASSERT_EQ(r.trace.size(), plain.trace.size());
    std::string png = dir.read("a.png");
    ASSERT_GT(png.size(), 8u);
    EXPECT_EQ(png.substr(1, 3), "PNG");
}

TEST(Simulator, AFileThatCannotBeWrittenEndsWithOne) {
    fixture::folder dir;
    fixture::writeleague(dir, 30, 2, 1);
    sim::run r = sim::runkeys(dir, "x esc x", {"--screenshot", "/nonexistent/folder/end.png"});
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(r.out, sim::loadingline() + sim::farewell());  // the run itself went through
    EXPECT_NE(r.err.find("/nonexistent/folder/end.png"), std::string::npos) << r.err;
}

TEST(Simulator, RecordsTheSpeakerAsAWav) {
    fixture::folder dir;
    fixture::writeleague(dir, 5, 2, 1);
    sim::run r = sim::runkeys(dir, "x +1 space +12 esc +1 x", {"--wav", "draft.wav"});
    ASSERT_EQ(r.code, 0) << r.err;
    std::string wav = dir.read("draft.wav");
    ASSERT_GE(wav.size(), 44u);
    EXPECT_EQ(wav.substr(0, 4), "RIFF");
    EXPECT_EQ(wav.substr(8, 8), "WAVEfmt ");
    EXPECT_EQ(le32(wav, 24), 22050u);  // samples a second
    EXPECT_EQ(uint8_t(wav[22]), 1);    // mono
    EXPECT_EQ(uint8_t(wav[34]), 16);   // bits a sample
    EXPECT_EQ(le32(wav, 4), wav.size() - 8);
    uint32_t data = le32(wav, 40);
    EXPECT_EQ(data, wav.size() - 44);
    // The whole run, 15 s, at 2 bytes a sample.
    int64_t ms = r.trace.back().ms;
    EXPECT_NEAR(double(data), 2.0 * 22050 * ms / 1000, 2.0 * 22050 * 0.01);
    // The 300 Hz tone from 6 s to 8 s is sound; the title's first second is silence.
    auto silent = [&](double seconds) {
        return wav.substr(44 + 2 * size_t(22050 * seconds), 2000) == std::string(2000, '\0');
    };
    EXPECT_FALSE(silent(7.0));
    EXPECT_TRUE(silent(0.5));
}
