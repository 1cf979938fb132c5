// Between the POSIX system part (os_posix.cpp) and the wait a system
// builds beside it (wait_linux.cpp, wait_posix.cpp): the one poll that every
// wait ends in.
#pragma once
#include "platform/sdl/os.h"

namespace sdlos {

// Poll's own timeout for a deadline, in whole milliseconds rounded up.
int timeoutms(clock::time_point deadline);

// Sleeps in poll (timeout ms, -1 for none) until a stop comes, a key is
// typed from another thread, the descriptor has input, or the timer (a
// descriptor that becomes readable at the deadline; -1 for none) fires;
// says which, as waituntil does.
woke pollwait(int descriptor, int timer, int timeout, clock::time_point deadline);

}  // namespace sdlos
