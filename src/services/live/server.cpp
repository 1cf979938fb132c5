// The live view's server, on libmicrohttpd. The main thread publishes
// immutable copies (the screen, the state as JSON, the speaker's changes)
// under a lock held only to swap a pointer. One server thread serves every
// connection; a viewer's stream with nothing to send is suspended, and a
// waker thread resumes the streams when a change comes (or a sign of life
// is due), so that a thousand idle viewers cost nothing. The picture is
// encoded once for everyone. A viewer that stops reading is dropped when
// its connection has taken nothing for a while, without a thread of its
// own polling it; nothing a viewer does reaches the main thread.
//
// Places: every connection's bookkeeping is on the server thread. A
// connection that has not sent a whole request's head waits; an address
// may hold only a few waiting connections, and a waiting one is hung up
// when its head has not come within a deadline, however slowly it trickles.
// When every waiting place is taken, a newcomer takes the oldest place of
// the address that holds the most, unless its own address holds as many:
// so many addresses trickling together cannot shut out one more.
// Viewers' streams have their own places beside the waiting ones. The
// proxy speaks for many but is held to caps of its own.
#include <microhttpd.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "draft/draftstate.h"
#include "png/png.h"
#include "feed/host.h"
#include "live/board.h"
#include "live/desk.h"
#include "live/live.h"
#include "live/sockets.h"
#include "pc/video.h"
#include "voice/voice.h"

namespace live {

// ---------------------------------------------------------------- limits

// Every viewer's stream holds a connection; the rest of the places are for
// the short requests (the page, the picture, the state, a refusal).
static constexpr int spareconnections = 64;     // connections waiting for their request, or answered at once
static constexpr int waitingperaddress = 8;     // of those, from one address (a browser opens six)
static constexpr int streamsperaddress = 64;    // viewers' streams from one address
static constexpr int proxywaiting = 16;         // waiting connections from the proxy (its heads come whole)
static constexpr int proxystreams = maxviewers / 2;  // streams through the proxy, whatever they forward
static constexpr auto headdeadline = std::chrono::seconds(5);  // from connecting (or the last answer) to a request's head
static constexpr int idleseconds = 10;         // a connection that sends or takes nothing is closed
static constexpr size_t connectionmemory = 32 * 1024;  // a request's headers and buffers
static constexpr size_t streamblock = 8 * 1024;        // a stream's write buffer, within that
static constexpr int sendbuffer = 64 * 1024;   // bytes queued for a viewer before its writes wait
// Connections the system holds before the server takes them: a crowd that
// reconnects thousands of times a second overflows a short queue, and a
// newcomer whose opening is dropped waits a second for its retry.
static constexpr int listenbacklog = 1024;
static constexpr size_t toneslots = 64;        // speaker changes kept for viewers that lag
static constexpr auto heartbeat = std::chrono::seconds(5);  // an idle stream's sign of life
static constexpr auto stalltime = std::chrono::seconds(15);  // a stream's peer acknowledging nothing this long is dropped
static constexpr const char* notallowed = "The live view only shows the draft: use GET or HEAD.\n";
static constexpr const char* unreadablehost =
    "The request's Host cannot be read: send one Host header, on one line.\n";
static constexpr const char* misdirected =
    "The live view answers only to this machine's names and addresses (and those PICKWATCH_LIVE_PROXY names).\n";

using steadyclock = std::chrono::steady_clock;

// ---------------------------------------------------------------- what the main thread publishes

namespace {

struct picture {
    uint64_t number;
    std::array<uint8_t, pc::screenwidth * pc::screenheight> pixels;
    std::array<uint8_t, 16> palette;
    std::shared_ptr<const boardshot> board;  // the same screen as the page draws it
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
    std::atomic<uint64_t> changes{0};        // any of the four below; made under lock
    std::shared_ptr<const picture> screen;
    std::shared_ptr<const std::string> state;
    uint64_t statenumber = 0;
    std::shared_ptr<const std::string> picks;  // the last picks, changed only when a stay ends
    uint64_t picksnumber = 0;
    std::array<tonechange, toneslots> tones{};
    uint64_t tonecount = 0;                  // changes ever made; the last toneslots are kept
    std::shared_ptr<const std::string> book;  // the pick book as it stands; null until a player is recorded
    std::shared_ptr<const std::string> bookleague;  // the teams and the order, sent with the whole book
    std::array<std::string, playerslots> players;  // the last recordings, each a "player" event's data
    uint64_t playercount = 0;                // recordings ever made; the last playerslots are kept

    std::mutex encoding;                     // one encoder at a time; the main thread never takes it
    std::shared_ptr<const encoded> lastencoded;

    // Streams suspended until a change, with the time each last sent
    // something (for its sign of life); the waker resumes them. A lock of
    // their own, which the main thread never takes.
    std::mutex sleeplock;
    std::vector<std::pair<MHD_Connection*, steadyclock::time_point>> sleeping;

    std::atomic<int> viewers{0};
    // Connections open: with none the waker sleeps until one comes, and a
    // change does not wake it.
    std::atomic<int> connections{0};
    std::atomic<bool> closing{false};        // the server is being stopped: no stream sleeps again
    bool open = false;                       // main thread only
    // Main thread only, or whoever holds quiet while it sleeps:
    std::shared_ptr<const picture> published;  // the last screen handed over
    bool wakeatpresent = false;              // a change waits for the present

    // While no connection is open the main thread hands nothing over: it
    // keeps the moment and the face's digits, and the server makes the
    // state and takes the screen when a connection comes, while the main
    // thread sleeps (a back end that tells its sleeps holds quiet while
    // awake; one that does not hands everything over as it comes).
    std::mutex quiet;
    std::atomic<bool> deferrable{false};     // the back end tells its sleeps
    bool awakeholds = false;                 // main thread only: it holds quiet
    std::atomic<bool> behind{false};         // something was not handed over (changed under quiet)
    bool statebehind = false;                // under quiet: the state of the moment below
    draft::moment moment;                    // under quiet: the last moment told
    char digits[4] = {};                     // under quiet: the face's digits then
};

}  // namespace

// Made once and never destroyed: the server's threads may still run while
// the program exits.
static shared& view = *new shared;

static void announce() {
    if (view.connections.load() > 0) view.changed.notify_all();
}

// A copy of the screen when it differs from the last one handed over, or null.
static std::shared_ptr<const picture> newscreen() {
    const std::shared_ptr<const picture> last = view.published;
    if (last && last->pixels == pc::screen.pixels && last->palette == pc::screen.palette) return nullptr;
    auto next = std::make_shared<picture>();
    next->number = last ? last->number + 1 : 1;
    next->pixels = pc::screen.pixels;
    next->palette = pc::screen.palette;
    next->board = takeboard();
    view.published = next;
    return next;
}

// Hands over a new screen, state and last picks (any may be null) in one
// change, so that the viewers wake once for all; with wake false they wake
// at the next present, so that they do not compete with it for the processor.
static void publish(std::shared_ptr<const picture> screen, std::shared_ptr<const std::string> state,
                    std::shared_ptr<const std::string> picks, bool wake = true) {
    if (!screen && !state && !picks) return;
    {
        std::lock_guard<std::mutex> hold(view.lock);
        if (screen) view.screen = std::move(screen);
        if (state) {
            view.state = std::move(state);
            view.statenumber++;
        }
        if (picks) {
            view.picks = std::move(picks);
            view.picksnumber++;
        }
        view.changes++;
    }
    view.wakeatpresent = !wake;
    if (wake) announce();
}

// The main thread holds quiet from its wake to its sleep, once the back
// end tells them.
static void holdquiet() {
    if (view.awakeholds) return;
    view.quiet.lock();
    view.awakeholds = true;
}

static void letquiet() {
    if (!view.awakeholds) return;
    view.awakeholds = false;
    view.quiet.unlock();
}

// Whether the main thread may keep back what a change hands over: the back
// end tells its sleeps and no connection is open. Marked behind first, so
// that a connection counted meanwhile is seen here, or its server sees the
// mark and takes what was kept back once this thread sleeps.
static bool deferring() {
    if (!view.deferrable) return false;
    holdquiet();
    view.behind.store(true);
    return view.connections.load() == 0;
}

// Hands over what was kept back: the state of the last moment told and the
// screen as it stands (unchanged since, as the main thread does not draw
// while another holds quiet). By whoever holds quiet.
static void catchup() {
    if (!view.behind.load()) return;
    std::shared_ptr<const std::string> state;
    if (view.statebehind) state = std::make_shared<const std::string>(statejson(view.moment, view.digits));
    view.statebehind = false;
    view.behind.store(false);
    publish(newscreen(), std::move(state), nullptr);
}

// A new connection's server thread, before the connection's first request:
// what was kept back is handed over, once the main thread sleeps.
static void catchupfornewcomer() {
    if (!view.behind.load()) return;
    std::lock_guard<std::mutex> hold(view.quiet);
    if (!view.closing) catchup();
}

void loopasleep() {
    if (!view.open) return;
    view.deferrable = true;
    letquiet();
}

void loopawake() {
    if (view.deferrable) holdquiet();
}

void screenshown() {
    if (!view.open) return;
    if (deferring()) {
        view.wakeatpresent = false;
        return;
    }
    catchup();
    bool due = view.wakeatpresent;
    auto screen = newscreen();
    if (screen)
        publish(std::move(screen), nullptr, nullptr);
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
    made->event = "event: screen\ndata: " + base64(file) + "\n\n";
    view.lastencoded = made;
    return made;
}

// ---------------------------------------------------------------- places

namespace {
struct viewer;
struct place {
    MHD_socket sock = MHD_INVALID_SOCKET;
    std::string address;       // the peer's, numeric
    bool waiting = true;       // no request's head since it connected or was last answered
    bool hungup = false;
    bool viewer = false;       // it asked for a viewer's stream: no desk command is taken over it
    steadyclock::time_point since;  // when it began to wait
};

// Kept by the server thread, and swept by the waker: the server closes a
// connection's socket only after telling its end, which waits for the lock,
// so a socket that the sweep shuts is still the connection's.
struct placebook {
    std::mutex lock;
    std::vector<place*> all;
    std::map<std::string, int, std::less<>> waitingfrom, streamsfrom;
    int waiting = 0;
    int proxystreams = 0;  // streams through the proxy, for any address
    std::vector<viewer*> streams;  // the streams counted, oldest first
    steadyclock::time_point lastsweep;
};
}  // namespace

static placebook& places = *new placebook;

// The proxy that PICKWATCH_LIVE_PROXY names, and the names it is reached by.
static std::string proxyaddress;
static std::vector<std::string> proxynames;

static int countof(const std::map<std::string, int, std::less<>>& counts, std::string_view address) {
    auto found = counts.find(address);
    return found == counts.end() ? 0 : found->second;
}

static void uncount(std::map<std::string, int, std::less<>>& counts, const std::string& address) {
    auto found = counts.find(address);
    if (found != counts.end() && --found->second <= 0) counts.erase(found);
}

static void startwaiting(place& one) {
    one.waiting = true;
    one.since = steadyclock::now();
    places.waiting++;
    places.waitingfrom[one.address]++;
}

static void stopwaiting(place& one) {
    if (!one.waiting) return;
    one.waiting = false;
    places.waiting--;
    uncount(places.waitingfrom, one.address);
}

// Hangs up a waiting connection whose place another takes: its socket is
// shut, and the server closes it at its next look.
static void evict(place& one) {
    if (one.sock != MHD_INVALID_SOCKET) sockets::hangup(one.sock);
    one.hungup = true;
    stopwaiting(one);
}

// With every waiting place taken: frees the oldest place of the addresses
// that hold the most, if they hold more than mine does; whether a place
// was freed. Of two that hold as many, the older place goes: a viewer that
// has just connected sends its head at once, and is never the first to go
// for where its address happens to sort.
static bool freeplacefor(int mine) {
    place* chosen = nullptr;
    int most = mine;
    for (place* one : places.all) {
        if (!one->waiting) continue;
        int holds = countof(places.waitingfrom, one->address);
        if (holds > most || (chosen && holds == most && one->since < chosen->since)) {
            chosen = one;
            most = holds;
        }
    }
    if (!chosen) return false;
    evict(*chosen);
    return true;
}

// A new connection is let in while its address has waiting places left
// (the proxy's are its own), and a place is free or can be freed.
static MHD_Result mayconnect(void*, const sockaddr* address, socklen_t) {
    std::lock_guard<std::mutex> hold(places.lock);
    std::string from = sockets::numeric(address);
    int mine = countof(places.waitingfrom, from);
    if (mine >= (from == proxyaddress ? proxywaiting : waitingperaddress)) return MHD_NO;
    if (places.waiting < spareconnections) return MHD_YES;
    return freeplacefor(mine) ? MHD_YES : MHD_NO;
}

static void wakewaker() {
    view.connections.fetch_add(1);
    { std::lock_guard<std::mutex> hold(view.lock); }  // the waker is in its wait, or sees the count first
    view.changed.notify_all();
}

// A connection's place made or let go: +1, -1, or 0 when there was none.
static int keepplace(MHD_Connection* connection, void** context, MHD_ConnectionNotificationCode code) {
    std::lock_guard<std::mutex> hold(places.lock);
    if (code == MHD_CONNECTION_NOTIFY_STARTED) {
        auto* one = new place;
        const MHD_ConnectionInfo* info = MHD_get_connection_info(connection, MHD_CONNECTION_INFO_CLIENT_ADDRESS);
        one->address = info ? sockets::numeric(info->client_addr) : "";
        info = MHD_get_connection_info(connection, MHD_CONNECTION_INFO_CONNECTION_FD);
        if (info) one->sock = info->connect_fd;
        startwaiting(*one);
        places.all.push_back(one);
        *context = one;
        return +1;
    }
    auto* one = static_cast<place*>(*context);
    if (!one) return 0;
    stopwaiting(*one);
    places.all.erase(std::find(places.all.begin(), places.all.end(), one));
    delete one;
    *context = nullptr;
    return -1;
}

static void onconnection(void*, MHD_Connection* connection, void** context, MHD_ConnectionNotificationCode code) {
    int change = keepplace(connection, context, code);
    if (change > 0) {
        wakewaker();
        catchupfornewcomer();
    }
    if (change < 0) view.connections.fetch_sub(1);
}

static place* placeof(MHD_Connection* connection) {
    const MHD_ConnectionInfo* info = MHD_get_connection_info(connection, MHD_CONNECTION_INFO_SOCKET_CONTEXT);
    return info ? static_cast<place*>(info->socket_context) : nullptr;
}

// A kept-alive connection waits again for its next request's head.
static void enddeskcall(void* context);

static void answered(void*, MHD_Connection* connection, void** context, MHD_RequestTerminationCode) {
    enddeskcall(*context);  // only the desk's POSTs keep one
    *context = nullptr;
    std::lock_guard<std::mutex> hold(places.lock);
    if (place* one = placeof(connection); one && !one->waiting && !one->hungup) startwaiting(*one);
}

// Hangs up the connections whose request's head is overdue: their socket
// is shut, and the server closes them at its next look.
static void sweep() {
    std::lock_guard<std::mutex> hold(places.lock);
    auto now = steadyclock::now();
    if (now - places.lastsweep < std::chrono::milliseconds(250)) return;
    places.lastsweep = now;
    for (place* one : places.all) {
        if (!one->waiting || one->hungup || now - one->since < headdeadline) continue;
        evict(*one);
    }
}

// The address a request counts for: the peer's, or for the proxy's
// connections the last address its X-Forwarded-For adds (the peer it saw).
static std::string clientof(MHD_Connection* connection, const place* one) {
    std::string peer = one ? one->address : "";
    if (proxyaddress.empty() || peer != proxyaddress) return peer;
    const char* forwarded = MHD_lookup_connection_value(connection, MHD_HEADER_KIND, "X-Forwarded-For");
    if (!forwarded) return peer;
    std::string_view list = forwarded;
    size_t comma = list.rfind(',');
    std::string_view last = comma == std::string_view::npos ? list : list.substr(comma + 1);
    while (!last.empty() && last.front() == ' ') last.remove_prefix(1);
    while (!last.empty() && last.back() == ' ') last.remove_suffix(1);
    return last.empty() ? peer : std::string(last);
}

// ---------------------------------------------------------------- the names it answers to

static std::string lowercase(std::string_view text) {
    std::string out(text);
    for (char& c : out) c = char(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

// The host of a Host header: without its port or an IPv6 address's
// brackets, in lower case, without a last dot.
static std::string hostpart(std::string_view header) {
    std::string_view host = header;
    if (!host.empty() && host.front() == '[') {
        size_t close = host.find(']');
        host = close == std::string_view::npos ? std::string_view{} : host.substr(1, close - 1);
    } else if (size_t colon = host.find(':'); colon != std::string_view::npos) {
        host = host.substr(0, colon);
    }
    if (!host.empty() && host.back() == '.') host.remove_suffix(1);
    return lowercase(host);
}

static std::string listenaddress;
static std::vector<std::string> ownaddresses;       // this machine's, read again on a miss
static steadyclock::time_point ownaddressesread;

static bool isownaddress(const std::string& host) {
    sockets::place numeric;
    if (!sockets::parseplace(host, 0, numeric)) return false;
    if (loopback(host) || host == listenaddress) return true;
    auto known = [&] { return std::find(ownaddresses.begin(), ownaddresses.end(), host) != ownaddresses.end(); };
    if (known()) return true;
    // An address the machine took since: read the list again, once a second at most.
    auto now = steadyclock::now();
    if (now - ownaddressesread < std::chrono::seconds(1)) return false;
    ownaddressesread = now;
    ownaddresses = sockets::interfaceaddresses();
    return known();
}

// Whether a request's Host names this machine: localhost, its host name
// (also as NAME.local), an address it has, or a name the proxy is reached
// by. A page elsewhere whose name was rebound to this machine is not.
static bool namesthismachine(std::string_view header) {
    std::string host = hostpart(header);
    if (host.empty()) return false;
    static const std::string machine = lowercase(sockets::hostname());
    if (host == "localhost" || (!machine.empty() && (host == machine || host == machine + ".local"))) return true;
    for (const std::string& name : proxynames)
        if (host == lowercase(name)) return true;
    return isownaddress(host);
}

namespace {
struct hostheader {
    int count = 0;         // Host headers in the request
    std::string value;     // the last one's, without the blanks around it
    bool readable = true;  // one at most, with no blank or control character inside
};
}  // namespace

static MHD_Result counthost(void* cls, MHD_ValueKind, const char* key, const char* value) {
    if (lowercase(key) != "host") return MHD_YES;
    auto& found = *static_cast<hostheader*>(cls);
    found.count++;
    std::string_view text = value ? value : "";
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
    for (char c : text)
        if (static_cast<unsigned char>(c) <= ' ' || c == 0x7F) found.readable = false;
    found.value = text;
    if (found.count > 1) found.readable = false;
    return MHD_YES;
}

static hostheader hostof(MHD_Connection* connection) {
    hostheader found;
    MHD_get_connection_values(connection, MHD_HEADER_KIND, counthost, &found);
    return found;
}

// ---------------------------------------------------------------- a viewer's stream

namespace {
struct viewer {
    MHD_Connection* connection = nullptr;
    // Its place was given to a newcomer: it is no longer counted, and its
    // reader ends the stream at its next call. Set under places.lock and
    // read under view.sleeplock by the server's thread.
    std::atomic<bool> evicted{false};
    std::string from;      // the address its place counts for
    bool viaproxy = false; // it came through the proxy
    uint64_t changes = 0;  // the last change sent
    uint64_t screen = 0;   // the picture sent last
    uint64_t state = 0;
    uint64_t picks = 0;    // the last picks sent
    uint64_t tones = 0;    // speaker changes sent
    uint64_t players = 0;  // recordings of the pick book sent
    boardseen board;       // what its page has drawn of the board
    MHD_socket sock = MHD_INVALID_SOCKET;
    long expected = 0;     // bytes unacknowledged at the last look, had its peer taken none since
    std::chrono::steady_clock::time_point progress = std::chrono::steady_clock::now();
    std::string pending;   // events being sent: one round of them at most
    size_t sent = 0;
    steadyclock::time_point lastsent = steadyclock::now();
};
}  // namespace

static void addtone(std::string& out, const tonechange& change) {
    char line[96];
    std::snprintf(line, sizeof line, "event: tone\ndata: {\"time\":%.6f,\"hz\":%u}\n\n", change.time, change.hz);
    out += line;
}

// The pick book's recordings the viewer has not had: each as a small event,
// or the whole book to a viewer that has had none or fell too far behind.
static void addplayers(std::string& out, viewer& me) {
    if (me.players == view.playercount) return;
    if (me.players == 0 || view.playercount - me.players > playerslots) {
        out += "event: book\ndata: {\"book\":" + *view.book + ",\"league\":" + *view.bookleague + "}\n\n";
    } else {
        for (uint64_t n = me.players; n < view.playercount; n++)
            out += "event: player\ndata: " + view.players[n % playerslots] + "\n\n";
    }
    me.players = view.playercount;
}

// What is new for the viewer, or "" with its stream suspended until the
// waker resumes it; a viewer that fell behind gets the newest picture,
// never a queue of old ones.
static std::string nextevents(viewer& me) {
    std::string out;
    std::shared_ptr<const std::string> state, picks;
    std::shared_ptr<const picture> screen;
    {
        // A change made after this look wakes the stream: the waker takes
        // the sleepers after the change is counted.
        std::lock_guard<std::mutex> hold(view.sleeplock);
        if (view.closing || me.evicted) return "";
        if (view.changes.load() == me.changes) {
            if (steadyclock::now() - me.lastsent >= heartbeat) return "event: alive\ndata: \n\n";
            view.sleeping.emplace_back(me.connection, me.lastsent);
            MHD_suspend_connection(me.connection);
            return "";
        }
    }
    {
        std::lock_guard<std::mutex> hold(view.lock);
        me.changes = view.changes.load();
        uint64_t first = std::max(me.tones, view.tonecount > toneslots ? view.tonecount - toneslots : 0);
        for (uint64_t n = first; n < view.tonecount; n++) addtone(out, view.tones[n % toneslots]);
        me.tones = view.tonecount;
        if (view.statenumber != me.state) {
            state = view.state;
            me.state = view.statenumber;
        }
        if (view.picksnumber != me.picks) {
            picks = view.picks;
            me.picks = view.picksnumber;
        }
        if (view.screen && view.screen->number != me.screen) screen = view.screen;
        addplayers(out, me);
    }
    if (state) out += "event: state\ndata: " + *state + "\n\n";
    // The page draws the board from the pictures it holds; a screen that
    // the blocks do not make goes as a picture.
    if (screen && screen->board->drawable) {
        out += boardevent(me.board, *screen->board, screen->palette);
        me.screen = screen->number;
    } else if (screen) {
        me.board = {};
        if (auto file = currentpng()) {
            out += file->event;
            me.screen = file->number;
        }
    }
    // The last picks only when a stay has ended: a second counted sends none.
    if (picks) out += "event: picks\ndata: {\"lastpicks\":" + *picks + "}\n\n";
    if (out.empty()) out = "event: alive\ndata: \n\n";
    return out;
}

// A viewer whose peer has acknowledged none of the bytes sent to it for a
// while has stopped reading. The board's changes are small, so its socket's
// buffers would take many minutes to fill before the idle timeout saw it.
static bool stalled(viewer& me, size_t adding) {
    const long queued = sockets::unacknowledged(me.sock);
    if (queued < 0) return false;
    const auto now = std::chrono::steady_clock::now();
    if (queued < me.expected || queued == 0) me.progress = now;
    me.expected = queued + long(adding);
    return now - me.progress > stalltime;
}

// The stream's bytes, as the server asks for them; 0 (nothing yet) while
// the stream sleeps.
static ssize_t readstream(void* cls, uint64_t, char* buffer, size_t room) {
    auto& me = *static_cast<viewer*>(cls);
    if (me.evicted) return MHD_CONTENT_READER_END_OF_STREAM;
    if (me.sent == me.pending.size()) {
        me.pending = nextevents(me);
        me.sent = 0;
        if (me.pending.empty()) return view.closing || me.evicted ? MHD_CONTENT_READER_END_OF_STREAM : 0;
        if (stalled(me, me.pending.size())) return MHD_CONTENT_READER_END_WITH_ERROR;
        me.lastsent = steadyclock::now();
    }
    size_t count = std::min(room, me.pending.size() - me.sent);
    std::memcpy(buffer, me.pending.data() + me.sent, count);
    me.sent += count;
    return ssize_t(count);
}

// A stream's place let go (under places.lock): it no longer counts.
static void uncountstream(viewer& me) {
    places.streams.erase(std::find(places.streams.begin(), places.streams.end(), &me));
    uncount(places.streamsfrom, me.from);
    if (me.viaproxy) places.proxystreams--;
    view.viewers.fetch_sub(1);
}

// The server lets the stream go (its connection closed): the viewer is
// freed here and only here, whether or not its place was given away.
static void leavestream(void* cls) {
    auto* me = static_cast<viewer*>(cls);
    {
        std::lock_guard<std::mutex> hold(places.lock);
        if (!me->evicted) uncountstream(*me);
    }
    delete me;
}

// Gives a stream's place away (under places.lock): it is uncounted now,
// and it ends at its reader's next call, woken if it sleeps. The waker may
// hold it among those it is resuming; then it is not in the sleepers, and
// the waker's resume wakes it.
static void evictstream(viewer& me) {
    uncountstream(me);
    bool sleeps = false;
    {
        std::lock_guard<std::mutex> hold(view.sleeplock);
        me.evicted = true;
        auto found = std::find_if(view.sleeping.begin(), view.sleeping.end(),
                                  [&](const auto& one) { return one.first == me.connection; });
        if (found != view.sleeping.end()) {
            view.sleeping.erase(found);
            sleeps = true;
        }
    }
    if (sleeps) MHD_resume_connection(me.connection);
}

// With every stream's place taken (under places.lock): frees the oldest
// stream of the addresses that hold the most, if they hold more than mine
// would with one more; whether a place was freed. A crowd of addresses
// thus shares the places, and a newcomer's address is never the one left out.
static bool freestreamfor(int mine) {
    viewer* chosen = nullptr;
    int most = mine + 1;
    for (viewer* one : places.streams) {  // oldest first: of those holding as many, the first found goes
        int holds = countof(places.streamsfrom, one->from);
        if (holds > most) {
            chosen = one;
            most = holds;
        }
    }
    if (!chosen) return false;
    evictstream(*chosen);
    return true;
}

// The waker: resumes every sleeping stream at each change, and each one
// whose sign of life is due once a second, when it also hangs up the
// connections whose request is overdue. The main thread only notifies.
// It ends when the server is being stopped.
static void wakestreams() {
    uint64_t seen = 0;
    for (;;) {
        std::vector<std::pair<MHD_Connection*, steadyclock::time_point>> waking;
        bool changed = false;
        {
            std::unique_lock<std::mutex> hold(view.lock);
            if (view.connections.load() <= 0 && !view.closing) {
                view.changed.wait(hold, [] { return view.connections.load() > 0 || view.closing; });
                seen = view.changes.load();
                continue;
            }
            changed = view.changed.wait_for(hold, std::chrono::seconds(1),
                                            [&] { return view.changes.load() != seen || view.closing; });
            seen = view.changes.load();
            if (view.closing) return;
        }
        {
            std::lock_guard<std::mutex> hold(view.sleeplock);
            if (changed) {
                waking.swap(view.sleeping);
            } else {
                auto due = steadyclock::now() - heartbeat;
                auto late = std::stable_partition(view.sleeping.begin(), view.sleeping.end(),
                                                  [&](const auto& one) { return one.second > due; });
                waking.assign(late, view.sleeping.end());
                view.sleeping.erase(late, view.sleeping.end());
            }
        }
        for (const auto& one : waking) MHD_resume_connection(one.first);
        sweep();
    }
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
    std::shared_ptr<const std::string> state, picks, book;
    {
        std::lock_guard<std::mutex> hold(view.lock);
        state = view.state;
        picks = view.picks;
        book = view.book;
    }
    if (!state) return answertext(connection, MHD_HTTP_SERVICE_UNAVAILABLE, "The draft is not up yet.\n");
    // The draft's object, the last picks, the pick book once it has a player, and the streams open now.
    std::string json = state->substr(0, state->size() - 1) + ",\"lastpicks\":" + (picks ? *picks : "[]") +
                       ",\"viewers\":" + std::to_string(view.viewers.load()) + (book ? ",\"book\":" + *book : "") +
                       "}\n";
    return answertext(connection, MHD_HTTP_OK, json, "application/json");
}

static MHD_Result servepictures(MHD_Connection* connection) {
    if (picturesjson().empty()) return answertext(connection, MHD_HTTP_SERVICE_UNAVAILABLE, "The pictures are not read yet.\n");
    return answer(connection, MHD_HTTP_OK,
                  MHD_create_response_from_buffer(picturesjson().size(), const_cast<char*>(picturesjson().data()),
                                                  MHD_RESPMEM_PERSISTENT),
                  "application/json");
}

static std::string toomany() {
    return "Too many viewers: the live view takes " + std::to_string(maxviewers) + " at once. Try again later.\n";
}

static std::string toomanyfromone() {
    return "Too many viewers from one address: the live view takes " + std::to_string(streamsperaddress) +
           " from each. Try again later.\n";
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

static std::string toomanythroughproxy() {
    return "Too many viewers through the proxy: the live view takes " + std::to_string(proxystreams) +
           " through it. Try again later.\n";
}

static MHD_Result serveevents(MHD_Connection* connection, bool head, const std::string& from, bool viaproxy) {
    // HEAD takes no place and gets the stream's headers alone: a streamed
    // answer would end with a last chunk even for HEAD.
    if (head) return answertext(connection, MHD_HTTP_OK, "", "text/event-stream");
    auto* me = new viewer;
    me->connection = connection;
    me->from = from;
    me->viaproxy = viaproxy;
    {
        std::lock_guard<std::mutex> hold(places.lock);
        const int mine = countof(places.streamsfrom, from);
        std::string why;
        if (mine >= streamsperaddress) why = toomanyfromone();
        else if (viaproxy && places.proxystreams >= proxystreams) why = toomanythroughproxy();
        else if (view.viewers.load() >= maxviewers && !freestreamfor(mine)) why = toomany();
        if (!why.empty()) {
            delete me;
            return answertext(connection, MHD_HTTP_SERVICE_UNAVAILABLE, why);
        }
        places.streamsfrom[from]++;
        if (viaproxy) places.proxystreams++;
        places.streams.push_back(me);
        view.viewers.fetch_add(1);
    }
    if (const MHD_ConnectionInfo* info = MHD_get_connection_info(connection, MHD_CONNECTION_INFO_CONNECTION_FD))
        me->sock = info->connect_fd;
    MHD_Response* response =
        MHD_create_response_from_callback(MHD_SIZE_UNKNOWN, streamblock, readstream, me, leavestream);
    if (!response) {
        leavestream(me);
        return MHD_NO;
    }
    return answer(connection, MHD_HTTP_OK, response, "text/event-stream");
}

// ---------------------------------------------------------------- the operator's desk

// /desk: the page, and the two POSTs behind it (desk.h has the rules). A
// POST's head is judged before its body is read: the Host rule, the desk's
// reach, a connection that serves a viewer's stream, another site's page
// (Origin, Sec-Fetch-Site). A command is answered once its effect is known
// (its moment told, or the key dropped): the connection waits suspended,
// and the waker resumes it with the streams.
static constexpr size_t deskbodylimit = 1024;
static constexpr auto deskwait = std::chrono::seconds(5);  // past it, a command is answered as still waiting
static constexpr const char* deskcookie = "pickwatch_desk";

namespace {
struct deskcall {
    std::string body;
    bool toolong = false;
    bool ran = false;          // the command typed: what follows is waiting for its effect
    desk::typed typed;
    std::string command;
    steadyclock::time_point since = steadyclock::now();
};
}  // namespace

static void enddeskcall(void* context) { delete static_cast<deskcall*>(context); }

static int hexdigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

static std::string urldecoded(std::string_view text) {
    std::string out;
    for (size_t i = 0; i < text.size(); i++) {
        if (text[i] == '+') {
            out += ' ';
        } else if (text[i] == '%' && i + 2 < text.size() && hexdigit(text[i + 1]) >= 0 && hexdigit(text[i + 2]) >= 0) {
            out += char(hexdigit(text[i + 1]) * 16 + hexdigit(text[i + 2]));
            i += 2;
        } else {
            out += text[i];
        }
    }
    return out;
}

// A field of an application/x-www-form-urlencoded body: the first of its
// name, decoded; empty when it is not there.
static std::string formfield(std::string_view body, std::string_view name) {
    while (!body.empty()) {
        size_t amp = body.find('&');
        std::string_view pair = body.substr(0, amp);
        size_t eq = pair.find('=');
        if (urldecoded(pair.substr(0, eq)) == name) return eq == pair.npos ? "" : urldecoded(pair.substr(eq + 1));
        if (amp == body.npos) break;
        body.remove_prefix(amp + 1);
    }
    return "";
}

static MHD_Result deskanswer(MHD_Connection* connection, unsigned status, const std::string& json,
                             const std::string& cookie = "", int retryafter = 0) {
    MHD_Response* response =
        MHD_create_response_from_buffer(json.size(), const_cast<char*>(json.data()), MHD_RESPMEM_MUST_COPY);
    if (!response) return MHD_NO;
    if (!cookie.empty()) MHD_add_response_header(response, MHD_HTTP_HEADER_SET_COOKIE, cookie.c_str());
    if (retryafter > 0) MHD_add_response_header(response, MHD_HTTP_HEADER_RETRY_AFTER, std::to_string(retryafter).c_str());
    return answer(connection, status, response, "application/json");
}

static std::string errorjson(const std::string& text) {
    std::string json = "{\"error\":\"";
    for (char c : text) json += c == '"' || c == '\\' ? std::string("\\") + c : std::string(1, c);
    return json + "\"}\n";
}

// The cookie: for /desk only, never sent by another site's page, never
// read by the page's script.
static std::string sessioncookie(const std::string& token, int64_t seconds) {
    return std::string(deskcookie) + "=" + token + "; Path=/desk; Max-Age=" + std::to_string(seconds) +
           "; HttpOnly; SameSite=Strict";
}

// The page of another site posts with its own Origin, and a browser says
// cross-site in Sec-Fetch-Site; a script or a button box sends neither.
static bool fromthissite(MHD_Connection* connection, const std::string& host) {
    const char* site = MHD_lookup_connection_value(connection, MHD_HEADER_KIND, "Sec-Fetch-Site");
    if (site && std::strcmp(site, "same-origin") != 0 && std::strcmp(site, "none") != 0) return false;
    const char* origin = MHD_lookup_connection_value(connection, MHD_HEADER_KIND, "Origin");
    if (!origin) return true;
    std::string_view o = origin;
    for (std::string_view scheme : {"http://", "https://"})
        if (o.starts_with(scheme)) return !host.empty() && lowercase(o.substr(scheme.size())) == lowercase(host);
    return false;
}

static std::string_view cookieof(MHD_Connection* connection) {
    const char* token = MHD_lookup_connection_value(connection, MHD_COOKIE_KIND, deskcookie);
    return token ? token : "";
}

static std::string currentstate() {
    std::lock_guard<std::mutex> hold(view.lock);
    return view.state ? *view.state : "";
}

static MHD_Result deskpair(MHD_Connection* connection, const deskcall& call, const std::string& from) {
    std::string what = formfield(call.body, "do");
    if (what == "check") {
        bool good = desk::check(cookieof(connection), from) == desk::session::good;
        return deskanswer(connection, good ? MHD_HTTP_OK : MHD_HTTP_UNAUTHORIZED, good ? "{\"paired\":true}\n" : "{\"paired\":false}\n");
    }
    if (!what.empty() && what != "pair" && what != "leave" && what != "leaveall")
        return deskanswer(connection, MHD_HTTP_BAD_REQUEST, errorjson("do= is pair (with pin), check, leave or leaveall"));
    if (what == "leave" || what == "leaveall") {
        if (desk::check(cookieof(connection), from) != desk::session::good)
            return deskanswer(connection, MHD_HTTP_UNAUTHORIZED, errorjson("no desk session here: pair first"));
        if (what == "leave") desk::leave(cookieof(connection));
        else desk::leaveall();
        return deskanswer(connection, MHD_HTTP_OK, "{\"paired\":false}\n", sessioncookie("", 0));
    }
    desk::paired got = desk::pair(formfield(call.body, "pin"), from, host::elapsed());
    switch (got.outcome) {
    case desk::pairing::paired:
        return deskanswer(connection, MHD_HTTP_OK, "{\"paired\":true}\n", sessioncookie(got.token, desk::sessionseconds));
    case desk::pairing::wrongpin: return deskanswer(connection, MHD_HTTP_FORBIDDEN, errorjson("wrong PIN"));
    case desk::pairing::slowed:
        return deskanswer(connection, MHD_HTTP_TOO_MANY_REQUESTS,
                          errorjson("too many wrong PINs from this address: try again in " +
                                    std::to_string(got.retryafter) + " s"),
                          "", got.retryafter);
    case desk::pairing::locked:
        return deskanswer(connection, 423,
                          errorjson("the PIN is locked after too many wrong tries: the operator restarts Pickwatch"));
    case desk::pairing::badform: break;
    }
    return deskanswer(connection, MHD_HTTP_SERVICE_UNAVAILABLE, errorjson("the desk cannot pair now"));
}

static MHD_Result deskcommand(MHD_Connection* connection, deskcall& call, const std::string& from) {
    if (!call.ran) {
        switch (desk::check(cookieof(connection), from)) {
        case desk::session::good: break;
        case desk::session::elsewhere:
            return deskanswer(connection, MHD_HTTP_FORBIDDEN,
                              errorjson("this session was paired from another address: pair again"));
        case desk::session::expired:
            return deskanswer(connection, MHD_HTTP_UNAUTHORIZED, errorjson("the desk session has ended: pair again"));
        case desk::session::none:
            return deskanswer(connection, MHD_HTTP_UNAUTHORIZED, errorjson("no desk session: pair with the PIN first"));
        }
        call.command = formfield(call.body, "do");
        // The fields held here while the command runs: the form's views point into them.
        // goto and undo name their pick in `pick`; fix in `seconds`, as it always
        // has (undo takes `seconds` too, as its pair fix does).
        std::string seconds = formfield(call.body, call.command == "goto" || call.command == "undo" ? "pick" : "seconds");
        if (seconds.empty() && call.command == "undo") seconds = formfield(call.body, "seconds");
        const std::string player = formfield(call.body, "player");
        desk::form asked{call.command, seconds, player, formfield(call.body, "insist") == "1"};
        call.typed = desk::run(asked);
        call.ran = true;
        if (!call.typed.refusal.empty()) return deskanswer(connection, MHD_HTTP_BAD_REQUEST, errorjson(call.typed.refusal));
    }
    desk::effect done = desk::effectof(call.typed.ticket);
    if (done == desk::effect::waiting && steadyclock::now() - call.since < deskwait) {
        std::lock_guard<std::mutex> hold(view.sleeplock);
        if (desk::effectof(call.typed.ticket) == desk::effect::waiting) {
            view.sleeping.emplace_back(connection, steadyclock::now());
            MHD_suspend_connection(connection);
            return MHD_YES;
        }
        done = desk::effectof(call.typed.ticket);
    }
    return deskanswer(connection, MHD_HTTP_OK, desk::answerjson(call.command, done, currentstate()));
}

// Every request under /desk while the desk is on.
static MHD_Result servedesk(MHD_Connection* connection, std::string_view path, const char* method,
                            const char* data, size_t* size, void** context, place* one, const hostheader& host) {
    bool post = std::strcmp(method, "POST") == 0;
    bool get = std::strcmp(method, "GET") == 0 || std::strcmp(method, "HEAD") == 0;
    if (path == "/desk" && get) return answer(connection, MHD_HTTP_OK,
        MHD_create_response_from_buffer(deskpagesize, const_cast<char*>(deskpage), MHD_RESPMEM_PERSISTENT),
        "text/html; charset=utf-8");
    if (path == "/desk/players.json" && get) {
        // Read once: the list does not change while the program runs.
        static const std::string& players = *new std::string(playersjson());
        return answer(connection, MHD_HTTP_OK,
                      MHD_create_response_from_buffer(players.size(), const_cast<char*>(players.data()),
                                                      MHD_RESPMEM_PERSISTENT),
                      "application/json");
    }
    if (path != "/desk/session" && path != "/desk/command")
        return answertext(connection, MHD_HTTP_NOT_FOUND,
                          "Not found: the desk has /desk, /desk/players.json, /desk/session and /desk/command.\n");
    auto* call = static_cast<deskcall*>(*context);
    if (!call) {
        if (!post) {
            MHD_Response* response = MHD_create_response_from_buffer(0, nullptr, MHD_RESPMEM_PERSISTENT);
            if (response) MHD_add_response_header(response, MHD_HTTP_HEADER_ALLOW, "POST");
            return answer(connection, MHD_HTTP_METHOD_NOT_ALLOWED, response, "text/plain; charset=utf-8");
        }
        bool viewer = false;
        {
            std::lock_guard<std::mutex> hold(places.lock);
            viewer = one && one->viewer;
        }
        if (viewer) return deskanswer(connection, MHD_HTTP_FORBIDDEN, errorjson("this connection is a viewer's"));
        if (desk::localonly() && !(one && loopback(one->address)))
            return deskanswer(connection, MHD_HTTP_FORBIDDEN, errorjson("the desk answers only on this machine"));
        if (!fromthissite(connection, host.value))
            return deskanswer(connection, MHD_HTTP_FORBIDDEN, errorjson("a desk command from another site's page"));
        const char* type = MHD_lookup_connection_value(connection, MHD_HEADER_KIND, MHD_HTTP_HEADER_CONTENT_TYPE);
        if (!type || !std::string_view(type).starts_with("application/x-www-form-urlencoded"))
            return deskanswer(connection, MHD_HTTP_UNSUPPORTED_MEDIA_TYPE,
                              errorjson("send the form as application/x-www-form-urlencoded"));
        *context = new deskcall;
        return MHD_YES;
    }
    if (*size > 0) {
        if (call->body.size() + *size > deskbodylimit) call->toolong = true;
        else call->body.append(data, *size);
        *size = 0;
        return MHD_YES;
    }
    if (call->toolong) return deskanswer(connection, 413, errorjson("the form is too long"));
    std::string from = clientof(connection, one);
    return path == "/desk/session" ? deskpair(connection, *call, from) : deskcommand(connection, *call, from);
}

// A dropped command wakes its waiting answer as a change wakes the streams.
static void desksettled() {
    {
        std::lock_guard<std::mutex> hold(view.lock);
        view.changes++;
    }
    announce();
}

// Only GET and HEAD are answered: the view has nothing to change. A refused
// request is answered before its body is read, and its connection closed.
// A method is refused before the Host is looked at: the refusal tells
// nothing of the draft.
static MHD_Result onrequest(void*, MHD_Connection* connection, const char* url, const char* method,
                            const char*, const char* data, size_t* size, void** context) {
    place* one = placeof(connection);
    if (one) {
        std::lock_guard<std::mutex> hold(places.lock);
        stopwaiting(*one);
    }
    std::string_view asked = url;
    if (desk::on() && (asked == "/desk" || asked.starts_with("/desk/"))) {
        const hostheader host = hostof(connection);
        if (!host.readable) return answertext(connection, MHD_HTTP_BAD_REQUEST, unreadablehost);
        if (host.count == 1 && !namesthismachine(host.value))
            return answertext(connection, MHD_HTTP_MISDIRECTED_REQUEST, misdirected);
        return servedesk(connection, asked, method, data, size, context, one, host);
    }
    if (std::strcmp(method, "GET") != 0 && std::strcmp(method, "HEAD") != 0) {
        MHD_Response* response = MHD_create_response_from_buffer(
            std::strlen(notallowed), const_cast<char*>(notallowed), MHD_RESPMEM_PERSISTENT);
        if (response) MHD_add_response_header(response, MHD_HTTP_HEADER_ALLOW, "GET, HEAD");
        return answer(connection, MHD_HTTP_METHOD_NOT_ALLOWED, response, "text/plain; charset=utf-8");
    }
    // HTTP/1.1 has a Host always (the server, strict, refuses it without,
    // and a header folded over lines or with a space before its colon); an
    // HTTP/1.0 request without one names no other site.
    const hostheader host = hostof(connection);
    if (!host.readable) return answertext(connection, MHD_HTTP_BAD_REQUEST, unreadablehost);
    if (host.count == 1 && !namesthismachine(host.value)) return answertext(connection, MHD_HTTP_MISDIRECTED_REQUEST, misdirected);
    std::string_view path = url;
    if (path == "/") return servepage(connection);
    if (path == "/screen.png") return servescreen(connection);
    if (path == "/state.json") return servestate(connection);
    if (path == "/pictures.json") return servepictures(connection);
    if (path == "/events" && one) {
        std::lock_guard<std::mutex> hold(places.lock);
        one->viewer = true;
    }
    if (path == "/events")
        return serveevents(connection, std::strcmp(method, "HEAD") == 0, clientof(connection, one),
                           one && !proxyaddress.empty() && one->address == proxyaddress);
    if (path == "/voice.wav") return servevoice(connection);
    return answertext(connection, MHD_HTTP_NOT_FOUND,
                      "Not found: the live view has /, /screen.png, /state.json, /pictures.json and /events.\n");
}

// ---------------------------------------------------------------- listening

// The listening socket is made here, so that a port in use or not allowed
// is reported in the program's own words; the server takes it over. A
// listening socket at the place, or MHD_INVALID_SOCKET with the reason.
static MHD_socket listenat(const sockets::place& where, const char*& reason) {
    // Protocol 0: the family's stream protocol, TCP.
    MHD_socket sock = socket(where.address.ss_family, SOCK_STREAM, 0);
    if (sock == MHD_INVALID_SOCKET) {
        reason = sockets::lastfailure();
        return MHD_INVALID_SOCKET;
    }
    int yes = 1, buffer = sendbuffer;
    setsockopt(sock, SOL_SOCKET, sockets::reuseoption, reinterpret_cast<const char*>(&yes), sizeof yes);
    // Accepted connections take this size: a viewer that stops reading
    // fills it soon and is dropped.
    setsockopt(sock, SOL_SOCKET, SO_SNDBUF, reinterpret_cast<const char*>(&buffer), sizeof buffer);
    if (bind(sock, reinterpret_cast<const sockaddr*>(&where.address), where.length) != 0 ||
        listen(sock, listenbacklog) != 0) {
        reason = sockets::lastfailure();
        sockets::close(sock);
        return MHD_INVALID_SOCKET;
    }
    return sock;
}

// Main thread only. The waker is never destroyed: a program that ends
// without finish (a test's child) must not find it still joinable.
static MHD_Daemon* server = nullptr;
static std::thread& waker = *new std::thread;

static bool startserver(MHD_socket sock) {
    // One thread of the server's own for all connections (epoll or poll,
    // as the system has), streams suspended while they have nothing to send. Each
    // connection's memory is bounded (a request's headers included), and a
    // connection that sends or takes nothing for a while is closed. The
    // connections beyond the places are those hung up and not yet closed.
    MHD_Daemon* daemon = MHD_start_daemon(
        MHD_USE_INTERNAL_POLLING_THREAD | MHD_USE_AUTO | MHD_ALLOW_SUSPEND_RESUME, 0, mayconnect, nullptr, onrequest, nullptr,
        MHD_OPTION_LISTEN_SOCKET, sock, MHD_OPTION_CONNECTION_LIMIT, unsigned(maxviewers + 2 * spareconnections),
        MHD_OPTION_CONNECTION_MEMORY_LIMIT, connectionmemory, MHD_OPTION_CONNECTION_TIMEOUT, unsigned(idleseconds), MHD_OPTION_STRICT_FOR_CLIENT, int(1),
        MHD_OPTION_NOTIFY_CONNECTION, onconnection, nullptr, MHD_OPTION_NOTIFY_COMPLETED, answered, nullptr,
        MHD_OPTION_END);
    if (!daemon) return false;
    // It runs until finish stops it, and so does the waker.
    server = daemon;
    waker = std::thread(wakestreams);
    return true;
}

void finish() {
    if (!server) return;
    {
        // No stream sleeps after this: each one woken ends.
        std::lock_guard<std::mutex> hold(view.sleeplock);
        view.closing = true;
    }
    {
        std::lock_guard<std::mutex> hold(view.lock);
        view.changed.notify_all();
    }
    // A newcomer's server thread waiting for the main thread to sleep finds
    // the server closing; nothing is kept back after this.
    view.deferrable = false;
    letquiet();
    waker.join();
    std::vector<std::pair<MHD_Connection*, steadyclock::time_point>> sleeping;
    {
        std::lock_guard<std::mutex> hold(view.sleeplock);
        sleeping.swap(view.sleeping);
    }
    for (const auto& one : sleeping) MHD_resume_connection(one.first);
    // Every connection is closed and the server's thread has ended when it returns.
    MHD_stop_daemon(server);
    server = nullptr;
    view.open = false;
}
// A view on loopback addresses alone is for this machine, not the network.
static void telladdresses(const std::string& address, int port) {
    std::vector<std::string> addresses = address.empty() ? machineaddresses() : std::vector{address};
    bool here = std::all_of(addresses.begin(), addresses.end(), loopback);
    host::say(here ? "%s: the live view is on; open it on this machine:\n"
                   : "%s: the live view is on; open it on a phone or laptop on this network:\n",
              host::programname);
    for (const std::string& one : addresses)
        host::say("  %s%s\n", viewurl(one, port).c_str(), loopback(one) && !here ? "  (this machine only)" : "");
    if (!addresses.empty()) showaddress(viewurl(addresses.front(), port));
}

// The PIN goes to the operator's console alone (and, drawn, to the state
// folder's desk.pin): never to the room's screen or the viewers' page.
static void telldesk() {
    if (!desk::on()) return;
    std::string at = address().empty() ? "" : address() + "desk";
    if (desk::localonly()) at = "/desk on this machine (127.0.0.1)";
    host::say("%s: the operator's desk: open %s and pair with the PIN %s\n", host::programname, at.c_str(),
              desk::pin().c_str());
}

static int listenport = -1;
static bool tried = false;  // the view was opened, or tried to be

// A place that cannot be had leaves the draft running without the view.
static void openview() {
    sockets::start();
    makepictures();
    const std::string& address = listenaddress;
    const std::string host = address.empty() ? "0.0.0.0" : address;
    const std::string url = viewurl(host, listenport);
    sockets::place where;
    const char* reason = "the address is not one this machine can have";
    MHD_socket sock = sockets::parseplace(host, listenport, where) ? listenat(where, reason) : MHD_INVALID_SOCKET;
    if (sock != MHD_INVALID_SOCKET && !startserver(sock)) {
        reason = "the web server did not start";
        sockets::close(sock);
        sock = MHD_INVALID_SOCKET;
    }
    if (sock == MHD_INVALID_SOCKET) {
        host::say("%s: the live view cannot listen on %s: %s; the draft goes on without it\n", host::programname,
                  url.c_str(), reason);
        return;
    }
    ownaddresses = sockets::interfaceaddresses();
    ownaddressesread = steadyclock::now();
    view.open = true;
    int port = sockets::boundport(sock);
    host::trace("live %d", port);
    telladdresses(address, port);
    desk::settledhook = desksettled;
    telldesk();
}

void answerproxy(const std::string& address, const std::vector<std::string>& names) {
    proxyaddress = address;
    proxynames = names;
}

void openat(const std::string& address, int port) {
    listenaddress = address;
    listenport = port;
}

// The last picks to hand over when they changed, or null.
static std::shared_ptr<const std::string> newpicks(bool changed) {
    return changed ? std::make_shared<const std::string>(lastpicksnow()) : nullptr;
}

void draftchanged(const draft::moment& moment) {
    if (listenport < 0) return;
    if (!tried) {
        tried = true;
        openview();
    }
    // A moment that drew something is announced once the window shows it
    // (or at the next moment, should no present come between).
    if (!view.open) return;
    if (view.wakeatpresent) announce();
    // The first moment hands over the last picks, even none, so that every
    // viewer is given them when it connects.
    auto picks = newpicks(keepmoment(moment) || !view.picks);
    if (deferring()) {
        view.moment = moment;
        std::memcpy(view.digits, draftstate.clockdigits, sizeof view.digits);
        view.statebehind = true;
        publish(nullptr, nullptr, std::move(picks));
        return;
    }
    // This moment's state and the screen as it stands are handed over now.
    view.statebehind = false;
    view.behind.store(false);
    auto screen = newscreen();
    bool drawn = screen != nullptr;
    publish(std::move(screen), std::make_shared<const std::string>(statejson(moment, draftstate.clockdigits)),
            std::move(picks), !drawn);
}

void bookchanged(const draft::bookentry& entry, std::span<const draft::bookentry> standing) {
    auto book = std::make_shared<const std::string>(bookjson(standing));
    std::string recorded = playerjson(entry);
    auto league = view.bookleague ? nullptr : std::make_shared<const std::string>(bookleaguejson());
    {
        std::lock_guard<std::mutex> hold(view.lock);
        if (league) view.bookleague = std::move(league);
        view.book = std::move(book);
        view.players[view.playercount % playerslots] = std::move(recorded);
        view.playercount++;
        view.changes++;
    }
    announce();
}

void draftresumed(std::span<const draft::stamped> earlier) {
    // Before the first moment the view may still open; a view that could
    // not open keeps nothing.
    if (listenport < 0 || (tried && !view.open)) return;
    auto picks = newpicks(keepearlier(earlier));
    if (view.open) publish(nullptr, nullptr, std::move(picks));
}

}  // namespace live
