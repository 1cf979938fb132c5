// The host that the live library's tests run it on: the program's name,
// clocks the test sets, and what the view says and traces kept for the test
// to read. Any thread may call the host, as the view's own threads do.
#pragma once
#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

namespace testhost {

inline constexpr const char* name = "pickwatch-test";  // host::programname

extern std::atomic<double> clock;       // what host::elapsed answers, in seconds
extern std::atomic<int64_t> wallclock;  // what host::momenttime answers, in ms

std::vector<std::string> said();    // host::say's texts, in order
std::vector<std::string> traced();  // host::trace's lines, in order

// The port of the view's "live PORT" trace line, or -1 before it opened.
int tracedport();

}  // namespace testhost
