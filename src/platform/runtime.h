// The run-time services the program relies on: files read as DOS reads them,
// zero-filled memory, the strings it converts, and the program's end.
#pragma once
#include <cstddef>
#include <cstdint>

#include "formats/pictures.h"

namespace pc {

// A file opened with mode "r" is read in DOS text mode: every carriage
// return is dropped wherever it stands, and a byte 0x1A ends the text.
// Mode "rb" reads the bytes as they are. Only reading is supported.
struct FILE;

FILE* fopen(const char* name, const char* mode);
char* fgets(char* buffer, int size, FILE* file);
size_t fread(void* buffer, size_t size, size_t count, FILE* file);
int feof(FILE* file);
int fclose(FILE* file);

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
