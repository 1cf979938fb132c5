// This machine's network addresses, for the lines that tell the room what
// to open on a phone: the system's own list of interfaces.
#include <algorithm>
#include <string>
#include <vector>

#include "live/live.h"
#include "live/sockets.h"

namespace live {

bool loopback(const std::string& address) { return address.rfind("127.", 0) == 0 || address == "::1"; }

// IPv4 only: the view listens on all of the machine's IPv4 addresses unless
// told one, as every home and club network has them.
std::vector<std::string> machineaddresses() {
    std::vector<std::string> all = sockets::interfaceaddresses();
    std::stable_partition(all.begin(), all.end(), [](const std::string& one) { return !loopback(one); });
    return all;
}

std::string viewurl(const std::string& address, int port) {
    bool ipv6 = address.find(':') != std::string::npos;
    return "http://" + (ipv6 ? "[" + address + "]" : address) + ":" + std::to_string(port) + "/";
}

}  // namespace live
