// The names of the four files the program reads from the folder it runs in.
#pragma once
#include <array>

namespace formats::filename {

inline constexpr char names[] = "NAMES.PKW";
inline constexpr char rounds[] = "ROUNDS.PKW";
inline constexpr char lights[] = "LIGHTS.PIC";
inline constexpr char lednums[] = "LEDNUMS.PIC";
inline constexpr std::array<const char*, 4> all = {names, rounds, lights, lednums};

}  // namespace formats::filename
