// The live view's sockets on POSIX systems (Linux, macOS, the BSDs).
#include "live/sockets.h"

#include <sys/random.h>

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <sys/socket.h>
#include <netinet/in.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "live/inet.h"

namespace live::sockets {

void start() {}

void close(MHD_socket sock) { ::close(sock); }

void hangup(MHD_socket sock) { ::shutdown(sock, SHUT_RDWR); }

bool randombytes(uint8_t* bytes, size_t count) {
    while (count > 0) {
        ssize_t got = getrandom(bytes, count, 0);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) return false;
        bytes += got;
        count -= size_t(got);
    }
    return true;
}

std::string hostname() {
    char name[256] = {};
    if (gethostname(name, sizeof name - 1) != 0) return "";
    return name;
}

const char* lastfailure() {
    switch (errno) {
    case EADDRINUSE: return "the port is in use";
    case EACCES: return "the port is not allowed to this user (below 1024 it needs root)";
    case EADDRNOTAVAIL:
    case EINVAL: return "the address is not this machine's";
    default: return std::strerror(errno);
    }
}

// Lets a restarted program bind its port while the last run's connections
// linger; another program listening on it still makes the bind fail.
const int reuseoption = SO_REUSEADDR;

// Linux's TIOCOUTQ (SIOCOUTQ) on a TCP socket; elsewhere unknown.
long unacknowledged(MHD_socket sock) {
#ifdef TIOCOUTQ
    int queued = 0;
    if (ioctl(sock, TIOCOUTQ, &queued) == 0) return queued;
#else
    (void)sock;
#endif
    return -1;
}

std::vector<std::string> interfaceaddresses() {
    std::vector<std::string> found;
    ifaddrs* all = nullptr;
    if (getifaddrs(&all) != 0) return found;
    for (ifaddrs* one = all; one; one = one->ifa_next)
        if (one->ifa_addr && (one->ifa_flags & IFF_UP)) addipv4(found, one->ifa_addr);
    freeifaddrs(all);
    return found;
}

}  // namespace live::sockets
