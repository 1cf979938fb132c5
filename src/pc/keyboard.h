// The keyboard: characters as the PC keyboard gives them. An extended key
// (function or arrow key) gives 0, then its scan code.
#pragma once

namespace pc {

int kbhit();  // non-zero when a character is waiting; takes nothing
int getch();  // the next character, without echo; waits for one

}  // namespace pc
