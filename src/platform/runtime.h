// The run-time services the program relies on: files read as DOS reads them,
// zero-filled memory, the strings it converts, and the program's end.
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

#include "formats/pictures.h"

namespace pc {

// A file opened with mode "r" is read in DOS text mode: every carriage
// return is dropped wherever it stands, and a byte 0x1A ends the text.
// Mode "rb" reads the bytes as they are. Only reading is supported.
// File names have no case, as on DOS: a name finds the file of exactly that
// name first, else one whose name differs from it only in the case of its
// letters. Only a regular file can be opened: a directory, a FIFO or a device
// of that name gives a null pointer, as a missing file does.
struct FILE;

FILE* fopen(const char* name, const char* mode);
char* fgets(char* buffer, int size, FILE* file);
size_t fread(void* buffer, size_t size, size_t count, FILE* file);
int feof(FILE* file);
int fclose(FILE* file);

// The path that a name finds by the rule above (the name itself, or the one
// on disk that differs only in case), or "" when none is there.
std::string findfile(const char* name);

// The league's four files, as the program names them; isleaguefilename
// compares a file name with them as DOS would, without case.
inline constexpr std::array<const char*, 4> leaguefiles = {"NAMES.PKW", "ROUNDS.PKW", "LIGHTS.PIC",
                                                           "LEDNUMS.PIC"};
bool isleaguefilename(const char* name);

// Zero-filled memory that lives until the program ends. A request for zero
// bytes, or for more than a PC could ever give, fails with a null pointer.
inline constexpr uint64_t farheaplimit = formats::heaplimit;
void* farcalloc(unsigned long count, unsigned long size);
void farfreeall();  // gives every block back, for harnesses that rerun the program

// Decimal text as atol reads it: leading white space, an optional sign, then
// digits up to the first other character, the value wrapping in 32 bits.
int32_t atol(const char* text);
// Letters a-z to A-Z; nothing else changes.
char* strupr(char* text);

// Ends the program with the exit code. Standard output is flushed.
[[noreturn]] void exit(int code);

}  // namespace pc
