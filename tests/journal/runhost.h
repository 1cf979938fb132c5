// The host the journal's run tests keep it on: clocks the test sets, and
// what the journal says kept for the test to read.
#pragma once
#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

namespace runhost {

extern std::atomic<double> elapsed;    // host::elapsed, seconds
extern std::atomic<int64_t> momentms;  // host::momenttime

std::vector<std::string> said();  // host::say's texts, in order

}  // namespace runhost
