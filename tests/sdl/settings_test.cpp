// The PICKWATCH_* settings: defaults, allowed values, and the message and
// exit code for every value that is not allowed.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <tuple>

#include "platform/sdl/settings.h"

using namespace sdlsettings;

static std::map<std::string, std::string> environment;

static const char* lookup(const char* name) {
    auto found = environment.find(name);
    return found == environment.end() ? nullptr : found->second.c_str();
}

static settings readwith(std::map<std::string, std::string> values) {
    environment = std::move(values);
    return readsettings(lookup);
}

TEST(Settings, Defaults) {
    settings got = readwith({});
    EXPECT_FALSE(got.windowed);
    EXPECT_TRUE(got.aspect);
    EXPECT_EQ(got.scale, 0);
    EXPECT_EQ(got.display, 0);
    EXPECT_EQ(got.volume, 50);
    EXPECT_EQ(got.margin, 0);
    EXPECT_EQ(got.trace, "");
    EXPECT_EQ(got.mirrorport, -1);
    EXPECT_TRUE(got.journal);
    EXPECT_EQ(got.journalfile, "");
    EXPECT_TRUE(got.voice);  // on, unless it was asked for, a build without an engine says nothing
    EXPECT_FALSE(got.voiceasked);
    EXPECT_EQ(got.voicename, "");
    EXPECT_EQ(got.voicepace, 100);
    // An empty value is the same as none.
    got = readwith({{"PICKWATCH_SCALE", ""}, {"PICKWATCH_VOLUME", ""}, {"PICKWATCH_ASPECT", ""}});
    EXPECT_EQ(got.scale, 0);
    EXPECT_EQ(got.volume, 50);
    EXPECT_TRUE(got.aspect);
}

TEST(Settings, AllowedValues) {
    settings got = readwith({{"PICKWATCH_WINDOWED", "1"}, {"PICKWATCH_ASPECT", "0"},
                             {"PICKWATCH_SCALE", "16"}, {"PICKWATCH_DISPLAY", "2"},
                             {"PICKWATCH_VOLUME", "0"}, {"PICKWATCH_TRACE", "/tmp/run log"},
                             {"PICKWATCH_MARGIN", "10"}});
    EXPECT_TRUE(got.windowed);
    EXPECT_FALSE(got.aspect);
    EXPECT_EQ(got.scale, 16);
    EXPECT_EQ(got.display, 2);
    EXPECT_EQ(got.volume, 0);
    EXPECT_EQ(got.trace, "/tmp/run log");
    EXPECT_EQ(got.margin, 10);
    for (auto [value, on, file] : {std::tuple{"0", false, ""}, std::tuple{"1", true, ""},
                                   std::tuple{"/media/usb/draft.journal", true, "/media/usb/draft.journal"},
                                   std::tuple{"draft.journal", true, "draft.journal"}}) {
        got = readwith({{"PICKWATCH_JOURNAL", value}});
        EXPECT_EQ(got.journal, on) << value;
        EXPECT_EQ(got.journalfile, file) << value;
    }
    for (auto [value, on] : {std::pair{"0", false}, std::pair{"1", true}}) {
        got = readwith({{"PICKWATCH_VOICE", value}});
        EXPECT_EQ(got.voice, on) << value;
        EXPECT_EQ(got.voiceasked, on) << value;
    }
    // Any voice name is taken: one the engine lacks is said when it starts.
    got = readwith({{"PICKWATCH_VOICE_NAME", "rms"}, {"PICKWATCH_VOICE_RATE", "50"}});
    EXPECT_EQ(got.voicename, "rms");
    EXPECT_EQ(got.voicepace, 50);
    EXPECT_EQ(readwith({{"PICKWATCH_VOICE_RATE", "200"}}).voicepace, 200);
    got = readwith({{"PICKWATCH_WINDOWED", "0"}, {"PICKWATCH_SCALE", "1"}, {"PICKWATCH_VOLUME", "100"},
                    {"PICKWATCH_DISPLAY", "0"}, {"PICKWATCH_ASPECT", "1"}, {"PICKWATCH_MARGIN", "0"}});
    EXPECT_FALSE(got.windowed);
    EXPECT_EQ(got.scale, 1);
    EXPECT_EQ(got.volume, 100);
    EXPECT_TRUE(got.aspect);
}

TEST(Settings, MirrorPlaces) {
    struct place {
        const char* value;
        int port;
        const char* address;
    } const cases[] = {
        {"8080", 8080, ""},
        {"0", 0, ""},
        {"65535", 65535, ""},
        {"127.0.0.1:8080", 8080, "127.0.0.1"},
        {"0.0.0.0:1", 1, "0.0.0.0"},
        {"192.168.1.20:80", 80, "192.168.1.20"},
        {"[::1]:8080", 8080, "::1"},
        {"[fe80::1:2]:9000", 9000, "fe80::1:2"},
        {"[::ffff:10.0.0.1]:81", 81, "::ffff:10.0.0.1"},
    };
    for (const auto& c : cases) {
        settings got = readwith({{"PICKWATCH_MIRROR", c.value}});
        EXPECT_EQ(got.mirrorport, c.port) << c.value;
        EXPECT_EQ(got.mirroraddress, c.address) << c.value;
    }
}

TEST(SettingsDeathTest, RefusedValuesEndWithAMessage) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    struct refused {
        const char* name;
        const char* value;
        const char* says;
    } const cases[] = {
        {"PICKWATCH_SCALE", "0", "from 1 to 16"},
        {"PICKWATCH_SCALE", "17", "from 1 to 16"},
        {"PICKWATCH_SCALE", "2x", "from 1 to 16"},
        {"PICKWATCH_SCALE", "-1", "from 1 to 16"},
        {"PICKWATCH_SCALE", " 2", "from 1 to 16"},
        {"PICKWATCH_SCALE", "99999999999999999999999", "from 1 to 16"},
        {"PICKWATCH_VOLUME", "101", "from 0 \\(silent\\) to 100"},
        {"PICKWATCH_VOLUME", "loud", "from 0 \\(silent\\) to 100"},
        {"PICKWATCH_VOLUME", "50%", "from 0 \\(silent\\) to 100"},
        {"PICKWATCH_WINDOWED", "yes", "use 0 or 1"},
        {"PICKWATCH_WINDOWED", "2", "use 0 or 1"},
        {"PICKWATCH_ASPECT", "4:3", "use 0 or 1"},
        {"PICKWATCH_MARGIN", "11", "from 0 to 10 \\(percent"},
        {"PICKWATCH_MARGIN", "5%", "from 0 to 10 \\(percent"},
        {"PICKWATCH_DISPLAY", "64", "from 0 \\(the first\\) to 63"},
        {"PICKWATCH_DISPLAY", "HDMI-1", "from 0 \\(the first\\) to 63"},
        {"PICKWATCH_MIRROR", "65536", "ADDRESS:PORT"},
        {"PICKWATCH_MIRROR", "-1", "ADDRESS:PORT"},
        {"PICKWATCH_MIRROR", "http", "ADDRESS:PORT"},
        {"PICKWATCH_MIRROR", ":8080", "ADDRESS:PORT"},
        {"PICKWATCH_MIRROR", "127.0.0.1:", "ADDRESS:PORT"},
        {"PICKWATCH_MIRROR", "127.0.0.1", "ADDRESS:PORT"},
        {"PICKWATCH_MIRROR", "256.0.0.1:80", "ADDRESS:PORT"},
        {"PICKWATCH_MIRROR", "1.2.3:80", "ADDRESS:PORT"},
        {"PICKWATCH_MIRROR", "1.2.3.4.5:80", "ADDRESS:PORT"},
        {"PICKWATCH_MIRROR", "0127.0.0.1:80", "ADDRESS:PORT"},
        {"PICKWATCH_MIRROR", "localhost:80", "ADDRESS:PORT"},
        {"PICKWATCH_MIRROR", "::1:80", "ADDRESS:PORT"},
        {"PICKWATCH_MIRROR", "[::1:80", "ADDRESS:PORT"},
        {"PICKWATCH_MIRROR", "[]:80", "ADDRESS:PORT"},
        {"PICKWATCH_MIRROR", "[::1; rm]:80", "ADDRESS:PORT"},
        {"PICKWATCH_MIRROR", "8080 ", "ADDRESS:PORT"},
        {"PICKWATCH_JOURNAL", "/media/usb/", "use 0 \\(no journal\\), 1 \\(the state folder\\) or a file name"},
        {"PICKWATCH_VOICE", "on", "use 0 or 1"},
        {"PICKWATCH_VOICE_RATE", "49", "from 50 to 200 \\(percent of the voice's own pace\\)"},
        {"PICKWATCH_VOICE_RATE", "201", "from 50 to 200"},
        {"PICKWATCH_VOICE_RATE", "fast", "from 50 to 200"},
    };
    for (const auto& c : cases) {
        std::string message = std::string("pickwatch: ") + c.name + "=\".*\" is not allowed: .*" + c.says;
        EXPECT_EXIT(readwith({{c.name, c.value}}), testing::ExitedWithCode(2), message)
            << c.name << "=" << c.value;
    }
}
