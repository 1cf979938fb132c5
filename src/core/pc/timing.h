// Waiting and time, called by the clock loop on its own thread. delay and
// sleep hold the loop (the time-out's pauses, the tones' lengths) and show
// the screen's changes while they wait; on a virtual clock they move time
// on instead of waiting.
#pragma once
#include <cstdint>

namespace pc {

void delay(unsigned milliseconds);
void sleep(unsigned seconds);
// Whole seconds of a monotonic clock. Only differences between readings mean
// anything, so a step of the system clock never gives or takes a second.
int32_t time();

}  // namespace pc
