// The live view's sockets on Windows: Winsock 2, and the adapters' list from
// the IP helper.
#include "live/sockets.h"

#include <winsock2.h>
#include <ws2tcpip.h>
#include <iphlpapi.h>
#include <bcrypt.h>

#include "live/inet.h"

namespace live::sockets {

void start() {
    WSADATA data;
    WSAStartup(MAKEWORD(2, 2), &data);
}

void close(MHD_socket sock) { closesocket(sock); }

void hangup(MHD_socket sock) { ::shutdown(sock, SD_BOTH); }

bool randombytes(uint8_t* bytes, size_t count) {
    return BCryptGenRandom(nullptr, bytes, ULONG(count), BCRYPT_USE_SYSTEM_PREFERRED_RNG) == 0;
}

std::string hostname() {
    char name[256] = {};
    if (gethostname(name, sizeof name - 1) != 0) return "";
    return name;
}
// Winsock does not tell: a stalled viewer is found by the idle timeout alone.
long unacknowledged(MHD_socket) { return -1; }

const char* lastfailure() {
    switch (WSAGetLastError()) {
    case WSAEADDRINUSE: return "the port is in use";
    case WSAEACCES: return "the port is not allowed to this user";
    case WSAEADDRNOTAVAIL: return "the address is not this machine's";
    default: return "the system refused it";
    }
}

// Windows' SO_REUSEADDR would let another program bind the same port and
// take the view's connections; this one keeps the port to the view alone.
const int reuseoption = SO_EXCLUSIVEADDRUSE;

std::vector<std::string> interfaceaddresses() {
    std::vector<std::string> found;
    ULONG size = 16 * 1024;
    std::vector<unsigned char> buffer;
    ULONG result = ERROR_BUFFER_OVERFLOW;
    for (int attempt = 0; attempt < 3 && result == ERROR_BUFFER_OVERFLOW; attempt++) {
        buffer.resize(size);
        result = GetAdaptersAddresses(AF_UNSPEC, GAA_FLAG_SKIP_ANYCAST | GAA_FLAG_SKIP_MULTICAST, nullptr,
                                      reinterpret_cast<IP_ADAPTER_ADDRESSES*>(buffer.data()), &size);
    }
    if (result != NO_ERROR) return found;
    for (auto* adapter = reinterpret_cast<IP_ADAPTER_ADDRESSES*>(buffer.data()); adapter;
         adapter = adapter->Next) {
        if (adapter->OperStatus != IfOperStatusUp) continue;
        for (auto* unicast = adapter->FirstUnicastAddress; unicast; unicast = unicast->Next)
            addipv4(found, unicast->Address.lpSockaddr);
    }
    return found;
}

}  // namespace live::sockets
