// The live view's server. The main thread publishes immutable copies (the
// screen, the state as JSON, the speaker's changes) under a lock held only
// to swap a pointer; the server's threads wait for a change, encode the
// picture once for everyone and push it to every viewer's stream. A viewer
// that stops reading is dropped when its writes time out; nothing it does
// reaches the main thread.
#include <httplib.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "control/draftstate.h"
#include "platform/png.h"
#include "platform/sdl/backend.h"
#include "platform/sdl/mirror.h"
#include "platform/video.h"

namespace mirror {

// ---------------------------------------------------------------- limits

// Every viewer holds one thread for its stream; the rest answer the short
// requests (the page, the picture, the state, a refusal).
static constexpr int sparethreads = 32;
static constexpr int readseconds = 5;       // a request must arrive within this
static constexpr int writeseconds = 5;      // a viewer that takes no data for this long is dropped
static constexpr int keepaliveseconds = 2;  // an idle connection is closed after this
static constexpr int sendbuffer = 64 * 1024;  // bytes queued for a viewer before its writes wait
static constexpr size_t toneslots = 64;     // speaker changes kept for viewers that lag
static constexpr auto heartbeat = std::chrono::seconds(5);  // an idle stream's sign of life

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
};

}  // namespace

// Made once and never destroyed: the server's threads may still run while
// the program exits.
static shared& view = *new shared;

static void announce() { view.changed.notify_all(); }

void screenshown() {
    if (!view.open) return;
    const auto& last = view.published;
    if (last && last->pixels == pc::screen.pixels && last->palette == pc::screen.palette) return;
    auto next = std::make_shared<picture>();
    next->number = last ? last->number + 1 : 1;
    next->pixels = pc::screen.pixels;
    next->palette = pc::screen.palette;
    view.published = next;
    {
        std::lock_guard<std::mutex> hold(view.lock);
        view.screen = std::move(next);
        view.changes++;
    }
    announce();
}

void speakerchanged(unsigned hz) {
    if (!view.open) return;
    {
        std::lock_guard<std::mutex> hold(view.lock);
        view.tones[view.tonecount % toneslots] = {sdlback::elapsed(), hz};
        view.tonecount++;
        view.changes++;
    }
    announce();
}

static void publishstate(const pc::draftmoment& moment) {
    auto json = std::make_shared<const std::string>(statejson(moment, draftstate.clockdigits));
    {
        std::lock_guard<std::mutex> hold(view.lock);
        view.state = std::move(json);
        view.statenumber++;
        view.changes++;
    }
    announce();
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
    uint64_t changes = 0;     // the last change sent
    uint64_t screen = 0;      // the picture sent last
    uint64_t state = 0;
    uint64_t tones = 0;       // speaker changes sent
    bool started = false;
};
}  // namespace

static void addtone(std::string& out, const tonechange& change) {
    char line[96];
    std::snprintf(line, sizeof line, "event: tone\ndata: {\"time\":%.6f,\"hz\":%u}\n\n", change.time, change.hz);
    out += line;
}

// Waits for the next change (or the heartbeat) and writes what is new; a
// viewer that fell behind gets the newest picture, never a queue of old ones.
static bool streamchanges(viewer& me, httplib::DataSink& sink) {
    std::string out;
    if (!me.started) {
        out = "retry: 1000\n\n";
        me.started = true;
    }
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
    return sink.write(out.data(), out.size());
}

static bool admitviewer() {
    if (view.viewers.fetch_add(1) < maxviewers) return true;
    view.viewers.fetch_sub(1);
    return false;
}

// ---------------------------------------------------------------- requests

static void refuse(httplib::Response& res, int status, const char* message) {
    res.status = status;
    res.set_content(message, "text/plain; charset=utf-8");
}

static void servepage(const httplib::Request&, httplib::Response& res) {
    res.set_content(page, pagesize, "text/html; charset=utf-8");
}

static void servescreen(const httplib::Request&, httplib::Response& res) {
    auto file = currentpng();
    if (!file) return refuse(res, 503, "The board is not up yet.\n");
    // The response keeps the encoded picture alive while it is sent.
    res.set_content_provider(
        file->png.size(), "image/png",
        [file](size_t offset, size_t length, httplib::DataSink& sink) {
            return sink.write(file->png.data() + offset, length);
        });
}

static void servestate(const httplib::Request&, httplib::Response& res) {
    std::shared_ptr<const std::string> state;
    {
        std::lock_guard<std::mutex> hold(view.lock);
        state = view.state;
    }
    if (!state) return refuse(res, 503, "The draft is not up yet.\n");
    res.set_content(*state + "\n", "application/json");
}

static void serveevents(const httplib::Request&, httplib::Response& res) {
    if (!admitviewer())
        return refuse(res, 503, "Too many viewers: the live view takes 64 at once. Try again later.\n");
    auto me = std::make_shared<viewer>();
    res.set_chunked_content_provider(
        "text/event-stream", [me](size_t, httplib::DataSink& sink) { return streamchanges(*me, sink); },
        [](bool) { view.viewers.fetch_sub(1); });
}

// Only GET and HEAD are answered; the view has nothing to change.
static httplib::Server::HandlerResponse onlyreading(const httplib::Request& req, httplib::Response& res) {
    if (req.method == "GET" || req.method == "HEAD") return httplib::Server::HandlerResponse::Unhandled;
    res.set_header("Allow", "GET, HEAD");
    res.set_header("Connection", "close");
    refuse(res, 405, "The live view only shows the draft: use GET or HEAD.\n");
    return httplib::Server::HandlerResponse::Handled;
}

static httplib::Server::HandlerResponse explainerror(const httplib::Request&, httplib::Response& res) {
    if (!res.body.empty()) return httplib::Server::HandlerResponse::Unhandled;
    if (res.status == 404)
        refuse(res, 404, "Not found: the live view has /, /screen.png, /state.json and /events.\n");
    else
        refuse(res, res.status, "The request was not understood.\n");
    return httplib::Server::HandlerResponse::Handled;
}

// ---------------------------------------------------------------- the server

static void setsocket(socket_t sock) {
    int yes = 1, buffer = sendbuffer;
#ifdef _WIN32
    setsockopt(sock, SOL_SOCKET, SO_EXCLUSIVEADDRUSE, reinterpret_cast<const char*>(&yes), sizeof yes);
#else
    setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, reinterpret_cast<const char*>(&yes), sizeof yes);
#endif
    setsockopt(sock, SOL_SOCKET, SO_SNDBUF, reinterpret_cast<const char*>(&buffer), sizeof buffer);
}

static httplib::Server* makeserver() {
    auto* server = new httplib::Server;
    server->new_task_queue = [] { return new httplib::ThreadPool(maxviewers + sparethreads); };
    server->set_socket_options(setsocket);
    server->set_tcp_nodelay(true);
    server->set_read_timeout(readseconds);
    server->set_write_timeout(writeseconds);
    server->set_keep_alive_timeout(keepaliveseconds);
    server->set_payload_max_length(1024);
    server->set_default_headers({{"Cache-Control", "no-store"}, {"X-Content-Type-Options", "nosniff"}});
    server->set_pre_routing_handler(onlyreading);
    server->set_error_handler(httplib::Server::HandlerWithResponse(explainerror));
    server->Get("/", servepage);
    server->Get("/screen.png", servescreen);
    server->Get("/state.json", servestate);
    server->Get("/events", serveevents);
    return server;
}

static void telladdresses(const std::string& address, int port) {
    std::fprintf(stderr, "pickwatch: the live view is on; open it on a phone or laptop on this network:\n");
    if (!address.empty()) {
        std::fprintf(stderr, "  %s\n", viewurl(address, port).c_str());
        return;
    }
    for (const std::string& one : machineaddresses())
        std::fprintf(stderr, "  %s%s\n", viewurl(one, port).c_str(),
                     one.rfind("127.", 0) == 0 ? "  (this machine only)" : "");
}

// Binds on the main thread, so that a port in use is known at once; the
// server then runs on its own threads. A place that cannot be had leaves the
// draft running without the view.
static void openview() {
    const std::string& address = sdlback::config.mirroraddress;
    const std::string host = address.empty() ? "0.0.0.0" : address;
    int port = sdlback::config.mirrorport;
    httplib::Server* server = makeserver();
    bool bound = port == 0 ? (port = server->bind_to_any_port(host)) > 0 : server->bind_to_port(host, port);
    if (!bound) {
        std::fprintf(stderr,
                     "pickwatch: the live view cannot listen on %s: the port is in use, or not allowed "
                     "(below 1024 it needs root), or the address is not this machine's; the draft goes on "
                     "without it\n",
                     viewurl(host, sdlback::config.mirrorport).c_str());
        delete server;
        return;
    }
    std::thread([server] { server->listen_after_bind(); }).detach();
    view.open = true;
    sdlback::trace("mirror %d", port);
    telladdresses(address, port);
}

void draftchanged(const pc::draftmoment& moment) {
    if (sdlback::config.mirrorport < 0) return;
    static bool tried = false;
    if (!tried) {
        tried = true;
        openview();
        screenshown();
    }
    if (view.open) publishstate(moment);
}

}  // namespace mirror
