// The keyboard: characters as the PC keyboard gives them. An extended key
// (function or arrow key) gives 0, then its scan code.
//
// The clock loop polls kbhit in every pass, with nothing else to wait on:
// it reads the time while the clock runs, then asks for a key. So a back
// end never answers "no key" at once, or the loop would spin a core:
// - on a real clock, kbhit with no key waiting sleeps until a key, a stop
//   from outside or the next whole second of pc::time(), whichever comes
//   first, and shows the screen's changes before it sleeps;
// - on a virtual clock, kbhit with no key waiting moves time on to the next
//   thing that happens (a key of the script, or the next second).
// getch waits the same way until a key is there.
#pragma once
#include <array>
#include <cstdint>

namespace pc {

int kbhit();  // non-zero when a character is waiting; takes nothing
int getch();  // the next character, without echo; waits for one

// ---------------------------------------------------------------- typing keys

// The one way keys reach the program: the back end's own keyboard, the
// simulator's script and the services (the operator's desk, on the live
// view's thread) all type through typekey, so the clock loop cannot tell
// where a key came from. One key's characters (an extended key's 0 and scan
// code) go into the buffer together, never split by another thread's key,
// and are read in the order they were typed.
struct typedkey {
    uint8_t count = 0;                 // 1 or 2 characters
    std::array<uint8_t, 2> chars{};
    // Read with the key's characters through keyvalue: an amount that goes
    // with a key no keyboard gives (the operator's change of the time).
    int32_t value = 0;
    // When set, the key is given to the program only if this holds at the
    // moment the program comes to it (asked once, on the clock loop's
    // thread, with the buffer locked: it must not type); otherwise it is
    // dropped. So "start the clock" typed behind a Space still waiting is
    // judged by the state that Space leaves, not the state when it was typed.
    bool (*when)(const struct typedkey& key) = nullptr;
    uint64_t tag = 0;  // the typist's own number for the key, for when
};
inline typedkey plainkey(uint8_t ch) { return {1, {ch, 0}}; }
inline typedkey extendedkey(uint8_t scan) { return {2, {0, scan}}; }

// Far more than anyone types while the program waits: a flood beyond it
// (a key held down for minutes) is dropped, whole keys only.
inline constexpr uint32_t keybufferlimit = 1 << 16;

// Safe from any thread: keeps the key and wakes the back end's wait at once.
// False when the buffer was full and the key was dropped.
bool typekey(const typedkey& key);

// For the back ends, on the clock loop's thread: whether a character is
// waiting (a conditional key at the front is judged here), and the next one
// taken, or -1 when none is.
bool keywaiting();
int takekey();
// The value typed with the key whose character was taken last (0 for every
// key of a keyboard or a script).
int32_t keyvalue();
// Called by typekey after a key went in, from the thread that typed it: the
// back end's way to end its wait at once. Null: nothing to wake (a virtual
// clock looks at the buffer before it moves time on).
void setkeywaker(void (*waker)());
// Empties the buffer (harnesses that run the program again in one process).
void clearkeys();

}  // namespace pc
