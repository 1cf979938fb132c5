// Draft control: the program's entry and end, and the clock loop.
#pragma once
#include <cstdint>
#include <string>

#include "pc/runtime.h"

namespace pickwatch {
// The program: loads the league's files, starts graphics and runs the clock.
// Each back end's own main sets up its machine and calls this.
[[noreturn]] void main();
}  // namespace pickwatch

// Shows the farewell, waits for a key, returns to text mode, prints the
// farewell text and ends the program.
[[noreturn]] void goodbye();

// The farewell's payee and mailing address, set when the program is built.
extern const char payeename[];
extern const char* const mailingaddress[3];

// Command codes of readcommand.
inline constexpr int16_t cmdnone = 0;
inline constexpr int16_t cmdstartstop = 1;
inline constexpr int16_t cmdnextpick = 2;
inline constexpr int16_t cmdreset = 3;
inline constexpr int16_t cmdback = 4;
inline constexpr int16_t cmddesktime = 5;  // the desk's change of the time: no keyboard types it
inline constexpr int16_t cmdquit = -1;

[[noreturn]] void runclock();
int16_t readcommand();
void countdownbeeps();
