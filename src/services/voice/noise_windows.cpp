// The noise of Flite's voices on Windows: Flite is built with rand() named
// pickwatch_flite_rand, which gives what glibc's rand() gives after srand(1)
// (its additive generator of 31 words), scaled to Windows's RAND_MAX of
// 32767, so that Flite's "rand() > RAND_MAX / 2" falls as it does on Linux.
#include <array>
#include <cstdint>

#include "voice/noise.h"

static std::array<uint32_t, 31> state;
static size_t front, rear;

static uint32_t nextword() {
    state[front] += state[rear];
    uint32_t out = (state[front] >> 1) & 0x7fffffff;
    front = (front + 1) % state.size();
    rear = (rear + 1) % state.size();
    return out;
}

// glibc's srand: the words from a Park-Miller generator, then 310 drawn and
// thrown away.
void voice::engine::seednoise() {
    state[0] = 1;
    for (size_t i = 1; i < state.size(); i++) {
        int32_t previous = int32_t(state[i - 1]);
        int32_t word = 16807 * (previous % 127773) - 2836 * (previous / 127773);
        state[i] = uint32_t(word < 0 ? word + 2147483647 : word);
    }
    front = 3;
    rear = 0;
    for (int i = 0; i < 310; i++) nextword();
}

extern "C" int pickwatch_flite_rand() { return int(nextword() >> 16); }
