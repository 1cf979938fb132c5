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

namespace pc {

int kbhit();  // non-zero when a character is waiting; takes nothing
int getch();  // the next character, without echo; waits for one

}  // namespace pc
