// This machine's network addresses, for the lines that tell the room what
// to open on a phone: the system's own list of interfaces.
#include <string>
#include <vector>

#include "platform/sdl/mirror.h"

#ifdef _WIN32
#include <winsock2.h>
#include <ws2tcpip.h>
#include <iphlpapi.h>
#else
#include <arpa/inet.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>
#include <sys/socket.h>
#endif

namespace mirror {

// ---------------------------------------------------------------- one address

namespace {
// Each system's collect walks the interfaces that are up and hands their addresses to keep, which
// turns them into text and sorts them into three lists. machineaddresses joins the lists, and
// viewurl makes a URL from one entry. If the system's query fails, the lists stay empty and no
// error is reported.
struct found {
    std::vector<std::string> ipv4, ipv6, loopback;
};
}  // namespace

// Link-local IPv6 addresses need the interface's name in the URL, which
// browsers do not take; they are left out.
static void keep(found& list, const sockaddr* address) {
    // The IPv6 length is the larger of the two, so one buffer serves both families.
    char text[INET6_ADDRSTRLEN] = {};
    if (address->sa_family == AF_INET) {
        auto* in = reinterpret_cast<const sockaddr_in*>(address);
        if (!inet_ntop(AF_INET, &in->sin_addr, text, sizeof text)) return;
        // The whole 127 block is loopback, not just one address; ntohl puts that first byte on top
        // on either byte order.
        bool loop = (ntohl(in->sin_addr.s_addr) >> 24) == 127;
        (loop ? list.loopback : list.ipv4).push_back(text);
    } else if (address->sa_family == AF_INET6) {
        auto* in = reinterpret_cast<const sockaddr_in6*>(address);
        if (IN6_IS_ADDR_LINKLOCAL(&in->sin6_addr)) return;
        if (!inet_ntop(AF_INET6, &in->sin6_addr, text, sizeof text)) return;
        (IN6_IS_ADDR_LOOPBACK(&in->sin6_addr) ? list.loopback : list.ipv6).push_back(text);
    }
}

// ---------------------------------------------------------------- the list

#ifdef _WIN32
static void collect(found& list) {
    ULONG size = 16 * 1024;
    std::vector<unsigned char> buffer;
    // Starts as an overflow so that the loop runs at least once.
    ULONG result = ERROR_BUFFER_OVERFLOW;
    for (int attempt = 0; attempt < 3 && result == ERROR_BUFFER_OVERFLOW; attempt++) {
        buffer.resize(size);
        // On overflow the call stores the size it needs in size, and the next pass grows the
        // buffer to that; the list can grow in between, hence more than one retry.
        result = GetAdaptersAddresses(AF_UNSPEC, GAA_FLAG_SKIP_ANYCAST | GAA_FLAG_SKIP_MULTICAST, nullptr,
                                      reinterpret_cast<IP_ADAPTER_ADDRESSES*>(buffer.data()), &size);
    }
    if (result != NO_ERROR) return;
    // The adapters are linked by pointers into buffer, so it must not be resized or freed during
    // the walk.
    for (auto* adapter = reinterpret_cast<IP_ADAPTER_ADDRESSES*>(buffer.data()); adapter;
         adapter = adapter->Next) {
        if (adapter->OperStatus != IfOperStatusUp) continue;
        for (auto* unicast = adapter->FirstUnicastAddress; unicast; unicast = unicast->Next)
            keep(list, unicast->Address.lpSockaddr);
    }
}
#else
static void collect(found& list) {
    ifaddrs* all = nullptr;
    if (getifaddrs(&all) != 0) return;
    // An interface may have no address at all, so the pointer is tested first; families other than
    // IPv4 and IPv6 are ignored by keep.
    for (ifaddrs* one = all; one; one = one->ifa_next)
        if (one->ifa_addr && (one->ifa_flags & IFF_UP)) keep(list, one->ifa_addr);
    // The list holds its own strings by now, so nothing points into the freed memory.
    freeifaddrs(all);
}
#endif

std::vector<std::string> machineaddresses() {
    found list;
    collect(list);
    // Loopback goes last, after the addresses that other devices may reach.
    std::vector<std::string> all = list.ipv4;
    all.insert(all.end(), list.ipv6.begin(), list.ipv6.end());
    all.insert(all.end(), list.loopback.begin(), list.loopback.end());
    return all;
}

std::string viewurl(const std::string& address, int port) {
    // Only IPv6 text contains a colon; it needs brackets so that the port's colon can be told
    // apart.
    bool ipv6 = address.find(':') != std::string::npos;
    return "http://" + (ipv6 ? "[" + address + "]" : address) + ":" + std::to_string(port) + "/";
}

}  // namespace mirror
