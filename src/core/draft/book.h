// The pick book: the player each pick took, as the operator recorded it and
// corrected it. Every recording is kept in the order made (the journal's
// record of the night); the book as it stands is the last of each pick's.
#pragma once
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace draft {

// How a recording came to be.
namespace bookflag {
inline constexpr uint8_t correction = 1;  // made while another pick was on the clock
inline constexpr uint8_t insisted = 2;    // a player already taken, recorded again as the operator insisted
inline constexpr uint8_t listed = 4;      // the player is one of the league's players list
inline constexpr uint8_t undo = 8;        // a correction taken back: the pick's player before it, again
inline constexpr uint8_t all = correction | insisted | listed | undo;
}  // namespace bookflag

struct bookentry {
    int16_t pick = 0;   // the pick, from 0
    std::string name;   // UTF-8, as typed or listed; empty: the pick's player cleared
    std::string position, team;
    uint8_t flags = 0;  // bookflag bits
    int64_t at = 0;     // the time of day, ms, as a moment's
    uint32_t steady = 0;
};

// The book as it stands: for each of picks picks, its last recording, or
// one without a name when it has none (or was cleared).
std::vector<bookentry> standing(std::span<const bookentry> recordings, int32_t picks);

// What an undo of pick's latest correction records: the pick's player as it
// stood before that correction (no name when it had none; listed and
// correction as that recording was), flagged undo.
// A pick's recordings form a stack: each one not an undo is pushed, each
// undo pops the latest; the first one pushed, unless it was itself a
// correction, is the pick as first recorded and cannot be taken back.
// Nothing when there is no correction left to take back.
std::optional<bookentry> undoing(std::span<const bookentry> recordings, int16_t pick);

}  // namespace draft
