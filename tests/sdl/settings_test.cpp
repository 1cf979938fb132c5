// The PICKWATCH_* settings: defaults, allowed values, and the message and
// exit code for every value that is not allowed.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <tuple>

#include "platform/sdl/settings.h"

using namespace sdlsettings;

// The tests read settings from this map, never from the real process environment. readwith puts a
// case's values here and calls readsettings with lookup, which finds each name in the map. An
// allowed value is then checked in the returned settings. A refused one ends the process, so those
// cases run inside EXPECT_EXIT, which checks the exit code and the text on stderr. The tests of
// the help lines and of unknown names call their functions directly and do not use the map.
static std::map<std::string, std::string> environment;

// Tells a missing name (nullptr) from one set to nothing (a pointer to ""), so the tests can give
// readsettings both. The pointer leads into the map's own string and holds only until environment
// is next assigned.
static const char* lookup(const char* name) {
    auto found = environment.find(name);
    return found == environment.end() ? nullptr : found->second.c_str();
}

// The assignment replaces the whole map, so nothing set by an earlier case is left for the next; a
// name not in values reads as unset.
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
    // No live port is -1 and not 0, because "0" is itself an allowed port in LivePlaces.
    EXPECT_EQ(got.liveport, -1);
    EXPECT_TRUE(got.livecode);
    EXPECT_TRUE(got.bars);
    EXPECT_TRUE(got.journal);
    EXPECT_EQ(got.journalfile, "");
    // The default is a third state: "0" gives box::never and "1" gives box::always, so neither
    // value gives this one.
    EXPECT_EQ(got.messagebox, box::noterminal);
    EXPECT_TRUE(got.voice);  // on, unless it was asked for, a build without an engine says nothing
    // voice is true both by default and for "1"; voiceasked is what tells the two apart, being
    // true only in the second case.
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
    // Scale 16, volume 0 and margin 10 are ends of their ranges; the last group of this test takes
    // scale 1 and volume 100, the opposite ends. The values one step outside, such as 17 and 101,
    // are in RefusedValuesEndWithAMessage.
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
    // One variable is both a switch and a file name: "0" turns the journal off, "1" turns it on
    // with no file named, and other text turns it on and is kept unchanged as the file, with or
    // without a folder.
    for (auto [value, on, file] : {std::tuple{"0", false, ""}, std::tuple{"1", true, ""},
                                   std::tuple{"/media/usb/draft.journal", true, "/media/usb/draft.journal"},
                                   std::tuple{"draft.journal", true, "draft.journal"}}) {
        got = readwith({{"PICKWATCH_JOURNAL", value}});
        EXPECT_EQ(got.journal, on) << value;
        EXPECT_EQ(got.journalfile, file) << value;
    }
    EXPECT_FALSE(readwith({{"PICKWATCH_LIVE_CODE", "0"}}).livecode);
    EXPECT_TRUE(readwith({{"PICKWATCH_LIVE_CODE", "1"}}).livecode);
    EXPECT_FALSE(readwith({{"PICKWATCH_SIDEBARS", "0"}}).bars);
    EXPECT_TRUE(readwith({{"PICKWATCH_SIDEBARS", "1"}}).bars);
    EXPECT_EQ(readwith({{"PICKWATCH_MESSAGEBOX", "0"}}).messagebox, box::never);
    EXPECT_EQ(readwith({{"PICKWATCH_MESSAGEBOX", "1"}}).messagebox, box::always);
    // Both fields follow a given value, so "0" leaves voiceasked false just as an unset variable
    // does.
    for (auto [value, on] : {std::pair{"0", false}, std::pair{"1", true}}) {
        got = readwith({{"PICKWATCH_VOICE", value}});
        EXPECT_EQ(got.voice, on) << value;
        EXPECT_EQ(got.voiceasked, on) << value;
    }
    // Any voice name is taken: one the engine lacks is said when it starts.
    got = readwith({{"PICKWATCH_VOICE_NAME", "rms"}, {"PICKWATCH_VOICE_RATE", "50"}});
    EXPECT_EQ(got.voicename, "rms");
    // 50 and, below, 200 are the two ends of the allowed pace; 49 and 201 are refused.
    EXPECT_EQ(got.voicepace, 50);
    EXPECT_EQ(readwith({{"PICKWATCH_VOICE_RATE", "200"}}).voicepace, 200);
    got = readwith({{"PICKWATCH_WINDOWED", "0"}, {"PICKWATCH_SCALE", "1"}, {"PICKWATCH_VOLUME", "100"},
                    {"PICKWATCH_DISPLAY", "0"}, {"PICKWATCH_ASPECT", "1"}, {"PICKWATCH_MARGIN", "0"}});
    EXPECT_FALSE(got.windowed);
    EXPECT_EQ(got.scale, 1);
    EXPECT_EQ(got.volume, 100);
    EXPECT_TRUE(got.aspect);
}

TEST(Settings, LivePlaces) {
    struct place {
        const char* value;
        int port;
        // The address expected in liveaddress: empty when the value is a port alone, and without
        // the brackets for IPv6. The brackets are needed in the value because the address has
        // colons of its own: "[::1]:8080" gives ::1 and 8080, while "::1:80" is refused.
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
        // The view listens on IPv4 unless told an IPv6 address.
        {"localhost:8080", 8080, "127.0.0.1"},
        {"LocalHost:0", 0, "127.0.0.1"},
    };
    // Each case runs under the new and the former name, so both must read a value in the same way.
    for (const auto& c : cases)
        for (const char* name : {"PICKWATCH_LIVE", "PICKWATCH_MIRROR"}) {
            settings got = readwith({{name, c.value}});
            EXPECT_EQ(got.liveport, c.port) << name << "=" << c.value;
            EXPECT_EQ(got.liveaddress, c.address) << name << "=" << c.value;
        }
}

// The live view's settings had the names PICKWATCH_MIRROR...; those are still
// read, the new name first, and the two may not say different things.
TEST(Settings, TheLiveViewsFormerNamesAreStillRead) {
    // given may hold either name or both. Two equal values are accepted, and an empty one counts
    // as unset, so LIVE="" with MIRROR="9090" gives port 9090.
    struct named {
        std::map<std::string, std::string> given;
        int port;
        const char* proxy;
        bool code;
    } const cases[] = {
        {{{"PICKWATCH_MIRROR", "8080"}, {"PICKWATCH_MIRROR_PROXY", "127.0.0.1"}, {"PICKWATCH_MIRROR_CODE", "0"}},
         8080, "127.0.0.1", false},
        {{{"PICKWATCH_LIVE", "8080"}, {"PICKWATCH_LIVE_PROXY", "127.0.0.1"}, {"PICKWATCH_LIVE_CODE", "0"}},
         8080, "127.0.0.1", false},
        {{{"PICKWATCH_LIVE", "9090"}, {"PICKWATCH_MIRROR", "9090"}}, 9090, "", true},
        {{{"PICKWATCH_LIVE", "9090"}, {"PICKWATCH_MIRROR", ""}}, 9090, "", true},
        {{{"PICKWATCH_LIVE", ""}, {"PICKWATCH_MIRROR", "9090"}}, 9090, "", true},
    };
    for (const named& c : cases) {
        settings got = readwith(c.given);
        EXPECT_EQ(got.liveport, c.port) << c.given.begin()->first;
        EXPECT_EQ(got.liveproxy, c.proxy) << c.given.begin()->first;
        EXPECT_EQ(got.livecode, c.code) << c.given.begin()->first;
    }
}

// GoogleTest runs suites whose names end in DeathTest before the others, so keep that ending when
// adding one.
TEST(SettingsDeathTest, TheLiveViewUnderBothNamesMaySayOneThing) {
    // In this style the child process starts the test program afresh and runs this test again up
    // to the EXPECT_EXIT, instead of going on from a bare fork. Whatever stands before the
    // EXPECT_EXIT is therefore run in the child too.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The values must differ to be refused: 9090 under both names passes in the test above. The
    // message blames the former name and quotes both values.
    EXPECT_EXIT(readwith({{"PICKWATCH_LIVE", "9090"}, {"PICKWATCH_MIRROR", "8080"}}), testing::ExitedWithCode(2),
                "pickwatch: PICKWATCH_MIRROR=\"8080\" is not allowed: PICKWATCH_LIVE=\"9090\" is set too: "
                "they are one setting, so give it once");
    // A refusal names the variable the value was given in.
    EXPECT_EXIT(readwith({{"PICKWATCH_MIRROR", "http"}}), testing::ExitedWithCode(2),
                "pickwatch: PICKWATCH_MIRROR=\"http\" is not allowed: use a port");
    EXPECT_EXIT(readwith({{"PICKWATCH_LIVE_CODE", "off"}}), testing::ExitedWithCode(2),
                "pickwatch: PICKWATCH_LIVE_CODE=\"off\" is not allowed: use 0 or 1");
}

// --help shows each setting's words in a column of their own, apart from its
// name however long the name, within 79 columns.
TEST(Settings, HelpKeepsTheNameApartFromItsWords) {
    // Walks the whole table of rules, so a setting added there is held to the same layout.
    for (const rule& one : rules) {
        std::vector<std::string> lines = helplines(one);
        ASSERT_FALSE(lines.empty());
        std::string name = "  " + std::string(one.name);
        // This has to be an ASSERT: were the line shorter than the name, the substr below would
        // throw.
        ASSERT_EQ(lines[0].substr(0, name.size()), name) << one.name;
        std::string after = lines[0].substr(name.size());
        // Either the name stands alone on its line and the words start on the next, or at least
        // two spaces part them.
        EXPECT_TRUE(after.empty() || after.starts_with("  ")) << lines[0];
        std::string all;
        for (const std::string& line : lines) {
            EXPECT_LE(line.size(), 79u) << line;
            all += line + "\n";
        }
        // The lines were joined with line breaks, so the default is found only if it stands
        // unbroken on one line.
        EXPECT_NE(all.find(one.fallback), std::string::npos) << all;
        // formername is null for a setting that never had another name.
        if (one.formername) {
            EXPECT_NE(all.find(one.formername), std::string::npos) << all;
        }
    }
}

TEST(Settings, LiveProxies) {
    struct proxy {
        const char* value;
        const char* address;
        std::vector<std::string> names;
    } const cases[] = {
        {"127.0.0.1", "127.0.0.1", {}},
        {"127.0.0.1,draft.example.org", "127.0.0.1", {"draft.example.org"}},
        {"10.0.0.2,Draft.Example.org,www.draft-room.net", "10.0.0.2", {"Draft.Example.org", "www.draft-room.net"}},
        {"localhost,view", "127.0.0.1", {"view"}},
        {"::1,draft.example.org", "::1", {"draft.example.org"}},
    };
    for (const auto& c : cases) {
        settings got = readwith({{"PICKWATCH_LIVE_PROXY", c.value}});
        EXPECT_EQ(got.liveproxy, c.address) << c.value;
        EXPECT_EQ(got.livenames, c.names) << c.value;
    }
    EXPECT_EQ(readwith({}).liveproxy, "");
}

TEST(SettingsDeathTest, RefusedValuesEndWithAMessage) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // Besides values just past a range, the cases hold numbers with text or spaces around them,
    // which are refused and not trimmed, and a number of 23 digits, too large for 64 bits, which
    // must not wrap into the range. Scale "0" is refused although an unset scale reads as 0.
    struct refused {
        const char* name;
        const char* value;
        // A piece of a regular expression, so a literal parenthesis needs its backslash, written
        // twice in the C++ string.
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
        {"PICKWATCH_LIVE_CODE", "off", "use 0 or 1"},
        {"PICKWATCH_SIDEBARS", "no", "use 0 or 1"},
        {"PICKWATCH_MARGIN", "11", "from 0 to 10 \\(percent"},
        {"PICKWATCH_MARGIN", "5%", "from 0 to 10 \\(percent"},
        {"PICKWATCH_DISPLAY", "64", "from 0 \\(the first\\) to 63"},
        {"PICKWATCH_DISPLAY", "HDMI-1", "from 0 \\(the first\\) to 63"},
        {"PICKWATCH_LIVE", "65536", "ADDRESS:PORT"},
        {"PICKWATCH_LIVE", "-1", "ADDRESS:PORT"},
        {"PICKWATCH_LIVE", "http", "ADDRESS:PORT"},
        {"PICKWATCH_LIVE", ":8080", "ADDRESS:PORT"},
        {"PICKWATCH_LIVE", "127.0.0.1:", "ADDRESS:PORT"},
        {"PICKWATCH_LIVE", "127.0.0.1", "ADDRESS:PORT"},
        {"PICKWATCH_LIVE", "256.0.0.1:80", "ADDRESS:PORT"},
        {"PICKWATCH_LIVE", "1.2.3:80", "ADDRESS:PORT"},
        {"PICKWATCH_LIVE", "1.2.3.4.5:80", "ADDRESS:PORT"},
        {"PICKWATCH_LIVE", "0127.0.0.1:80", "ADDRESS:PORT"},
        {"PICKWATCH_LIVE", "localhost", "ADDRESS:PORT"},
        {"PICKWATCH_LIVE", "localhost.:80", "ADDRESS:PORT"},
        {"PICKWATCH_LIVE", "[localhost]:80", "ADDRESS:PORT"},
        {"PICKWATCH_MESSAGEBOX", "2", "use 0 or 1"},
        {"PICKWATCH_MESSAGEBOX", "auto", "use 0 or 1"},
        {"PICKWATCH_LIVE", "::1:80", "ADDRESS:PORT"},
        {"PICKWATCH_LIVE", "[::1:80", "ADDRESS:PORT"},
        {"PICKWATCH_LIVE", "[]:80", "ADDRESS:PORT"},
        {"PICKWATCH_LIVE", "[::1; rm]:80", "ADDRESS:PORT"},
        {"PICKWATCH_LIVE", "8080 ", "ADDRESS:PORT"},
        {"PICKWATCH_LIVE_PROXY", "nginx", "the proxy's address"},
        {"PICKWATCH_LIVE_PROXY", ",draft.example.org", "the proxy's address"},
        {"PICKWATCH_LIVE_PROXY", "127.0.0.1:8080", "the proxy's address"},
        {"PICKWATCH_LIVE_PROXY", "127.0.0.1,", "the proxy's address"},
        {"PICKWATCH_LIVE_PROXY", "127.0.0.1,a,,b", "the proxy's address"},
        {"PICKWATCH_LIVE_PROXY", "127.0.0.1, draft.example.org", "the proxy's address"},
        {"PICKWATCH_LIVE_PROXY", "127.0.0.1,draft.example.org/view", "the proxy's address"},
        {"PICKWATCH_JOURNAL", "/media/usb/", "use 0 \\(no journal\\), 1 \\(the state folder\\) or a file name"},
        {"PICKWATCH_VOICE", "on", "use 0 or 1"},
        {"PICKWATCH_VOICE_RATE", "49", "from 50 to 200 \\(percent of the voice's own pace\\)"},
        {"PICKWATCH_VOICE_RATE", "201", "from 50 to 200"},
        {"PICKWATCH_VOICE_RATE", "fast", "from 50 to 200"},
    };
    for (const auto& c : cases) {
        // The value is matched by .* and not put into the pattern, since values such as "[::1;
        // rm]:80" hold characters with a meaning of their own in a regular expression.
        std::string message = std::string("pickwatch: ") + c.name + "=\".*\" is not allowed: .*" + c.says;
        EXPECT_EXIT(readwith({{c.name, c.value}}), testing::ExitedWithCode(2), message)
            << c.name << "=" << c.value;
    }
}

// A refusal is told first to the program's own way of ending, with the line
// and the message box setting, which is read before every other setting so
// that it holds for their refusals too.
TEST(SettingsDeathTest, ARefusalIsToldWithTheMessageBoxSetting) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // Exit code 7 differs from the usual 2, which proves that the process ended here and not in
    // readsettings afterwards.
    auto refuse = [](const std::string& line, const settings& sofar) {
        std::fprintf(stderr, "told: %s (box %d)\n", line.c_str(), int(sofar.messagebox));
        std::exit(7);
    };
    // Set directly because readwith has no place for the second argument. The "box 1" expected
    // below is the number of box::never, which the setting "0" gives, not the setting's own text.
    environment = {{"PICKWATCH_VOLUME", "loud"}, {"PICKWATCH_MESSAGEBOX", "0"}};
    EXPECT_EXIT(readsettings(lookup, refuse), testing::ExitedWithCode(7),
                "told: pickwatch: PICKWATCH_VOLUME=\"loud\" is not allowed: .* \\(box 1\\)");
    // A way of ending that returns leaves the usual line and exit code.
    environment = {{"PICKWATCH_SCALE", "0"}};
    EXPECT_EXIT(readsettings(lookup, [](const std::string&, const settings&) {}), testing::ExitedWithCode(2),
                "pickwatch: PICKWATCH_SCALE=\"0\" is not allowed");
}

// A PICKWATCH_ name the program does not read gets one line naming the
// nearest setting; other variables, and the settings themselves, none.
TEST(Settings, AnUnknownNameIsWarnedOfWithTheNearestSetting) {
    struct namecase {
        const char* name;
        const char* nearest;  // "" for no warning
    } const cases[] = {
        {"PICKWATCH_WINDOW", "PICKWATCH_WINDOWED"},
        {"PICKWATCH_WINDOWS", "PICKWATCH_WINDOWED"},
        {"PICKWATCH_VOLUM", "PICKWATCH_VOLUME"},
        {"PICKWATCH_MIROR", "PICKWATCH_MIRROR"},  // a former name is still a name
        {"PICKWATCH_LIEV", "PICKWATCH_LIVE"},
        {"PICKWATCH_MIRROR", ""},
        {"PICKWATCH_LIVE_PROXY", ""},
        {"PICKWATCH_SCALES", "PICKWATCH_SCALE"},
        {"PICKWATCH_JOURNAL_FILE", "PICKWATCH_JOURNAL"},
        {"PICKWATCH_MESSAGE_BOX", "PICKWATCH_MESSAGEBOX"},
        {"pickwatch_windowed", "PICKWATCH_WINDOWED"},  // names have case on POSIX
        {"Pickwatch_Trace", "PICKWATCH_TRACE"},
        {"PICKWATCH_", "PICKWATCH_LIVE"},
        {"PICKWATCH_WINDOWED", ""},
        {"PICKWATCH", ""},
        {"PICKWATCHER_SCALE", ""},
        {"MY_PICKWATCH_SCALE", ""},
        {"HOME", ""},
        {"", ""},
    };
    for (const namecase& c : cases) {
        std::vector<std::string> warnings = unknownsettings({c.name});
        if (!*c.nearest) {
            EXPECT_TRUE(warnings.empty()) << c.name;
            continue;
        }
        // An ASSERT, as warnings[0] is read next and must exist.
        ASSERT_EQ(warnings.size(), 1u) << c.name;
        EXPECT_EQ(warnings[0], std::string("pickwatch: ") + c.name +
                                   " is not a setting of Pickwatch, so it is ignored: did you mean " + c.nearest + "?");
    }
    // One line for each, in the environment's order; a byte a terminal
    // would act on is shown as '?'.
    std::vector<std::string> warnings = unknownsettings({"PICKWATCH_VOLUM", "PATH", "PICKWATCH_X\x1b[2J"});
    ASSERT_EQ(warnings.size(), 2u);
    // The space after the name matters: without it the search would also be met by the suggested
    // PICKWATCH_VOLUME later in the line.
    EXPECT_NE(warnings[0].find("PICKWATCH_VOLUM "), std::string::npos);
    EXPECT_NE(warnings[1].find("PICKWATCH_X?[2J "), std::string::npos);
}
