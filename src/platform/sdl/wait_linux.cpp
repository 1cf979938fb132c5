// The SDL back end's wait on Linux: poll with an absolute timerfd deadline,
// which ends on the nanosecond the clock's second turns (poll's own timeout
// counts whole milliseconds and may run late by one).
#include <sys/timerfd.h>

#include "platform/sdl/os_posix.h"

namespace sdlos {

static int deadlinetimer() {
    static int timer = timerfd_create(CLOCK_MONOTONIC, TFD_NONBLOCK | TFD_CLOEXEC);
    return timer;
}

// steady_clock is CLOCK_MONOTONIC here, so its time points are the timer's.
static itimerspec absolute(clock::time_point deadline) {
    auto since = std::chrono::duration_cast<std::chrono::nanoseconds>(deadline.time_since_epoch()).count();
    if (since <= 0) since = 1;  // zero would disarm the timer
    itimerspec spec{};
    spec.it_value.tv_sec = time_t(since / 1000000000);
    spec.it_value.tv_nsec = long(since % 1000000000);
    return spec;
}

woke waituntil(int descriptor, clock::time_point deadline) {
    int timer = deadlinetimer();
    itimerspec spec = absolute(deadline);
    if (timer >= 0 && timerfd_settime(timer, TFD_TIMER_ABSTIME, &spec, nullptr) == 0)
        return pollwait(descriptor, timer, -1, deadline);
    return pollwait(descriptor, -1, timeoutms(deadline), deadline);  // no timer to be had
}

}  // namespace sdlos
