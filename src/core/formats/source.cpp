// Byte sources and the DOS text mode.
#include "formats/source.h"

#include <algorithm>
#include <cstring>

namespace formats {

// ---------------------------------------------------------------- byte sources

static size_t readmemory(void* context, uint8_t* into, size_t size, bool&) {
    memory& bytes = *static_cast<memory*>(context);
    // at never passes the end, because it grows only by count; the subtraction therefore cannot
    // wrap below zero.
    size_t count = std::min(size, bytes.bytes.size() - bytes.at);
    // An empty span may have a null data pointer, which memcpy must not be given even for zero
    // bytes.
    if (count) std::memcpy(into, bytes.bytes.data() + bytes.at, count);
    bytes.at += count;
    return count;
}

// The source points at the caller's memory object, which must outlive it. Copies of the source
// share one position, since that is kept in the object.
source frommemory(memory& bytes) { return source{&bytes, readmemory}; }

static size_t readstdio(void* context, uint8_t* into, size_t size, bool& error) {
    std::FILE* file = static_cast<std::FILE*>(context);
    size_t count = std::fread(into, 1, size, file);
    // A short count alone may be just the end of the file; ferror tells the two apart.
    if (count < size && std::ferror(file)) error = true;
    return count;
}

source fromstdio(std::FILE* file) { return source{file, readstdio}; }

bool readitem(source& from, uint8_t* into, size_t size) {
    // A request for nothing counts as a failure and leaves the source untouched.
    if (size == 0) return false;
    bool error = false;
    return from.read(from.context, into, size, error) == size && !error;
}

// ---------------------------------------------------------------- text mode

static constexpr int ctrlz = 0x1A;
// Outside 0 to 255, so no byte, not even 0xFF, is taken for the end.
static constexpr int endoftext = -1;

textfile opentext(source from) { return textfile{from}; }

// Keeps what the text mode drops out of sight: a UTF-8 byte order mark at
// the start, a carriage return that ends a line on its own.
static void watchraw(textfile& file, int ch) {
    static constexpr uint8_t bom[3] = {0xEF, 0xBB, 0xBF};
    // rawbytes counts the mark's bytes matched so far, and 3 means the question is settled either
    // way. EF BB 41 jumps from 2 to 3 without setting bom. The mark is only noted here: its bytes
    // still reach the text.
    if (file.rawbytes < 3) {
        if (ch != bom[file.rawbytes]) file.rawbytes = 3;  // no mark: stop looking
        else if (++file.rawbytes == 3) file.bom = true;
    }
    // Judged one byte late, when the byte after the CR is known. Zero means none found yet, so
    // only the first such line is kept.
    if (file.lastcr && ch != '\n' && ch != '\r' && file.barecrline == 0) file.barecrline = file.line;
    file.lastcr = ch == '\r';
}

// The next character of the text, or endoftext at its end or on a read error.
static int nextchar(textfile& file) {
    if (file.atend) return endoftext;
    for (;;) {
        uint8_t byte;
        bool error = false;
        if (file.limit > 0 && file.pulled >= file.limit) {
            file.toolarge = file.atend = true;
            return endoftext;
        }
        if (file.from.read(file.from.context, &byte, 1, error) != 1 || error) {
            if (error) file.failed = true;
            else file.atend = true;
            return endoftext;
        }
        file.pulled++;
        // Comes before the tests below so that it also sees the CRs and the Ctrl-Z that never
        // reach the caller.
        watchraw(file, byte);
        if (byte == ctrlz) {
            file.atend = true;
            return endoftext;
        }
        if (byte != '\r') return byte;
    }
}

// With size 5 the line "ABCDEF\n" comes as "ABCD" and then as "EF\n" with continued set. Both
// pieces carry the same line number, because file.line moves on only after a line feed.
bool readpiece(textfile& file, int size, piece& out) {
    out.text.clear();
    out.line = file.line;
    out.continued = !file.atlinestart;
    while (int(out.text.size()) < size - 1) {
        int ch = nextchar(file);
        if (ch == endoftext) break;
        out.text.push_back(char(ch));
        if (ch == '\n') break;
    }
    out.endsline = !out.text.empty() && out.text.back() == '\n';
    // After a read error even the characters already gathered are refused. A last line without a
    // line feed is still returned, and the next call gives false.
    if (out.text.empty() || file.failed) return false;
    if (out.endsline) file.line++;
    file.atlinestart = out.endsline;
    return true;
}

// The view returned points into the caller's bytes, with nothing copied. An empty line comes back
// as "", so callers loop until text itself is empty.
std::string_view takeline(std::string_view& text) {
    size_t end = text.find_first_of("\r\n");
    std::string_view line = text.substr(0, end);
    size_t next = end == std::string_view::npos ? text.size() : end + 1;
    // CR LF is one end, not two: in "A\r\nB" next goes from 2 to 3 and "B" is left, without an
    // empty line between.
    if (end != std::string_view::npos && text[end] == '\r' && next < text.size() && text[next] == '\n') next++;
    text.remove_prefix(next);
    return line;
}

}  // namespace formats
