// The one keyboard buffer every source types into: whole keys in the order
// they were typed, from any thread, conditional keys judged when the program
// comes to them, a full buffer dropping whole keys, the waker told.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "pc/keyboard.h"

namespace {

std::vector<int> readall() {
    std::vector<int> got;
    for (int ch; (ch = pc::takekey()) >= 0;) got.push_back(ch);
    return got;
}

struct keyboardtest : ::testing::Test {
    void SetUp() override { pc::clearkeys(); }
    void TearDown() override {
        pc::setkeywaker(nullptr);
        pc::clearkeys();
    }
};

int judged = 0;
bool yes(const pc::typedkey&) { return ++judged, true; }
bool no(const pc::typedkey&) { return ++judged, false; }

TEST_F(keyboardtest, KeysComeOutAsTypedWithTheirValues) {
    pc::typekey(pc::plainkey(' '));
    pc::typekey(pc::extendedkey(72));
    pc::typedkey valued = pc::extendedkey(250);
    valued.value = -30;
    pc::typekey(valued);
    EXPECT_TRUE(pc::keywaiting());
    EXPECT_EQ(pc::takekey(), ' ');
    EXPECT_EQ(pc::keyvalue(), 0);
    EXPECT_EQ(readall(), (std::vector<int>{0, 72, 0, 250}));
    EXPECT_EQ(pc::keyvalue(), -30);
    EXPECT_FALSE(pc::keywaiting());
}

TEST_F(keyboardtest, AConditionalKeyIsJudgedWhenTheProgramComesToIt) {
    struct { bool (*when)(const pc::typedkey&); std::vector<int> read; } cases[] = {
        {yes, {'a', ' ', 'b'}},
        {no, {'a', 'b'}},
    };
    for (auto& c : cases) {
        pc::typekey(pc::plainkey('a'));
        pc::typedkey conditional = pc::plainkey(' ');
        conditional.when = c.when;
        pc::typekey(conditional);
        pc::typekey(pc::plainkey('b'));
        judged = 0;
        EXPECT_EQ(readall(), c.read);
        EXPECT_EQ(judged, 1) << "a condition is asked once, however often the front is looked at";
    }
    // Only a dropped key at the front: nothing waits.
    pc::typedkey dropped = pc::plainkey(' ');
    dropped.when = no;
    pc::typekey(dropped);
    EXPECT_FALSE(pc::keywaiting());
}

TEST_F(keyboardtest, AFullBufferDropsWholeKeysAndKeepsTheRest) {
    for (uint32_t i = 0; i < pc::keybufferlimit; i++) ASSERT_TRUE(pc::typekey(pc::plainkey('x')));
    EXPECT_FALSE(pc::typekey(pc::extendedkey(72)));
    EXPECT_FALSE(pc::typekey(pc::typedkey{}));  // no characters: nothing to keep
    size_t read = readall().size();
    EXPECT_EQ(read, pc::keybufferlimit);
    EXPECT_TRUE(pc::typekey(pc::extendedkey(72)));
    EXPECT_EQ(readall(), (std::vector<int>{0, 72}));
}

std::atomic<int> wakes{0};
void countwake() { wakes++; }

// Two threads type extended keys at once while the loop reads: every key's
// two characters stay together, each thread's keys in its order, and every
// key wakes the waiter.
TEST_F(keyboardtest, KeysFromTwoThreadsNeverSplitAndKeepTheirOrder) {
    wakes = 0;
    pc::setkeywaker(countwake);
    constexpr int each = 2000;
    auto typer = [](uint8_t first) {
        for (int i = 0; i < each; i++) pc::typekey(pc::extendedkey(uint8_t(first + i % 2)));
    };
    std::thread a(typer, uint8_t(10)), b(typer, uint8_t(20));
    std::vector<int> got;
    while (got.size() < 4 * each) {
        int ch = pc::takekey();
        if (ch >= 0) got.push_back(ch);
    }
    a.join();
    b.join();
    int nexta = 0, nextb = 0;
    for (size_t i = 0; i < got.size(); i += 2) {
        ASSERT_EQ(got[i], 0);
        int scan = got[i + 1];
        if (scan < 20) EXPECT_EQ(scan, 10 + nexta++ % 2);
        else EXPECT_EQ(scan, 20 + nextb++ % 2);
    }
    EXPECT_EQ(nexta, each);
    EXPECT_EQ(nextb, each);
    EXPECT_EQ(wakes.load(), 2 * each);
}

}  // namespace
