// Where the readers take their bytes from: a file the caller opened, or bytes
// in memory. A reader pulls exactly the bytes it needs, so nothing after the
// point where it stops is ever read, and an endless source costs only what
// the reader itself would read of it.
#pragma once
#include <cstddef>
#include <cstdio>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace formats {

// ---------------------------------------------------------------- byte sources

// read fills up to size bytes and returns how many arrived; fewer than size
// means the end of the bytes, or a read error when it set error.
struct source {
    void* context = nullptr;
    size_t (*read)(void* context, uint8_t* into, size_t size, bool& error) = nullptr;
};

// Bytes in memory, read from the front.
struct memory {
    std::span<const uint8_t> bytes;
    size_t at = 0;
};
source frommemory(memory& bytes);
// A file the caller opened with the C library, in binary mode.
source fromstdio(std::FILE* file);

// Exactly size bytes, or false (a short read, the end, a read error).
bool readitem(source& from, uint8_t* into, size_t size);

// ---------------------------------------------------------------- lines in memory

// The first line of text, without its end (LF, CR or CR LF), taken off the
// front of text: the whole-file readers' way through a file they hold.
std::string_view takeline(std::string_view& text);

// ---------------------------------------------------------------- text mode

// A text file read as DOS text mode reads it: every carriage return is
// dropped wherever it stands, and a byte 0x1A (Ctrl-Z) ends the text.
struct textfile {
    source from;
    bool atend = false;       // the end-of-file indicator: the end, or a Ctrl-Z
    bool failed = false;      // a read error came; every later read fails
    int64_t line = 1;         // the file's line (from 1) of the next character
    bool atlinestart = true;
    // What the text mode hides, for the notes of the tools.
    bool bom = false;         // the file begins with a UTF-8 byte order mark
    int64_t barecrline = 0;   // the line of the first CR followed by neither LF nor CR
    int64_t rawbytes = 0;
    bool lastcr = false;
    // A text larger than limit bytes (0: any size) ends there, toolarge set.
    int64_t limit = 0;
    int64_t pulled = 0;
    bool toolarge = false;
};
textfile opentext(source from);

// One read of fgets: at most size - 1 characters, through the first line
// feed. A long line therefore comes in several pieces, each read as a line.
struct piece {
    std::string text;         // the characters read, zero bytes included
    int64_t line = 1;         // the file's line (from 1) the piece comes from
    bool continued = false;   // it does not start its line
    bool endsline = false;    // it holds the line's line feed
    // The text as the program sees it: up to the first zero byte.
    const char* c_str() const { return text.c_str(); }
    bool haszero() const { return text.find('\0') != std::string::npos; }
};

// Reads the next piece; false when nothing was read or a read error came
// (where the program's fgets gives a null pointer).
bool readpiece(textfile& file, int size, piece& out);

}  // namespace formats
