// The live view's pure parts: the state as JSON at the draft's moments, the
// addresses it prints, and a page that needs nothing from outside.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "draft/draftstate.h"
#include "live/live.h"

// ---------------------------------------------------------------- a small league

// Two teams, two rounds; team 2's name has one row, team 1's a quote mark.
class League : public testing::Test {
protected:
    std::vector<teamrecord> teams{2};
    // One-based team numbers, one for each pick, the second round running backwards. draftstate
    // points into these vectors, so a test that makes one reallocate must set the pointer again.
    std::vector<int16_t> order{1, 2, 2, 1};

    void SetUp() override {
        // The 28 bytes are two rows of 13 characters, each with its null: the first null is
        // written out, the last is the literal's own. A change of the spacing must keep both rows
        // at 13, or the second no longer starts at byte 14.
        std::memcpy(teams[0].text, "  O'BRIEN'S  \0   \"BIG\"     ", 28);
        std::memcpy(teams[1].text, "    HAWKS    \0             ", 28);
        draftstate.teamnames = teams.data();
        draftstate.pickorder = order.data();
        draftstate.numteams = 2;
        draftstate.numrounds = 2;
        draftstate.timerseconds = 90;
    }
    void TearDown() override {
        // draftstate outlives the fixture while the vectors die with it, so the pointers are
        // cleared before they would dangle.
        draftstate.teamnames = nullptr;
        draftstate.pickorder = nullptr;
    }
};

// The pick counts from 0 and the round from 1: the third pick of this league is at(phase, 2, 2).
static draft::moment at(draft::phase phase, int pick, int round, bool running = false, bool finished = false) {
    draft::moment m;
    m.phase = phase;
    m.pickindex = int16_t(pick);
    m.roundnumber = int16_t(round);
    m.running = running;
    m.finished = finished;
    m.remaining = 90;
    return m;
}

// The rows lose their padding and are joined by one space for the name. A blank second row, as for
// HAWKS, adds nothing to the name but stays in rows as an empty string.
static const std::string obrien = R"({"team":1,"name":"O'BRIEN'S \"BIG\"","rows":["O'BRIEN'S","\"BIG\""]})";
static const std::string hawks = R"({"team":2,"name":"HAWKS","rows":["HAWKS",""]})";

// Before the clock starts, the pick at the index is itself on deck: in the offer at index 2,
// order[2] puts team 2 on deck and order[3] puts team 1 in the hole. Once index 2 is on the clock,
// both move up and the hole is null. Past the end, index 4 still reports pick 4, the second of its
// round, with nobody on the clock.
TEST_F(League, StateAtEachMoment) {
    struct row {
        const char* what;
        draft::moment moment;
        std::vector<std::string> holds;
    } const rows[] = {
        {"title", at(draft::phase::title, 0, 1),
         {R"("phase":"title")", R"("onclock":null)", R"("ondeck":)" + obrien, R"("inhole":)" + hawks,
          R"("pick":1,"picks":4,"round":1,"rounds":2,"inround":1,"teams":2)", R"("recent":[])"}},
        {"the offer to resume the third pick", at(draft::phase::offer, 2, 2),
         {R"("phase":"offer","running":false)", R"("pick":3,"picks":4,"round":2,"rounds":2,"inround":1)",
          R"("onclock":null)", R"("ondeck":)" + hawks, R"("inhole":)" + obrien,
          R"("recent":[{"pick":2,"round":1,"team":)" + hawks}},
        {"first pick, running", at(draft::phase::onclock, 0, 1, true),
         {R"("running":true)", R"("onclock":)" + obrien, R"("ondeck":)" + hawks, R"("inhole":)" + hawks}},
        {"round 2", at(draft::phase::onclock, 2, 2),
         {R"("pick":3,"picks":4,"round":2,"rounds":2,"inround":1)", R"("onclock":)" + hawks,
          R"("ondeck":)" + obrien, R"("inhole":null)",
          R"("recent":[{"pick":2,"round":1,"team":)" + hawks + R"(},{"pick":1,"round":1,"team":)" + obrien + "}]"}},
        {"time-out", at(draft::phase::timeout, 3, 2),
         {R"("phase":"timeout")", R"("onclock":)" + obrien, R"("ondeck":null)", R"("inhole":null)"}},
        {"the end after the last pick", at(draft::phase::over, 4, 2, false, true),
         {R"("phase":"over","running":false,"finished":true)", R"("pick":4,)", R"("inround":2,)",
          R"("onclock":null)", R"("ondeck":null)", R"("recent":[{"pick":4,"round":2,"team":)" + obrien}},
        {"Esc", at(draft::phase::over, 1, 1),
         {R"("finished":false)", R"("pick":2,)", R"("onclock":null)", R"("recent":[{"pick":1,)"}},
    };
    for (const auto& r : rows) {
        std::string json = live::statejson(r.moment, "130");
        // The digits "130" must come out as 1:30 in every phase, so this is checked for all the
        // rows and not listed in them.
        EXPECT_NE(json.find(R"("clock":"1:30")"), std::string::npos) << r.what;
        for (const auto& text : r.holds) EXPECT_NE(json.find(text), std::string::npos) << r.what << ": " << text << "\n" << json;
    }
}

TEST_F(League, RecentPicksStopAtFive) {
    order.assign(16, 1);
    // assign may move the vector's storage, so the pointer set in SetUp is renewed. Sixteen
    // entries cover 2 teams times 8 rounds.
    draftstate.pickorder = order.data();
    draftstate.numrounds = 8;
    // At index 9 the picks 1 to 9 are done, and the five latest are 9 down to 5, so 4 is the first
    // that must be missing.
    std::string json = live::statejson(at(draft::phase::onclock, 9, 5), "130");
    // The search is kept to the text from the list on. Were the key missing, substr would throw
    // and the test would fail.
    std::string recent = json.substr(json.find("\"recent\""));
    EXPECT_NE(recent.find(R"({"pick":9,)"), std::string::npos);
    EXPECT_NE(recent.find(R"({"pick":5,)"), std::string::npos);
    EXPECT_EQ(recent.find(R"({"pick":4,)"), std::string::npos);
}

TEST_F(League, TextIsEscaped) {
    std::memcpy(teams[1].text, "A\\B\x01\xe9        \0             ", 28);
    std::string json = live::statejson(at(draft::phase::onclock, 1, 1), "130");
    EXPECT_NE(json.find(R"("name":"A\\B\u0001\u00e9")"), std::string::npos) << json;
}

// The round's time stands beside NAMES.PKW's; without a table of round
// times (a league without TIMES.PKW fills it with NAMES.PKW's) they agree.
TEST_F(League, TheRoundsTimeStandsBesideThePickTime) {
    EXPECT_NE(live::statejson(at(draft::phase::onclock, 2, 2), "130").find(R"("seconds":90,"roundseconds":90,)"),
              std::string::npos);
    // The table is indexed by round less one: round 1 gives 60 and round 2 gives 30, while
    // "seconds" stays at the fixture's 90. The title already takes round 1's time, and the end
    // keeps that of the last round.
    int32_t rounds[] = {60, 30};
    draftstate.roundseconds = rounds;
    struct row {
        const char* what;
        draft::moment moment;
        int seconds;
    } const rows[] = {
        {"title", at(draft::phase::title, 0, 1), 60},
        {"the last pick of round 1", at(draft::phase::onclock, 1, 1), 60},
        {"the first of round 2", at(draft::phase::onclock, 2, 2), 30},
        {"the end after the last pick", at(draft::phase::over, 4, 2, false, true), 30},
    };
    for (const auto& r : rows) {
        std::string json = live::statejson(r.moment, "100");
        EXPECT_NE(json.find(R"("seconds":90,"roundseconds":)" + std::to_string(r.seconds) + ","), std::string::npos)
            << r.what << "\n" << json;
    }
    // The table is a local array and TearDown does not clear this pointer. The loop uses EXPECT,
    // which carries on after a failure; an ASSERT there would return before this line and leave
    // the pointer dangling.
    draftstate.roundseconds = nullptr;
}

// ---------------------------------------------------------------- addresses and the page

TEST(LiveView, Addresses) {
    EXPECT_EQ(live::viewurl("192.168.1.20", 8080), "http://192.168.1.20:8080/");
    // An IPv6 address goes in brackets, so that its colons are not taken for the one before the
    // port. The port is written even when it is 80, the default for http.
    EXPECT_EQ(live::viewurl("::1", 80), "http://[::1]:80/");
    std::vector<std::string> found = live::machineaddresses();
    // ASSERT ends the test here on an empty list, since back() on an empty vector is undefined.
    ASSERT_FALSE(found.empty());
    // rfind with position 0 can match nowhere but at the start, so this asks whether the address
    // begins with 127.
    EXPECT_EQ(found.back().rfind("127.", 0), 0u) << "loopback comes last";
}

TEST(LiveView, PageNeedsNothingFromOutside) {
    std::string page(live::page, live::pagesize);
    // Equal lengths mean that the page has no null byte inside and that pagesize leaves out the
    // terminator.
    ASSERT_EQ(std::strlen(live::page), live::pagesize);
    EXPECT_EQ(page.rfind("<!doctype html>", 0), 0u);
    // This is a plain text search, so even a link in a comment of the page, or an XML namespace
    // address, would fail it.
    for (const char* outside : {"http:", "https:", "src=\"//", "href=\"//", "@import", "url("})
        EXPECT_EQ(page.find(outside), std::string::npos) << outside;
    // These are matched letter for letter: rewording one of them in the page needs the same change
    // here.
    for (const char* part : {"EventSource(\"/events\")", "connection lost", "sound on", "image-rendering: pixelated"})
        EXPECT_NE(page.find(part), std::string::npos) << part;
}
