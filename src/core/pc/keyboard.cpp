// The keyboard buffer every source of keys types into: a ring of whole keys
// under one lock, so that a key typed on another thread lands between two
// keys of the keyboard, never inside one, and typing never allocates.
#include "pc/keyboard.h"

#include <mutex>

namespace pc {

static std::mutex lock;
static std::array<typedkey, keybufferlimit> ring;
static uint32_t head = 0;      // the key at the front
static uint32_t waiting = 0;   // keys in the ring
static uint8_t headtaken = 0;  // characters of the front key already read
static int32_t lastvalue = 0;
static void (*waker)() = nullptr;

bool typekey(const typedkey& key) {
    if (key.count < 1 || key.count > key.chars.size()) return false;
    void (*wake)() = nullptr;
    {
        std::lock_guard<std::mutex> held(lock);
        if (waiting == keybufferlimit) return false;
        ring[(head + waiting) % keybufferlimit] = key;
        waiting++;
        wake = waker;
    }
    if (wake) wake();
    return true;
}

static void drop() {
    head = (head + 1) % keybufferlimit;
    waiting--;
    headtaken = 0;
}

// Judges the conditional keys at the front: one whose condition fails is
// dropped before the program sees any of it.
static bool frontready() {
    while (waiting > 0) {
        typedkey& front = ring[head];
        if (headtaken > 0 || !front.when) return true;
        bool holds = front.when(front);
        front.when = nullptr;  // judged once
        if (holds) return true;
        drop();
    }
    return false;
}

bool keywaiting() {
    std::lock_guard<std::mutex> held(lock);
    return frontready();
}

int takekey() {
    std::lock_guard<std::mutex> held(lock);
    if (!frontready()) return -1;
    typedkey& front = ring[head];
    int ch = front.chars[headtaken++];
    lastvalue = front.value;
    if (headtaken == front.count) drop();
    return ch;
}

int32_t keyvalue() {
    std::lock_guard<std::mutex> held(lock);
    return lastvalue;
}

void setkeywaker(void (*wake)()) {
    std::lock_guard<std::mutex> held(lock);
    waker = wake;
}

void clearkeys() {
    std::lock_guard<std::mutex> held(lock);
    head = waiting = 0;
    headtaken = 0;
    lastvalue = 0;
}

}  // namespace pc
