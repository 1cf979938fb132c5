// The live library over 127.0.0.1, without a display: the draft's moments
// fed in as the clock loop feeds them, the screen and the speaker handed
// over as a back end hands them, and what viewers read back: the state at
// each phase, the last picks with their times, the picture, the stream's
// events, the viewer limit and the requests refused. The view opens once in a process (at the draft's first
// moment, as in the program), so each test leaves it as another can use it.
#include <dlfcn.h>
#include <fcntl.h>
#include <gtest/gtest.h>

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "client.h"
#include "draft/draftstate.h"
#include "live/board.h"
#include "live/httpd.h"
#include "live/live.h"
#include "pc/graphics.h"
#include "pc/layout.h"
#include "qr/qr.h"
#include "pc/video.h"
#include "png/png.h"
#include "testhost.h"

using client::bodyof;
using client::loopbacks;
using client::headerof;
using client::statusof;

// ---------------------------------------------------------------- a small league

// Three teams, two rounds, 90 s a pick; the order turns in the second round.
static teamrecord teams[3];
static int16_t order[] = {1, 2, 3, 3, 2, 1};
static constexpr int picks = 6;

// Two glyphs and the LED slots, each an 8x2 block whose pixels are its own
// value: the pictures the view serves and the page draws from.
static constexpr uint16_t smallblock = 4 + 2 * 4;  // 8x2: one byte a plane row
static uint8_t glyphs[2 * smallblock];
static uint8_t leds[formats::ledslots * formats::ledslotsize];

static void makeblock(uint8_t* block, int value) {
    const uint8_t header[] = {7, 0, 1, 0};
    std::memcpy(block, header, sizeof header);
    for (int row = 0; row < 2; row++)
        for (int plane = 0; plane < 4; plane++)  // plane 3 first
            block[4 + row * 4 + plane] = (value >> (3 - plane) & 1) ? 0xFF : 0x00;
}

static teamrecord named(const char* upper, const char* lower) {
    teamrecord record;
    std::memset(record.text, ' ', sizeof record.text);
    std::memcpy(record.text, upper, std::strlen(upper));
    std::memcpy(record.text + formats::rowlength + 1, lower, std::strlen(lower));
    record.text[formats::rowlength] = record.text[2 * formats::rowlength + 1] = '\0';
    return record;
}

static void fillleague() {
    teams[0] = named("NORTH", "STARS");
    teams[1] = named("HAWKS", "");
    teams[2] = named("RIVER", "CATS");
    draftstate.teamnames = teams;
    draftstate.pickorder = order;
    draftstate.numteams = 3;
    draftstate.numrounds = 2;
    draftstate.timerseconds = 90;
    for (int g = 0; g < 2; g++) makeblock(glyphs + g * smallblock, 1 + g);
    for (int slot = 0; slot < formats::ledslots; slot++) makeblock(leds + slot * formats::ledslotsize, 3 + slot % 12);
    draftstate.lightimages = glyphs;
    draftstate.numchars = 2;
    draftstate.charsize = smallblock;
    draftstate.ledimages = leds;
    draftstate.digitsize = draftstate.colonsize = smallblock;
    pc::screen.palette = pc::defaultpalette;
}

static draft::moment at(draft::phase phase, int pick, int remaining, bool running = false, bool finished = false) {
    draft::moment m;
    m.phase = phase;
    m.pickindex = int16_t(pick);
    m.roundnumber = int16_t(std::min(pick, picks - 1) / 3 + 1);  // past the last pick, the last round
    m.remaining = remaining;
    m.running = running;
    m.finished = finished;
    return m;
}

// The clock loop's order: the face's digits drawn, then the moment told.
static draft::moment lastmoment;
static void tell(const draft::moment& moment, const char* digits) {
    std::memcpy(draftstate.clockdigits, digits, 4);
    lastmoment = moment;
    live::draftchanged(moment);
}

static const std::string north = R"({"team":1,"name":"NORTH STARS","rows":["NORTH","STARS"]})";
static const std::string hawks = R"({"team":2,"name":"HAWKS","rows":["HAWKS",""]})";
static const std::string river = R"({"team":3,"name":"RIVER CATS","rows":["RIVER","CATS"]})";

// ---------------------------------------------------------------- the stream

static std::string unbase64(const std::string& text) {
    static const std::string digits = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    uint32_t bits = 0;
    int count = 0;
    for (char c : text) {
        if (c == '=') break;
        size_t value = digits.find(c);
        if (value == std::string::npos) return "(not base64)";
        bits = bits << 6 | uint32_t(value);
        count += 6;
        if (count >= 8) {
            count -= 8;
            out += char((bits >> count) & 0xff);
        }
    }
    return out;
}

// A request with more header lines, before the blank line that ends it.
static std::string withheaders(std::string request, const std::string& lines) {
    return request.insert(request.size() - 2, lines);
}

struct event {
    std::string name, data;  // name "" once the stream has ended
};

// A viewer's stream: the answer's head, then its chunks taken apart into
// events. Every read waits 10 s at most, and the view sends a sign of life
// every 5 s; a wait for one event gives up after 20 s of others.
struct stream {
    int sock = -1;
    std::string head;     // the status line and the headers
    std::string pending;  // bytes after the head, not yet taken apart
    std::string text;     // the stream's text, not yet taken as events
    bool ended = false;

    // From source (127.0.0.1 when null), with more header lines when given.
    explicit stream(int port, const char* source = nullptr, const std::string& headers = "")
        : sock(client::connectfrom(source, port)) {
        if (sock < 0 || !client::sendall(sock, withheaders(client::request("GET", "/events"), headers))) {
            ended = true;
            return;
        }
        while (head.find("\r\n\r\n") == std::string::npos && readmore()) {}
        size_t end = head.find("\r\n\r\n");
        if (end == std::string::npos) return;
        pending = head.substr(end + 4);
        head.resize(end + 4);
    }
    ~stream() {
        if (sock >= 0) close(sock);
    }
    stream(const stream&) = delete;
    stream& operator=(const stream&) = delete;

    bool readmore() {
        char buffer[65536];
        ssize_t n = sock < 0 ? 0 : recv(sock, buffer, sizeof buffer, 0);
        if (n <= 0) return !(ended = true);
        (head.find("\r\n\r\n") == std::string::npos ? head : pending).append(buffer, size_t(n));
        return true;
    }

    // Moves whole chunks from pending to text; false at the last chunk.
    bool unchunk() {
        for (;;) {
            size_t line = pending.find("\r\n");
            if (line == std::string::npos) return true;
            size_t size = std::strtoul(pending.c_str(), nullptr, 16);
            if (size == 0) return false;
            if (pending.size() < line + 2 + size + 2) return true;
            text.append(pending, line + 2, size);
            pending.erase(0, line + 2 + size + 2);
        }
    }

    event next() {
        for (;;) {
            if (!unchunk()) ended = true;
            size_t end = text.find("\n\n");
            if (end != std::string::npos) {
                std::string one = text.substr(0, end);
                text.erase(0, end + 2);
                size_t data = one.find("\ndata: ");
                if (one.rfind("event: ", 0) != 0 || data == std::string::npos) return {"(malformed)", one};
                return {one.substr(7, data - 7), one.substr(data + 7)};
            }
            if (ended || !readmore()) return {};
        }
    }

    // The next event of that name whose data holds part, skipping others.
    event until(const std::string& name, const std::string& part = "") {
        const auto start = std::chrono::steady_clock::now();
        while (std::chrono::steady_clock::now() - start < std::chrono::seconds(20)) {
            event got = next();
            if (got.name.empty()) return got;
            if (got.name == name && got.data.find(part) != std::string::npos) return got;
        }
        return {};
    }
};

// ---------------------------------------------------------------- the view

static constexpr const char* proxy = "127.0.0.3";

static int openview() {
    fillleague();
    // A proxy on another loopback address, reached by a name of its own.
    live::answerproxy(proxy, {"Draft.Example.org"});
    live::openat("127.0.0.1", 0);
    tell(at(draft::phase::title, 0, 90), "130");
    return testhost::tracedport();
}

static int viewport() {
    static const int port = openview();
    return port;
}

static std::string get(const std::string& path, const char* method = "GET") {
    return client::exchange(viewport(), client::request(method, path));
}

static int viewers(const std::string& state) {
    size_t at = state.find("\"viewers\":");
    return at == std::string::npos ? -1 : std::atoi(state.c_str() + at + 10);
}

// Waits until the view counts that many streams. A stream that was closed
// is let go once the view writes to it: each try tells the last moment
// again, which every stream is sent.
static bool countsviewers(int count) {
    const auto start = std::chrono::steady_clock::now();
    while (std::chrono::steady_clock::now() - start < std::chrono::minutes(1)) {
        if (viewers(bodyof(get("/state.json"))) == count) return true;
        live::draftchanged(lastmoment);
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
}

class LiveView : public testing::Test {
protected:
    int port = 0;
    void SetUp() override {
        port = viewport();
        ASSERT_GT(port, 0) << "the view traces the port it took";
        ASSERT_TRUE(countsviewers(0)) << "the streams of an earlier test are let go";
    }
};

// A picture on the screen, different for each seed, as a back end presents it.
static void draw(int seed) {
    for (int y = 0; y < pc::screenheight; y++)
        for (int x = 0; x < pc::screenwidth; x++)
            pc::screen.pixels[size_t(y) * pc::screenwidth + size_t(x)] = uint8_t((x / 8 + y / 5 + seed) % 16);
}

// The PNG holds the screen as it is now, each pixel in its palette's colour.
static testing::AssertionResult showsscreen(const std::string& file) {
    png::image picture;
    std::string fault = png::decode({reinterpret_cast<const uint8_t*>(file.data()), file.size()}, picture);
    if (!fault.empty()) return testing::AssertionFailure() << "no PNG: " << fault;
    if (picture.width != pc::screenwidth || picture.height != pc::screenheight)
        return testing::AssertionFailure() << picture.width << "x" << picture.height;
    for (size_t i = 0; i < pc::screen.pixels.size(); i++) {
        uint32_t rgb = formats::egargb(pc::screen.palette[pc::screen.pixels[i]]);
        uint32_t got = uint32_t(picture.rgb[3 * i]) << 16 | uint32_t(picture.rgb[3 * i + 1]) << 8 | picture.rgb[3 * i + 2];
        if (got != rgb)
            return testing::AssertionFailure() << "pixel " << i % pc::screenwidth << "," << i / pc::screenwidth
                                               << " is " << std::hex << got << ", not " << rgb;
    }
    return testing::AssertionSuccess();
}

// ---------------------------------------------------------------- opening

// A view on a loopback address alone is for this machine, not the network.
TEST_F(LiveView, TellsWhereToOpenIt) {
    const std::string url = "http://127.0.0.1:" + std::to_string(port) + "/";
    // A view on 127.0.0.1 is for this machine; its address, then its code
    // in text blocks where the build makes codes.
    std::vector<std::string> expected = {"pickwatch-test: the live view is on; open it on this machine:\n",
                                          "  " + url + "\n"};
    const std::vector<std::string> code = qr::textblocks(qr::encode(url));
    if (!code.empty()) expected.push_back("  or scan the code for " + url + ":\n");
    for (const std::string& line : code) expected.push_back("  " + line + "\n");
    EXPECT_EQ(testhost::said(), expected);
    EXPECT_EQ(live::address(), url);
    EXPECT_EQ(testhost::traced(), std::vector<std::string>{"live " + std::to_string(port)});
}

// A draft whose view cannot open at the place given (or is given none, with
// port -1): it says those lines or nothing, traces no port, and the draft goes
// on without the view. Each case runs in a process of its own, where the
// view has not opened yet; it ends with 0 when all held.
static void draftwithoutview(const std::string& address, int port, const std::vector<std::string>& said) {
    fillleague();
    if (port >= 0) live::openat(address, port);
    tell(at(draft::phase::title, 0, 90), "130");
    tell(at(draft::phase::onclock, 0, 90, true), "130");
    draw(1);
    live::screenshown();
    live::speakerchanged(440);
    if (testhost::said() == said && testhost::traced().empty()) std::exit(0);
    for (const std::string& line : testhost::said()) std::fprintf(stderr, "said: %s", line.c_str());
    for (const std::string& line : testhost::traced()) std::fprintf(stderr, "traced: %s\n", line.c_str());
    std::exit(1);
}

TEST(LiveViewPlace, OnePlaceThatCannotBeHad) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // A port another program listens on.
    int taken = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    ASSERT_EQ(bind(taken, reinterpret_cast<sockaddr*>(&address), length), 0);
    ASSERT_EQ(listen(taken, 1), 0);
    ASSERT_EQ(getsockname(taken, reinterpret_cast<sockaddr*>(&address), &length), 0);
    const std::string inuse = std::to_string(ntohs(address.sin_port));

    // An address set aside for documentation that this machine does not have.
    std::string elsewhere;
    const std::vector<std::string> here = live::machineaddresses();
    for (const char* one : {"203.0.113.1", "198.51.100.1", "192.0.2.1"})
        if (elsewhere.empty() && std::find(here.begin(), here.end(), one) == here.end()) elsewhere = one;

    struct row {
        std::string address, port, reason;
    } const rows[] = {
        {"127.0.0.1", inuse, "the port is in use"},
        {elsewhere, "8080", "the address is not this machine's"},
        {"localhost", "8080", "the address is not one this machine can have"},
    };
    for (const row& r : rows) {
        const std::string said = "pickwatch-test: the live view cannot listen on http://" + r.address + ":" + r.port +
                                 "/: " + r.reason + "; the draft goes on without it\n";
        EXPECT_EXIT(draftwithoutview(r.address, std::stoi(r.port), {said}), testing::ExitedWithCode(0), "") << r.address;
    }
    close(taken);
}

TEST(LiveViewPlace, NoPlaceGivenNoView) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(draftwithoutview("", -1, {}), testing::ExitedWithCode(0), "");
}

// A machine without libmicrohttpd, which the program opens only when the
// view first opens: it says so, and the draft goes on without the view as
// where its port is taken.
TEST(LiveViewPlace, NoWebServerLibrary) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const char* missing = "libpickwatch-test-nosuchlibrary.so.12";
    ASSERT_EQ(dlopen(missing, RTLD_NOW | RTLD_LOCAL), nullptr);
    const std::string why = dlerror();
    const std::vector<std::string> said = {
        std::string("pickwatch-test: the live view cannot start: ") + missing + " is not installed (" + why + ")\n",
        "pickwatch-test: the live view cannot listen on http://127.0.0.1:0/: the web server did not start; "
        "the draft goes on without it\n"};
    EXPECT_EXIT(
        {
            live::httpd::soname = missing;
            draftwithoutview("127.0.0.1", 0, said);
        },
        testing::ExitedWithCode(0), "");
}

// ---------------------------------------------------------------- the state

TEST_F(LiveView, StateAtEachPhase) {
    using draft::phase;
    struct row {
        const char* what;
        draft::moment moment;
        const char* digits;
        std::vector<std::string> holds;
    } const rows[] = {
        {"the title", at(phase::title, 0, 90), "130",
         {R"({"phase":"title","running":false,"finished":false,"clock":"1:30","remaining":90,"seconds":90,)",
          R"("pick":1,"picks":6,"round":1,"rounds":2,"inround":1,"teams":3,)", R"("onclock":null,)",
          R"("ondeck":)" + north, R"("inhole":)" + hawks, R"("recent":[])"}},
        {"the first pick, stopped", at(phase::onclock, 0, 90), "130",
         {R"({"phase":"onclock","running":false,)", R"("onclock":)" + north, R"("ondeck":)" + hawks,
          R"("inhole":)" + river}},
        {"the second pick, running", at(phase::onclock, 1, 75, true), "115",
         {R"({"phase":"onclock","running":true,"finished":false,"clock":"1:15","remaining":75,)",
          R"("pick":2,)", R"("onclock":)" + hawks, R"("ondeck":)" + river, R"("inhole":)" + river,
          R"("recent":[{"pick":1,"round":1,"team":)" + north + "}]"}},
        {"a time-out in round 2", at(phase::timeout, 4, 0), "000",
         {R"({"phase":"timeout","running":false,)", R"("clock":"0:00","remaining":0,)",
          R"("pick":5,"picks":6,"round":2,"rounds":2,"inround":2,)", R"("onclock":)" + hawks,
          R"("ondeck":)" + north, R"("inhole":null,)"}},
        // A late second took the count past zero: the face shows 0:00.
        {"a time-out after a late second", at(phase::timeout, 4, -3), "000",
         {R"("clock":"0:00","remaining":0,)"}},
        {"the end after the last pick", at(phase::over, 6, 90, false, true), "130",
         {R"({"phase":"over","running":false,"finished":true,)", R"("pick":6,"picks":6,)", R"("onclock":null,)",
          R"("ondeck":null,"inhole":null,)",
          R"("recent":[{"pick":6,"round":2,"team":)" + north + R"(},{"pick":5,"round":2,"team":)" + hawks,
          R"({"pick":2,"round":1,"team":)" + hawks + "}],"}},
    };
    for (const row& r : rows) {
        tell(r.moment, r.digits);
        // The state is a copy made at the moment: the face's next digits do
        // not reach it before the next moment.
        std::memcpy(draftstate.clockdigits, "999", 4);
        std::string response = get("/state.json");
        ASSERT_EQ(statusof(response), 200) << r.what;
        EXPECT_EQ(headerof(response, "Content-Type"), "application/json") << r.what;
        EXPECT_EQ(headerof(response, "Cache-Control"), "no-store") << r.what;
        std::string state = bodyof(response);
        for (const std::string& part : r.holds)
            EXPECT_NE(state.find(part), std::string::npos) << r.what << ": " << part << "\n" << state;
        EXPECT_EQ(state.substr(state.size() - std::min(state.size(), size_t(14))), ",\"viewers\":0}\n") << r.what;
    }
}

// ---------------------------------------------------------------- the picture

static png::image decoded(const std::string& file) {
    png::image picture;
    EXPECT_EQ(png::decode({reinterpret_cast<const uint8_t*>(file.data()), file.size()}, picture), "");
    return picture;
}

// 0xRRGGBB of pixel (x, y).
static uint32_t colourat(const png::image& picture, int x, int y) {
    size_t at = (size_t(y) * picture.width + size_t(x)) * 3;
    if (at + 2 >= picture.rgb.size()) return 0x1000000;
    return uint32_t(picture.rgb[at]) << 16 | uint32_t(picture.rgb[at + 1]) << 8 | picture.rgb[at + 2];
}

TEST_F(LiveView, ScreenIsThePicturePresented) {
    draw(3);
    live::screenshown();
    std::string response = get("/screen.png");
    ASSERT_EQ(statusof(response), 200);
    EXPECT_EQ(headerof(response, "Content-Type"), "image/png");
    EXPECT_TRUE(showsscreen(bodyof(response)));
    // (0,5) holds 4, red; (639,349) holds (79 + 69 + 3) % 16 = 7, light grey.
    EXPECT_EQ(colourat(decoded(bodyof(response)), 0, 5), 0xaa0000u);
    EXPECT_EQ(colourat(decoded(bodyof(response)), 639, 349), 0xaaaaaau);

    // The palette alone changes: a new picture, in the new colours.
    pc::screen.palette[4] = 63;
    live::screenshown();
    response = get("/screen.png");
    EXPECT_TRUE(showsscreen(bodyof(response)));
    EXPECT_EQ(colourat(decoded(bodyof(response)), 0, 5), 0xffffffu);
    pc::screen.palette = pc::defaultpalette;

    // Drawing that the window has not shown yet is not the view's picture.
    live::screenshown();
    const std::string shown = bodyof(get("/screen.png"));
    draw(4);
    EXPECT_EQ(bodyof(get("/screen.png")), shown);
    live::screenshown();
    EXPECT_TRUE(showsscreen(bodyof(get("/screen.png"))));
}

// A back end that tells its sleeps: while no connection is open the view
// hands nothing over, and a viewer that comes after many unwatched moments
// gets the draft as the last moment left it and the screen as last shown,
// not the face's digits drawn since nor the title's screen. In a process of
// its own (the view keeps what the back end told it): the faults on stderr.
static std::string unwatchedthenwatched(int port) {
    std::string faults;
    auto expect = [&](bool held, const std::string& what) {
        if (!held) faults += what + "\n";
    };
    // The loop: awake, a change drawn and shown, asleep.
    auto change = [&](const draft::moment& moment, const char* digits, int seed) {
        live::loopawake();
        draw(seed);
        tell(moment, digits);
        live::screenshown();
        std::memcpy(draftstate.clockdigits, "999", 4);  // the face's next digits, not told yet
        live::loopasleep();
    };
    auto face = [](int left) {
        std::array<char, 4> digits{};
        std::snprintf(digits.data(), digits.size(), "%d%02d", left / 60, left % 60);
        return digits;
    };
    live::loopasleep();
    change(at(draft::phase::onclock, 0, 90), "130", 1);
    for (int left = 89; left >= 30; left--) change(at(draft::phase::onclock, 0, left, true), face(left).data(), left);
    change(at(draft::phase::onclock, 1, 90), "130", 7);  // a stay ended: new last picks
    const std::string state = live::statejson(lastmoment, "130");
    const std::string picks = live::lastpicksnow();
    expect(picks != "[]", "the stay that ended is among the last picks");
    const std::string whole = bodyof(get("/state.json"));
    expect(whole == state.substr(0, state.size() - 1) + ",\"lastpicks\":" + picks + ",\"viewers\":0}\n",
           "/state.json is the last moment's: " + whole);
    const std::string png = bodyof(get("/screen.png"));
    expect(showsscreen(png), "/screen.png is the screen last shown");
    {
        stream viewer(port);
        expect(viewer.until("state").data == state, "a new stream is given the last moment's state");
        expect(unbase64(viewer.until("screen").data) == png, "a new stream is given the screen last shown");
        // Watched, each change goes at once.
        change(at(draft::phase::onclock, 1, 89, true), "129", 8);
        expect(viewer.until("state").data == live::statejson(lastmoment, "129"), "a watched moment goes at once");
        expect(showsscreen(unbase64(viewer.until("screen").data)), "a watched screen goes at once");
    }
    // Unwatched again (the stream's connection may still be closing).
    for (int left = 88; left >= 80; left--) change(at(draft::phase::onclock, 1, left, true), face(left).data(), left);
    const std::string later = live::statejson(lastmoment, "120");
    const std::string again = bodyof(get("/state.json"));
    expect(again.rfind(later.substr(0, later.size() - 1) + ",", 0) == 0, "after the viewer left: " + again);
    expect(showsscreen(bodyof(get("/screen.png"))), "after the viewer left, the screen last shown");
    return faults;
}

TEST_F(LiveView, ANewcomerGetsWhatTheUnwatchedChangesLeft) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    auto run = [this] {
        std::string faults = unwatchedthenwatched(port);
        std::fputs(faults.c_str(), stderr);
        std::exit(faults.empty() ? 0 : 1);
    };
    EXPECT_EXIT(run(), testing::ExitedWithCode(0), "");
}

// ---------------------------------------------------------------- the stream

// The board as blocks: the pictures once, then each viewer is sent every
// block on a cleared screen, then only the blocks put since; a screen that
// something drew on by other means goes as a PNG, and the blocks over a
// cleared screen again after it.
TEST_F(LiveView, TheBoardGoesAsTheBlocksPutSince) {
    const std::string pictures = bodyof(get("/pictures.json"));
    const std::string glyph0 = live::base64({glyphs, smallblock});
    EXPECT_NE(pictures.find("\"lights\":[\"" + glyph0 + "\",\""), std::string::npos) << pictures;
    EXPECT_NE(pictures.find("\"leds\":[\"" + live::base64({leds, smallblock}) + "\","), std::string::npos);
    const std::string id = pictures.substr(6, pictures.find(',') - 6);
    const std::string palette = R"("palette":[0,1,2,3,4,5,20,7,56,57,58,59,60,61,62,63])";
    auto board = [&](bool clear, const std::string& puts) {
        return "{\"pictures\":" + id + ",\"clear\":" + (clear ? "true" : "false") + "," + palette +
               ",\"puts\":[" + puts + "]}";
    };

    pc::screen.graphicson = true;
    pc::screen.pixels.fill(0);
    pc::layoutcleared();
    pc::putimage(0, 0, glyphs, pc::COPY_PUT);
    pc::putimage(8, 0, glyphs + smallblock, pc::COPY_PUT);
    pc::putimage(100, 200, leds + 3 * formats::ledslotsize, pc::COPY_PUT);
    pc::putimage(636, 0, glyphs, pc::COPY_PUT);  // left undrawn by the drawing rule
    live::screenshown();
    stream viewer(port);
    EXPECT_EQ(viewer.until("board").data,
              board(true, R"([0,0,"lights",0],[8,0,"lights",1],[100,200,"leds",3])"));

    // A digit drawn over: only it. The block at 0,0 put again: only it.
    pc::putimage(100, 200, leds + 4 * formats::ledslotsize, pc::COPY_PUT);
    pc::putimage(0, 0, glyphs, pc::COPY_PUT);
    live::screenshown();
    EXPECT_EQ(viewer.until("board").data, board(false, R"([100,200,"leds",4],[0,0,"lights",0])"));

    // Pixels that no block made: the picture, then the blocks afresh.
    pc::screen.pixels[640 * 2] = 9;
    live::screenshown();
    EXPECT_TRUE(showsscreen(unbase64(viewer.until("screen").data)));
    pc::screen.pixels[640 * 2] = 0;
    pc::putimage(8, 0, glyphs, pc::COPY_PUT);
    live::screenshown();
    EXPECT_EQ(viewer.until("board").data,
              board(true, R"([100,200,"leds",4],[0,0,"lights",0],[8,0,"lights",0])"));

    // A new viewer gets the whole board as it is.
    stream late(port);
    EXPECT_EQ(late.until("board").data, board(true, R"([100,200,"leds",4],[0,0,"lights",0],[8,0,"lights",0])"));
    pc::screen.graphicson = false;
}

TEST_F(LiveView, StreamFollowsTheDraft) {
    tell(at(draft::phase::onclock, 0, 90), "130");
    draw(5);
    live::screenshown();
    stream viewer(port);
    ASSERT_EQ(statusof(viewer.head), 200);
    EXPECT_EQ(headerof(viewer.head, "Content-Type"), "text/event-stream");
    EXPECT_EQ(headerof(viewer.head, "Transfer-Encoding"), "chunked");

    // A new viewer is given the draft and the board as they are.
    event state = viewer.until("state");
    ASSERT_EQ(state.data, live::statejson(lastmoment, "130"));
    event screen = viewer.until("screen");
    EXPECT_EQ(unbase64(screen.data), bodyof(get("/screen.png")));
    EXPECT_TRUE(showsscreen(unbase64(screen.data)));

    // A moment that drew nothing comes at once.
    tell(at(draft::phase::onclock, 0, 89, true), "129");
    ASSERT_EQ(viewer.until("state").data, live::statejson(lastmoment, "129"));

    // A moment that drew comes with its picture once the window shows it.
    draw(6);
    tell(at(draft::phase::onclock, 1, 90), "130");
    live::screenshown();
    ASSERT_EQ(viewer.until("state", R"("pick":2,)").data, live::statejson(lastmoment, "130"));
    EXPECT_TRUE(showsscreen(unbase64(viewer.until("screen").data)));

    // The speaker's changes with the program's clock, in order; 0 Hz is silence.
    testhost::clock = 12.25;
    live::speakerchanged(880);
    testhost::clock = 12.5;
    live::speakerchanged(0);
    ASSERT_EQ(viewer.until("tone", R"("time":12.250000)").data, R"({"time":12.250000,"hz":880})");
    EXPECT_EQ(viewer.until("tone").data, R"({"time":12.500000,"hz":0})");
}

// A viewer that comes late, or lags, is given the last 64 tones, never an
// endless queue; then the state and the board.
TEST_F(LiveView, ALateViewerGetsTheLastTones) {
    draw(7);  // pixels no block made: the board comes as the picture
    live::screenshown();
    for (unsigned hz = 1000; hz < 1100; hz++) {
        testhost::clock = hz / 100.0;
        live::speakerchanged(hz);
    }
    stream viewer(port);
    ASSERT_EQ(statusof(viewer.head), 200);
    for (unsigned hz = 1036; hz < 1100; hz++) {
        event tone = viewer.next();
        char expected[64];
        std::snprintf(expected, sizeof expected, R"({"time":%.6f,"hz":%u})", hz / 100.0, hz);
        ASSERT_EQ(tone.name, "tone");
        ASSERT_EQ(tone.data, expected);
    }
    EXPECT_EQ(viewer.next().name, "state");
    EXPECT_EQ(viewer.next().name, "screen");
}

// ---------------------------------------------------------------- the last picks

// The moments the clock loop tells through a night, each at its time in ms
// on the run's steady clock, built key by key as the loop makes them.
struct night {
    struct step {
        int64_t ms;
        draft::moment moment;
    };
    std::vector<step> steps;
    draft::moment now = at(draft::phase::onclock, 0, 90);
    int64_t ms = 0;

    night& tell(int64_t when, draft::cause cause) {
        now.cause = cause;
        now.roundnumber = int16_t(std::min<int>(now.pickindex, picks - 1) / 3 + 1);
        steps.push_back({when, now});
        ms = when;
        return *this;
    }
    night& show(int64_t when, int pick, int remaining = 90) {
        now = at(draft::phase::onclock, pick, remaining);
        return tell(when, draft::cause::shown);
    }
    night& space(int64_t when) {
        now.running = !now.running;
        return tell(when, draft::cause::startstop);
    }
    night& ticks(int count) {  // a second counted each second after the last step
        for (int i = 0; i < count; i++) {
            now.remaining--;
            tell(ms + 1000, draft::cause::tick);
        }
        return *this;
    }
    night& enter(int64_t when) {
        now = now.pickindex + 1 == picks ? at(draft::phase::over, picks, 90, false, true)
                                          : at(draft::phase::onclock, now.pickindex + 1, 90);
        return tell(when, draft::cause::enter);
    }
    night& back(int64_t when) {
        now = at(draft::phase::onclock, std::max(now.pickindex - 1, 0), 90);
        return tell(when, draft::cause::back);
    }
    night& reset(int64_t when) {
        now = at(draft::phase::onclock, now.pickindex, 90);
        return tell(when, draft::cause::reset);
    }
    // The tone and TIME'S UP!! for four seconds, then the next pick.
    night& timeout(int64_t when) {
        now = at(draft::phase::timeout, now.pickindex, 0);
        tell(when, draft::cause::timeout);
        now = at(draft::phase::onclock, now.pickindex + 1, 90);
        return tell(when + 4000, draft::cause::timeout);
    }
    night& esc(int64_t when) {
        now = at(draft::phase::over, now.pickindex, now.remaining);
        return tell(when, draft::cause::esc);
    }

    // The night told to the view as this run's: the host's clocks at each
    // step's time (the wall clock from 19:00), the face's digits drawn.
    void told() const {
        for (const step& s : steps) {
            testhost::clock = double(s.ms) / 1000.0;
            testhost::wallclock = 19 * 3600000 + s.ms;
            char digits[8];
            const int left = std::max(s.moment.remaining, 0);
            std::snprintf(digits, sizeof digits, "%d%02d", left / 60 % 10, left % 60);
            ::tell(s.moment, digits);
        }
    }
    // The night as an earlier run's moments, as the journal keeps them: its
    // steady clock from steadystart, its wall clock from wallstart.
    std::vector<draft::stamped> kept(uint32_t steadystart, int64_t wallstart) const {
        std::vector<draft::stamped> moments;
        for (const step& s : steps)
            moments.push_back({s.moment, wallstart + s.ms, uint32_t(steadystart + s.ms), moments.empty(), true});
        return moments;
    }
};

// One stay in the last picks, as state.json lists it.
static std::string madepick(int pick, const std::string& team, int clock, int paused, const char* ended) {
    return "{\"pick\":" + std::to_string(pick + 1) + ",\"round\":" + std::to_string(pick / 3 + 1) + ",\"inround\":" +
           std::to_string(pick % 3 + 1) + ",\"team\":" + team + ",\"clockseconds\":" + std::to_string(clock) +
           ",\"pausedseconds\":" + std::to_string(paused) + ",\"ended\":\"" + ended + "\"}";
}

static std::string listof(const std::vector<std::string>& made) {
    std::string out = "[";
    for (const std::string& one : made) out += (out.size() > 1 ? "," : "") + one;
    return out + "]";
}

// state.json's last picks.
static std::string lastpicksof(const std::string& state) {
    const size_t from = state.find("\"lastpicks\":"), to = state.find(",\"viewers\":");
    if (from == std::string::npos || to == std::string::npos || to < from) return "(none in " + state + ")";
    return state.substr(from + 12, to - from - 12);
}

// A team whose name has a quotation mark and a backslash, which the JSON escapes.
static const std::string oddteam = R"({"team":2,"name":"HAWK\"S BACK\\SLASH","rows":["HAWK\"S","BACK\\SLASH"]})";

// A night in a process of its own, whose view has kept no moment before it:
// the earlier run's moments given as a resume gives them, then this run's.
// It ends with 0 when state.json lists the last picks expected and the view
// keeps no more than its bound of moments, else says what it found.
static void nightalone(const std::vector<draft::stamped>& earlier, const night& thisrun, const std::string& expected) {
    if (viewport() <= 0) std::exit(2);
    teams[1] = named("HAWK\"S", "BACK\\SLASH");
    if (!earlier.empty()) live::draftresumed(earlier);
    thisrun.told();
    const std::string found = lastpicksof(bodyof(get("/state.json")));
    const bool bounded = live::momentskept() <= live::keptmoments;
    if (found == expected && bounded) std::exit(0);
    std::fprintf(stderr, "last picks: %s\nexpected:   %s\nmoments kept: %zu\n", found.c_str(), expected.c_str(),
                 live::momentskept());
    std::exit(1);
}

TEST(LiveViewPicks, TheLastPicksWithTheirTimes) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    using cause = draft::cause;
    struct row {
        const char* what;
        std::vector<draft::stamped> earlier;
        night thisrun;
        std::vector<std::string> expected;
    };
    std::vector<row> rows;

    // Pick 1 waits 3 s, runs 10.4 s: 10. Pick 2 runs 5.5 s (6) and is
    // taken back with B after 0.6 s paused (1); pick 1 again runs 2.499 s
    // (2), paused 0.5 s (1); pick 2 again runs out its 90 s, 0.501 s
    // paused first; pick 3 runs 6 s, is reset, stands 2 s, runs 3 s: 9 in
    // all and 3 paused, and Esc ends the draft.
    night whole;
    whole.show(1000, 0).space(4000).ticks(10).enter(14400);
    whole.space(15000).ticks(5).back(20500);
    whole.space(21000).ticks(2).enter(23499);
    whole.space(24000).ticks(89).timeout(114000);
    whole.space(119000).ticks(6).reset(125000).space(127000).ticks(2).esc(130000);
    rows.push_back({"Enter, B and Enter again, a time-out, R, Esc", {}, whole,
                    {madepick(2, river, 9, 3, "Esc"), madepick(1, oddteam, 90, 1, "time-out"),
                     madepick(0, north, 2, 1, "Enter"), madepick(1, oddteam, 6, 1, "B"),
                     madepick(0, north, 10, 3, "Enter")}});

    // Eleven stays, each one second longer than the one before: the eight
    // newest are listed.
    night many;
    many.show(1000, 0);
    for (int stay = 1; stay <= 11; stay++) {
        many.space(many.ms + 500).ticks(stay - 1);
        stay % 2 ? many.enter(many.ms + 1000) : many.back(many.ms + 1000);
    }
    std::vector<std::string> newest;
    for (int stay = 11; stay >= 4; stay--) newest.push_back(madepick(stay % 2 ? 0 : 1, stay % 2 ? north : oddteam, stay, 1, stay % 2 ? "Enter" : "B"));
    rows.push_back({"eleven stays", {}, many, newest});

    // The first run made pick 1 and crashed 7 s into pick 2's clock, which
    // stood 1 s first; this run, on a steady clock of its own, resumes pick
    // 2 stopped and makes it after 1 s paused and 5 s running: its stay
    // holds both runs' time, and not the time between them.
    night first;
    first.show(1000, 0).space(2000).ticks(10).enter(12000).space(13000).ticks(7);
    night resumed;
    resumed.show(2000, 1, 83).space(3000).ticks(5).enter(8000);
    rows.push_back({"a resumed draft", first.kept(500000, 19 * 3600000), resumed,
                    {madepick(1, oddteam, 12, 2, "Enter"), madepick(0, north, 10, 1, "Enter")}});

    // A resume after Esc: the pick the earlier run ended on is a new stay.
    night ended;
    ended.show(1000, 0).space(2000).ticks(4).esc(6000);
    night again;
    again.show(500, 0, 86).space(1500).ticks(3).enter(4500);
    rows.push_back({"a resume after Esc", ended.kept(0, 19 * 3600000), again,
                    {madepick(0, north, 3, 1, "Enter"), madepick(0, north, 4, 1, "Esc")}});

    // A long night: a journal of twelve hours' seconds on one pick, and this
    // run's 700 stays, each of a Space pressed 10 times 0.1 s apart, then 1 s
    // stopped, 1 s running and 1 s stopped: 1.5 s on the clock (2) and 2.5 s
    // paused (3). The moments kept stay bounded; the newest stays are exact.
    night longone;
    longone.show(1000, 0).space(2000);
    for (int i = 0; i < 43200; i++) {
        longone.now.remaining = 90;
        longone.tell(longone.ms + 1000, cause::tick);
    }
    night busy;
    busy.show(1000, 0);
    for (int stay = 0; stay < 700; stay++) {
        for (int press = 0; press < 10; press++) busy.space(busy.ms + 100);
        busy.space(busy.ms + 1000).space(busy.ms + 1000);
        stay % 2 ? busy.back(busy.ms + 1000) : busy.enter(busy.ms + 1000);
    }
    std::vector<std::string> busiest;
    for (int stay = 699; stay >= 692; stay--)
        busiest.push_back(madepick(stay % 2 ? 1 : 0, stay % 2 ? oddteam : north, 2, 3, stay % 2 ? "B" : "Enter"));
    rows.push_back({"a long night", longone.kept(0, 7 * 3600000), busy, busiest});

    for (const row& r : rows)
        EXPECT_EXIT(nightalone(r.earlier, r.thisrun, listof(r.expected)), testing::ExitedWithCode(0), "") << r.what;
}

// 5000 stays made by Enter and B in turn, a second each on a stopped clock,
// the moments kept bounded all the while: after every one the list holds
// the eight newest, whenever the oldest moments were let go. Ends with 0
// when all held.
static void stayswatched() {
    if (viewport() <= 0) std::exit(2);
    teams[1] = named("HAWK\"S", "BACK\\SLASH");
    night stays;
    stays.show(1000, 0);
    stays.told();
    for (int made = 1; made <= 5000; made++) {
        stays.steps.clear();
        made % 2 ? stays.enter(stays.ms + 1000) : stays.back(stays.ms + 1000);
        stays.told();
        std::vector<std::string> expected;
        for (int stay = made; stay >= 1 && stay > made - live::lastpicks; stay--)
            expected.push_back(stay % 2 ? madepick(0, north, 0, 1, "Enter") : madepick(1, oddteam, 0, 1, "B"));
        if (live::lastpicksnow() != listof(expected) || live::momentskept() > live::keptmoments) {
            std::fprintf(stderr, "after %d stays, %zu moments kept: %s\n", made, live::momentskept(),
                         live::lastpicksnow().c_str());
            std::exit(1);
        }
    }
    std::exit(0);
}

TEST(LiveViewPicks, AListedStayIsNeverLetGo) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(stayswatched(), testing::ExitedWithCode(0), "");
}

// The stream sends the last picks when a stay ends, never at a second
// counted, and they are state.json's.
TEST_F(LiveView, TheLastPicksGoOnlyWhenAStayEnds) {
    tell(at(draft::phase::onclock, 0, 90), "130");
    tell(at(draft::phase::onclock, 0, 90, true), "130");
    stream viewer(port);
    ASSERT_EQ(statusof(viewer.head), 200);
    ASSERT_NE(viewer.until("picks").name, "") << "a new viewer is given the last picks";
    // Reads the events up to the state that holds part; the names of those after it.
    auto through = [&](const std::string& part) {
        std::vector<std::string> names;
        for (event got = viewer.next(); !got.name.empty(); got = viewer.next()) {
            if (got.name == "state" && got.data.find(part) != std::string::npos) return names;
            names.push_back(got.name);
        }
        names.push_back("(the stream ended)");
        return names;
    };
    for (int left = 89; left >= 87; left--) {
        tell(at(draft::phase::onclock, 0, left, true), left == 89 ? "129" : left == 88 ? "128" : "127");
        for (const std::string& name : through("\"remaining\":" + std::to_string(left) + ","))
            EXPECT_NE(name, "picks") << "a second counted at " << left;
    }
    tell(at(draft::phase::onclock, 1, 90), "130");
    for (const std::string& name : through(R"("pick":2,)")) EXPECT_NE(name, "picks");
    event picks = viewer.next();
    while (picks.name == "alive" || picks.name == "tone") picks = viewer.next();
    ASSERT_EQ(picks.name, "picks");
    EXPECT_EQ(picks.data.rfind(R"({"lastpicks":[{"pick":1,"round":1,"inround":1,"team":)" + north, 0), 0u)
        << picks.data;
    EXPECT_EQ(picks.data, "{\"lastpicks\":" + lastpicksof(bodyof(get("/state.json"))) + "}");
}

// ---------------------------------------------------------------- limits and refusals

// Whether the stream ends with its last chunk (not cut), its events read.
static bool endscleanly(stream& viewer) {
    while (!viewer.next().name.empty()) {}
    return viewer.ended && viewer.pending.rfind("0\r\n", 0) == 0;
}

// Viewers from four addresses fill every place; an address has 64 of them,
// and a newcomer from another address takes the oldest stream's place.
TEST_F(LiveView, EveryViewersPlaceAtOnce) {
    const char* const sources[] = {"127.0.0.1", "127.0.1.1", "127.0.1.2", "127.0.1.3"};
    static_assert(std::size(sources) * 64 == live::maxviewers);
    std::vector<std::unique_ptr<stream>> watching;
    for (const char* source : sources)
        for (int i = 0; i < 64; i++) {
            watching.push_back(std::make_unique<stream>(port, source));
            ASSERT_EQ(statusof(watching.back()->head), 200) << "viewer " << i + 1 << " from " << source;
        }
    stream refused(port, "127.0.0.1");
    EXPECT_EQ(statusof(refused.head), 503);
    EXPECT_EQ(refused.pending + client::readall(refused.sock),
              "Too many viewers from one address: the live view takes 64 from each. Try again later.\n");
    // The short requests still have their places; HEAD takes none.
    EXPECT_EQ(viewers(bodyof(get("/state.json"))), live::maxviewers);
    std::string head = get("/events", "HEAD");
    EXPECT_EQ(statusof(head), 200);
    EXPECT_EQ(bodyof(head), "");
    EXPECT_EQ(statusof(get("/screen.png")), 200);

    // One leaves: its place is free again, but not for an address that
    // has its 64 already.
    watching.pop_back();
    ASSERT_TRUE(countsviewers(live::maxviewers - 1));
    stream fromafull(port, "127.0.0.1");
    EXPECT_EQ(statusof(fromafull.head), 503);
    EXPECT_EQ(fromafull.pending + client::readall(fromafull.sock),
              "Too many viewers from one address: the live view takes 64 from each. Try again later.\n");
    watching.push_back(std::make_unique<stream>(port, "127.0.1.9"));
    EXPECT_EQ(statusof(watching.back()->head), 200);
    watching.push_back(std::make_unique<stream>(port, "127.0.1.10"));
    EXPECT_EQ(statusof(watching.back()->head), 200);
    EXPECT_TRUE(endscleanly(*watching.front())) << "the oldest of an address holding 64 gives its place";
    watching.erase(watching.begin());

    // Every viewer is still sent each change.
    tell(at(draft::phase::onclock, 2, 90), "130");
    for (auto& one : watching) ASSERT_NE(one->until("state", R"("pick":3,)").name, "");
    watching.clear();
    EXPECT_TRUE(countsviewers(0));
}

// Through the proxy, a stream counts for the address that X-Forwarded-For
// ends with (the one the proxy saw), not for the proxy's own.
TEST_F(LiveView, TheProxysViewersCountForTheirOwnAddresses) {
    auto forwarded = [](const std::string& list) { return "X-Forwarded-For: " + list + "\r\n"; };
    std::vector<std::unique_ptr<stream>> watching;
    for (int i = 0; i < 64; i++) {
        watching.push_back(std::make_unique<stream>(port, proxy, forwarded("203.0.113.9, 192.0.2.7")));
        ASSERT_EQ(statusof(watching.back()->head), 200) << "viewer " << i + 1;
    }
    struct row {
        const char* source;
        std::string headers;
        int status;
    } const rows[] = {
        {proxy, forwarded("192.0.2.7"), 503},
        {proxy, forwarded("192.0.2.7 , 192.0.2.8"), 200},
        {proxy, forwarded(" 192.0.2.9 "), 200},
        // Another peer's X-Forwarded-For counts for nothing.
        {"127.0.0.4", forwarded("192.0.2.10"), 200},
        {proxy, "", 200},  // the proxy's own requests count for it
    };
    for (const row& r : rows)
        EXPECT_EQ(statusof(stream(port, r.source, r.headers).head), r.status) << r.source << " " << r.headers;
    watching.clear();
    EXPECT_TRUE(countsviewers(0));
}

// Only a Host that names this machine is answered, so that a page elsewhere
// whose name was rebound to this machine's address cannot read the board.
TEST_F(LiveView, AnswersOnlyToThisMachinesNames) {
    char name[256] = {};
    ASSERT_EQ(gethostname(name, sizeof name - 1), 0);
    const std::string machine = name;
    struct row {
        std::string host;
        int status;
    } const rows[] = {
        {"127.0.0.1:" + std::to_string(port), 200},
        {"127.0.0.1", 200},
        {"localhost", 200},
        {"LocalHost:8080", 200},
        {"localhost.", 200},
        {"[::1]:8080", 200},
        {machine, 200},
        {machine + ".local:80", 200},
        {"draft.example.org", 200},       // the proxy's name
        {"DRAFT.example.ORG:443", 200},
        {"evil.example", 421},
        {"127.0.0.1.evil.example", 421},
        {"localhost.evil.example", 421},
        {"draft.example.org.evil.example", 421},
        {"192.0.2.1", 421},               // an address that is not this machine's
        {"[::1", 421},
        {"", 421},
    };
    const std::string misdirected = "The live view answers only to this machine's names and addresses (and "
                                    "those PICKWATCH_LIVE_PROXY names).\n";
    for (const row& r : rows)
        for (const char* path : {"/", "/state.json", "/screen.png", "/events"}) {
            std::string text = std::string("GET ") + path + " HTTP/1.1\r\nHost: " + r.host + "\r\nConnection: close\r\n\r\n";
            int sock = client::connectview(port);
            ASSERT_TRUE(client::sendall(sock, text));
            // A stream's answer never ends: its head is enough.
            std::string response = client::readall(sock, path == std::string("/events") ? 12 : 4 << 20);
            close(sock);
            EXPECT_EQ(statusof(response), r.status) << "Host: " << r.host << " " << path;
            if (r.status == 421) {
                EXPECT_EQ(bodyof(response), misdirected) << r.host;
            }
        }
    EXPECT_TRUE(countsviewers(0));
}

// A request whose Host cannot be read is answered 400, as HTTP/1.1 asks:
// none at all in HTTP/1.1, two of them, one folded over lines, or a name
// with a space before its colon. HTTP/1.0 needs none.
TEST_F(LiveView, AHostItCannotReadIs400) {
    struct row {
        const char* what;
        std::string head;
        int status;
        bool ours = false;  // the view's refusal, not the parser's
    } const rows[] = {
        {"no Host in HTTP/1.1", "GET /state.json HTTP/1.1\r\n", 400},
        {"two Hosts", "GET /state.json HTTP/1.1\r\nHost: 127.0.0.1\r\nHost: 127.0.0.1\r\n", 400, true},
        {"two Hosts, the second elsewhere", "GET /state.json HTTP/1.1\r\nHost: 127.0.0.1\r\nhost: evil.example\r\n", 400, true},
        {"a folded Host", "GET /state.json HTTP/1.1\r\nHost:\r\n 127.0.0.1\r\n", 400},
        {"a folded Host's second line", "GET /state.json HTTP/1.1\r\nHost: 127.0.0.1\r\n\tevil.example\r\n", 400},
        {"a space before the colon", "GET /state.json HTTP/1.1\r\nHost : 127.0.0.1\r\n", 400},
        {"a tab before the colon", "GET /state.json HTTP/1.1\r\nHost\t: 127.0.0.1\r\n", 400},
        {"a space inside", "GET /state.json HTTP/1.1\r\nHost: 127.0.0.1 evil.example\r\n", 400, true},
        {"no Host in HTTP/1.0", "GET /state.json HTTP/1.0\r\n", 200},
        {"one Host in HTTP/1.0", "GET /state.json HTTP/1.0\r\nHost: 127.0.0.1\r\n", 200},
        {"one Host", "GET /state.json HTTP/1.1\r\nHost: 127.0.0.1\r\n", 200},
        {"one Host, spaces around", "GET /state.json HTTP/1.1\r\nHost:   127.0.0.1  \r\n", 200},
    };
    for (const row& r : rows)
        for (const char* path : {"/state.json", "/events"}) {
            std::string text = r.head;
            text.replace(4, std::strlen("/state.json"), path);
            text += "Connection: close\r\n\r\n";
            int sock = client::connectview(port);
            ASSERT_TRUE(client::sendall(sock, text));
            std::string response = client::readall(sock, path == std::string("/events") ? 12 : 4 << 20);
            close(sock);
            EXPECT_EQ(statusof(response), r.status) << r.what << " " << path;
            // The server's own parser refuses the forms it cannot take apart in
            // its own words; the view names the others.
            if (r.status == 400 && path == std::string("/state.json") && r.ours) {
                EXPECT_EQ(bodyof(response), "The request's Host cannot be read: send one Host header, on one line.\n")
                    << r.what;
            }
        }
    EXPECT_TRUE(countsviewers(0));
}

// 136 connections from 127.0.0.2 trickle their request a byte a second,
// as an attacker would to hold every place. An address has only a few
// places to wait in, and a connection whose request's head has not come
// within seconds is hung up, however it trickles: a viewer on 127.0.0.1 is
// sent each change throughout, and a new one gets in. Shut out, they would
// wait for as long as the trickle lasts; the bound is loose enough that a
// busy machine never reaches it (an idle one answers in milliseconds).
TEST_F(LiveView, ATricklingAddressShutsNoOneOut) {
    using clock = std::chrono::steady_clock;
    const auto bound = std::chrono::seconds(5);
    stream watching(port);
    ASSERT_EQ(statusof(watching.head), 200);
    std::vector<int> tricklers(136, -1);
    std::vector<bool> closed(tricklers.size(), true);
    const std::string text = client::request("GET", "/state.json");
    // Sends each open connection its next byte; with again, a connection
    // that was closed connects anew, as the attacker would.
    auto trickle = [&](size_t byte, bool again) {
        for (size_t i = 0; i < tricklers.size(); i++) {
            if (closed[i] && again) {
                if (tricklers[i] >= 0) close(tricklers[i]);
                tricklers[i] = client::connectfrom("127.0.0.2", port);
                ASSERT_GE(tricklers[i], 0);
                fcntl(tricklers[i], F_SETFL, O_NONBLOCK);
                closed[i] = false;
            }
            if (closed[i]) continue;
            char c;
            if (recv(tricklers[i], &c, 1, 0) == 0 || send(tricklers[i], &text[byte % text.size()], 1, MSG_NOSIGNAL) < 0)
                closed[i] = true;
        }
    };
    const auto start = clock::now();
    for (int second = 0; second < 12; second++) {
        trickle(size_t(second), true);
        auto asked = clock::now();
        tell(at(draft::phase::onclock, 0, 90 - second, true), "130");
        EXPECT_NE(watching.until("state", "\"remaining\":" + std::to_string(90 - second) + ",").name, "");
        EXPECT_LT(clock::now() - asked, bound) << "the viewer's change after " << second << " s";
        asked = clock::now();
        stream newcomer(port);
        EXPECT_EQ(statusof(newcomer.head), 200) << "a new viewer after " << second << " s";
        EXPECT_LT(clock::now() - asked, bound) << "the new viewer after " << second << " s";
        std::this_thread::sleep_until(start + std::chrono::seconds(second + 1));
    }
    // By now every trickler has been refused or hung up.
    const auto waited = clock::now();
    while (std::count(closed.begin(), closed.end(), false) > 0 && clock::now() - waited < std::chrono::seconds(20)) {
        trickle(0, false);
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
    }
    EXPECT_EQ(std::count(closed.begin(), closed.end(), false), 0) << "tricklers still connected";
    for (int sock : tricklers) close(sock);
}

// Whoever trickles, from however many addresses (the proxy's among them),
// a new viewer on another address is answered throughout: the places are
// shared fairly, not first come. Shut out, it would get no answer at all.
// A place given to the viewer can still go to a later newcomer before its
// request is read, when the crowd's connections come in a burst (a loaded
// machine queues them): as a browser retries a failed load, each probe is
// tried a few times, and every probe must be answered. Shut out, a probe's
// tries would each have a slim chance, and few probes all of their answers.
TEST_F(LiveView, NoCrowdOfTricklersShutsANewViewerOut) {
    auto probe = [] {
        for (int tries = 0; tries < 4; tries++) {
            if (statusof(get("/state.json")) == 200) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        return false;
    };
    struct row {
        const char* what;
        std::vector<std::string> addresses;
        int each;
    } const rows[] = {
        {"8 addresses of 8", loopbacks(2 * 256 + 2, 8), 8},
        {"200 addresses", loopbacks(2 * 256 + 2, 200), 2},
        {"the proxy's address", {proxy}, 64},
    };
    for (const row& r : rows) {
        client::crowd attack(port, r.addresses, r.each);
        std::this_thread::sleep_for(std::chrono::milliseconds(300));  // the crowd has taken its places
        const auto start = std::chrono::steady_clock::now();
        int asked = 0, answered = 0;
        while (std::chrono::steady_clock::now() - start < std::chrono::seconds(4)) {
            asked++;
            if (probe()) answered++;
            std::this_thread::sleep_for(std::chrono::milliseconds(250));
        }
        EXPECT_EQ(answered, asked) << r.what;
    }
}

// 200 addresses hold every stream's place (56 of them two): a viewer on
// another address is given its stream, in the place of the oldest stream
// of those holding two, which ends. A second stream from it would leave it
// holding as many as the most, so it is refused.
TEST_F(LiveView, NoCrowdHoldingStreamsShutsANewViewerOut) {
    const std::vector<std::string> sources = loopbacks(3 * 256, 200);
    std::vector<std::unique_ptr<stream>> watching;
    for (int i = 0; i < live::maxviewers; i++) {
        const std::string& source = sources[size_t(i) % sources.size()];
        watching.push_back(std::make_unique<stream>(port, source.c_str()));
        ASSERT_EQ(statusof(watching.back()->head), 200) << "viewer " << i + 1 << " from " << source;
    }
    stream newcomer(port, "127.0.4.1");
    ASSERT_EQ(statusof(newcomer.head), 200);
    EXPECT_NE(newcomer.next().name, "") << "its first event";
    EXPECT_TRUE(endscleanly(*watching.front())) << "the oldest of " << sources.front();
    for (size_t i = 1; i < watching.size(); i += 37)
        EXPECT_EQ(watching[i]->until("alive").name, "alive") << "viewer " << i + 1 << " keeps its stream";

    stream second(port, "127.0.4.1");
    EXPECT_EQ(statusof(second.head), 503);
    EXPECT_EQ(second.pending + client::readall(second.sock),
              "Too many viewers: the live view takes 256 at once. Try again later.\n");
    EXPECT_EQ(viewers(bodyof(get("/state.json"))), live::maxviewers);
    watching.clear();
    EXPECT_TRUE(countsviewers(1));
}

// The proxy speaks for many, so its streams count for the addresses it
// forwards; but any local process can connect from the proxy's address and
// forward made-up ones. Through the proxy only half the streams are had, so
// the room's own viewers always find places.
TEST_F(LiveView, TheProxyTakesHalfTheStreamsAtMost) {
    std::vector<std::unique_ptr<stream>> watching;
    for (int i = 0; i < live::maxviewers / 2; i++) {
        std::string made = "X-Forwarded-For: 198.51.100." + std::to_string(i % 250) + ", 203.0." + std::to_string(i / 250) +
                           "." + std::to_string(i % 250) + "\r\n";
        watching.push_back(std::make_unique<stream>(port, proxy, made));
        ASSERT_EQ(statusof(watching.back()->head), 200) << "viewer " << i + 1 << " through the proxy";
    }
    stream refused(port, proxy, "X-Forwarded-For: 192.0.2.200\r\n");
    EXPECT_EQ(statusof(refused.head), 503);
    const std::string full = "Too many viewers through the proxy: the live view takes 128 through it. Try again later.\n";
    EXPECT_EQ(refused.pending + client::readall(refused.sock, full.size() - refused.pending.size()), full);
    EXPECT_EQ(statusof(stream(port, proxy).head), 503) << "the proxy's own";
    for (const char* source : {"127.0.0.1", "127.0.1.1"}) {
        watching.push_back(std::make_unique<stream>(port, source));
        EXPECT_EQ(statusof(watching.back()->head), 200) << source;
    }
    watching.clear();
    EXPECT_TRUE(countsviewers(0));
}

TEST_F(LiveView, AnswersAndRefusals) {
    const std::string notfound = "Not found: the live view has /, /screen.png, /state.json, /pictures.json and /events.\n";
    const std::string notallowed = "The live view only shows the draft: use GET or HEAD.\n";
    struct row {
        const char *method, *path;
        int status;
        std::string type, body;
    } const rows[] = {
        {"GET", "/", 200, "text/html; charset=utf-8", std::string(live::page, live::pagesize)},
        {"HEAD", "/", 200, "text/html; charset=utf-8", ""},
        {"HEAD", "/state.json", 200, "application/json", ""},
        {"HEAD", "/screen.png", 200, "image/png", ""},
        {"GET", "/index.html", 404, "text/plain; charset=utf-8", notfound},
        {"GET", "/state.json/", 404, "text/plain; charset=utf-8", notfound},
        {"GET", "/Screen.png", 404, "text/plain; charset=utf-8", notfound},
        {"POST", "/state.json", 405, "text/plain; charset=utf-8", notallowed},
        {"PUT", "/", 405, "text/plain; charset=utf-8", notallowed},
        {"DELETE", "/events", 405, "text/plain; charset=utf-8", notallowed},
        {"OPTIONS", "/", 405, "text/plain; charset=utf-8", notallowed},
    };
    for (const row& r : rows) {
        std::string response = get(r.path, r.method);
        std::string what = std::string(r.method) + " " + r.path;
        EXPECT_EQ(statusof(response), r.status) << what;
        EXPECT_EQ(headerof(response, "Content-Type"), r.type) << what;
        EXPECT_EQ(headerof(response, "X-Content-Type-Options"), "nosniff") << what;
        EXPECT_EQ(headerof(response, "Cache-Control"), "no-store") << what;
        EXPECT_EQ(headerof(response, "Allow"), r.status == 405 ? "GET, HEAD" : "") << what;
        EXPECT_EQ(bodyof(response), r.body) << what;
    }
}

// ---------------------------------------------------------------- the pick book

// The book as it stands is in state.json once a player is recorded; each
// recording reaches a stream as one small event, and a stream that has had
// none is given the whole book; names go as the league typed them (UTF-8).
TEST_F(LiveView, ThePickBookAndEachRecordingAsAnEvent) {
    tell(at(draft::phase::onclock, 0, 90), "130");
    EXPECT_EQ(bodyof(get("/state.json")).find("\"book\""), std::string::npos) << "no book before a player";
    stream early(viewport());
    ASSERT_FALSE(early.until("state").name.empty());
    std::vector<draft::bookentry> recorded = {{0, "Jos\xC3\xA9 \"Q\" Ram\xC3\xADrez", "3B", "CLE", 4, 0, 0}};
    live::bookchanged(recorded[0], draft::standing(recorded, 6));
    const std::string first = R"({"pick":0,"player":"José \"Q\" Ramírez","position":"3B","team":"CLE"})";
    const std::string league = R"(,"league":{"teams":["NORTH STARS","HAWKS","RIVER CATS"],"order":[1,2,3,3,2,1]}})";
    EXPECT_EQ(early.until("book").data, "{\"book\":[" + first + "]" + league);
    recorded.push_back({1, "Jalen Hurts", "QB", "PHI", 4, 0, 0});
    live::bookchanged(recorded[1], draft::standing(recorded, 6));
    const std::string second = R"({"pick":1,"player":"Jalen Hurts","position":"QB","team":"PHI"})";
    event one = early.until("player");
    EXPECT_EQ(one.data, second);
    EXPECT_LT(one.data.size(), 120u) << "a pick is one small event";
    std::string state = bodyof(get("/state.json"));
    EXPECT_NE(state.find(",\"book\":[" + first + "," + second + "]}"), std::string::npos) << state;
    // A correction clears pick 0: the book lists pick 1 alone; the event says pick 0 has none.
    recorded.push_back({0, "", "", "", 1, 0, 0});
    live::bookchanged(recorded[2], draft::standing(recorded, 6));
    EXPECT_EQ(early.until("player").data, R"({"pick":0,"player":"","position":"","team":""})");
    stream late(viewport());
    EXPECT_EQ(late.until("book").data, "{\"book\":[" + second + "]" + league);
}
