// The operator's desk: the clock driven from a phone or a second screen.
// Its commands type the keys the keyboard types (pc::typekey), so the clock
// cannot tell a desk from the keyboard; the one thing only the desk types is
// a change of the time on the clock. Every command needs a paired session:
// a PIN of at least six digits gives one, a long random token kept in an
// HttpOnly cookie, of which only a hash is kept on disk.
//
// The commands, the pairing and the sessions are here, apart from HTTP, so
// that the simulator's script can play commands in virtual time and the
// tests can reach the limits directly; server.cpp answers /desk with them.
#pragma once
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "draft/book.h"
#include "draft/moment.h"

namespace desk {

// ---------------------------------------------------------------- setting up (main thread, at start-up)

struct setup {
    bool localonly = false;     // only this machine's own connections may use it
    std::string pin;            // set before the night; empty: one drawn fresh
    std::string sessionfile;    // where the sessions' hashes are kept; empty: not kept across runs
    std::string pinfile;        // where a drawn PIN is written for the operator; empty: the console only
    bool served = true;         // answered over HTTP (false: the simulator's script alone)
};
void open(const setup& given);
void close();  // at the end: the drawn PIN's file removed
bool on();
bool localonly();
// The PIN the operator pairs with (the console's line says it).
const std::string& pin();
inline constexpr size_t shortestpin = 6, longestpin = 12, drawnpin = 8;
// Whether a PIN set before the night may be used: 6 to 12 digits.
bool goodpin(std::string_view pin);

// ---------------------------------------------------------------- commands

// A command's form fields, as the HTTP API and the simulator's script give them.
struct form {
    std::string_view command;  // "do"
    std::string_view seconds;  // time: a signed whole number
    std::string_view player;   // for a command that names a player
    bool insist = false;       // pick, fix: a player already taken, taken again
};

// What a command typed: its ticket (to wait for its effect), or why it was refused.
struct typed {
    uint64_t ticket = 0;
    std::string refusal;  // empty: typed
};
typed run(const form& asked);
// Why the command would be refused, or empty: nothing typed.
std::string refusal(const form& asked);

// The commands, one table: each turns its form into the key it types, or
// says why it cannot. Kept in commands in desk.cpp; the names are listed here
// for the page and the messages.
std::string commandnames();  // "start, stop, next, back, restart, end, time, pick, fix"
// The seconds a time command may move the clock by at once.
inline constexpr int32_t mosttime = 599;
// pick: the player (on the players list, or free text) recorded for the
// pick on the clock, then Enter typed, as the pick is in; fix: the player of
// pick N (seconds holds N, from 1) changed, or cleared by an empty player,
// a correction that leaves the clock alone (its ticket is 0). The recording
// is on the disk before run returns; recordhook (the feed's) keeps it.
extern std::string (*recordhook)(draft::bookentry entry, bool insist);

// The clock loop's side (its thread): each moment the draft tells, after
// the live view has it, so that the answer holds the state it made.
void moment(const draft::moment& now);
// Called when a command's effect is known (from the loop's thread; for a
// dropped one with the keyboard buffer locked: it must not type): the
// server wakes the commands waiting.
extern void (*settledhook)();

// Whether the command's effect is known: it was taken (and the clock has
// told the moment after it) or dropped (the state already was the one
// asked for, or the clock was not on a pick). Any thread.
enum class effect { waiting, taken, dropped };
effect effectof(uint64_t ticket);

// ---------------------------------------------------------------- pairing

enum class pairing {
    paired,     // a session was made: its token is given
    wrongpin,
    slowed,     // the address guessed wrong too often: wait, then try again
    locked,     // too many wrong PINs from all addresses: the operator must act
    badform,
};
struct paired {
    pairing outcome;
    std::string token;       // the session's, for the cookie
    int32_t retryafter = 0;  // seconds, when slowed
};
// A try of a PIN from an address, at a time in seconds on a steady clock.
paired pair(std::string_view pin, const std::string& from, double now);

// Wrong PINs: from one address, each after wrongsbeforeslow waits twice as
// long as the one before (to longestwait); wrongsbeforelock from all
// addresses since the last pairing lock the PIN until the operator restarts
// the program (a drawn PIN is then a new one).
inline constexpr int wrongsbeforeslow = 3;
inline constexpr int wrongsbeforelock = 10;
inline constexpr double longestwait = 60;

// ---------------------------------------------------------------- sessions

// A session lasts this long from its pairing (a draft night), through
// restarts and resumes: its token's hash is kept in the session file.
inline constexpr int64_t sessionseconds = 12 * 3600;
inline constexpr size_t mostsessions = 16;  // a new pairing beyond them drops the oldest
inline constexpr size_t tokenbytes = 32;    // from the system's random source; 64 hex digits

// Whether a token names a live session, used from the address it paired
// from (a token from elsewhere looks stolen and is refused).
enum class session { good, none, expired, elsewhere };
session check(std::string_view token, const std::string& from);
// Ends the token's session, or every session.
void leave(std::string_view token);
void leaveall();

// The wall clock in seconds since 1970, where sessions expire (settable for tests).
extern int64_t (*wallclock)();

// ---------------------------------------------------------------- the state as JSON

// {"took":true|false|null,"command":"NAME"} put before the live view's state.
std::string answerjson(std::string_view command, effect done, const std::string& state);

// ---------------------------------------------------------------- hashing (exposed for tests)

std::string sha256hex(std::string_view data);

}  // namespace desk
