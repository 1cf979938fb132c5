// The live view: a small read-only web server (libmicrohttpd) that shows
// the board and the draft to phones and laptops on the network: the page
// (/), the screen as a PNG (/screen.png), the draft's state as JSON
// (/state.json) and a stream of their changes and the speaker's tones
// (/events). It serves only copies that the main thread hands it, so no
// request can change the draft and no viewer can make the clock wait.
//
// What feeds it, all on the main thread, through the feed (feed/feed.h):
//   openat          from feed::start at start-up, before the league is read:
//                   only where to listen; nothing opens yet.
//   draftchanged    from feed::draftchanged, which the clock loop calls after
//                   each change has been drawn (the title, a pick shown, the
//                   clock started or stopped, a second counted, a time-out,
//                   the end). The first one opens the view, once draftstate
//                   holds the league; each one hands over the state.
//   screenshown     from feed::screenshown, which the back end calls after
//                   each present: pc::screen is what the room sees now.
//   speakerchanged  from feed::speakerchanged, which the back end calls at
//                   each sound(hz) and nosound (0).
//   draftresumed    from the feed once the operator has resumed a kept draft:
//                   the moments the earlier run kept, from the journal.
//   loopasleep,     from feed::loopasleep and feed::loopawake, which the back
//   loopawake       end calls around each sleep of its wait.
// Each moment is also kept, stamped with the host's clocks, for the night's
// record: the last picks with their times on the clock (picks.cpp).
// Of the back end it uses only host.h: the clock for the tones' times, and
// say and trace for its lines ("live PORT" in the trace once it listens).
// The server's own thread serves every connection and encodes the picture
// once for all viewers; a waker thread resumes the streams at a change.
// The system's socket calls are in sockets_posix.cpp or sockets_windows.cpp
// (sockets.h).
#pragma once
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "draft/book.h"
#include "draft/moment.h"
#include "draft/night.h"

namespace live {

inline constexpr int maxviewers = 256;  // streams at once; one more gets 503
inline constexpr int recentpicks = 5;  // picks listed before the one on the clock
inline constexpr int lastpicks = 8;    // stays that ended, listed with their times

// ---------------------------------------------------------------- hooks (main thread)

// Where the view will listen: an address (empty for every IPv4 address) and
// a port (0 for any free one). Until it is given the view stays off.
void openat(const std::string& address, int port);
// Behind a reverse proxy: the proxy's numeric address, whose connections
// count for the address their X-Forwarded-For names, and the host names
// the view is reached by through it, answered beside this machine's own.
// Given before the view opens.
void answerproxy(const std::string& address, const std::vector<std::string>& names);
// Opens the view at its place at the draft's first moment, then keeps the
// draft's state.
void draftchanged(const draft::moment& moment);
void screenshown();              // the window shows pc::screen as it is now
void speakerchanged(unsigned hz);  // sound(hz), or nosound as 0
// The back end's wait: the main thread goes to sleep, drawing nothing
// until it wakes, and wakes. Once they are told, the view hands nothing
// over while no connection is open: a newcomer's state and screen are
// made when it connects, while the main thread sleeps. Without them every
// change is handed over as it comes.
void loopasleep();
void loopawake();
// The moments an earlier run kept (from the journal), given when the
// operator resumed its draft: the record of the last picks then covers the
// whole night, the earlier run's stays before this run's. Given again, the
// new moments take the place of those given before.
void draftresumed(std::span<const draft::stamped> earlier);
// A pick's player recorded (from the feed, any thread): the book as it
// stands goes into /state.json ("book"), and the recording to each stream
// as one small "player" event (a stream that has none yet, or fell more
// than playerslots behind, is sent the whole book as a "book" event).
void bookchanged(const draft::bookentry& entry, std::span<const draft::bookentry> standing);
inline constexpr size_t playerslots = 64;
// At the end of the program, before the announcer and the journal stop:
// closes every connection and ends the server's threads, so that nothing
// serves a request while the program's own data is let go. The view is off
// after it; without a view it does nothing.
void finish();

// ---------------------------------------------------------------- the draft as JSON

// /state.json for a moment of the draft in draftstate (filled, never changed
// after start-up): the pick, the round, the clock and the teams around it.
std::string statejson(const draft::moment& moment, const char* clockdigits);

// The last picks as JSON, newest first: at most lastpicks stays that ended
// (Enter, a time-out, B, Esc), each
// {"pick":N,"round":R,"inround":I,"team":TEAM,"clockseconds":S,"pausedseconds":S,"ended":"Enter"},
// the seconds rounded as the night's record rounds them.
std::string lastpicksjson(std::span<const draft::visit> visits);
// A recording as {"pick":N,"player":NAME,"position":POS,"team":PRO} (pick
// from 0; an empty player: the pick's player cleared), and the book as it
// stands as an array of those, the picks with a player only.
std::string playerjson(const draft::bookentry& entry);
std::string bookjson(std::span<const draft::bookentry> standing);
// What a board of the night needs of the league, sent with the whole book:
// {"teams":[NAME,...],"order":[TEAM,...]} (teams from 1, in draft order).
std::string bookleaguejson();
// The league's players list for the desk's search, served once a page:
// {"players":[[NAME,POSITION,PRO TEAM],...]} in the list's order, empty
// without a list.
std::string playersjson();

// ---------------------------------------------------------------- the night's record (picks.cpp, main thread)

// The moments kept: beyond this many, the stays older than the ones listed
// are let go (and, should one stay alone pass it, its oldest half).
inline constexpr size_t keptmoments = 4096;

// Keeps a moment told, stamped now (the title and the offer are not part of
// the night, as in the journal); whether the last picks changed.
bool keepmoment(const draft::moment& moment);
// Puts the earlier run's moments before this run's; whether the last picks changed.
bool keepearlier(std::span<const draft::stamped> earlier);
// The last picks as lastpicksjson makes them, from the moments kept.
const std::string& lastpicksnow();
// How many moments are kept now (the tests see that it stays bounded).
size_t momentskept();

// ---------------------------------------------------------------- addresses

// This machine's IPv4 addresses, numeric, loopback last.
std::vector<std::string> machineaddresses();
// Whether only this machine reaches the address: 127.x.x.x or ::1.
bool loopback(const std::string& address);
// "http://ADDRESS:PORT/", with brackets around an IPv6 address.
std::string viewurl(const std::string& address, int port);

// ---------------------------------------------------------------- the address shown

// The address the room is pointed to once the view listens (the first of
// those printed: the network's before this machine's own), printed with its
// QR code in text blocks; address() gives it, empty while the view is off.
void showaddress(const std::string& url);
const std::string& address();

// ---------------------------------------------------------------- the page

extern const char page[];
extern const std::size_t pagesize;
extern const char deskpage[];  // the operator's desk, at /desk
extern const std::size_t deskpagesize;

}  // namespace live
