// The operating system's part of the back end: the one wait and what ends
// it, the stops from outside, and the safe creation of a log file.
#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/sdl/os.h"

using namespace sdlos;
using namespace std::chrono_literals;

// No test here asks how soon a wait ends, only that it ends for its reason
// and never before its deadline: a busy machine may make any wait late.
TEST(Wait, EndsAtItsDeadlineNeverBefore) {
    auto deadline = clock::now() + 30ms;
    EXPECT_EQ(waituntil(-1, deadline), woke::deadline);
    EXPECT_GE(clock::now(), deadline);
    EXPECT_EQ(waituntil(-1, clock::now() - 1s), woke::deadline);  // one already passed
}

TEST(Wait, InputEndsItBeforeTheDeadline) {
    int ends[2];
    ASSERT_EQ(pipe(ends), 0);
    ASSERT_EQ(write(ends[1], "k", 1), 1);
    auto deadline = clock::now() + 60s;
    EXPECT_EQ(waituntil(ends[0], deadline), woke::input);
    EXPECT_LT(clock::now(), deadline);
    close(ends[0]);
    close(ends[1]);
}

// In a child process each, since a stop once noted stays noted.
TEST(StopsDeathTest, EachSignalEndsAWaitWithItsCode) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    struct stopcase {
        int signal, code;
    } const cases[] = {{SIGINT, 130}, {SIGTERM, 143}, {SIGHUP, 129}, {SIGQUIT, 131}};
    for (auto [signal, code] : cases) {
        EXPECT_EXIT(
            {
                catchstops();
                if (stoprequested() != 0) std::_Exit(1);
                std::raise(signal);  // the program goes on: the stop is only noted
                if (waituntil(-1, clock::now() + 60s) != woke::stop) std::_Exit(2);
                std::_Exit(stoprequested());
            },
            testing::ExitedWithCode(code), "")
            << signal;
    }
}

TEST(StopsDeathTest, ASignalIgnoredAtTheStartStaysIgnored) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            std::signal(SIGQUIT, SIG_IGN);
            catchstops();
            std::raise(SIGQUIT);
            if (waituntil(-1, clock::now() + 20ms) != woke::deadline) std::_Exit(2);
            std::_Exit(stoprequested() == 0 ? 0 : 1);
        },
        testing::ExitedWithCode(0), "");
}

// ---------------------------------------------------------------- log files

TEST(LogFile, CreatesOrEmptiesOnlyARegularFile) {
    auto dir = std::filesystem::temp_directory_path() / ("pickwatch-os-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    auto write = [](const std::filesystem::path& path, const char* text) { std::ofstream(path) << text; };
    write(dir / "old.log", "old lines");
    write(dir / "target.txt", "kept");
    std::filesystem::create_symlink(dir / "target.txt", dir / "link.log");
    ASSERT_EQ(mkfifo((dir / "fifo.log").c_str(), 0600), 0);
    std::filesystem::create_directory(dir / "dir.log");

    std::string whynot;
    for (const char* name : {"new.log", "old.log"}) {
        std::FILE* file = createlog((dir / name).string(), whynot);
        ASSERT_NE(file, nullptr) << name << ": " << whynot;
        std::fputs("fresh", file);
        std::fclose(file);
        std::ifstream in(dir / name);
        std::string text((std::istreambuf_iterator<char>(in)), {});
        EXPECT_EQ(text, "fresh") << name;
    }
    struct refused {
        const char* name;
        const char* why;
    } const cases[] = {
        {"link.log", "symbolic link"},
        {"fifo.log", "not a regular file"},  // and the program is not held waiting for a reader
        {"dir.log", ""},
        {"nofolder/x.log", ""},
    };
    for (const auto& c : cases) {
        whynot.clear();
        EXPECT_EQ(createlog((dir / c.name).string(), whynot), nullptr) << c.name;
        EXPECT_NE(whynot.find(c.why), std::string::npos) << c.name << ": " << whynot;
        EXPECT_FALSE(whynot.empty()) << c.name;
    }
    std::ifstream target(dir / "target.txt");
    std::string kept((std::istreambuf_iterator<char>(target)), {});
    EXPECT_EQ(kept, "kept");
    std::filesystem::remove_all(dir);
}
