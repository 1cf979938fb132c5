// The bytes of a journal: a header that names the league, then one record
// per moment, all little-endian, each ending in the CRC-32 of what it holds.
//
//   header (24 bytes)                 record (24 bytes)
//    0  "PKWJ"                         0  pick index      16 bits, signed
//    4  version, 1 or 2  16 bits       2  phase           8 bits (draft::phase)
//    6  team count       16 bits       3  flags: 1 running, 2 finished;
//    8  rounds           32 bits             version 2: 4 the run's first moment,
//   12  CRC-32 of the pick order             bits 4-7 the cause (draft::cause)
//       (each pick as 16 bits)         4  seconds left    32 bits, signed
//   16  zero             32 bits       8  time, ms        64 bits, signed
//   20  CRC-32 of bytes 0-19          16  version 1: zero; version 2: the
//                                         steady clock, ms, 32 bits (wraps)
//                                     20  CRC-32 of bytes 0-19
//
// Version 3 keeps the pick book among the moments: a group of records for
// each player recorded, its head telling the sizes, then the text.
//
//   book head (24 bytes)                book text (24 bytes), count of them
//    0  pick index      16 bits          0  pick index   16 bits, the head's
//    2  0x81                             2  0x82
//    3  flags (draft::bookflag)          3  sequence: 1, 2, ... count
//    4  name bytes       8 bits          4  16 bytes of the name, position
//    5  position bytes   8 bits             and team joined (UTF-8), the
//    6  team bytes       8 bits             last record's rest zero
//    7  text records (count)  8 bits    20  CRC-32 of bytes 0-19
//    8  time, ms        64 bits
//   16  steady clock, ms 32 bits
//   20  CRC-32 of bytes 0-19
//
// An empty name clears the pick's player (its position and team empty too).
//
// Version 1's times are the wall clock's alone, and it marks no run's start:
// a step of the clock shows in them, and a crash is found only where a
// running clock fell silent. Version 2's steady time measures the span from
// one moment to the next within a run; across runs the wall clock tells
// the time the program did not run. Flag bit 3 is never set.
#include <zlib.h>

#include <algorithm>
#include <string>

#include "journal/format.h"

namespace journal {

// ---------------------------------------------------------------- bytes

void put16(uint8_t* at, uint16_t value) {
    at[0] = uint8_t(value);
    at[1] = uint8_t(value >> 8);
}

void put32(uint8_t* at, uint32_t value) {
    put16(at, uint16_t(value));
    put16(at + 2, uint16_t(value >> 16));
}

void put64(uint8_t* at, uint64_t value) {
    put32(at, uint32_t(value));
    put32(at + 4, uint32_t(value >> 32));
}

uint16_t get16(const uint8_t* at) { return uint16_t(at[0] | at[1] << 8); }
uint32_t get32(const uint8_t* at) { return get16(at) | uint32_t(get16(at + 2)) << 16; }
uint64_t get64(const uint8_t* at) { return get32(at) | uint64_t(get32(at + 4)) << 32; }

uint32_t checksum(const uint8_t* bytes, size_t count) {
    return uint32_t(crc32_z(0, bytes, count));
}

// ---------------------------------------------------------------- header and records

uint32_t pickorderchecksum(std::span<const int16_t> pickorder) {
    uLong crc = crc32_z(0, nullptr, 0);
    for (int16_t team : pickorder) {
        uint8_t bytes[2];
        put16(bytes, uint16_t(team));
        crc = crc32_z(crc, bytes, 2);
    }
    return uint32_t(crc);
}

header makeheader(const draft::league& league, uint16_t version) {
    header h{};
    for (size_t i = 0; i < magic.size(); i++) h[i] = uint8_t(magic[i]);
    put16(&h[4], version);
    put16(&h[6], uint16_t(league.numteams));
    put32(&h[8], uint32_t(league.numrounds));
    put32(&h[12], pickorderchecksum(league.pickorder));
    put32(&h[20], checksum(h.data(), checkedbytes));
    return h;
}

record makerecord(const draft::stamped& s, uint16_t version) {
    const draft::moment& moment = s.moment;
    record r{};
    put16(&r[0], uint16_t(moment.pickindex));
    r[2] = uint8_t(moment.phase);
    r[3] = uint8_t((moment.running ? runningflag : 0) | (moment.finished ? finishedflag : 0));
    put32(&r[4], uint32_t(moment.remaining));
    put64(&r[8], uint64_t(s.at));
    if (version >= version2) {
        // A cause the version cannot hold (the desk's change, in a version 2
        // journal gone on with the desk on) is written as not known: the
        // record stays one its readers take.
        uint8_t cause = uint8_t(moment.cause) <= lastcausein(version) ? uint8_t(moment.cause) : 0;
        r[3] = uint8_t(r[3] | (s.runstart ? runstartflag : 0) | cause << causeshift);
        put32(&r[16], s.steady);
    }
    put32(&r[20], checksum(r.data(), checkedbytes));
    return r;
}

std::vector<uint8_t> makebookrecords(const draft::bookentry& entry) {
    if (entry.name.size() > booknamebytes || entry.position.size() > bookpositionbytes ||
        entry.team.size() > bookteambytes)
        return {};
    // A cleared pick has no position or team either.
    const std::string position = entry.name.empty() ? "" : entry.position, team = entry.name.empty() ? "" : entry.team;
    const std::string text = entry.name + position + team;
    const size_t count = (text.size() + booktextbytes - 1) / booktextbytes;
    std::vector<uint8_t> bytes((1 + count) * recordbytes, 0);
    uint8_t* r = bytes.data();
    put16(r, uint16_t(entry.pick));
    r[2] = bookhead;
    r[3] = uint8_t(entry.flags & draft::bookflag::all);
    r[4] = uint8_t(entry.name.size());
    r[5] = uint8_t(position.size());
    r[6] = uint8_t(team.size());
    r[7] = uint8_t(count);
    put64(r + 8, uint64_t(entry.at));
    put32(r + 16, entry.steady);
    put32(r + checkedbytes, checksum(r, checkedbytes));
    for (size_t i = 0; i < count; i++) {
        r = bytes.data() + (1 + i) * recordbytes;
        put16(r, uint16_t(entry.pick));
        r[2] = bookmore;
        r[3] = uint8_t(i + 1);
        size_t from = i * booktextbytes;
        text.copy(reinterpret_cast<char*>(r + 4), std::min(booktextbytes, text.size() - from), from);
        put32(r + checkedbytes, checksum(r, checkedbytes));
    }
    return bytes;
}

}  // namespace journal
