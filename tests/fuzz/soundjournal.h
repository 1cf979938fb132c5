// What the journal's fuzz targets share: the league of the seeds (3 teams,
// 2 rounds, in order, 30 s a pick), and any bytes with their checksums made
// right, so that the fuzzer reaches past them to what the records hold.
#pragma once
#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "journal/format.h"
#include "journal/journal.h"

inline constexpr std::array<int16_t, 6> seedorder = {1, 2, 3, 1, 2, 3};

inline draft::league seedleague() {
    draft::league league;
    league.numteams = 3;
    league.numrounds = 2;
    league.timerseconds = 30;
    league.pickorder = seedorder;
    return league;
}

// The same bytes with the league's pick order checksum in the header and
// every checksum of the header and the whole records made right.
inline std::vector<uint8_t> madesound(std::span<const uint8_t> bytes, const draft::league& league) {
    std::vector<uint8_t> fixed(bytes.begin(), bytes.end());
    if (fixed.size() < journal::headerbytes) return fixed;
    journal::put32(&fixed[12], journal::pickorderchecksum(league.pickorder));
    for (size_t at = 0; at + journal::recordbytes <= fixed.size();
         at += at == 0 ? journal::headerbytes : journal::recordbytes)
        journal::put32(&fixed[at + journal::checkedbytes], journal::checksum(&fixed[at], journal::checkedbytes));
    return fixed;
}

