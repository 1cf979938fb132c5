// The desk's commands, its pairing and its sessions (desk.h). The server
// thread pairs and types; the clock loop's thread judges each typed key when
// it comes to it and tells the moment after it, which settles the command.
#include "live/desk.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <vector>

#include "draft/draftstate.h"
#include "feed/host.h"
#include "formats/players.h"
#include "live/sockets.h"
#include "pc/keyboard.h"
#include "pc/keycodes.h"

namespace desk {

// ---------------------------------------------------------------- SHA-256

namespace {
constexpr std::array<uint32_t, 64> roundconstants = {
    0x428a2f98, 0x71374491, 0xb5c0fbcf, 0xe9b5dba5, 0x3956c25b, 0x59f111f1, 0x923f82a4, 0xab1c5ed5,
    0xd807aa98, 0x12835b01, 0x243185be, 0x550c7dc3, 0x72be5d74, 0x80deb1fe, 0x9bdc06a7, 0xc19bf174,
    0xe49b69c1, 0xefbe4786, 0x0fc19dc6, 0x240ca1cc, 0x2de92c6f, 0x4a7484aa, 0x5cb0a9dc, 0x76f988da,
    0x983e5152, 0xa831c66d, 0xb00327c8, 0xbf597fc7, 0xc6e00bf3, 0xd5a79147, 0x06ca6351, 0x14292967,
    0x27b70a85, 0x2e1b2138, 0x4d2c6dfc, 0x53380d13, 0x650a7354, 0x766a0abb, 0x81c2c92e, 0x92722c85,
    0xa2bfe8a1, 0xa81a664b, 0xc24b8b70, 0xc76c51a3, 0xd192e819, 0xd6990624, 0xf40e3585, 0x106aa070,
    0x19a4c116, 0x1e376c08, 0x2748774c, 0x34b0bcb5, 0x391c0cb3, 0x4ed8aa4a, 0x5b9cca4f, 0x682e6ff3,
    0x748f82ee, 0x78a5636f, 0x84c87814, 0x8cc70208, 0x90befffa, 0xa4506ceb, 0xbef9a3f7, 0xc67178f2};

constexpr uint32_t rotate(uint32_t x, int n) { return x >> n | x << (32 - n); }

void compress(std::array<uint32_t, 8>& h, const uint8_t* block) {
    std::array<uint32_t, 64> w{};
    for (int i = 0; i < 16; i++)
        w[i] = uint32_t(block[4 * i]) << 24 | uint32_t(block[4 * i + 1]) << 16 | uint32_t(block[4 * i + 2]) << 8 |
               block[4 * i + 3];
    for (int i = 16; i < 64; i++) {
        uint32_t s0 = rotate(w[i - 15], 7) ^ rotate(w[i - 15], 18) ^ w[i - 15] >> 3;
        uint32_t s1 = rotate(w[i - 2], 17) ^ rotate(w[i - 2], 19) ^ w[i - 2] >> 10;
        w[i] = w[i - 16] + s0 + w[i - 7] + s1;
    }
    std::array<uint32_t, 8> v = h;
    for (int i = 0; i < 64; i++) {
        uint32_t s1 = rotate(v[4], 6) ^ rotate(v[4], 11) ^ rotate(v[4], 25);
        uint32_t choice = (v[4] & v[5]) ^ (~v[4] & v[6]);
        uint32_t t1 = v[7] + s1 + choice + roundconstants[i] + w[i];
        uint32_t s0 = rotate(v[0], 2) ^ rotate(v[0], 13) ^ rotate(v[0], 22);
        uint32_t majority = (v[0] & v[1]) ^ (v[0] & v[2]) ^ (v[1] & v[2]);
        v = {t1 + s0 + majority, v[0], v[1], v[2], v[3] + t1, v[4], v[5], v[6]};
    }
    for (int i = 0; i < 8; i++) h[i] += v[i];
}
}  // namespace

std::string sha256hex(std::string_view data) {
    std::array<uint32_t, 8> h = {0x6a09e667, 0xbb67ae85, 0x3c6ef372, 0xa54ff53a,
                                 0x510e527f, 0x9b05688c, 0x1f83d9ab, 0x5be0cd19};
    std::vector<uint8_t> bytes(data.begin(), data.end());
    uint64_t bits = uint64_t(data.size()) * 8;
    bytes.push_back(0x80);
    while (bytes.size() % 64 != 56) bytes.push_back(0);
    for (int i = 7; i >= 0; i--) bytes.push_back(uint8_t(bits >> (8 * i)));
    for (size_t at = 0; at < bytes.size(); at += 64) compress(h, bytes.data() + at);
    std::string hex;
    char part[9];
    for (uint32_t word : h) {
        std::snprintf(part, sizeof part, "%08x", word);
        hex += part;
    }
    return hex;
}

// ---------------------------------------------------------------- the desk's state

namespace {
struct sessionkept {
    std::string hash;   // of the token: the token itself is never kept
    std::string from;   // the address it paired from
    int64_t expires;    // wall clock seconds
};

struct guesser {
    int wrong = 0;
    double last = 0;  // the last wrong try
};

struct deskstate {
    std::mutex lock;  // the server thread and the main thread; never held while typing a conditional key's judgement
    bool on = false;
    setup given;
    std::string pin;
    std::map<std::string, guesser> guessers;
    int wrongsince = 0;  // wrong PINs from every address since the last pairing
    bool locked = false;
    std::vector<sessionkept> sessions;
    std::mutex typing;   // tickets in the order their keys go into the buffer
    uint64_t tickets = 0;
};
}  // namespace

static deskstate& state = *new deskstate;

static int64_t systemwallclock() {
    return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
}
int64_t (*wallclock)() = systemwallclock;

bool on() { return state.on; }
bool localonly() { return state.given.localonly; }
const std::string& pin() { return state.pin; }

bool goodpin(std::string_view pin) {
    return pin.size() >= shortestpin && pin.size() <= longestpin &&
           std::all_of(pin.begin(), pin.end(), [](char c) { return c >= '0' && c <= '9'; });
}

static std::string hexof(const uint8_t* bytes, size_t count) {
    static constexpr char digits[] = "0123456789abcdef";
    std::string hex;
    for (size_t i = 0; i < count; i++) {
        hex += digits[bytes[i] >> 4];
        hex += digits[bytes[i] & 15];
    }
    return hex;
}

// A PIN of drawnpin digits, each from a random byte below the largest
// multiple of ten (no digit more likely than another); empty without a
// random source.
static std::string drawpin() {
    std::string drawn;
    while (drawn.size() < drawnpin) {
        uint8_t byte = 0;
        if (!live::sockets::randombytes(&byte, 1)) return "";
        if (byte < 250) drawn += char('0' + byte % 10);
    }
    return drawn;
}

// ---------------------------------------------------------------- the session file

// One line a session: "EXPIRES FROM HASH". A line that is not one is left
// out: the file is the desk's own, and a session lost only asks for the PIN.
static void loadsessions() {
    state.sessions.clear();
    if (state.given.sessionfile.empty()) return;
    std::ifstream in(state.given.sessionfile);
    std::string hash, from;
    int64_t expires = 0;
    while (in >> expires >> from >> hash) {
        if (hash.size() == 64 && expires > wallclock() && state.sessions.size() < mostsessions)
            state.sessions.push_back({hash, from, expires});
    }
}

// Written whole to a file beside it, then put in its place: a crash leaves
// the old file or the new one.
static void savesessions() {
    if (state.given.sessionfile.empty()) return;
    std::string fresh = state.given.sessionfile + ".new";
    {
        std::ofstream out(fresh, std::ios::trunc);
        for (const sessionkept& s : state.sessions) out << s.expires << ' ' << s.from << ' ' << s.hash << '\n';
        if (!out) {
            host::say("%s: the desk's sessions cannot be kept in %s: a restart asks for the PIN again\n",
                      host::programname, fresh.c_str());
            return;
        }
    }
    std::error_code error;
    std::filesystem::rename(fresh, state.given.sessionfile, error);
}

// The drawn PIN where the operator finds it with the console hidden: the
// file is made, closed to everyone but its owner, and only then written.
static void writepin() {
    if (state.given.pinfile.empty()) return;
    namespace fs = std::filesystem;
    std::error_code error;
    { std::ofstream made(state.given.pinfile, std::ios::trunc); }
    fs::permissions(state.given.pinfile, fs::perms::owner_read | fs::perms::owner_write, fs::perm_options::replace, error);
    std::ofstream out(state.given.pinfile, std::ios::trunc);
    out << state.pin << '\n';
}

void open(const setup& given) {
    std::lock_guard<std::mutex> hold(state.lock);
    state.given = given;
    state.on = true;
    if (!given.served) return;  // the script's commands pair with nobody
    state.pin = given.pin.empty() ? drawpin() : given.pin;
    if (state.pin.empty()) {
        host::say("%s: the system gives no random numbers: the desk stays off\n", host::programname);
        state.on = false;
        return;
    }
    loadsessions();
    if (given.pin.empty()) writepin();
}

void close() {
    std::lock_guard<std::mutex> hold(state.lock);
    if (!state.on || !state.given.pin.empty() || state.given.pinfile.empty()) return;
    std::error_code error;
    std::filesystem::remove(state.given.pinfile, error);
}

// ---------------------------------------------------------------- commands: the loop's side

// Only the clock loop's thread: the last moment told, and the desk's key
// taken whose moment is still to come.
static draft::moment last;
static uint64_t takenticket = 0;
// The pick on the clock, from 0, or -1: for the server's thread, which records a pick's player.
static std::atomic<int32_t> onclockpick{-1};

static constexpr size_t outcomeslots = 256;  // far more than commands waiting at once
static std::array<std::atomic<uint8_t>, outcomeslots> outcomes{};
static std::atomic<uint64_t> settled{0};     // every ticket up to this one has its effect
void (*settledhook)() = nullptr;             // the server's: wake the commands waiting

static bool judged(const pc::typedkey& key, bool holds) {
    outcomes[key.tag % outcomeslots] = uint8_t(holds ? effect::taken : effect::dropped);
    if (holds) {
        takenticket = key.tag;
    } else {
        settled = key.tag;
        if (settledhook) settledhook();
    }
    return holds;
}

static bool onpick() { return last.phase == draft::phase::onclock; }
static bool whenonclock(const pc::typedkey& key) { return judged(key, onpick()); }
static bool whenstopped(const pc::typedkey& key) { return judged(key, onpick() && !last.running); }
static bool whenrunning(const pc::typedkey& key) { return judged(key, onpick() && last.running); }
// goto's Enter and B: taken only while the pick on the clock is short of or
// past the pick asked for (key.value, from 0), so a goto never overshoots
// whatever keys came before it.
static bool whenbefore(const pc::typedkey& key) { return judged(key, onpick() && last.pickindex < key.value); }
static bool whenafter(const pc::typedkey& key) { return judged(key, onpick() && last.pickindex > key.value); }

void moment(const draft::moment& now) {
    last = now;
    onclockpick = now.phase == draft::phase::onclock ? now.pickindex : -1;
    if (takenticket) {
        settled = takenticket;
        takenticket = 0;
        if (settledhook) settledhook();
    }
}

effect effectof(uint64_t ticket) {
    if (ticket == 0) return effect::taken;  // fix: the recording was all, and it is kept
    if (settled.load() < ticket) return effect::waiting;
    return effect(outcomes[ticket % outcomeslots].load());
}

// ---------------------------------------------------------------- commands: the table

namespace {
struct command {
    std::string_view name;
    // The key the command types, or why it cannot be typed.
    std::string (*make)(const form& asked, pc::typedkey& key);
};

pc::typedkey keyof(uint8_t ch, bool (*when)(const pc::typedkey&)) {
    pc::typedkey key = pc::plainkey(ch);
    key.when = when;
    return key;
}

// A signed whole number of seconds, not zero, at most mosttime either way.
std::optional<int32_t> secondsof(std::string_view text) {
    bool negative = !text.empty() && text.front() == '-';
    if (!text.empty() && (text.front() == '-' || text.front() == '+')) text.remove_prefix(1);
    int32_t value = 0;
    if (text.empty() || text.front() < '0' || text.front() > '9') return std::nullopt;
    auto [end, problem] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (problem != std::errc() || end != text.data() + text.size() || value == 0 || value > mosttime)
        return std::nullopt;
    return negative ? -value : value;
}

// A player's name as typed: what the players list allows of a name.
std::string playerproblem(std::string_view name, bool cleared) {
    if (name.empty()) return cleared ? "" : "pick needs a player: a name on the list, or typed";
    std::string problem = formats::utf8problem(name);
    if (!problem.empty()) return "the player " + problem;
    if (formats::utf8characters(name) > formats::playernamelength)
        return "a player's name has at most " + std::to_string(formats::playernamelength) + " characters";
    return "";
}

std::optional<int32_t> picknumberof(std::string_view text) {
    int32_t value = 0;
    auto [end, problem] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || problem != std::errc() || end != text.data() + text.size() || value < 1) return std::nullopt;
    return value;
}

// Start and stop type Space only when the clock, as the keys before it
// leave it, is not already what they ask for: a double tap never stops a
// running clock.
constexpr command commands[] = {
    {"start", [](const form&, pc::typedkey& key) { return key = keyof(pc::keys::space, whenstopped), std::string(); }},
    {"stop", [](const form&, pc::typedkey& key) { return key = keyof(pc::keys::space, whenrunning), std::string(); }},
    {"next", [](const form&, pc::typedkey& key) { return key = keyof(pc::keys::enter, whenonclock), std::string(); }},
    {"back", [](const form&, pc::typedkey& key) { return key = keyof('b', whenonclock), std::string(); }},
    {"restart", [](const form&, pc::typedkey& key) { return key = keyof('r', whenonclock), std::string(); }},
    {"end", [](const form&, pc::typedkey& key) { return key = keyof(pc::keys::esc, whenonclock), std::string(); }},
    {"time",
     [](const form& asked, pc::typedkey& key) {
         std::optional<int32_t> seconds = secondsof(asked.seconds);
         if (!seconds) return std::string("time needs seconds: a signed whole number from -599 to 599, not 0");
         key = pc::extendedkey(pc::keys::desktime);
         key.when = whenonclock;
         key.value = *seconds;
         return std::string();
     }},
    {"pick",
     [](const form& asked, pc::typedkey& key) {
         std::string problem = playerproblem(asked.player, false);
         if (!problem.empty()) return problem;
         key = keyof(pc::keys::enter, whenonclock);
         return std::string();
     }},
    {"fix",
     [](const form& asked, pc::typedkey& key) {
         if (!picknumberof(asked.seconds)) return std::string("fix needs the pick's number, from 1");
         key = pc::typedkey{};
         return playerproblem(asked.player, true);
     }},
    {"undo",
     [](const form& asked, pc::typedkey& key) {
         if (!picknumberof(asked.seconds)) return std::string("undo needs the pick's number, from 1");
         key = pc::typedkey{};
         return std::string();
     }},
    {"goto",
     [](const form& asked, pc::typedkey& key) {
         if (!picknumberof(asked.seconds)) return std::string("goto needs the pick's number, from 1");
         key = pc::typedkey{};
         return std::string();
     }},
};
}  // namespace

std::string commandnames() {
    std::string names;
    for (const command& one : commands) names += (names.empty() ? "" : ", ") + std::string(one.name);
    return names;
}

static std::string make(const form& asked, pc::typedkey& key) {
    for (const command& one : commands)
        if (one.name == asked.command) return one.make(asked, key);
    return "no such command: use do=" + commandnames();
}

std::string refusal(const form& asked) {
    pc::typedkey unused;
    return make(asked, unused);
}

std::string (*recordhook)(draft::bookentry entry, bool insist) = nullptr;

// The player recorded for the pick the command names: pick, the one on the clock.
static std::string record(const form& asked) {
    if (!recordhook) return "the pick book is not kept in this run";
    draft::bookentry entry;
    entry.name = std::string(asked.player);
    if (asked.command == "fix" || asked.command == "undo") {
        entry.pick = int16_t(std::min<int32_t>(*picknumberof(asked.seconds) - 1, INT16_MAX));
        entry.flags = asked.command == "fix" ? draft::bookflag::correction : draft::bookflag::undo;
    } else {
        int32_t pick = onclockpick;
        if (pick < 0) return "no pick is on the clock";
        entry.pick = int16_t(pick);
    }
    return recordhook(entry, asked.insist);
}

// Types one key with a ticket of its own; false when the buffer is full.
static bool typeticketed(pc::typedkey key, uint64_t& ticket) {
    key.tag = ++state.tickets;
    outcomes[key.tag % outcomeslots] = uint8_t(effect::waiting);
    ticket = key.tag;
    return pc::typekey(key);
}

// The clock moved to pick number pick (from 1), stopped at its full time, by the
// keys the operator would type: Enter or B as often as the pick on the clock
// now is away from it (each taken only while still short or past), then
// Space if the clock runs and R. The room sees and the journal keeps exactly
// those keys' moments. The answer waits for the last key.
static typed typegoto(int32_t pick) {
    int32_t picks = int32_t(draftstate.numteams) * draftstate.numrounds, target = pick - 1;
    if (pick > picks)
        return {0, "pick " + std::to_string(pick) + " is not in the draft: its picks are from 1 to " + std::to_string(picks)};
    int32_t now = onclockpick;
    if (now < 0) return {0, "no pick is on the clock"};
    std::vector<pc::typedkey> keys;
    for (int32_t step = now; step != target; step += target > now ? 1 : -1) {
        pc::typedkey move = target > now ? keyof(pc::keys::enter, whenbefore) : keyof('b', whenafter);
        move.value = target;
        keys.push_back(move);
    }
    keys.push_back(keyof(pc::keys::space, whenrunning));
    keys.push_back(keyof('r', whenonclock));
    std::lock_guard<std::mutex> hold(state.typing);
    uint64_t ticket = 0;
    for (const pc::typedkey& key : keys)
        if (!typeticketed(key, ticket)) return {0, "the keyboard buffer is full"};
    return {ticket, ""};
}

typed run(const form& asked) {
    pc::typedkey key;
    std::string refused = make(asked, key);
    if (!refused.empty()) return {0, refused};
    if (asked.command == "goto") return typegoto(*picknumberof(asked.seconds));
    if (asked.command == "pick" || asked.command == "fix" || asked.command == "undo") {
        refused = record(asked);
        if (!refused.empty() || asked.command != "pick") return {0, refused};
    }
    std::lock_guard<std::mutex> hold(state.typing);
    key.tag = ++state.tickets;
    outcomes[key.tag % outcomeslots] = uint8_t(effect::waiting);
    if (!pc::typekey(key)) return {0, "the keyboard buffer is full"};
    return {key.tag, ""};
}

// ---------------------------------------------------------------- pairing

// Compares every byte, whatever differs first.
static bool sametext(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    uint8_t differ = 0;
    for (size_t i = 0; i < a.size(); i++) differ |= uint8_t(a[i] ^ b[i]);
    return differ == 0;
}

static constexpr size_t mostguessers = 256;

static double waitafter(int wrong) {
    if (wrong < wrongsbeforeslow) return 0;
    return std::min(longestwait, std::ldexp(1.0, std::min(wrong - wrongsbeforeslow, 16)));
}

static std::string newsession(const std::string& from) {
    std::array<uint8_t, tokenbytes> bytes{};
    if (!live::sockets::randombytes(bytes.data(), bytes.size())) return "";
    std::string token = hexof(bytes.data(), bytes.size());
    if (state.sessions.size() >= mostsessions) state.sessions.erase(state.sessions.begin());
    state.sessions.push_back({sha256hex(token), from, wallclock() + sessionseconds});
    savesessions();
    return token;
}

paired pair(std::string_view tried, const std::string& from, double now) {
    std::lock_guard<std::mutex> hold(state.lock);
    if (!state.on) return {pairing::badform, "", 0};
    if (state.locked) return {pairing::locked, "", 0};
    auto found = state.guessers.find(from);
    if (found != state.guessers.end()) {
        double wait = waitafter(found->second.wrong) - (now - found->second.last);
        if (wait > 0) return {pairing::slowed, "", int32_t(std::ceil(wait))};
    }
    if (!sametext(tried, state.pin)) {
        if (state.guessers.size() >= mostguessers && found == state.guessers.end())
            state.guessers.erase(state.guessers.begin());
        guesser& g = state.guessers[from];
        g.wrong++;
        g.last = now;
        if (++state.wrongsince >= wrongsbeforelock) {
            state.locked = true;
            host::say("%s: the desk's PIN is locked after %d wrong tries: paired desks go on; to pair another, "
                      "restart Pickwatch (the draft resumes)\n",
                      host::programname, wrongsbeforelock);
            return {pairing::locked, "", 0};
        }
        return {pairing::wrongpin, "", 0};
    }
    state.guessers.erase(from);
    state.wrongsince = 0;
    std::string token = newsession(from);
    if (token.empty()) return {pairing::badform, "", 0};
    host::say("%s: a desk paired from %s\n", host::programname, from.c_str());
    return {pairing::paired, token};
}

// ---------------------------------------------------------------- sessions

static bool istoken(std::string_view token) {
    return token.size() == 2 * tokenbytes &&
           std::all_of(token.begin(), token.end(), [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); });
}

session check(std::string_view token, const std::string& from) {
    if (!istoken(token)) return session::none;
    std::string hash = sha256hex(token);
    std::lock_guard<std::mutex> hold(state.lock);
    for (const sessionkept& s : state.sessions) {
        if (!sametext(s.hash, hash)) continue;
        if (s.expires <= wallclock()) return session::expired;
        return s.from == from ? session::good : session::elsewhere;
    }
    return session::none;
}

void leave(std::string_view token) {
    std::string hash = sha256hex(token);
    std::lock_guard<std::mutex> hold(state.lock);
    std::erase_if(state.sessions, [&](const sessionkept& s) { return sametext(s.hash, hash); });
    savesessions();
}

void leaveall() {
    std::lock_guard<std::mutex> hold(state.lock);
    state.sessions.clear();
    savesessions();
}

// ---------------------------------------------------------------- answers

std::string answerjson(std::string_view command, effect done, const std::string& state) {
    const char* took = done == effect::taken ? "true" : done == effect::dropped ? "false" : "null";
    std::string json = "{\"command\":\"" + std::string(command) + "\",\"took\":" + took + ",\"state\":";
    std::string_view body = state;
    while (!body.empty() && (body.back() == '\n' || body.back() == ' ')) body.remove_suffix(1);
    json += body.empty() ? "null" : std::string(body);
    return json + "}\n";
}

}  // namespace desk
