// What the reader and the writer share of the journal's bytes.
#pragma once
#include <cstdint>
#include <span>
#include <string_view>

#include "journal/journal.h"

namespace journal {

inline constexpr std::string_view magic = "PKWJ";
inline constexpr uint8_t runningflag = 1, finishedflag = 2;
// Version 2's own: the first moment a run kept, and the moment's cause in the flags' upper four bits.
inline constexpr uint8_t runstartflag = 4;
inline constexpr int causeshift = 4;
inline constexpr size_t checkedbytes = 20;  // the bytes a checksum covers
// Version 3's pick book: byte 2 of a record, where a moment has its phase.
inline constexpr uint8_t bookhead = 0x81, bookmore = 0x82;
inline constexpr bool isbookrecord(const uint8_t* r) { return r[2] & 0x80; }

void put16(uint8_t* at, uint16_t value);
void put32(uint8_t* at, uint32_t value);
void put64(uint8_t* at, uint64_t value);
uint16_t get16(const uint8_t* at);
uint32_t get32(const uint8_t* at);
uint64_t get64(const uint8_t* at);
uint32_t checksum(const uint8_t* bytes, size_t count);
uint32_t pickorderchecksum(std::span<const int16_t> pickorder);

}  // namespace journal
