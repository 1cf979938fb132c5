// Flite, where the system loads it on first use (flite_posix.cpp) rather
// than with the program: its voices are large tables the loader must
// relocate before the first frame, and the announcer speaks only after it.
// Where it is linked in (flite_windows.cpp) it is always there.
#pragma once
#include <string>

namespace voice::flite {

// Where it is loaded, the main library's name as the loader knows it (its
// soname, from the build). A test names one that is not there, before the
// engine first starts.
extern const char* soname;

// "" when Flite and its two voices can be had, else why not.
std::string missing();

}  // namespace voice::flite
