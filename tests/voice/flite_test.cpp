// Flite where the build opens it on first use: a machine without it gets
// the reason as the announcer's one line, and no sound, however often the
// engine is asked.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "voice/flite.h"
#include "voice/voice.h"

namespace {

TEST(Engine, WithoutFliteSaysWhyAndSpeaksNothing) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const char* missing = "libpickwatch-test-nosuchlibrary.so.1";
    ASSERT_EQ(dlopen(missing, RTLD_NOW | RTLD_LOCAL), nullptr);
    const std::string why = std::string(missing) + " is not installed (" + dlerror() + ")";
    // In a process of its own, where Flite has not been opened yet.
    EXPECT_EXIT(
        {
            voice::flite::soname = missing;
            int faults = 0;
            for (const char* name : {"", "slt", "rms"}) {
                std::string said = voice::engine::start(name, 100);
                if (said != why) std::fprintf(stderr, "start(\"%s\") said: %s\n", name, said.c_str());
                faults += said != why;
            }
            faults += !voice::engine::speak("On the clock: Copper Valley Foxes.").samples.empty();
            std::exit(faults);
        },
        testing::ExitedWithCode(0), "");
}

}  // namespace
