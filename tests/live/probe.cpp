// The live view's probe for the tests of the real program, on 127.0.0.1
// only, every wait bounded (its HTTP client is client.h's):
//   live-probe get PORT PATH [FILE]     status on stdout, body to FILE
//   live-probe events PORT SECONDS      the stream's events, one a line
//   live-probe load PORT PID            viewers, floods and faults; then
//                                         checks that the view answers and
//                                         that nothing was kept
//   live-probe watch PORT COUNT SECONDS [ARRIVALS]
//                                         COUNT viewers reading everything;
//                                         prints the viewers and bytes/s
//   live-probe stall PORT COUNT         COUNT viewers that stop reading;
//                                         prints the seconds until the view
//                                         has dropped them all
//   live-probe crowd PORT ADDRESSES EACH SECONDS
//                                       a crowd of ADDRESSES (127.0.2.2 on)
//                                         with EACH connections trickling and
//                                         reconnecting at once; a new viewer
//                                         on 127.0.0.1 asks every 100 ms:
//                                         prints asked, answered, its answer
//                                         times (median, p99, worst ms) and
//                                         the crowd's connections a second
//   live-probe holders PORT ADDRESSES SECONDS
//                                       ADDRESSES (127.0.4.0 on) holding every
//                                         stream, each read, one ended opened
//                                         again at once; a new viewer (on
//                                         127.0.5.x) opens a stream every
//                                         100 ms and waits for its first
//                                         event: prints asked, answered, the
//                                         times to that event (median, p99,
//                                         worst ms) and the crowd's streams
//                                         opened a second
//   live-probe flood PORT SECONDS       /voice.wav and /events asked again
//                                         and again from many threads, until
//                                         SECONDS or the view is gone; prints
//                                         the answers had
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <iterator>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fstream>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "client.h"

using clocktime = std::chrono::steady_clock;

static int port = 0;
static int failures = 0;

static void check(bool ok, const std::string& what) {
    if (!ok) {
        std::fprintf(stderr, "FAIL: %s\n", what.c_str());
        failures++;
    }
}

static double since(clocktime::time_point start) {
    return std::chrono::duration<double>(clocktime::now() - start).count();
}

// ---------------------------------------------------------------- sockets

using client::bodyof;
using client::loopbacks;
using client::request;
using client::sendall;
using client::statusof;

static int connectview(int receivebuffer = 0) { return client::connectview(port, receivebuffer); }
static std::string exchange(const std::string& text) { return client::exchange(port, text); }

// ---------------------------------------------------------------- get and events

static int get(const char* path, const char* file) {
    std::string response = exchange(request("GET", path));
    int status = statusof(response);
    std::printf("%d\n", status);
    std::string body = bodyof(response);
    if (file) {
        std::ofstream(file, std::ios::binary) << body;
    } else {
        std::fwrite(body.data(), 1, body.size(), stdout);
    }
    return status ? 0 : 1;
}

// Prints "NAME DATA" for each event as it comes (a screen's data as its
// length). The chunked framing's size lines sit between events; events are
// read by their "event:" and "data:" lines.
static void printevent(const std::string& line, std::string& name) {
    if (line.rfind("event: ", 0) == 0) name = line.substr(7);
    if (line.rfind("data: ", 0) == 0 && !name.empty()) {
        std::string data = line.substr(6);
        if (name == "screen") data = std::to_string(data.size());
        std::printf("%s %s\n", name.c_str(), data.c_str());
        std::fflush(stdout);
        name.clear();
    }
}

static int events(double seconds) {
    int sock = connectview();
    if (sock < 0 || !sendall(sock, request("GET", "/events"))) return 1;
    timeval slice{0, 200000};
    setsockopt(sock, SOL_SOCKET, SO_RCVTIMEO, &slice, sizeof slice);
    auto start = clocktime::now();
    std::string pending, name;
    char buffer[16384];
    while (since(start) < seconds) {
        ssize_t n = recv(sock, buffer, sizeof buffer, 0);
        if (n == 0) break;
        if (n < 0) continue;
        pending.append(buffer, size_t(n));
        size_t end;
        while ((end = pending.find('\n')) != std::string::npos) {
            std::string line = pending.substr(0, end);
            pending.erase(0, end + 1);
            if (!line.empty() && line.back() == '\r') line.pop_back();
            printevent(line, name);
        }
    }
    close(sock);
    return 0;
}

// ---------------------------------------------------------------- load

// What the program holds: its open files and threads, from /proc.
static int openfiles(int pid) {
    std::string path = "/proc/" + std::to_string(pid) + "/fd";
    DIR* dir = opendir(path.c_str());
    if (!dir) return -1;
    int count = 0;
    while (dirent* entry = readdir(dir))
        if (entry->d_name[0] != '.') count++;
    closedir(dir);
    return count;
}

static long statusfield(int pid, const char* field) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(in, line))
        if (line.rfind(field, 0) == 0) return std::atol(line.c_str() + std::strlen(field) + 1);
    return -1;
}

static bool alive(int pid) { return kill(pid, 0) == 0; }

// A viewer's stream: connected, asked, its answer's first bytes read.
static int openstream(int receivebuffer = 0) {
    int sock = connectview(receivebuffer);
    if (sock < 0) return -1;
    if (!sendall(sock, request("GET", "/events"))) {
        close(sock);
        return -1;
    }
    return sock;
}

static int firststatus(int sock) {
    char head[13] = {};
    ssize_t n = recv(sock, head, 12, MSG_WAITALL);
    return n == 12 ? statusof(head) : 0;
}

// Reads whatever waits on each socket, without blocking; false for a closed one.
static void drain(std::vector<int>& socks) {
    std::vector<pollfd> watched;
    for (int s : socks) watched.push_back({s, POLLIN, 0});
    if (watched.empty() || poll(watched.data(), watched.size(), 50) <= 0) return;
    char buffer[65536];
    for (auto& w : watched)
        if (w.revents & POLLIN) recv(w.fd, buffer, sizeof buffer, MSG_DONTWAIT);
}

static void closeall(std::vector<int>& socks) {
    for (int s : socks) close(s);
    socks.clear();
}

// Waits, reading the viewers' streams, until test() holds or the time is up.
static bool waituntil(double seconds, std::vector<int>& streams, auto test) {
    auto start = clocktime::now();
    while (since(start) < seconds) {
        if (test()) return true;
        drain(streams);
    }
    return test();
}

static void checkanswers(const char* when) {
    std::string state = exchange(request("GET", "/state.json"));
    check(statusof(state) == 200 && bodyof(state).find("\"phase\":\"onclock\"") != std::string::npos,
          std::string("/state.json answers ") + when);
    std::string picture = bodyof(exchange(request("GET", "/screen.png")));
    // The PNG signature, then IHDR with 640 x 350.
    const unsigned char head[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    bool png = picture.size() > 24 && std::memcmp(picture.data(), head, 8) == 0 &&
               picture.compare(16, 8, std::string("\0\0\x02\x80\0\0\x01\x5e", 8)) == 0;
    check(png, std::string("/screen.png is a 640x350 PNG ") + when);
}

static int load(int pid) {
    int files0 = openfiles(pid);
    long threads0 = statusfield(pid, "Threads:");
    checkanswers("before the load");

    // HEAD asks for no stream and holds no viewer's place (64 fit below).
    for (const char* path : {"/events", "/events", "/", "/screen.png", "/state.json"}) {
        std::string head = exchange(request("HEAD", path));
        check(statusof(head) == 200 && bodyof(head).empty(), std::string("HEAD ") + path + " answers with no body");
    }

    // 64 viewers; the last 8 of them stop reading with a tiny receive window.
    std::vector<int> readers, stalled;
    for (int i = 0; i < 64; i++) {
        bool stall = i >= 56;
        int sock = openstream(stall ? 2048 : 0);
        check(sock >= 0 && firststatus(sock) == 200, "viewer " + std::to_string(i + 1) + " is let in");
        (stall ? stalled : readers).push_back(sock);
    }
    // One more is told no, and so is every further stream while 64 watch.
    std::string refused = exchange(request("GET", "/events"));
    check(statusof(refused) == 503 && bodyof(refused).find("64") != std::string::npos,
          "the 65th viewer gets 503 and why");

    // 200 more connection attempts: half-open ones, floods and garbage. The
    // half-open ones come from an address of their own: an address has only
    // a few places to wait for its request in, and these would hold its own.
    std::vector<int> halfopen;
    for (int i = 0; i < 40; i++) {
        int sock = client::connectfrom("127.0.0.2", port);
        if (sock >= 0) halfopen.push_back(sock);
        if (sock >= 0 && i % 2) sendall(sock, "GET /state.json HTTP/1.1\r\nHost: 127.0.0");  // never finished
    }
    check(halfopen.size() == 40, "40 half-open connections are accepted");
    struct fault {
        std::string text;
        int low, high;  // the statuses allowed; 0 0: the connection may just close
    };
    const std::string longpath = "/" + std::string(100000, 'a');
    const std::string manyheaders = [] {
        std::string h = "GET / HTTP/1.1\r\nHost: x\r\n";
        for (int i = 0; i < 20000; i++) h += "X-Filler-" + std::to_string(i) + ": " + std::string(40, 'z') + "\r\n";
        return h + "\r\n";
    }();
    const fault faults[] = {
        {request("POST", "/state.json"), 405, 405},
        {request("PUT", "/"), 405, 405},
        {request("DELETE", "/screen.png"), 405, 405},
        {"POST / HTTP/1.1\r\nHost: x\r\nContent-Length: 1000000000\r\n\r\nxx", 405, 413},
        {request("GET", "/../etc/passwd"), 400, 404},
        {request("GET", "/index.html"), 404, 404},
        {request("GET", longpath), 400, 431},
        {manyheaders, 0, 0},
        {"GET / HTTP/1.1\r\nHost: x\r\nX-Long: " + std::string(200000, 'q') + "\r\n\r\n", 0, 0},
        {"\x16\x03\x01\x02\x00\x01\x00\x01\xfc\x03\x03" + std::string(300, '\x7f') + "\r\n\r\n", 0, 0},
        {"GARBAGE\r\n\r\n", 0, 0},
        {"GET\r\n\r\n", 0, 0},
        {std::string(5000, '\0') + "\r\n\r\n", 0, 0},
        {"GET / HTTP/9.9\r\n\r\n", 0, 0},
    };
    // Each fault once, alone, for its answer.
    for (const auto& f : faults) {
        std::string response = exchange(f.text);
        int status = statusof(response);
        if (f.low)
            check(status >= f.low && status <= f.high,
                  "a fault request got " + std::to_string(status) + ": " + f.text.substr(0, 40));
        else
            check(status == 0 || status >= 400, "a malformed request is refused: " + f.text.substr(0, 20));
        drain(readers);
    }
    // Then all together with valid requests: the rest of the 200 at once,
    // beyond the places there are. Some are answered, some closed unread.
    std::vector<int> flood;
    const int floodsize = 200 - int(halfopen.size()) - int(std::size(faults));
    for (int i = 0; i < floodsize; i++) {
        int sock = connectview();
        if (sock < 0) continue;
        const std::string& text = i % 3 ? faults[size_t(i) % std::size(faults)].text : request("GET", "/state.json");
        sendall(sock, text);
        flood.push_back(sock);
    }
    check(flood.size() == size_t(floodsize), "the flood's connections are made");
    auto start = clocktime::now();
    while (!flood.empty() && since(start) < 30) {
        std::vector<pollfd> watched;
        for (int sock : flood) watched.push_back({sock, POLLIN, 0});
        poll(watched.data(), watched.size(), 100);
        for (const auto& w : watched) {
            if (!w.revents) continue;
            char buffer[65536];
            if (recv(w.fd, buffer, sizeof buffer, MSG_DONTWAIT) > 0) continue;
            close(w.fd);
            flood.erase(std::find(flood.begin(), flood.end(), w.fd));
        }
        drain(readers);
    }
    check(flood.empty(), "every connection of the flood was answered or closed (" + std::to_string(flood.size()) + " left)");
    closeall(flood);
    checkanswers("during the load");
    check(alive(pid), "the program runs through the floods");

    auto closedbyserver = [](int sock) {
        char c;
        ssize_t n = recv(sock, &c, 1, MSG_DONTWAIT | MSG_PEEK);
        return n == 0 || (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK);
    };
    // The stalled viewers are dropped (they cannot tell: their windows are
    // full), so room for new viewers comes back, and the readers stay.
    bool room = waituntil(45, readers, [&] {
        int sock = openstream();
        if (sock < 0) return false;
        int status = firststatus(sock);
        if (status == 200) {
            readers.push_back(sock);
            return readers.size() >= 64;
        }
        close(sock);
        std::this_thread::sleep_for(std::chrono::milliseconds(250));
        return false;
    });
    check(room, "the stalled viewers are dropped and others take their places");
    int readersopen = 0;
    for (int sock : readers) readersopen += !closedbyserver(sock);
    check(readersopen == int(readers.size()), "every viewer that reads keeps its stream (" +
                                                  std::to_string(readersopen) + " of " +
                                                  std::to_string(readers.size()) + ")");

    // Everyone leaves; the program holds no more than before.
    closeall(readers);
    closeall(stalled);
    closeall(halfopen);
    std::vector<int> none;
    bool settled = waituntil(20, none, [&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        return openfiles(pid) <= files0 + 2;
    });
    check(settled, "open files back to " + std::to_string(files0) + " (now " + std::to_string(openfiles(pid)) + ")");
    check(statusfield(pid, "Threads:") == threads0,
          "threads back to " + std::to_string(threads0) + " (now " + std::to_string(statusfield(pid, "Threads:")) + ")");
    // 64 new viewers fit again: none of the old ones is still counted.
    std::vector<int> again;
    for (int i = 0; i < 64; i++) {
        int sock = openstream();
        if (sock >= 0 && firststatus(sock) == 200) again.push_back(sock);
        else if (sock >= 0) close(sock);
    }
    check(again.size() == 64, "64 viewers fit again after the others left (" + std::to_string(again.size()) + ")");
    closeall(again);
    checkanswers("after the load");
    check(alive(pid), "the program is still running");
    std::printf("peak memory %ld kB, threads %ld, open files %d\n", statusfield(pid, "VmHWM:"),
                statusfield(pid, "Threads:"), openfiles(pid));
    return failures ? 1 : 0;
}

// ---------------------------------------------------------------- watch

// COUNT viewers that read everything for SECONDS; prints what they got, and
// to ARRIVALS (when given) the wall-clock time at which each picture of a
// change reached a viewer, in seconds.
// Viewer i's own loopback address: 64 viewers to an address, as the view
// takes no more from one.
static std::string viewersource(int i) { return "127.0.2." + std::to_string(i / 64 + 1); }

static int openstreamfrom(int i, int receivebuffer = 0) {
    int sock = client::connectfrom(viewersource(i).c_str(), port, receivebuffer);
    if (sock >= 0 && sendall(sock, request("GET", "/events"))) return sock;
    if (sock >= 0) close(sock);
    return -1;
}

static int watch(int count, double seconds, const char* arrivals) {
    std::vector<int> streams;
    for (int i = 0; i < count; i++) {
        int sock = openstreamfrom(i);
        if (sock >= 0 && firststatus(sock) == 200) streams.push_back(sock);
        else if (sock >= 0) close(sock);
    }
    std::FILE* times = arrivals ? std::fopen(arrivals, "w") : nullptr;
    auto start = clocktime::now();
    uint64_t bytes = 0;
    // A stream's first picture is the board as it stood when the viewer
    // came, not a change of the room's: only the ones after it are timed.
    std::vector<bool> caughtup(streams.size(), false);
    while (since(start) < seconds) {
        std::vector<pollfd> watched;
        for (int s : streams) watched.push_back({s, POLLIN, 0});
        if (poll(watched.data(), watched.size(), 100) <= 0) continue;
        double now = std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
        static char buffer[1 << 20];
        for (size_t i = 0; i < watched.size(); i++) {
            if (!(watched[i].revents & POLLIN)) continue;
            ssize_t n = recv(watched[i].fd, buffer, sizeof buffer, MSG_DONTWAIT);
            if (n <= 0) continue;
            bytes += uint64_t(n);
            std::string_view got(buffer, size_t(n));
            if (got.find("event: board") == got.npos && got.find("event: screen") == got.npos) continue;
            if (times && caughtup[i]) std::fprintf(times, "%.6f\n", now);
            caughtup[i] = true;
        }
    }
    if (times) std::fclose(times);
    std::printf("%zu %.0f\n", streams.size(), double(bytes) / since(start));
    closeall(streams);
    return streams.size() == size_t(count) ? 0 : 1;
}

// ---------------------------------------------------------------- stall

static int viewersnow() {
    std::string state = bodyof(exchange(request("GET", "/state.json")));
    size_t at = state.find("\"viewers\":");
    return at == std::string::npos ? -1 : std::atoi(state.c_str() + at + 10);
}

// COUNT viewers with tiny receive windows that take their stream's head and
// then read nothing; the time until the view counts none of them.
static int stall(int count) {
    int before = viewersnow();
    std::vector<int> streams;
    for (int i = 0; i < count; i++) {
        int sock = openstreamfrom(i, 2048);
        if (sock >= 0 && firststatus(sock) == 200) streams.push_back(sock);
        else if (sock >= 0) close(sock);
    }
    auto start = clocktime::now();
    while (viewersnow() > before && since(start) < 60)
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    std::printf("%zu %.1f\n", streams.size(), since(start));
    int left = viewersnow() - before;
    closeall(streams);
    return streams.size() == size_t(count) && left == 0 ? 0 : 1;
}

// ---------------------------------------------------------------- crowd

// The viewer's figures on one line: asked, answered, the median, 99th
// percentile and worst answer (ms), and the crowd's rate a second.
static void printanswers(int asked, std::vector<double> times, double rate) {
    std::sort(times.begin(), times.end());
    auto at = [&](double share) { return times.empty() ? 0.0 : times[size_t(share * double(times.size() - 1))]; };
    std::printf("%d %zu %.2f %.2f %.2f %.0f\n", asked, times.size(), at(0.5), at(0.99), times.empty() ? 0.0 : times.back(),
                rate);
}

static int crowd(int addresses, int each, double seconds) {
    const std::vector<std::string> sources = loopbacks(2 * 256 + 2, addresses);
    client::crowd attack(port, sources, each);
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    const long connects0 = attack.connects;
    const auto start = clocktime::now();
    std::vector<double> times;
    int asked = 0;
    while (since(start) < seconds) {
        asked++;
        const auto sent = clocktime::now();
        if (statusof(exchange(request("GET", "/state.json"))) == 200) times.push_back(since(sent) * 1000);
        std::this_thread::sleep_until(sent + std::chrono::milliseconds(100));
    }
    const double rate = double(attack.connects - connects0) / since(start);
    printanswers(asked, times, rate);
    return 0;
}

// ---------------------------------------------------------------- holders

// A stream from source, its request sent; -1 when it cannot connect.
static int streamfrom(const std::string& source) {
    int sock = client::connectfrom(source.c_str(), port);
    if (sock >= 0 && sendall(sock, request("GET", "/events"))) return sock;
    if (sock >= 0) close(sock);
    return -1;
}

// The crowd's side: every stream read; one that ends (its place given to
// the viewer, or refused) is opened again at once from its address.
static void holdstreams(const std::vector<std::string>& sources, const std::atomic<bool>& going,
                        std::atomic<long>& opened) {
    std::vector<int> socks;
    std::vector<size_t> of;
    for (int i = 0; i < 256; i++) {
        socks.push_back(streamfrom(sources[size_t(i) % sources.size()]));
        of.push_back(size_t(i) % sources.size());
    }
    static char buffer[65536];
    while (going) {
        std::vector<pollfd> watched;
        for (int s : socks) watched.push_back({s, POLLIN, 0});
        if (poll(watched.data(), watched.size(), 50) <= 0) continue;
        for (size_t i = 0; i < watched.size(); i++) {
            if (!(watched[i].revents & (POLLIN | POLLHUP | POLLERR)) && socks[i] >= 0) continue;
            if (socks[i] >= 0 && recv(socks[i], buffer, sizeof buffer, MSG_DONTWAIT) > 0) continue;
            if (socks[i] >= 0) close(socks[i]);
            socks[i] = streamfrom(sources[of[i]]);
            opened++;
        }
    }
    for (int s : socks)
        if (s >= 0) close(s);
}

static int holders(int addresses, double seconds) {
    const std::vector<std::string> sources = loopbacks(4 * 256, addresses);
    std::atomic<bool> going{true};
    std::atomic<long> opened{0};
    std::thread crowd(holdstreams, std::cref(sources), std::cref(going), std::ref(opened));
    std::this_thread::sleep_for(std::chrono::seconds(2));  // every place held
    const long opened0 = opened;
    const auto start = clocktime::now();
    std::vector<double> times;
    int asked = 0;
    while (since(start) < seconds) {
        asked++;
        const auto sent = clocktime::now();
        // Each from an address of its own (127.0.5.x): a stream closed
        // while it sleeps is let go at its next wake, up to a second on.
        int sock = client::connectfrom(("127.0.5." + std::to_string(asked % 250)).c_str(), port);
        if (sock >= 0 && sendall(sock, request("GET", "/events"))) {
            std::string got;
            char buffer[4096];
            // Its head and its first event (a blank line after the head's).
            while (since(sent) < 10) {
                ssize_t n = recv(sock, buffer, sizeof buffer, 0);
                if (n <= 0) break;
                got.append(buffer, size_t(n));
                size_t head = got.find("\r\n\r\n");
                if (head != std::string::npos && got.find("\n\n", head + 4) != std::string::npos) break;
            }
            if (statusof(got) == 200 && got.find("\n\n", got.find("\r\n\r\n") + 4) != std::string::npos)
                times.push_back(since(sent) * 1000);
        }
        if (sock >= 0) close(sock);
        std::this_thread::sleep_until(sent + std::chrono::milliseconds(100));
    }
    const double rate = double(opened - opened0) / since(start);
    going = false;
    crowd.join();
    printanswers(asked, times, rate);
    return 0;
}

// ---------------------------------------------------------------- flood

// Threads that ask for the announcements and open streams as fast as they
// are answered, so that the program's end finds requests in flight. Ends
// when the view has refused connections for a second, or at SECONDS.
static int flood(double seconds) {
    std::atomic<long> answers{0};
    std::atomic<bool> gone{false};
    const auto start = clocktime::now();
    auto asker = [&](int n) {
        auto refusedsince = clocktime::time_point{};
        while (!gone && since(start) < seconds) {
            const bool stream = n % 4 == 0;
            const std::string path = stream ? "/events" : "/voice.wav?pick=" + std::to_string(n % 3);
            int sock = connectview();
            if (sock < 0) {
                if (refusedsince == clocktime::time_point{}) refusedsince = clocktime::now();
                if (since(refusedsince) > 1) gone = true;
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
                continue;
            }
            refusedsince = {};
            if (sendall(sock, request("GET", path)) && statusof(client::readall(sock, stream ? 4096 : 4 << 20)) != 0)
                answers++;
            close(sock);
        }
    };
    std::vector<std::thread> threads;
    for (int n = 0; n < 24; n++) threads.emplace_back(asker, n);
    for (std::thread& one : threads) one.join();
    std::printf("%ld\n", answers.load());
    return 0;
}

// ---------------------------------------------------------------- main

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: live-probe get PORT PATH [FILE] | events PORT SECONDS | load PORT PID | watch PORT COUNT SECONDS [ARRIVALS] | stall PORT COUNT | crowd PORT ADDRESSES EACH SECONDS | holders PORT ADDRESSES SECONDS | flood PORT SECONDS\n");
        return 2;
    }
    std::string command = argv[1];
    port = std::atoi(argv[2]);
    if (command == "get" && argc >= 4) return get(argv[3], argc > 4 ? argv[4] : nullptr);
    if (command == "events" && argc >= 4) return events(std::atof(argv[3]));
    if (command == "load" && argc >= 4) return load(std::atoi(argv[3]));
    if (command == "stall" && argc >= 4) return stall(std::atoi(argv[3]));
    if (command == "crowd" && argc >= 6) return crowd(std::atoi(argv[3]), std::atoi(argv[4]), std::atof(argv[5]));
    if (command == "holders" && argc >= 5) return holders(std::atoi(argv[3]), std::atof(argv[4]));
    if (command == "flood" && argc >= 4) return flood(std::atof(argv[3]));
    if (command == "watch" && argc >= 5) return watch(std::atoi(argv[3]), std::atof(argv[4]), argc > 5 ? argv[5] : nullptr);
    std::fprintf(stderr, "live-probe: unknown command\n");
    return 2;
}
