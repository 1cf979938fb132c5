// What the SDL back end needs from the operating system beyond SDL itself:
// the ending signals, one wait that any of them ends, stderr kept quiet while
// libraries probe, and a log file created safely. os_posix.cpp gives it on
// Linux (its deadline is a timerfd, which other POSIX systems lack: a port
// to them replaces that one wait); os_windows.cpp gives the same few
// functions on Windows, and the rest of the back end never asks which.
#pragma once
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

namespace sdlos {

using clock = std::chrono::steady_clock;

// ---------------------------------------------------------------- stops from outside

// Notes the stop requests (SIGINT, SIGTERM, SIGHUP, SIGQUIT on POSIX; Ctrl+C
// and console close on Windows) instead of ending at once; one that was
// ignored when the program started stays ignored. A noted stop also ends
// waituntil at once.
void catchstops();

// The exit code of the first stop noted, as a shell reports a program ended
// by that signal (130 SIGINT, 143 SIGTERM, 129 SIGHUP, 131 SIGQUIT), or 0.
int stoprequested();

// From now on a stop from outside ends the program at once, as the system's
// default does (one that was ignored at the start stays ignored): for a wait
// that no noted stop can end, such as a message box.
void stopsatonce();

// ---------------------------------------------------------------- the console

// Whether the program was started from a terminal: on POSIX standard input,
// output or error is one; on Windows its console holds another process (the
// shell) as well. Started from a desktop (a double-click, a desktop entry)
// it has none, and nobody reads what it prints.
bool hasterminal();

// Whether standard output and standard error go to one place (a console, a
// file), where a line on one would join an unfinished line on the other.
bool sameoutput();

// The names of the environment's variables; on Windows in capitals, as the
// system reads them without case.
std::vector<std::string> environmentnames();

// ---------------------------------------------------------------- waiting

enum class woke { input, stop, deadline };

// Waits until the descriptor has something to read (input; -1 watches none),
// a stop is noted, or the clock reaches deadline, whichever comes first. The
// deadline is kept to well under a millisecond (an absolute timer, not a
// timeout that runs late by its own length).
woke waituntil(int descriptor, clock::time_point deadline);

// Ends a waituntil in progress, or the next one, at once (woke::input):
// safe from any thread, for a key typed by a service while the loop sleeps.
void wake();

// ---------------------------------------------------------------- stderr

// Sends stderr to the null device; restorestderr, given what silencestderr
// returned, gives it back.
int silencestderr();
void restorestderr(int saved);

// ---------------------------------------------------------------- log files

// Creates or empties a file for writing, refusing a symbolic link at its
// last component and anything but a regular file. Null with the reason in
// whynot when it cannot.
std::FILE* createlog(const std::string& path, std::string& whynot);

}  // namespace sdlos
