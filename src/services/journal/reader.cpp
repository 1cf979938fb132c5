// Reading a journal back: the header against the league, then every record,
// to the last sound one and the moment it leads to.
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <vector>

#include "formats/players.h"
#include "journal/format.h"
#include "journal/system.h"

namespace journal {

// ---------------------------------------------------------------- the header

static int32_t pickcount(const draft::league& league) {
    return int32_t(league.numteams) * league.numrounds;
}

bool beginsasjournal(std::span<const uint8_t> bytes) {
    if (bytes.empty()) return false;
    for (size_t i = 0; i < magic.size() && i < bytes.size(); i++)
        if (bytes[i] != uint8_t(magic[i])) return false;
    return true;
}

static bool knownversion(uint16_t version) { return version >= version1 && version <= version3; }

// The header against the league; its version goes into found.
static fault checkheader(std::span<const uint8_t> bytes, const draft::league& league, reading& found) {
    if (!beginsasjournal(bytes)) return fault::notjournal;
    if (bytes.size() < headerbytes) return fault::cutshort;
    const uint8_t* h = bytes.data();
    if (get32(h + checkedbytes) != checksum(h, checkedbytes)) return fault::badchecksum;
    if (!knownversion(get16(h + 4)) || get32(h + 16) != 0) return fault::notjournal;
    found.version = get16(h + 4);
    bool same = int16_t(get16(h + 6)) == league.numteams && int32_t(get32(h + 8)) == league.numrounds &&
                get32(h + 12) == pickorderchecksum(league.pickorder);
    return same ? fault::none : fault::otherleague;
}

// ---------------------------------------------------------------- records

static bool sound(const uint8_t* r) { return get32(r + checkedbytes) == checksum(r, checkedbytes); }

static draft::stamped momentof(const uint8_t* r, const draft::league& league, uint16_t version) {
    draft::stamped s;
    draft::moment& m = s.moment;
    m.pickindex = int16_t(get16(r));
    m.phase = draft::phase(r[2]);
    m.running = r[3] & runningflag;
    m.finished = r[3] & finishedflag;
    m.remaining = int32_t(get32(r + 4));
    m.roundnumber = league.numteams > 0 ? int16_t(m.pickindex / league.numteams + 1) : 1;
    s.at = int64_t(get64(r + 8));
    if (version >= version2) {
        m.cause = draft::cause(r[3] >> causeshift);
        s.steady = get32(r + 16);
        s.runstart = r[3] & runstartflag;
        s.timed = true;
    }
    return s;
}

// The flags and bytes 16-19 as the version writes them: version 1 has two
// flags and zeros; version 2 the run's start and a cause that exists.
static bool possibleflags(const uint8_t* r, uint16_t version) {
    uint8_t flags = r[3];
    if (version < version2) return (flags & ~(runningflag | finishedflag)) == 0 && get32(r + 16) == 0;
    constexpr uint8_t known = runningflag | finishedflag | runstartflag;
    return (flags & ~known & ((1 << causeshift) - 1)) == 0 && (flags >> causeshift) <= lastcausein(version);
}

// The clock writes a pick on the clock and a stop by Esc with 1 to 599
// seconds left, a time-out with none, and the end after the last pick with
// whatever the face showed.
static bool possible(const uint8_t* r, uint16_t version) {
    draft::phase phase = draft::phase(r[2]);
    uint8_t flags = r[3];
    int32_t remaining = int32_t(get32(r + 4));
    if (!possibleflags(r, version)) return false;
    bool counting = remaining >= 1 && remaining <= 599;
    switch (phase) {
    case draft::phase::onclock: return counting && !(flags & finishedflag);
    case draft::phase::timeout: return remaining <= 0 && !(flags & finishedflag);
    case draft::phase::over: return (flags & finishedflag) || counting;
    default: return false;
    }
}

// The records after the header, taken one at a time: whole is how many the
// file holds whole, tail whether a part of one follows them.
namespace {
struct scan {
    const draft::league& league;
    reading& found;
    uint64_t whole;
    bool tail;
    uint64_t index = 0;
    std::vector<draft::stamped>* kept = nullptr;  // every sound record, when asked for
    std::vector<draft::bookentry>* book = nullptr;
    // The pick book's group being read: its records so far, and how many it has.
    std::vector<uint8_t> group{};
    size_t grouprecords = 0;
};
}  // namespace

// ---------------------------------------------------------------- the pick book

static bool badbook(scan& s) {
    s.found.problem = fault::badbook;
    s.found.detail = std::to_string(s.index);
    return false;
}

// The text a group's records hold, and whether its fields are what a
// recording is written with: each within its bytes, UTF-8 without control
// characters, and no byte after the text but zero.
static bool booktext(const std::vector<uint8_t>& group, draft::bookentry& entry) {
    const uint8_t* head = group.data();
    size_t sizes[3] = {head[4], head[5], head[6]};
    size_t total = sizes[0] + sizes[1] + sizes[2];
    if (sizes[0] > booknamebytes || sizes[1] > bookpositionbytes || sizes[2] > bookteambytes) return false;
    if ((total + booktextbytes - 1) / booktextbytes != head[7]) return false;
    if (sizes[0] == 0 && total != 0) return false;
    std::string text;
    for (size_t i = 1; i <= head[7]; i++) {
        const uint8_t* r = group.data() + i * recordbytes;
        text.append(reinterpret_cast<const char*>(r + 4), booktextbytes);
    }
    if (text.find_first_not_of('\0', total) != std::string::npos) return false;
    entry.name = text.substr(0, sizes[0]);
    entry.position = text.substr(sizes[0], sizes[1]);
    entry.team = text.substr(sizes[0] + sizes[1], sizes[2]);
    for (const std::string* field : {&entry.name, &entry.position, &entry.team})
        if (!formats::utf8problem(*field).empty()) return false;
    return true;
}

// A book record, in a journal of version 3: a head opens a group, its text
// records follow in order; the group counts once it is whole.
static bool takebook(scan& s, const uint8_t* r, int16_t pick) {
    if (r[2] == bookhead) {
        if (!s.group.empty() || (r[3] & ~draft::bookflag::all)) return badbook(s);
        s.group.assign(r, r + recordbytes);
        s.grouprecords = 1 + size_t(r[7]);
    } else {
        size_t have = s.group.size() / recordbytes;
        if (r[2] != bookmore || s.group.empty() || int16_t(get16(s.group.data())) != pick || r[3] != have)
            return badbook(s);
        s.group.insert(s.group.end(), r, r + recordbytes);
    }
    if (s.group.size() / recordbytes < s.grouprecords) return true;
    draft::bookentry entry;
    entry.pick = pick;
    entry.flags = s.group[3];
    entry.at = int64_t(get64(s.group.data() + 8));
    entry.steady = get32(s.group.data() + 16);
    if (!booktext(s.group, entry)) return badbook(s);
    if (s.book) s.book->push_back(std::move(entry));
    s.found.records += s.grouprecords;
    s.found.keepbytes += s.group.size();
    s.group.clear();
    return true;
}

// ---------------------------------------------------------------- taking records

// Takes the next record; false when the reading stops at it.
static bool take(scan& s, const uint8_t* r) {
    reading& found = s.found;
    bool lastone = s.index + 1 == s.whole && !s.tail;
    s.index++;
    if (!sound(r)) {
        if (lastone) return false;  // torn by the ending: the one before holds
        found.problem = fault::badchecksum;
        found.detail = std::to_string(s.index);
        return false;
    }
    // The end after the last pick names the pick after it.
    int16_t pick = int16_t(get16(r));
    int32_t after = (r[3] & finishedflag) ? 1 : 0;
    if (pick < 0 || pick >= pickcount(s.league) + after) {
        found.problem = fault::beyonddraft;
        found.detail = std::to_string(int(pick) + 1);
        return false;
    }
    if (isbookrecord(r) && found.version >= version3) return takebook(s, r, pick);
    if (!s.group.empty()) return badbook(s);  // a moment inside a group
    if (!possible(r, found.version)) {
        found.problem = fault::badrecord;
        found.detail = std::to_string(s.index);
        return false;
    }
    draft::stamped moment = momentof(r, s.league, found.version);
    found.last = moment.moment;
    found.lastat = moment.at;
    if (s.kept) s.kept->push_back(moment);
    found.records++;
    found.keepbytes += recordbytes;
    return true;
}

// Every journal written holds a moment after its pick book's records (a
// compaction writes the last moment after them): records with no moment
// among them are none Pickwatch wrote.
static void finishreading(reading& found, const draft::league& league) {
    if (found.problem == fault::none && found.records > 0 && !found.last) {
        found.problem = fault::badbook;
        found.detail.clear();
    }
    if (found.problem == fault::none && found.last) found.resume = resumepoint(*found.last, league);
}

reading readbytes(std::span<const uint8_t> bytes, const draft::league& league) {
    return readmoments(bytes, league, nullptr);
}

reading readmoments(std::span<const uint8_t> bytes, const draft::league& league, std::vector<draft::stamped>* moments) {
    return readnight(bytes, league, moments, nullptr);
}

reading readnight(std::span<const uint8_t> bytes, const draft::league& league, std::vector<draft::stamped>* moments,
                  std::vector<draft::bookentry>* book) {
    reading found;
    if (bytes.empty()) return found;
    if (bytes.size() > largestjournal) {
        found.problem = fault::toolarge;
        return found;
    }
    found.problem = checkheader(bytes, league, found);
    if (found.problem != fault::none) return found;
    found.keepbytes = headerbytes;
    scan s{league, found, (bytes.size() - headerbytes) / recordbytes, (bytes.size() - headerbytes) % recordbytes != 0};
    s.kept = moments;
    s.book = book;
    for (uint64_t i = 0; i < s.whole; i++)
        if (!take(s, bytes.data() + headerbytes + i * recordbytes)) break;
    finishreading(found, league);
    return found;
}

// ---------------------------------------------------------------- the moment to resume

std::optional<draft::moment> resumepoint(const draft::moment& last, const draft::league& league) {
    if (last.finished) return std::nullopt;
    draft::moment at = last;
    at.phase = draft::phase::onclock;
    at.running = false;
    if (last.phase == draft::phase::timeout) {
        // The room heard the tone: the time-out moves on to the next pick.
        at.pickindex = int16_t(last.pickindex + 1);
        at.remaining = draft::picktime(league, at.pickindex);
        if (int32_t(at.pickindex) >= pickcount(league)) return std::nullopt;
    }
    // A time per pick lowered since: the pick gets no more than its round's time now.
    const int32_t full = draft::picktime(league, at.pickindex);
    if (full > 0) at.remaining = std::min(at.remaining, full);
    at.roundnumber = int16_t(at.pickindex / league.numteams + 1);
    bool moved = at.pickindex > 0 || last.running || at.remaining != full;
    if (!moved) return std::nullopt;
    return at;
}

// ---------------------------------------------------------------- the file

filekind kindof(const std::string& path) {
    if (os::islink(path.c_str())) return filekind::link;
    struct stat info;
    if (stat(path.c_str(), &info) != 0) return filekind::missing;
    if (S_ISREG(info.st_mode)) return filekind::regular;
    if (S_ISDIR(info.st_mode)) return filekind::folder;
    return filekind::stream;
}

// Reads count bytes, or fewer at the end of the file; -1 with errno set.
static long readsome(int fd, uint8_t* into, size_t count) {
    size_t done = 0;
    while (done < count) {
        auto got = ::read(fd, into + done, unsigned(count - done));
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) return -1;
        if (got == 0) break;
        done += size_t(got);
    }
    return long(done);
}

reading readopen(int fd, const draft::league& league, std::vector<draft::stamped>* moments,
                 std::vector<draft::bookentry>* book) {
    reading found;
    auto cannot = [&found] {
        found.problem = fault::unreadable;
        found.detail = std::strerror(errno);
        return found;
    };
    struct stat info;
    if (fstat(fd, &info) != 0 || lseek(fd, 0, SEEK_SET) != 0) return cannot();
    uint64_t size = uint64_t(info.st_size);
    if (size == 0) return found;
    if (size > largestjournal) {
        found.problem = fault::toolarge;
        return found;
    }
    header h{};
    long got = readsome(fd, h.data(), std::min<uint64_t>(size, headerbytes));
    if (got < 0) return cannot();
    found.problem = checkheader({h.data(), size_t(got)}, league, found);
    if (found.problem != fault::none) return found;
    found.keepbytes = headerbytes;
    scan s{league, found, (size - headerbytes) / recordbytes, (size - headerbytes) % recordbytes != 0};
    s.kept = moments;
    s.book = book;
    // A piece of whole records at a time.
    static constexpr size_t piece = 2048;
    std::vector<uint8_t> buffer(piece * recordbytes);
    for (uint64_t left = s.whole; left > 0;) {
        size_t count = size_t(std::min<uint64_t>(left, piece));
        got = readsome(fd, buffer.data(), count * recordbytes);
        if (got < 0) return cannot();
        if (size_t(got) != count * recordbytes) {
            errno = EIO;  // shorter than it said it was
            return cannot();
        }
        left -= count;
        bool goingon = true;
        for (size_t i = 0; i < count && goingon; i++) goingon = take(s, buffer.data() + i * recordbytes);
        if (!goingon) break;
    }
    finishreading(found, league);
    return found;
}

reading readfile(const std::string& path, const draft::league& league) {
    int fd = os::openfile(path.c_str(), false, false);
    if (fd < 0) {
        reading found;
        if (errno == ENOENT) return found;
        found.problem = fault::unreadable;
        found.detail = std::strerror(errno);
        return found;
    }
    reading found = readopen(fd, league);
    ::close(fd);
    return found;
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
        return found.detail.empty() ? "its header has a bad checksum"
                                    : "record " + found.detail + " has a bad checksum";
    case fault::otherleague: return "it belongs to another league (the teams, rounds or pick order differ)";
    case fault::beyonddraft: return "it names pick " + found.detail + ", beyond the draft";
    case fault::badrecord: return "record " + found.detail + " holds a moment the clock never has";
    case fault::badbook:
        return found.detail.empty() ? "it holds a pick book's records but no moment of the draft"
                                    : "record " + found.detail + " holds a pick book's record that is not whole";
    }
    return "";
}

}  // namespace journal
