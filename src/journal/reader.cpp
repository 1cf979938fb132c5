// Reading a journal back: the header against the league, then every record,
// to the last sound one and the moment it leads to.
#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <vector>

#include "journal/format.h"

namespace journal {

// ---------------------------------------------------------------- the header

static int32_t pickcount(const draft::league& league) {
    // Widened before the multiplication, so the count is compared in 32 bits with a 16-bit pick
    // index: 12 teams and 16 rounds give 192 picks, indexes 0 to 191.
    return int32_t(league.numteams) * league.numrounds;
}

static bool startsasjournal(std::span<const uint8_t> bytes) {
    // Only the bytes that are there are compared, so a file that stops inside the magic still
    // passes and is reported as cut short, not as something other than a journal.
    for (size_t i = 0; i < magic.size() && i < bytes.size(); i++)
        if (bytes[i] != uint8_t(magic[i])) return false;
    return true;
}

static fault checkheader(std::span<const uint8_t> bytes, const draft::league& league) {
    if (!startsasjournal(bytes)) return fault::notjournal;
    if (bytes.size() < headerbytes) return fault::cutshort;
    const uint8_t* h = bytes.data();
    // The checksum is tested before the fields it covers, so a damaged version or team count is
    // told as damage, not as a foreign file or another league.
    if (get32(h + checkedbytes) != checksum(h, checkedbytes)) return fault::badchecksum;
    if (get16(h + 4) != version || get32(h + 16) != 0) return fault::notjournal;
    // The timer is not compared: a journal still belongs to its league after the seconds per pick
    // were changed.
    bool same = int16_t(get16(h + 6)) == league.numteams && int32_t(get32(h + 8)) == league.numrounds &&
                get32(h + 12) == pickorderchecksum(league.pickorder);
    return same ? fault::none : fault::otherleague;
}

// ---------------------------------------------------------------- records

static bool sound(const uint8_t* r) { return get32(r + checkedbytes) == checksum(r, checkedbytes); }

// Only for a record that has passed sound() and possible(), since the phase byte is cast
// unchecked. The round is not taken from the record but worked out: index 13 with 12 teams is 13 /
// 12 + 1, round 2.
static draft::moment momentof(const uint8_t* r, const draft::league& league) {
    draft::moment m;
    m.pickindex = int16_t(get16(r));
    m.phase = draft::phase(r[2]);
    m.running = r[3] & runningflag;
    m.finished = r[3] & finishedflag;
    m.remaining = int32_t(get32(r + 4));
    m.roundnumber = league.numteams > 0 ? int16_t(m.pickindex / league.numteams + 1) : 1;
    return m;
}

// The clock writes a pick on the clock and a stop by Esc with 1 to 599
// seconds left, a time-out with none, and the end after the last pick with
// whatever the face showed.
static bool possible(const uint8_t* r) {
    draft::phase phase = draft::phase(r[2]);
    uint8_t flags = r[3];
    int32_t remaining = int32_t(get32(r + 4));
    if ((flags & ~(runningflag | finishedflag)) != 0 || get32(r + 16) != 0) return false;
    bool counting = remaining >= 1 && remaining <= 599;
    switch (phase) {
    case draft::phase::onclock: return counting && !(flags & finishedflag);
    case draft::phase::timeout: return remaining <= 0 && !(flags & finishedflag);
    // A finished end skips the range test, while a stop by Esc must have 1 to 599 seconds left.
    case draft::phase::over: return (flags & finishedflag) || counting;
    default: return false;
    }
}

reading readbytes(std::span<const uint8_t> bytes, const draft::league& league) {
    reading found;
    if (bytes.empty()) return found;
    if (bytes.size() > largestjournal) {
        found.problem = fault::toolarge;
        return found;
    }
    found.problem = checkheader(bytes, league);
    if (found.problem != fault::none) return found;
    // From here keepbytes marks the end of the last sound record, where appending goes on. A file
    // of 106 bytes has 82 after the header: three whole records and a tail of 10, so keepbytes
    // ends at 96 if all three are sound.
    found.keepbytes = headerbytes;
    size_t whole = (bytes.size() - headerbytes) / recordbytes;
    bool tail = (bytes.size() - headerbytes) % recordbytes != 0;
    for (size_t i = 0; i < whole; i++) {
        const uint8_t* r = bytes.data() + headerbytes + i * recordbytes;
        // With a tail, the tail is the torn record, so the last whole one must be sound like those
        // before it.
        bool lastone = i + 1 == whole && !tail;
        if (!sound(r)) {
            if (lastone) break;  // torn by the ending: the one before holds
            found.problem = fault::badchecksum;
            found.detail = std::to_string(i + 1);
            return found;
        }
        // The end after the last pick names the pick after it.
        int16_t pick = int16_t(get16(r));
        // With 192 picks a finished record may name index 192, but any other record stops at 191.
        int32_t after = (r[3] & finishedflag) ? 1 : 0;
        if (pick < 0 || pick >= pickcount(league) + after) {
            found.problem = fault::beyonddraft;
            found.detail = std::to_string(int(pick) + 1);
            return found;
        }
        // A record with a good checksum was not torn, so an impossible moment is a fault even in
        // the last record.
        if (!possible(r)) {
            found.problem = fault::badrecord;
            found.detail = std::to_string(i + 1);
            return found;
        }
        found.last = momentof(r, league);
        found.records++;
        found.keepbytes += recordbytes;
    }
    if (found.last) found.resume = resumepoint(*found.last, league);
    return found;
}

// ---------------------------------------------------------------- the moment to resume

std::optional<draft::moment> resumepoint(const draft::moment& last, const draft::league& league) {
    if (last.finished) return std::nullopt;
    draft::moment at = last;
    // Whatever the last phase was, the draft comes back on the clock but stopped; after an Esc it
    // keeps its pick and the seconds left.
    at.phase = draft::phase::onclock;
    at.running = false;
    if (last.phase == draft::phase::timeout) {
        // The room heard the tone: the time-out moves on to the next pick.
        at.pickindex = int16_t(last.pickindex + 1);
        at.remaining = league.timerseconds;
        // A time-out on the last pick leads past the draft, so there is nothing to offer: with 192
        // picks, index 191 becomes 192.
        if (int32_t(at.pickindex) >= pickcount(league)) return std::nullopt;
    }
    // The team count must not be zero here. For a journal's record that holds, because readbytes
    // accepts an unfinished one only if its index is below the pick count.
    at.roundnumber = int16_t(at.pickindex / league.numteams + 1);
    // Asks last.running because at.running was cleared above; a first pick whose clock had been
    // started counts even at its full time.
    bool moved = at.pickindex > 0 || last.running || at.remaining != league.timerseconds;
    if (!moved) return std::nullopt;
    return at;
}

// ---------------------------------------------------------------- the file

filekind kindof(const std::string& path) {
    struct stat info;
    // Any failure of stat counts as missing, not only an absent file. Links are followed, so a
    // link to a journal is a regular file.
    if (stat(path.c_str(), &info) != 0) return filekind::missing;
    if (S_ISREG(info.st_mode)) return filekind::regular;
    if (S_ISDIR(info.st_mode)) return filekind::folder;
    return filekind::stream;
}

reading readfile(const std::string& path, const draft::league& league) {
    reading found;
    // Opened at its end, so that tellg gives the size, which is tested before any memory is taken
    // for the bytes.
    std::ifstream file(path, std::ios::binary | std::ios::ate);
    if (!file) {
        if (errno == ENOENT) return found;
        found.problem = fault::unreadable;
        found.detail = std::strerror(errno);
        return found;
    }
    std::streamoff size = file.tellg();
    if (size < 0 || uint64_t(size) > largestjournal) {
        found.problem = size < 0 ? fault::unreadable : fault::toolarge;
        return found;
    }
    std::vector<uint8_t> bytes(static_cast<size_t>(size));
    file.seekg(0);
    if (!file.read(reinterpret_cast<char*>(bytes.data()), size)) {
        found.problem = fault::unreadable;
        found.detail = std::strerror(errno);
        return found;
    }
    return readbytes(bytes, league);
}

// ---------------------------------------------------------------- reasons

std::string reason(const reading& found) {
    switch (found.problem) {
    case fault::none: return "";
    case fault::unreadable:
        return "it cannot be read" + (found.detail.empty() ? "" : " (" + found.detail + ")");
    case fault::notjournal: return "it is not a Pickwatch journal";
    case fault::toolarge: return "it is larger than any draft's journal";
    case fault::cutshort: return "it is cut short";
    case fault::badchecksum:
        // An empty detail means the header, since checkheader sets none; a damaged record brings
        // its number, counted from 1.
        return found.detail.empty() ? "its header has a bad checksum"
                                    : "record " + found.detail + " has a bad checksum";
    case fault::otherleague: return "it belongs to another league (the teams, rounds or pick order differ)";
    case fault::beyonddraft: return "it names pick " + found.detail + ", beyond the draft";
    case fault::badrecord: return "record " + found.detail + " holds a moment the clock never has";
    }
    return "";
}

}  // namespace journal
