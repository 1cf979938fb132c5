// pkwtool league voice, and the announcer's part of league check: the
// spoken names file and the recordings.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "formats/wav.h"
#include "tests/tools/helpers.h"
#include "voice/voice.h"

namespace {

// A league of three teams (pictures are not needed by either command).
std::string threeteams() {
    // NAMES.PKW gives each team two rows after the seconds and the team count, so ASHFORD OWLS
    // needs the empty line after it. Without that line COPPER would become its lower row and the
    // later teams would shift. ROUNDS.PKW holds one round, picked in the order 1, 2, 3.
    std::string dir = scratch();
    writefile(dir + "/NAMES.PKW", "90\n3\nASHFORD OWLS\n\nCOPPER\nVALLEY FOXES\nKETTLE\nOTTERS\n");
    writefile(dir + "/ROUNDS.PKW", "1\n1\n2\n3\n");
    return dir;
}

// The length is rate times seconds in samples, so 8000 and 31 give 248000. The samples hold a
// steady 100 rather than zero.
std::vector<uint8_t> silencewav(int32_t rate, double seconds) {
    return formats::wavbytes(rate, std::vector<int16_t>(size_t(rate * seconds), 100));
}

// A null name means the build has no engine. The two league voice tests skip then, while the
// league check tests run without one.
bool haveengine() { return voice::engine::name() != nullptr; }

}  // namespace

TEST(LeagueVoice, WritesEachTeamsAnnouncementWithItsSpokenName) {
    if (!haveengine()) GTEST_SKIP() << "this build has no speech engine";
    std::string dir = threeteams();
    writefile(dir + "/spoken.txt", "\nCopper Valley Fox Squad\n");
    result r = pkwtool(dir, "league voice out");
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.err, "");
    EXPECT_NE(r.out.find("wrote 3 announcements"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("1.WAV"), std::string::npos);
    EXPECT_NE(r.out.find("\"On the clock: Copper Valley Fox Squad.\""), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("\"On the clock: ASHFORD OWLS.\""), std::string::npos) << r.out;
    for (int team = 1; team <= 3; team++) {
        formats::wavreading wav = formats::readwav(readfile(dir + "/out/" + std::to_string(team) + ".WAV"));
        ASSERT_EQ(wav.problem, "") << team;
        EXPECT_GT(wav.seconds, 0.8);
        EXPECT_LT(wav.seconds, 5);
    }
    // What is written is what the program would play for that team.
    voice::engine::start("", 100);
    voice::clip said = voice::teamsound("Copper Valley Fox Squad");
    EXPECT_EQ(formats::readwav(readfile(dir + "/out/2.WAV")).heard.samples, said.samples);
    // A written file can be put back as the team's recording and plays.
    std::filesystem::create_directory(dir + "/VOICES");
    std::filesystem::copy_file(dir + "/out/1.WAV", dir + "/VOICES/1.WAV");
    result check = pkwtool(dir, "league check");
    EXPECT_NE(check.out.find("Announcer: 1 spoken name (spoken.txt), a recording for team 1 (VOICES)"), std::string::npos)
        << check.out;
}

// Nothing is written over, a league's recording least of all; a slow pace
// gives longer files; faults are usage errors or name the file.
TEST(LeagueVoice, WritesOverNothingAndRefusesWhatItCannotDo) {
    if (!haveengine()) GTEST_SKIP() << "this build has no speech engine";
    std::string dir = threeteams();
    std::filesystem::create_directory(dir + "/out");
    writefile(dir + "/out/2.wav", silencewav(8000, 1));
    result r = pkwtool(dir, "league voice out");
    EXPECT_EQ(r.code, 1);
    EXPECT_NE(r.err.find("out/2.wav: already there; league voice writes over nothing"), std::string::npos) << r.err;
    EXPECT_FALSE(std::filesystem::exists(dir + "/out/1.WAV"));
    EXPECT_EQ(readfile(dir + "/out/2.wav"), silencewav(8000, 1));
    // A recording in the league's VOICES that does not play is no recording
    // of the team's, but it is not written over either.
    std::filesystem::create_directory(dir + "/VOICES");
    writefile(dir + "/VOICES/3.wav", std::string("not"));
    r = pkwtool(dir, "league voice VOICES");
    EXPECT_EQ(r.code, 1);
    EXPECT_NE(r.err.find("VOICES/3.wav: already there"), std::string::npos) << r.err;
    EXPECT_EQ(readfile(dir + "/VOICES/3.wav"), (std::vector<uint8_t>{'n', 'o', 't'}));
    std::filesystem::remove(dir + "/VOICES/3.wav");

    ASSERT_EQ(pkwtool(dir, "league voice normal").code, 0);
    ASSERT_EQ(pkwtool(dir, "league voice slow --rate 60").code, 0);
    EXPECT_GT(readfile(dir + "/slow/1.WAV").size(), readfile(dir + "/normal/1.WAV").size() * 3 / 2);
    for (const char* name : voice::engine::voices())
        EXPECT_EQ(pkwtool(dir, std::string("league voice by") + name + " --voice " + name).code, 0) << name;

    struct refused {
        const char* args;
        int code;
        const char* says;
    };
    for (const refused& c : std::vector<refused>{{"league voice", 2, "one folder"},
                                                 {"league voice a b", 2, "one folder"},
                                                 {"league voice x --rate 20", 2, "--rate"},
                                                 {"league voice x --bogus", 2, "unknown option"},
                                                 {"league voice x --voice nosuch", 1, "no voice \"nosuch\""},
                                                 {"league voice x --league nowhere", 1, "NAMES.PKW: cannot be opened"}}) {
        SCOPED_TRACE(c.args);
        result bad = pkwtool(dir, c.args);
        EXPECT_EQ(bad.code, c.code);
        EXPECT_NE(bad.err.find(c.says), std::string::npos) << bad.err;
        EXPECT_FALSE(std::filesystem::exists(dir + "/x"));
    }
}

// Every line and recording that cannot be used, with what Pickwatch does
// instead, and files that name no team as notes; the verdict is the four
// files' alone.
TEST(LeagueCheck, ReportsTheSpokenNamesAndTheRecordings) {
    std::string dir = threeteams();
    EXPECT_EQ(pkwtool(dir, "pictures make .").code, 0);
    writefile(dir + "/SPOKEN.TXT", "Ashford Owls\nCaf\xC3\xA9 Royale\n\nFourth\n");
    std::filesystem::create_directory(dir + "/voices");
    writefile(dir + "/voices/1.wav", silencewav(8000, 1));
    writefile(dir + "/voices/2.WAV", silencewav(8000, 31));
    writefile(dir + "/voices/3.wav", std::string("not a wav"));
    writefile(dir + "/voices/03.wav", silencewav(8000, 1));
    writefile(dir + "/voices/intro.wav", silencewav(8000, 1));
    result r = pkwtool(dir, "league check");
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_NE(r.out.find("Pickwatch will accept these files."), std::string::npos);
    for (const char* said :
         {"SPOKEN.TXT:2: \"Caf\xC3\xA9 Royale\" has '\xC3\xA9', which the voice cannot say: write the name as it "
          "sounds, in plain letters; team 2 is spoken by its board name\n",
          "SPOKEN.TXT:4: the league has 3 teams, so this line names none (\"Fourth\")\n",
          "voices/2.WAV is longer than 30 s (31.0 s); the announcer says team 2's name instead\n",
          "voices/3.wav is not a WAV file (it does not begin with RIFF....WAVE); the announcer says team 3's name instead\n",
          "voices/03.wav: note: names no team's recording (a recording is N.WAV for team N, 1 to 3); Pickwatch does not play it\n",
          "voices/intro.wav: note: names no team's recording"}) {
        EXPECT_NE(r.err.find(said), std::string::npos) << said << "\n" << r.err;
    }
    EXPECT_NE(r.out.find("Announcer: 1 spoken name (SPOKEN.TXT), a recording for team 1 (voices)\n"), std::string::npos)
        << r.out;
    // Without the announcer's files the check says nothing of it.
    std::filesystem::remove_all(dir + "/voices");
    std::filesystem::remove(dir + "/SPOKEN.TXT");
    result plain = pkwtool(dir, "league check");
    EXPECT_EQ(plain.out.find("Announcer"), std::string::npos);
    EXPECT_EQ(plain.err, "");
}

// A team with a recording of its own that plays gets no announcement: the
// room hears its recording, and league voice into VOICES fills in the rest.
TEST(LeagueVoice, WritesNoneForATeamWithItsOwnRecording) {
    if (!haveengine()) GTEST_SKIP() << "this build has no speech engine";
    std::string dir = threeteams();
    std::filesystem::create_directory(dir + "/VOICES");
    writefile(dir + "/VOICES/2.wav", silencewav(8000, 1));
    for (const char* out : {"out", "VOICES"}) {
        SCOPED_TRACE(out);
        result r = pkwtool(dir, std::string("league voice ") + out);
        ASSERT_EQ(r.code, 0) << r.err;
        EXPECT_NE(r.out.find("wrote 2 announcements"), std::string::npos) << r.out;
        EXPECT_NE(r.out.find("team 2 has its own recording, which Pickwatch plays: VOICES/2.wav\n"), std::string::npos)
            << r.out;
        EXPECT_EQ(r.out.find("VALLEY FOXES"), std::string::npos) << r.out;
        EXPECT_TRUE(std::filesystem::exists(dir + "/" + out + "/1.WAV"));
        EXPECT_TRUE(std::filesystem::exists(dir + "/" + out + "/3.WAV"));
        EXPECT_FALSE(std::filesystem::exists(dir + "/out/2.WAV"));
    }
    EXPECT_EQ(readfile(dir + "/VOICES/2.wav"), silencewav(8000, 1));
    result check = pkwtool(dir, "league check");
    EXPECT_NE(check.out.find("Announcer: recordings for teams 1, 2 and 3 (VOICES)\n"), std::string::npos) << check.out;
}

// The recordings together hold at most 30 minutes: the one that goes over is
// refused, and its team is spoken.
TEST(LeagueCheck, RecordingsHoldThirtyMinutesInAll) {
    // Sixty recordings of 30 seconds make 1800 seconds, exactly the 30 minutes allowed, so the
    // 61st is the first to go over. Each is also exactly at the limit for one recording, so none
    // is refused for its own length.
    std::string dir = scratch();
    std::string names = "90\n61\n", rounds = "1\n";
    for (int team = 1; team <= 61; team++) {
        names += "TEAM " + std::to_string(team) + "\n\n";
        rounds += std::to_string(team) + "\n";
    }
    writefile(dir + "/NAMES.PKW", names);
    writefile(dir + "/ROUNDS.PKW", rounds);
    std::filesystem::create_directory(dir + "/VOICES");
    std::vector<uint8_t> halfminute = silencewav(8000, 30);
    for (int team = 1; team <= 61; team++) writefile(dir + "/VOICES/" + std::to_string(team) + ".WAV", halfminute);
    result r = pkwtool(dir, "league check");
    EXPECT_NE(r.err.find("VOICES/61.WAV is one too many: the recordings before it hold the announcer's 30 minutes; "
                         "the announcer says team 61's name instead"),
              std::string::npos)
        << r.err;
    // The 60th fills the total to the last second and must still be accepted. This catches a limit
    // that refuses on reaching 30 minutes instead of on passing them.
    EXPECT_EQ(r.err.find("VOICES/60.WAV"), std::string::npos) << r.err;
}
