// The run-time services the program relies on: files found and read as on
// DOS, zero-filled memory, and the program's end.
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

#include "formats/pictures.h"
#include "formats/files.h"

namespace pc {

// A file is read as its bytes stand: the league readers apply DOS text mode
// (carriage returns dropped, Ctrl-Z ends the text) themselves, so that rule
// lives in one place. Only reading is supported (a mode beginning with "r").
// File names have no case, as on DOS: a name finds the file of exactly that
// name first, else one whose name differs from it only in the case of its
// letters. Only a regular file can be opened: a directory, a FIFO or a device
// of that name gives a null pointer, as a missing file does.
struct FILE;

FILE* fopen(const char* name, const char* mode);
size_t fread(void* buffer, size_t size, size_t count, FILE* file);
int feof(FILE* file);
int fclose(FILE* file);

// The path that a name finds by the rule above (the name itself, or the one
// on disk that differs only in case), or "" when none is there.
using formats::findfile;

// The league's files, as the program names them; isleaguefilename
// compares a file name with them as DOS would, without case.
inline constexpr const auto& leaguefiles = formats::filename::all;
bool isleaguefilename(const char* name);

// Zero-filled memory that lives until the program ends. A request for zero
// bytes, or for more than a PC could ever give, fails with a null pointer.
inline constexpr uint64_t farheaplimit = formats::heaplimit;
void* farcalloc(unsigned long count, unsigned long size);
void farfreeall();  // gives every block back, for harnesses that rerun the program


// Ends the program with the exit code: called by the loaders at a fault, by
// goodbye, and by the graphics layer's own stop. Standard output is flushed.
// Implemented once per back end, which lets the feed finish first
// (feed::finish: the journal's last moment) and closes its screen and sound.
[[noreturn]] void exit(int code);

// ---------------------------------------------------------------- faults

// The exit code of every ending the program reports as a fault: a league or
// picture file that cannot be opened or read, a value that is not allowed,
// too little memory, no EGA or VGA. The graphics layer's own stop keeps 255.
inline constexpr int faultexit = 1;

// A fault at start-up, told to the back end once its message is printed and
// before the program ends, so that the back end can say more where its user
// will see it (the folder that was searched, what to do).
enum class faultkind {
    missingfile,  // the file could not be opened
    badfile,      // the file was read, and refused
    nographics,   // no EGA or VGA, or the graphics mode could not be set
};
struct startupfault {
    faultkind kind;
    const char* file;     // the league or picture file, or null
    std::string message;  // the message as the program printed it
};
void faultreported(const startupfault& fault);  // implemented once per back end

}  // namespace pc

// The fatal-error convention of the loaders and the graphics start-up:
// prints the message as the program always has, tells the back end of the
// fault, and ends the program with pc::faultexit. The caller closes its
// file first.
[[noreturn]] void fatalerror(pc::faultkind kind, const char* file, const std::string& message);
