// The live view's tests' HTTP client of client.h.
#include "client.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <strings.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <fcntl.h>
#include <cstdint>
#include <cstdlib>

namespace client {

// Opens loopback TCP connections and trades raw HTTP text over them, with plain string searches to
// pick answers apart. A one-shot exchange connects, sends, reads and closes in turn; callers that
// open a socket themselves must close it. The crowd drives many such sockets from one thread,
// sharing only an atomic stop flag and a counter with its owner.
int connectview(int port, int receivebuffer) { return connectfrom(nullptr, port, receivebuffer); }

std::vector<std::string> loopbacks(int first, int count) {
    std::vector<std::string> sources;
    for (int n = first; n < first + count; n++)
        sources.push_back("127.0." + std::to_string(n / 256) + "." + std::to_string(n % 256));
    return sources;
}

int connectfrom(const char* source, int port, int receivebuffer) {
    int sock = socket(AF_INET, SOCK_STREAM, 0);
    if (sock < 0) return -1;
    // Set before connect, because TCP settles its window scaling in the handshake.
    if (receivebuffer) setsockopt(sock, SOL_SOCKET, SO_RCVBUF, &receivebuffer, sizeof receivebuffer);
    if (source) {
        // The port stays 0, so the kernel picks a free one and many connections can share a source
        // address.
        sockaddr_in from{};
        from.sin_family = AF_INET;
        if (inet_pton(AF_INET, source, &from.sin_addr) != 1 ||
            bind(sock, reinterpret_cast<sockaddr*>(&from), sizeof from) != 0) {
            close(sock);
            return -1;
        }
    }
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(uint16_t(port));
    to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (connect(sock, reinterpret_cast<sockaddr*>(&to), sizeof to) != 0) {
        close(sock);
        return -1;
    }
    timeval limit{10, 0};
    setsockopt(sock, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
    setsockopt(sock, SOL_SOCKET, SO_SNDTIMEO, &limit, sizeof limit);
    return sock;
}

bool sendall(int sock, const std::string& data) {
    size_t done = 0;
    while (done < data.size()) {
        // send may take only part of the data, hence the loop. MSG_NOSIGNAL turns a peer's hang-up
        // into an error return instead of a SIGPIPE that would end the process.
        ssize_t n = send(sock, data.data() + done, data.size() - done, MSG_NOSIGNAL);
        if (n <= 0) return false;
        done += size_t(n);
    }
    return true;
}

std::string readall(int sock, size_t limit) {
    const auto start = std::chrono::steady_clock::now();
    std::string got;
    char buffer[16384];
    // Both bounds are tested between reads only: a limit of 12 can still return up to 16384 bytes,
    // and the last recv may run past the 30 s.
    while (got.size() < limit && std::chrono::steady_clock::now() - start < std::chrono::seconds(30)) {
        ssize_t n = recv(sock, buffer, sizeof buffer, 0);
        if (n <= 0) break;
        got.append(buffer, size_t(n));
    }
    return got;
}

std::string request(const std::string& method, const std::string& path) {
    return method + " " + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n";
}

std::string exchange(int port, const std::string& text) {
    int sock = connectview(port);
    if (sock < 0) return {};
    std::string response = sendall(sock, text) ? readall(sock) : std::string();
    close(sock);
    return response;
}

int statusof(const std::string& response) {
    // Nine characters of prefix and three of status make 12, so "HTTP/1.1 200 OK" yields 200.
    if (response.compare(0, 9, "HTTP/1.1 ") != 0 || response.size() < 12) return 0;
    return std::atoi(response.c_str() + 9);
}

std::string bodyof(const std::string& response) {
    size_t end = response.find("\r\n\r\n");
    return end == std::string::npos ? std::string() : response.substr(end + 4);
}

std::string headerof(const std::string& response, const std::string& name) {
    const size_t headend = response.find("\r\n\r\n");
    // Starting at the first line break skips the status line. The first header that matches wins.
    for (size_t line = response.find("\r\n"); line != std::string::npos && line < headend;
         line = response.find("\r\n", line + 2)) {
        size_t start = line + 2, colon = response.find(':', start);
        if (colon == std::string::npos || colon > headend) break;
        if (colon - start != name.size() || strncasecmp(response.c_str() + start, name.c_str(), name.size()) != 0)
            continue;
        // An empty value stops at its own line break, giving "".
        size_t value = response.find_first_not_of(' ', colon + 1);
        return response.substr(value, response.find("\r\n", value) - value);
    }
    return {};
}

crowd::crowd(int port, const std::vector<std::string>& addresses, int each) {
    for (const std::string& address : addresses)
        for (int i = 0; i < each; i++) sources.push_back(address);
    // Started last, since run reads sources without a lock.
    thread = std::thread([this, port] { run(port); });
}

crowd::~crowd() {
    // Must precede the join, or run would never return.
    going = false;
    thread.join();
}

void crowd::run(int port) {
    const std::string text = request("GET", "/state.json");
    std::vector<int> socks(sources.size(), -1);
    // The request is 64 bytes long, so a connection stops at 63 sent and then just stays open.
    std::vector<size_t> sent(sources.size(), 0);
    auto lastbyte = std::chrono::steady_clock::now();
    while (going) {
        bool bytedue = std::chrono::steady_clock::now() - lastbyte >= std::chrono::seconds(1);
        if (bytedue) lastbyte = std::chrono::steady_clock::now();
        for (size_t i = 0; i < socks.size() && going; i++) {
            char c;
            // Only 0 means the peer closed; -1, as when nothing has arrived, keeps the socket.
            if (socks[i] >= 0 && recv(socks[i], &c, 1, MSG_DONTWAIT) == 0) {
                close(socks[i]);
                socks[i] = -1;
            }
            if (socks[i] < 0) {
                socks[i] = connectfrom(sources[i].c_str(), port);
                sent[i] = 0;
                if (socks[i] >= 0) {
                    // Keeps one full send buffer from stalling the other connections.
                    fcntl(socks[i], F_SETFL, O_NONBLOCK);
                    connects++;
                }
            }
            // The head is never finished: its last byte is not sent.
            if (socks[i] >= 0 && bytedue && sent[i] + 1 < text.size() &&
                send(socks[i], &text[sent[i]], 1, MSG_NOSIGNAL) == 1)
                sent[i]++;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    for (int sock : socks)
        if (sock >= 0) close(sock);
}

}  // namespace client
