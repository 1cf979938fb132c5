// The live view: a small read-only web server that shows the board and the
// draft to phones and laptops on the network. The main thread only hands it
// copies (the screen after each present, the draft's state after each change,
// the speaker's tones); the server's own threads encode and send them, so no
// viewer can make the clock wait.
#pragma once
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "feed/feed.h"

namespace live {

inline constexpr int maxviewers = 64;  // streams at once; one more gets 503
inline constexpr int recentpicks = 5;  // picks listed before the one on the clock

// ---------------------------------------------------------------- hooks (main thread)

// Where the view will listen: an address (empty for every IPv4 address) and
// a port (0 for any free one). Until it is given the view stays off.
void openat(const std::string& address, int port);
// Opens the view at its place at the draft's first moment, then keeps the
// draft's state.
void draftchanged(const draft::moment& moment);
void screenshown();              // the window shows pc::screen as it is now
void speakerchanged(unsigned hz);  // sound(hz), or nosound as 0

// ---------------------------------------------------------------- the draft as JSON

// /state.json for a moment of the draft in draftstate (filled, never changed
// after start-up): the pick, the round, the clock and the teams around it.
std::string statejson(const draft::moment& moment, const char* clockdigits);

// ---------------------------------------------------------------- addresses

// This machine's IPv4 addresses, numeric, loopback last.
std::vector<std::string> machineaddresses();
// Whether only this machine reaches the address: 127.x.x.x or ::1.
bool loopback(const std::string& address);
// "http://ADDRESS:PORT/", with brackets around an IPv6 address.
std::string viewurl(const std::string& address, int port);

// ---------------------------------------------------------------- the page

extern const char page[];
extern const std::size_t pagesize;

}  // namespace live
