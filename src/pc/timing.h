// Waiting and time.
#pragma once
#include <cstdint>

namespace pc {

void delay(unsigned milliseconds);
void sleep(unsigned seconds);
// Whole seconds of a monotonic clock. Only differences between readings mean
// anything, so a step of the system clock never gives or takes a second.
int32_t time();

}  // namespace pc
