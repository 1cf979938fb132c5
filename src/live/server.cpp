// The live view's server, on libmicrohttpd. The main thread publishes
// immutable copies (the screen, the state as JSON, the speaker's changes)
// under a lock held only to swap a pointer; the server's threads wait for a
// change, encode the picture once for everyone and push it to every
// viewer's stream. A viewer that stops reading is dropped when its
// connection has taken nothing for a while; nothing it does reaches the main
// thread.
#include <microhttpd.h>

#ifdef _WIN32
#include <winsock2.h>
#include <ws2tcpip.h>
#else
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>
#endif

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "draft/draftstate.h"
#include "png/png.h"
#include "feed/host.h"
#include "live/live.h"
#include "pc/video.h"
#include "voice/voice.h"

namespace live {

// ---------------------------------------------------------------- limits

// Every viewer's stream holds a connection; the rest of the places are for
// the short requests (the page, the picture, the state, a refusal).
static constexpr int spareconnections = 64;
static constexpr int idleseconds = 10;         // a connection that sends or takes nothing is closed
static constexpr size_t connectionmemory = 32 * 1024;  // a request's headers and buffers
static constexpr size_t streamblock = 8 * 1024;        // a stream's write buffer, within that
static constexpr int sendbuffer = 64 * 1024;   // bytes queued for a viewer before its writes wait
static constexpr int listenbacklog = 64;
static constexpr size_t toneslots = 64;        // speaker changes kept for viewers that lag
static constexpr auto heartbeat = std::chrono::seconds(5);  // an idle stream's sign of life
static constexpr const char* notallowed = "The live view only shows the draft: use GET or HEAD.\n";

// ---------------------------------------------------------------- what the main thread publishes

namespace {

struct picture {
    uint64_t number;
    std::array<uint8_t, pc::screenwidth * pc::screenheight> pixels;
    std::array<uint8_t, 16> palette;
};

struct encoded {
    uint64_t number;   // the picture it was made from
    std::string png;   // the file
    std::string event; // the stream's event with the file in base64
};

struct tonechange {
    double time;  // seconds since the program started
    unsigned hz;  // 0: silence
};

struct shared {
    std::mutex lock;
    std::condition_variable changed;
    uint64_t changes = 0;                    // any of the three below
    std::shared_ptr<const picture> screen;
    std::shared_ptr<const std::string> state;
    uint64_t statenumber = 0;
    std::array<tonechange, toneslots> tones{};
    uint64_t tonecount = 0;                  // changes ever made; the last toneslots are kept

    std::mutex encoding;                     // one encoder at a time; the main thread never takes it
    std::shared_ptr<const encoded> lastencoded;

    std::atomic<int> viewers{0};
    bool open = false;                       // main thread only
    std::shared_ptr<const picture> published;  // main thread only: the last screen handed over
    bool wakeatpresent = false;              // main thread only: a change waits for the present
};

}  // namespace

// Made once and never destroyed: the server's threads may still run while
// the program exits.
static shared& view = *new shared;

static void announce() { view.changed.notify_all(); }

// A copy of the screen when it differs from the last one handed over, or null.
static std::shared_ptr<const picture> newscreen() {
    const std::shared_ptr<const picture> last = view.published;
    if (last && last->pixels == pc::screen.pixels && last->palette == pc::screen.palette) return nullptr;
    auto next = std::make_shared<picture>();
    next->number = last ? last->number + 1 : 1;
    next->pixels = pc::screen.pixels;
    next->palette = pc::screen.palette;
    view.published = next;
    return next;
}

// Hands over a new screen and state (either may be null) in one change, so
// that the viewers wake once for both; with wake false they wake at the
// next present, so that they do not compete with it for the processor.
static void publish(std::shared_ptr<const picture> screen, std::shared_ptr<const std::string> state,
                    bool wake = true) {
    if (!screen && !state) return;
    {
        std::lock_guard<std::mutex> hold(view.lock);
        if (screen) view.screen = std::move(screen);
        if (state) {
            view.state = std::move(state);
            view.statenumber++;
        }
        view.changes++;
    }
    view.wakeatpresent = !wake;
    if (wake) announce();
}

void screenshown() {
    if (!view.open) return;
    bool due = view.wakeatpresent;
    auto screen = newscreen();
    if (screen)
        publish(std::move(screen), nullptr);
    else if (due)
        announce();
    view.wakeatpresent = false;
}

void speakerchanged(unsigned hz) {
    if (!view.open) return;
    {
        std::lock_guard<std::mutex> hold(view.lock);
        view.tones[view.tonecount % toneslots] = {host::elapsed(), hz};
        view.tonecount++;
        view.changes++;
    }
    if (!view.wakeatpresent) announce();  // else with the drawing, in a moment
}

// ---------------------------------------------------------------- the picture

static std::string base64(const std::string& bytes) {
    static constexpr char digits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    out.reserve((bytes.size() + 2) / 3 * 4);
    size_t i = 0;
    for (; i + 2 < bytes.size(); i += 3) {
        uint32_t n = uint32_t(uint8_t(bytes[i])) << 16 | uint32_t(uint8_t(bytes[i + 1])) << 8 | uint8_t(bytes[i + 2]);
        for (int shift : {18, 12, 6, 0}) out += digits[(n >> shift) & 63];
    }
    if (i < bytes.size()) {
        uint32_t n = uint32_t(uint8_t(bytes[i])) << 16;
        if (i + 1 < bytes.size()) n |= uint32_t(uint8_t(bytes[i + 1])) << 8;
        out += digits[(n >> 18) & 63];
        out += digits[(n >> 12) & 63];
        out += i + 1 < bytes.size() ? digits[(n >> 6) & 63] : '=';
        out += '=';
    }
    return out;
}

static std::shared_ptr<const picture> currentscreen() {
    std::lock_guard<std::mutex> hold(view.lock);
    return view.screen;
}

// The newest picture as a PNG, encoded by whichever server thread asks first.
static std::shared_ptr<const encoded> currentpng() {
    std::shared_ptr<const picture> screen = currentscreen();
    if (!screen) return nullptr;
    std::lock_guard<std::mutex> hold(view.encoding);
    if (view.lastencoded && view.lastencoded->number >= screen->number) return view.lastencoded;
    std::vector<uint8_t> file = png::encode(png::screenpicture(screen->pixels, screen->palette));
    if (file.empty()) return view.lastencoded;
    auto made = std::make_shared<encoded>();
    made->number = screen->number;
    made->png.assign(file.begin(), file.end());
    made->event = "event: screen\ndata: " + base64(made->png) + "\n\n";
    view.lastencoded = made;
    return made;
}

// ---------------------------------------------------------------- a viewer's stream

namespace {
struct viewer {
    uint64_t changes = 0;  // the last change sent
    uint64_t screen = 0;   // the picture sent last
    uint64_t state = 0;
    uint64_t tones = 0;    // speaker changes sent
    std::string pending;   // events being sent: one round of them at most
    size_t sent = 0;
};
}  // namespace

static void addtone(std::string& out, const tonechange& change) {
    char line[96];
    std::snprintf(line, sizeof line, "event: tone\ndata: {\"time\":%.6f,\"hz\":%u}\n\n", change.time, change.hz);
    out += line;
}

// Waits for the next change (or the heartbeat) and gives what is new; a
// viewer that fell behind gets the newest picture, never a queue of old ones.
static std::string nextevents(viewer& me) {
    std::string out;
    std::shared_ptr<const std::string> state;
    bool newscreen = false;
    {
        std::unique_lock<std::mutex> hold(view.lock);
        view.changed.wait_for(hold, heartbeat, [&] { return view.changes != me.changes; });
        me.changes = view.changes;
        uint64_t first = std::max(me.tones, view.tonecount > toneslots ? view.tonecount - toneslots : 0);
        for (uint64_t n = first; n < view.tonecount; n++) addtone(out, view.tones[n % toneslots]);
        me.tones = view.tonecount;
        if (view.statenumber != me.state) {
            state = view.state;
            me.state = view.statenumber;
        }
        newscreen = view.screen && view.screen->number != me.screen;
    }
    if (state) out += "event: state\ndata: " + *state + "\n\n";
    if (newscreen) {
        if (auto file = currentpng()) {
            out += file->event;
            me.screen = file->number;
        }
    }
    if (out.empty()) out = "event: alive\ndata: \n\n";
    return out;
}

// The stream's bytes, as the server asks for them; each viewer has its own
// connection thread, so waiting here holds up no one else.
static ssize_t readstream(void* cls, uint64_t, char* buffer, size_t room) {
    auto& me = *static_cast<viewer*>(cls);
    if (me.sent == me.pending.size()) {
        me.pending = nextevents(me);
        me.sent = 0;
    }
    size_t count = std::min(room, me.pending.size() - me.sent);
    std::memcpy(buffer, me.pending.data() + me.sent, count);
    me.sent += count;
    return ssize_t(count);
}

static void leavestream(void* cls) {
    delete static_cast<viewer*>(cls);
    view.viewers.fetch_sub(1);
}

static bool admitviewer() {
    if (view.viewers.fetch_add(1) < maxviewers) return true;
    view.viewers.fetch_sub(1);
    return false;
}

// ---------------------------------------------------------------- answers

static MHD_Result answer(MHD_Connection* connection, unsigned status, MHD_Response* response,
                         const char* type) {
    if (!response) return MHD_NO;
    MHD_add_response_header(response, MHD_HTTP_HEADER_CONTENT_TYPE, type);
    MHD_add_response_header(response, MHD_HTTP_HEADER_CACHE_CONTROL, "no-store");
    MHD_add_response_header(response, "X-Content-Type-Options", "nosniff");
    MHD_Result queued = MHD_queue_response(connection, status, response);
    MHD_destroy_response(response);
    return queued;
}

static MHD_Result answertext(MHD_Connection* connection, unsigned status, const std::string& text,
                             const char* type = "text/plain; charset=utf-8") {
    return answer(connection, status,
                  MHD_create_response_from_buffer(text.size(), const_cast<char*>(text.data()),
                                                  MHD_RESPMEM_MUST_COPY),
                  type);
}

static MHD_Result servepage(MHD_Connection* connection) {
    return answer(connection, MHD_HTTP_OK,
                  MHD_create_response_from_buffer(pagesize, const_cast<char*>(page), MHD_RESPMEM_PERSISTENT),
                  "text/html; charset=utf-8");
}

static MHD_Result servescreen(MHD_Connection* connection) {
    auto file = currentpng();
    if (!file) return answertext(connection, MHD_HTTP_SERVICE_UNAVAILABLE, "The board is not up yet.\n");
    return answertext(connection, MHD_HTTP_OK, file->png, "image/png");
}

static MHD_Result servestate(MHD_Connection* connection) {
    std::shared_ptr<const std::string> state;
    {
        std::lock_guard<std::mutex> hold(view.lock);
        state = view.state;
    }
    if (!state) return answertext(connection, MHD_HTTP_SERVICE_UNAVAILABLE, "The draft is not up yet.\n");
    // The draft's object, and the streams open now.
    std::string json = state->substr(0, state->size() - 1) + ",\"viewers\":" +
                       std::to_string(view.viewers.load()) + "}\n";
    return answertext(connection, MHD_HTTP_OK, json, "application/json");
}

// The announcement of a pick (?pick=N, from 0), as the room hears it; 404
// while there is none (the announcer off, or still making it).
static MHD_Result servevoice(MHD_Connection* connection) {
    const char* asked = MHD_lookup_connection_value(connection, MHD_GET_ARGUMENT_KIND, "pick");
    std::string_view digits = asked ? asked : "";
    int32_t pick = -1;
    if (std::from_chars(digits.data(), digits.data() + digits.size(), pick).ptr != digits.data() + digits.size())
        pick = -1;
    auto file = voice::announcementwav(pick);
    if (!file) return answertext(connection, MHD_HTTP_NOT_FOUND, "No announcement of that pick.\n");
    return answertext(connection, MHD_HTTP_OK, std::string(file->begin(), file->end()), "audio/wav");
}

static MHD_Result serveevents(MHD_Connection* connection, bool head) {
    // HEAD takes no place and gets the stream's headers alone: a streamed
    // answer would end with a last chunk even for HEAD.
    if (head) return answertext(connection, MHD_HTTP_OK, "", "text/event-stream");
    if (!admitviewer())
        return answertext(connection, MHD_HTTP_SERVICE_UNAVAILABLE,
                          "Too many viewers: the live view takes 64 at once. Try again later.\n");
    auto* me = new viewer;
    MHD_Response* response =
        MHD_create_response_from_callback(MHD_SIZE_UNKNOWN, streamblock, readstream, me, leavestream);
    if (!response) {
        leavestream(me);
        return MHD_NO;
    }
    return answer(connection, MHD_HTTP_OK, response, "text/event-stream");
}

// Only GET and HEAD are answered: the view has nothing to change. A refused
// request is answered before its body is read, and its connection closed.
static MHD_Result onrequest(void*, MHD_Connection* connection, const char* url, const char* method,
                            const char*, const char*, size_t*, void**) {
    if (std::strcmp(method, "GET") != 0 && std::strcmp(method, "HEAD") != 0) {
        MHD_Response* response = MHD_create_response_from_buffer(
            std::strlen(notallowed), const_cast<char*>(notallowed), MHD_RESPMEM_PERSISTENT);
        if (response) MHD_add_response_header(response, MHD_HTTP_HEADER_ALLOW, "GET, HEAD");
        return answer(connection, MHD_HTTP_METHOD_NOT_ALLOWED, response, "text/plain; charset=utf-8");
    }
    std::string_view path = url;
    if (path == "/") return servepage(connection);
    if (path == "/screen.png") return servescreen(connection);
    if (path == "/state.json") return servestate(connection);
    if (path == "/events") return serveevents(connection, std::strcmp(method, "HEAD") == 0);
    if (path == "/voice.wav") return servevoice(connection);
    return answertext(connection, MHD_HTTP_NOT_FOUND,
                      "Not found: the live view has /, /screen.png, /state.json and /events.\n");
}

// ---------------------------------------------------------------- listening

// The listening socket is made here, so that a port in use or not allowed
// is reported in the program's own words; the server takes it over.
namespace {
struct place {
    sockaddr_storage address{};
    socklen_t length = 0;
};
}  // namespace

static bool parseplace(const std::string& host, int port, place& out) {
    auto* v4 = reinterpret_cast<sockaddr_in*>(&out.address);
    auto* v6 = reinterpret_cast<sockaddr_in6*>(&out.address);
    if (inet_pton(AF_INET, host.c_str(), &v4->sin_addr) == 1) {
        v4->sin_family = AF_INET;
        v4->sin_port = htons(uint16_t(port));
        out.length = sizeof *v4;
        return true;
    }
    if (inet_pton(AF_INET6, host.c_str(), &v6->sin6_addr) == 1) {
        v6->sin6_family = AF_INET6;
        v6->sin6_port = htons(uint16_t(port));
        out.length = sizeof *v6;
        return true;
    }
    return false;
}

#ifdef _WIN32
using sockethandle = SOCKET;
static constexpr sockethandle nosocket = INVALID_SOCKET;
static void closesock(sockethandle sock) { closesocket(sock); }
static int lasterror() { return WSAGetLastError(); }
static const char* explain(int error) {
    switch (error) {
    case WSAEADDRINUSE: return "the port is in use";
    case WSAEACCES: return "the port is not allowed to this user";
    case WSAEADDRNOTAVAIL: return "the address is not this machine's";
    default: return "the system refused it";
    }
}
#else
using sockethandle = int;
static constexpr sockethandle nosocket = -1;
static void closesock(sockethandle sock) { close(sock); }
static int lasterror() { return errno; }
static const char* explain(int error) {
    switch (error) {
    case EADDRINUSE: return "the port is in use";
    case EACCES: return "the port is not allowed to this user (below 1024 it needs root)";
    case EADDRNOTAVAIL:
    case EINVAL: return "the address is not this machine's";
    default: return std::strerror(error);
    }
}
#endif

// A listening socket at the place, or nosocket with the reason.
static sockethandle listenat(const place& where, const char*& reason) {
    sockethandle sock = socket(where.address.ss_family, SOCK_STREAM, IPPROTO_TCP);
    if (sock == nosocket) {
        reason = explain(lasterror());
        return nosocket;
    }
    int yes = 1, buffer = sendbuffer;
#ifdef _WIN32
    setsockopt(sock, SOL_SOCKET, SO_EXCLUSIVEADDRUSE, reinterpret_cast<const char*>(&yes), sizeof yes);
#else
    setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, reinterpret_cast<const char*>(&yes), sizeof yes);
#endif
    // Accepted connections take this size: a viewer that stops reading
    // fills it soon and is dropped.
    setsockopt(sock, SOL_SOCKET, SO_SNDBUF, reinterpret_cast<const char*>(&buffer), sizeof buffer);
    if (bind(sock, reinterpret_cast<const sockaddr*>(&where.address), where.length) != 0 ||
        listen(sock, listenbacklog) != 0) {
        reason = explain(lasterror());
        closesock(sock);
        return nosocket;
    }
    return sock;
}

static int boundport(sockethandle sock) {
    sockaddr_storage address{};
    socklen_t length = sizeof address;
    if (getsockname(sock, reinterpret_cast<sockaddr*>(&address), &length) != 0) return -1;
    if (address.ss_family == AF_INET) return ntohs(reinterpret_cast<sockaddr_in*>(&address)->sin_port);
    return ntohs(reinterpret_cast<sockaddr_in6*>(&address)->sin6_port);
}

static bool startserver(sockethandle sock) {
    // One thread per connection: a viewer's stream waits in its own thread,
    // and a closed connection is cleaned up at once (the inter-thread signal).
    // Each connection's memory is bounded (a request's headers included),
    // and a connection that sends or takes nothing for a while is closed.
    MHD_Daemon* daemon = MHD_start_daemon(
        MHD_USE_THREAD_PER_CONNECTION | MHD_USE_INTERNAL_POLLING_THREAD | MHD_USE_AUTO | MHD_USE_ITC, 0, nullptr, nullptr,
        onrequest, nullptr, MHD_OPTION_LISTEN_SOCKET, sock, MHD_OPTION_CONNECTION_LIMIT,
        unsigned(maxviewers + spareconnections), MHD_OPTION_CONNECTION_MEMORY_LIMIT, connectionmemory,
        MHD_OPTION_CONNECTION_TIMEOUT, unsigned(idleseconds), MHD_OPTION_END);
    return daemon != nullptr;  // it runs until the program ends
}

static bool loopback(const std::string& address) { return address.rfind("127.", 0) == 0 || address == "::1"; }

static void telladdresses(const std::string& address, int port) {
    host::say("%s: the live view is on; open it on a phone or laptop on this network:\n", host::programname);
    std::vector<std::string> addresses = address.empty() ? machineaddresses() : std::vector{address};
    for (const std::string& one : addresses)
        host::say("  %s%s\n", viewurl(one, port).c_str(), loopback(one) ? "  (this machine only)" : "");
}

static std::string listenaddress;
static int listenport = -1;

// A place that cannot be had leaves the draft running without the view.
static void openview() {
#ifdef _WIN32
    WSADATA data;
    WSAStartup(MAKEWORD(2, 2), &data);
#endif
    const std::string& address = listenaddress;
    const std::string host = address.empty() ? "0.0.0.0" : address;
    const std::string url = viewurl(host, listenport);
    place where;
    const char* reason = "the address is not one this machine can have";
    sockethandle sock = parseplace(host, listenport, where) ? listenat(where, reason) : nosocket;
    if (sock != nosocket && !startserver(sock)) {
        reason = "the web server did not start";
        closesock(sock);
        sock = nosocket;
    }
    if (sock == nosocket) {
        host::say("%s: the live view cannot listen on %s: %s; the draft goes on without it\n", host::programname,
                  url.c_str(), reason);
        return;
    }
    view.open = true;
    int port = boundport(sock);
    host::trace("mirror %d", port);
    telladdresses(address, port);
}

void openat(const std::string& address, int port) {
    listenaddress = address;
    listenport = port;
}

void draftchanged(const draft::moment& moment) {
    if (listenport < 0) return;
    static bool tried = false;
    if (!tried) {
        tried = true;
        openview();
    }
    // A moment that drew something is announced once the window shows it
    // (or at the next moment, should no present come between).
    if (!view.open) return;
    if (view.wakeatpresent) announce();
    auto screen = newscreen();
    bool drawn = screen != nullptr;
    publish(std::move(screen), std::make_shared<const std::string>(statejson(moment, draftstate.clockdigits)),
            !drawn);
}

}  // namespace live
