// The operator's desk over HTTP on 127.0.0.1, the clock loop played by a
// thread of the test that reads the keyboard buffer as the program does:
// pairing, each command and its answer, the refusals (no session, a
// stolen-looking one, another site's page, a viewer's connection), the PIN's
// limits, and the sessions kept in their file across a restart.
#include <gtest/gtest.h>

#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <string>
#include <thread>

#include "client.h"
#include "draft/draftstate.h"
#include "live/desk.h"
#include "live/live.h"
#include "pc/keyboard.h"
#include "pc/keycodes.h"
#include "pc/video.h"
#include "testhost.h"

using client::bodyof;
using client::headerof;
using client::statusof;

namespace {

// ---------------------------------------------------------------- a league of three teams, and its clock

teamrecord teams[3];
int16_t order[] = {1, 2, 3, 3, 2, 1};
uint8_t blank[4 + 4] = {7, 0, 0, 0};  // an 8x1 block

teamrecord named(const char* upper) {
    teamrecord record;
    std::memset(record.text, ' ', sizeof record.text);
    std::memcpy(record.text, upper, std::strlen(upper));
    record.text[formats::rowlength] = record.text[2 * formats::rowlength + 1] = '\0';
    return record;
}

// The clock loop as the program runs it, in brief: a key read, its change
// made, the moment told to the desk and then to the view.
struct fakeclock {
    std::mutex lock;
    draft::moment now;
    std::atomic<bool> stop{false};
    std::thread thread;
} loop;

void tellmoment() {
    char digits[8];
    std::snprintf(digits, sizeof digits, "%d%02d", loop.now.remaining / 60 % 10, loop.now.remaining % 60);
    std::memcpy(draftstate.clockdigits, digits, 4);
    live::draftchanged(loop.now);
    desk::moment(loop.now);
}

void playkeys() {
    while (!loop.stop) {
        int ch = pc::takekey();
        if (ch < 0) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            continue;
        }
        std::lock_guard<std::mutex> hold(loop.lock);
        draft::moment& m = loop.now;
        if (ch == ' ') m.running = !m.running;
        if (ch == '\r') m.pickindex++, m.remaining = 90, m.running = false;
        if (ch == 'b' && m.pickindex > 0) m.pickindex--, m.remaining = 90, m.running = false;
        if (ch == 'r') m.remaining = 90, m.running = false;
        if (ch == 27) m.phase = draft::phase::over;
        if (ch == 0 && pc::takekey() == pc::keys::desktime) m.remaining += pc::keyvalue();
        tellmoment();
    }
}

constexpr const char* pin = "271828";
std::string sessionfile;

int openview() {
    teams[0] = named("NORTH");
    teams[1] = named("HAWKS");
    teams[2] = named("RIVER");
    draftstate.teamnames = teams;
    draftstate.pickorder = order;
    draftstate.numteams = 3;
    draftstate.numrounds = 2;
    draftstate.timerseconds = 90;
    draftstate.lightimages = blank;
    draftstate.numchars = 1;
    draftstate.charsize = sizeof blank;
    draftstate.ledimages = blank;
    pc::screen.palette = pc::defaultpalette;
    sessionfile = (std::filesystem::temp_directory_path() / ("pickwatch-desk-" + std::to_string(getpid()))).string();
    desk::open({false, pin, sessionfile, "", true});
    live::openat("127.0.0.1", 0);
    loop.now.phase = draft::phase::onclock;
    loop.now.remaining = 90;
    tellmoment();
    loop.thread = std::thread(playkeys);
    std::atexit([] {
        loop.stop = true;
        loop.thread.join();
        std::filesystem::remove(sessionfile);
        std::filesystem::remove(sessionfile + ".new");
    });
    return testhost::tracedport();
}

int viewport() {
    static const int port = openview();
    return port;
}

// ---------------------------------------------------------------- requests

struct post {
    post(std::string path, std::string body, std::string cookie = "", std::string extra = "",
         const char* from = "127.0.0.1", std::string type = "application/x-www-form-urlencoded")
        : path(std::move(path)), body(std::move(body)), cookie(std::move(cookie)), extra(std::move(extra)), from(from),
          type(std::move(type)) {}
    std::string path, body;
    std::string cookie;  // the session's token, if any
    std::string extra;   // more header lines
    const char* from;    // the loopback address it comes from
    std::string type;
};

std::string send(const post& p) {
    std::string text = "POST " + p.path + " HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n";
    if (!p.type.empty()) text += "Content-Type: " + p.type + "\r\n";
    if (!p.cookie.empty()) text += "Cookie: pickwatch_desk=" + p.cookie + "\r\n";
    text += p.extra + "Content-Length: " + std::to_string(p.body.size()) + "\r\n\r\n" + p.body;
    int sock = client::connectfrom(p.from, viewport());
    if (sock < 0) return "";
    std::string response = client::sendall(sock, text) ? client::readall(sock) : "";
    close(sock);
    return response;
}

// The token of a Set-Cookie answer.
std::string tokenof(const std::string& response) {
    std::string cookie = headerof(response, "Set-Cookie");
    size_t eq = cookie.find('='), semi = cookie.find(';');
    return eq == std::string::npos ? "" : cookie.substr(eq + 1, semi - eq - 1);
}

std::string pairfrom(const char* from) {
    std::string response = send({"/desk/session", std::string("pin=") + pin, "", "", from});
    EXPECT_EQ(statusof(response), 200) << response;
    return tokenof(response);
}

std::string command(const std::string& token, const std::string& body, const char* from = "127.0.0.1") {
    return send({"/desk/command", body, token, "", from});
}

// ---------------------------------------------------------------- tests

TEST(DeskServer, PairingGivesAStrictCookieAndEachCommandAnswersTheNewState) {
    std::string response = send({"/desk/session", std::string("pin=") + pin});
    ASSERT_EQ(statusof(response), 200) << response;
    std::string cookie = headerof(response, "Set-Cookie");
    EXPECT_NE(cookie.find("HttpOnly"), std::string::npos);
    EXPECT_NE(cookie.find("SameSite=Strict"), std::string::npos);
    EXPECT_NE(cookie.find("Path=/desk"), std::string::npos);
    std::string token = tokenof(response);
    EXPECT_EQ(token.size(), 2 * desk::tokenbytes);
    struct step {
        const char* body;
        const char* took;
        const char* has;  // in the state answered
    } const steps[] = {
        {"do=start", "true", "\"running\":true"},
        {"do=start", "false", "\"running\":true"},   // a double tap never stops the clock
        {"do=time&seconds=30", "true", "\"remaining\":120"},
        {"do=time&seconds=-45", "true", "\"remaining\":75"},
        {"do=stop", "true", "\"running\":false"},
        {"do=stop", "false", "\"running\":false"},
        {"do=next", "true", "\"pick\":2"},
        {"do=back", "true", "\"pick\":1"},
        {"do=restart", "true", "\"remaining\":90"},
    };
    for (const step& s : steps) {
        std::string answer = command(token, s.body);
        ASSERT_EQ(statusof(answer), 200) << s.body << answer;
        EXPECT_NE(bodyof(answer).find(std::string("\"took\":") + s.took), std::string::npos) << s.body << bodyof(answer);
        EXPECT_NE(bodyof(answer).find(s.has), std::string::npos) << s.body << bodyof(answer);
    }
    // The session's token is never kept in the clear.
    std::ifstream kept(sessionfile);
    std::string file((std::istreambuf_iterator<char>(kept)), std::istreambuf_iterator<char>());
    EXPECT_EQ(file.find(token), std::string::npos);
    EXPECT_NE(file.find(desk::sha256hex(token)), std::string::npos);
}

TEST(DeskServer, CommandsWithoutAGoodSessionOrFromAnotherSiteAreRefused) {
    std::string token = pairfrom("127.0.0.1");
    std::string forged(2 * desk::tokenbytes, 'a');
    struct refusal {
        const char* what;
        post request;
        int status;
    } const cases[] = {
        {"no session", {"/desk/command", "do=start"}, 401},
        {"a made-up token", {"/desk/command", "do=start", forged}, 401},
        {"a token too short", {"/desk/command", "do=start", token.substr(1)}, 401},
        {"the token from another address", {"/desk/command", "do=start", token, "", "127.0.0.9"}, 403},
        {"another site's page", {"/desk/command", "do=start", token, "Origin: http://evil.example\r\n"}, 403},
        {"another site's page, pairing", {"/desk/session", std::string("pin=") + pin, "", "Origin: http://evil.example\r\n"}, 403},
        {"a cross-site fetch", {"/desk/command", "do=start", token, "Sec-Fetch-Site: cross-site\r\n"}, 403},
        {"this site's page is taken", {"/desk/command", "do=start", token, "Origin: http://127.0.0.1\r\n"}, 200},
        {"not a form", {"/desk/command", "do=start", token, "", "127.0.0.1", "text/plain"}, 415},
        {"no such command", {"/desk/command", "do=launch", token}, 400},
        {"time without seconds", {"/desk/command", "do=time", token}, 400},
        {"time beyond the face", {"/desk/command", "do=time&seconds=600", token}, 400},
        {"a body too long", {"/desk/command", "do=start&x=" + std::string(2000, 'x'), token}, 413},
    };
    for (const refusal& c : cases) {
        std::string answer = send(c.request);
        EXPECT_EQ(statusof(answer), c.status) << c.what << "\n" << answer;
    }
    // GET never changes anything, and another host name is refused.
    EXPECT_EQ(statusof(client::exchange(viewport(), client::request("GET", "/desk/command"))), 405);
    std::string misnamed = "POST /desk/command HTTP/1.1\r\nHost: evil.example\r\nConnection: close\r\n"
                           "Content-Type: application/x-www-form-urlencoded\r\nCookie: pickwatch_desk=" +
                           token + "\r\nContent-Length: 8\r\n\r\ndo=start";
    EXPECT_EQ(statusof(client::exchange(viewport(), misnamed)), 421);
}

// A connection that asked for the viewers' stream takes no desk command
// after it, whatever cookie it shows: it is closed after the stream, or
// refused.
TEST(DeskServer, AViewersConnectionTakesNoCommand) {
    std::string token = pairfrom("127.0.0.1");
    int sock = client::connectview(viewport());
    ASSERT_GE(sock, 0);
    std::string text = "HEAD /events HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n"
                       "POST /desk/command HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n"
                       "Content-Type: application/x-www-form-urlencoded\r\nCookie: pickwatch_desk=" +
                       token + "\r\nContent-Length: 8\r\n\r\ndo=start";
    ASSERT_TRUE(client::sendall(sock, text));
    std::string both = client::readall(sock);
    close(sock);
    size_t second = both.find("HTTP/1.1 ", 1);
    if (second != std::string::npos) {
        EXPECT_EQ(statusof(both.substr(second)), 403) << both;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    std::lock_guard<std::mutex> hold(loop.lock);
    EXPECT_FALSE(loop.now.running) << "the command behind the stream was never typed";
}

// Wrong PINs slow the address that sends them, then lock the PIN for every
// address; a desk paired before goes on.
TEST(DeskServer, WrongPinsSlowAnAddressThenLockThePinForAll) {
    std::string token = pairfrom("127.0.0.1");
    auto tryfrom = [](const char* from, const char* tried) {
        return statusof(send({"/desk/session", std::string("pin=") + tried, "", "", from}));
    };
    for (int i = 0; i < desk::wrongsbeforeslow; i++) EXPECT_EQ(tryfrom("127.0.0.20", "000000"), 403) << i;
    std::string slowed = send({"/desk/session", "pin=000000", "", "", "127.0.0.20"});
    EXPECT_EQ(statusof(slowed), 429);
    EXPECT_EQ(headerof(slowed, "Retry-After"), "1");
    EXPECT_EQ(tryfrom("127.0.0.20", pin), 429) << "a slowed address waits, even with the right PIN";
    // From ever new addresses the wrong PINs still add up, to the lock.
    int wrong = desk::wrongsbeforeslow;
    for (int n = 21; wrong < desk::wrongsbeforelock - 1; n++, wrong++) {
        std::string from = "127.0.0." + std::to_string(n);
        EXPECT_EQ(tryfrom(from.c_str(), "999999"), 403) << from;
    }
    EXPECT_EQ(tryfrom("127.0.0.40", "999999"), 423);
    EXPECT_EQ(tryfrom("127.0.0.41", pin), 423) << "locked: the right PIN pairs no one until the operator acts";
    EXPECT_EQ(statusof(command(token, "do=start")), 200) << "the desk paired before goes on";
    bool said = false;
    for (const std::string& line : testhost::said()) said = said || line.find("PIN is locked") != std::string::npos;
    EXPECT_TRUE(said);
}

// The session file is all a restart needs: a desk opened again on it (as
// the program after a kill -9) knows the session; leaving ends it.
TEST(DeskServer, ASessionOutlivesARestartUntilItLeaves) {
    std::string token = pairfrom("127.0.0.1");
    desk::open({false, pin, sessionfile, "", true});
    EXPECT_EQ(desk::check(token, "127.0.0.1"), desk::session::good);
    EXPECT_EQ(statusof(command(token, "do=start")), 200);
    EXPECT_EQ(statusof(send({"/desk/session", "do=leave", token})), 200);
    EXPECT_EQ(statusof(command(token, "do=stop")), 401);
    desk::open({false, pin, sessionfile, "", true});
    EXPECT_EQ(desk::check(token, "127.0.0.1"), desk::session::none);
}

TEST(DeskServer, TheDeskPageIsServedAndTheViewersPageIsAsBefore) {
    std::string page = client::exchange(viewport(), client::request("GET", "/desk"));
    EXPECT_EQ(statusof(page), 200);
    EXPECT_NE(bodyof(page).find("/desk/command"), std::string::npos);
    EXPECT_EQ(bodyof(page).find(pin), std::string::npos);
    std::string view = client::exchange(viewport(), client::request("GET", "/"));
    EXPECT_EQ(bodyof(view).find(pin), std::string::npos);
    EXPECT_EQ(bodyof(view).find("/desk"), std::string::npos);
}

TEST(DeskHash, Sha256OfKnownTexts) {
    EXPECT_EQ(desk::sha256hex(""), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
    EXPECT_EQ(desk::sha256hex("abc"), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
    EXPECT_EQ(desk::sha256hex(std::string(1000, 'a')).substr(0, 16), "41edece42d63e8d9");
}

}  // namespace

// ---------------------------------------------------------------- the pick book

// pick records the player for the pick on the clock and then types Enter;
// fix records a correction and undo takes one back, each typing nothing,
// answered at once; a player the book refuses (here: one named Taken,
// unless insisted) is refused with its words, and nothing is typed.
TEST(DeskServer, PickAndFixRecordThePlayerAndAnswerOnceKept) {
    static std::vector<std::pair<draft::bookentry, bool>> recorded;
    desk::recordhook = [](draft::bookentry entry, bool insist) -> std::string {
        if (entry.name == "Taken" && !insist) return "Taken is taken already, by pick 1";
        recorded.push_back({entry, insist});
        return "";
    };
    std::string token = pairfrom("127.0.0.1");
    const std::string longname(61, 'n');
    struct step {
        std::string body;
        int status;
        const char* has;  // in the answer
        size_t recordings;
    } const steps[] = {
        {"do=pick&player=Jos%C3%A9%20Ram%C3%ADrez", 200, "\"pick\":2", 1},
        {"do=pick", 400, "pick needs a player", 1},
        {"do=pick&player=" + longname, 400, "at most 60 characters", 1},
        {"do=pick&player=Bell%07", 400, "control character", 1},
        {"do=pick&player=Taken", 400, "Taken is taken already", 1},
        {"do=pick&player=Taken&insist=1", 200, "\"pick\":3", 2},
        {"do=fix&seconds=1&player=Josh%20Allen", 200, "\"took\":true", 3},
        {"do=fix&seconds=2&player=", 200, "\"took\":true", 4},
        {"do=fix&seconds=0&player=A", 400, "fix needs the pick's number", 4},
        {"do=undo&pick=2", 200, "\"took\":true", 5},
        {"do=undo&seconds=1", 200, "\"took\":true", 6},
        {"do=undo&pick=none", 400, "undo needs the pick's number", 6},
    };
    // A fix's "took":true is its own answer: one that waited for a key would say null.
    for (const step& s : steps) {
        std::string answer = command(token, s.body);
        EXPECT_EQ(statusof(answer), s.status) << s.body << answer;
        EXPECT_NE(bodyof(answer).find(s.has), std::string::npos) << s.body << bodyof(answer);
        EXPECT_EQ(recorded.size(), s.recordings) << s.body;
    }
    // The players list for the desk's search, as the league typed it.
    static formats::playerslist list{{{"Jos\xC3\xA9 \"Q\" Ram\xC3\xADrez", "3B", "CLE"}, {"Free", "", ""}}, {}, 0, false};
    draftstate.players = &list;
    std::string players = client::exchange(viewport(), client::request("GET", "/desk/players.json"));
    EXPECT_EQ(statusof(players), 200);
    EXPECT_EQ(bodyof(players), "{\"players\":[[\"Jos\xC3\xA9 \\\"Q\\\" Ram\xC3\xADrez\",\"3B\",\"CLE\"],[\"Free\",\"\",\"\"]]}\n");
    draftstate.players = nullptr;
    ASSERT_EQ(recorded.size(), 6u);
    EXPECT_EQ(recorded[0].first.pick, 0);
    EXPECT_EQ(recorded[0].first.name, "Jos\xC3\xA9 Ram\xC3\xADrez");
    EXPECT_EQ(recorded[1].first.pick, 1);
    EXPECT_TRUE(recorded[1].second);
    EXPECT_EQ(recorded[2].first.pick, 0);
    EXPECT_EQ(recorded[2].first.flags, draft::bookflag::correction);
    EXPECT_EQ(recorded[3].first.pick, 1);
    EXPECT_EQ(recorded[3].first.name, "");
    // undo names its pick in `pick` (as goto), or in `seconds` (as fix).
    EXPECT_EQ(recorded[4].first.pick, 1);
    EXPECT_EQ(recorded[4].first.flags, draft::bookflag::undo);
    EXPECT_EQ(recorded[5].first.pick, 0);
    desk::recordhook = nullptr;
}
