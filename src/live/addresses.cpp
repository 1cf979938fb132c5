// This machine's network addresses, for the lines that tell the room what
// to open on a phone: the system's own list of interfaces.
#include <string>
#include <vector>

#include "live/live.h"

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

namespace live {

// ---------------------------------------------------------------- one address

namespace {
struct found {
    std::vector<std::string> outside, loopback;
};
}  // namespace

// IPv4 only: the view listens on all of the machine's IPv4 addresses unless
// told one, as every home and club network has them.
static void keep(found& list, const sockaddr* address) {
    if (address->sa_family != AF_INET) return;
    auto* in = reinterpret_cast<const sockaddr_in*>(address);
    char text[INET_ADDRSTRLEN] = {};
    if (!inet_ntop(AF_INET, &in->sin_addr, text, sizeof text)) return;
    bool loop = (ntohl(in->sin_addr.s_addr) >> 24) == 127;
    (loop ? list.loopback : list.outside).push_back(text);
}

// ---------------------------------------------------------------- the list

#ifdef _WIN32
static void collect(found& list) {
    ULONG size = 16 * 1024;
    std::vector<unsigned char> buffer;
    ULONG result = ERROR_BUFFER_OVERFLOW;
    for (int attempt = 0; attempt < 3 && result == ERROR_BUFFER_OVERFLOW; attempt++) {
        buffer.resize(size);
        result = GetAdaptersAddresses(AF_UNSPEC, GAA_FLAG_SKIP_ANYCAST | GAA_FLAG_SKIP_MULTICAST, nullptr,
                                      reinterpret_cast<IP_ADAPTER_ADDRESSES*>(buffer.data()), &size);
    }
    if (result != NO_ERROR) return;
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
    for (ifaddrs* one = all; one; one = one->ifa_next)
        if (one->ifa_addr && (one->ifa_flags & IFF_UP)) keep(list, one->ifa_addr);
    freeifaddrs(all);
}
#endif

std::vector<std::string> machineaddresses() {
    found list;
    collect(list);
    std::vector<std::string> all = list.outside;
    all.insert(all.end(), list.loopback.begin(), list.loopback.end());
    return all;
}

std::string viewurl(const std::string& address, int port) {
    bool ipv6 = address.find(':') != std::string::npos;
    return "http://" + (ipv6 ? "[" + address + "]" : address) + ":" + std::to_string(port) + "/";
}

}  // namespace live
