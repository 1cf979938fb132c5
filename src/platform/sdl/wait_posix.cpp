// The SDL back end's wait on a POSIX system without timerfd (macOS, the
// BSDs): poll's own timeout, in whole milliseconds rounded up.
#include "platform/sdl/os_posix.h"

namespace sdlos {

woke waituntil(int descriptor, clock::time_point deadline) {
    return pollwait(descriptor, -1, timeoutms(deadline), deadline);
}

}  // namespace sdlos
