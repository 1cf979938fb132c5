// The address conversions of sockets.h: the same code on every system, over
// that system's own headers (netinet/in.h and arpa/inet.h, or winsock2.h and
// ws2tcpip.h). Included by the system's file after those headers, and by
// nothing else: the build compiles one system's file, so these are defined
// once.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "live/sockets.h"

namespace live::sockets {

bool parseplace(const std::string& host, int port, place& out) {
    auto* v4 = reinterpret_cast<sockaddr_in*>(&out.address);
    auto* v6 = reinterpret_cast<sockaddr_in6*>(&out.address);
    if (inet_pton(AF_INET, host.c_str(), &v4->sin_addr) == 1) {
        v4->sin_family = AF_INET;
        v4->sin_port = htons(uint16_t(port));
        out.length = sizeof *v4;
        return true;
    }
    if (inet_pton(AF_INET6, host.c_str(), &v6->sin6_addr) == 1) {
        v6->sin6_family = AF_INET6;
        v6->sin6_port = htons(uint16_t(port));
        out.length = sizeof *v6;
        return true;
    }
    return false;
}

int boundport(MHD_socket sock) {
    sockaddr_storage address{};
    socklen_t length = sizeof address;
    if (getsockname(sock, reinterpret_cast<sockaddr*>(&address), &length) != 0) return -1;
    if (address.ss_family == AF_INET) return ntohs(reinterpret_cast<sockaddr_in*>(&address)->sin_port);
    return ntohs(reinterpret_cast<sockaddr_in6*>(&address)->sin6_port);
}

std::string numeric(const sockaddr* address) {
    char text[INET6_ADDRSTRLEN] = {};
    if (address->sa_family == AF_INET &&
        inet_ntop(AF_INET, &reinterpret_cast<const sockaddr_in*>(address)->sin_addr, text, sizeof text))
        return text;
    if (address->sa_family == AF_INET6 &&
        inet_ntop(AF_INET6, &reinterpret_cast<const sockaddr_in6*>(address)->sin6_addr, text, sizeof text))
        return text;
    return "";
}

// An interface's address into the list, numeric, when it is an IPv4 one.
static void addipv4(std::vector<std::string>& list, const sockaddr* address) {
    if (address->sa_family != AF_INET) return;
    char text[INET_ADDRSTRLEN] = {};
    if (inet_ntop(AF_INET, &reinterpret_cast<const sockaddr_in*>(address)->sin_addr, text, sizeof text))
        list.push_back(text);
}

}  // namespace live::sockets
