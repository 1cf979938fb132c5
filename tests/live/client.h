// A small HTTP client for the live view's tests, on 127.0.0.1 only, every
// wait bounded: live-probe and the tests of the live library share it.
#pragma once
#include <atomic>
#include <cstddef>
#include <string>
#include <thread>
#include <vector>

namespace client {

// A connection to 127.0.0.1:port whose reads and writes give up after 10 s
// of silence, or -1; receivebuffer, when given, shrinks its receive window.
int connectview(int port, int receivebuffer = 0);
// The same from another of this machine's loopback addresses (127.x.y.z),
// as a client elsewhere would come from its own.
int connectfrom(const char* source, int port, int receivebuffer = 0);
// count loopback addresses to connect from, the first
// 127.0.(first / 256).(first % 256), each next one after it.
std::vector<std::string> loopbacks(int first, int count);
bool sendall(int sock, const std::string& data);
// Reads until the connection closes, the limit of bytes, 10 s of silence,
// or 30 s in all (an answer that never ends, such as a stream, is cut there).
std::string readall(int sock, size_t limit = 4 << 20);

// "METHOD PATH HTTP/1.1" with the connection closed after the answer.
std::string request(const std::string& method, const std::string& path);
// One whole request and response on a fresh connection; "" when none came.
std::string exchange(int port, const std::string& text);

int statusof(const std::string& response);  // 0 when it is no HTTP/1.1 answer
std::string bodyof(const std::string& response);
// A header's value in a response's head ("" when it has none); the name in
// any case.
std::string headerof(const std::string& response, const std::string& name);

// A crowd of addresses, each with a few connections trickling a request a
// byte a second (its head never finished) and connecting again at once when
// hung up, on a thread of its own, as an attacker with many machines (or
// aliases) would; it goes until it is destroyed.
struct crowd {
    std::vector<std::string> sources;  // one a connection
    std::atomic<bool> going{true};
    std::atomic<long> connects{0};     // connections made
    std::thread thread;

    crowd(int port, const std::vector<std::string>& addresses, int each);
    ~crowd();
    crowd(const crowd&) = delete;
    crowd& operator=(const crowd&) = delete;

private:
    void run(int port);
};

}  // namespace client
