// The system's sockets as the live view needs them, one file per system
// (sockets_posix.cpp, sockets_windows.cpp, picked by the build): only the
// calls that differ between them. The listening socket's making and its
// messages stay in server.cpp. microhttpd.h brings the system's socket
// header (socket, bind, listen, setsockopt, sockaddr_storage) and MHD_socket.
#pragma once
#include <microhttpd.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace live::sockets {

// Once, before the first socket is made.
void start();
void close(MHD_socket sock);

// Why the socket call just made failed, in the words of the view's message:
// "the port is in use", ...
const char* lastfailure();

// The SOL_SOCKET option a listening socket is set to 1 with, so that no
// other program can share its port (each system's file says why this one).
extern const int reuseoption;

// An address and port as the system takes them.
struct place {
    sockaddr_storage address{};
    socklen_t length = 0;
};
// A numeric IPv4 or IPv6 address and a port as a place; false when host is
// no numeric address.
bool parseplace(const std::string& host, int port, place& out);

// An IPv4 or IPv6 address as numeric text ("" for another family).
std::string numeric(const sockaddr* address);

// Shuts a connection's socket both ways, so that the server closes it at
// its next look; the socket itself stays the server's to close.
void hangup(MHD_socket sock);

// Fills bytes from the system's random source (getrandom, BCryptGenRandom);
// false when it gives none, and then nothing may be made from them.
bool randombytes(uint8_t* bytes, size_t count);

// This machine's host name, "" when the system gives none.
std::string hostname();

// The port a bound socket has, or -1.
int boundport(MHD_socket sock);

// Bytes sent on a connected socket that its peer has not acknowledged yet,
// or -1 where the system does not tell.
long unacknowledged(MHD_socket sock);

// The IPv4 addresses of the interfaces that are up, numeric, in the
// system's order; empty when the system gives no list.
std::vector<std::string> interfaceaddresses();

}  // namespace live::sockets
