// The names of the files the program reads from the folder it runs in: the
// four every league has, and TIMES.PKW, which a league may add.
#pragma once
#include <array>
#include <string>
#include <string_view>

namespace formats {

// File names have no case, as on DOS: the name finds the file of exactly
// that name first, else the first in byte order of those whose names differ
// from it only in the case of their letters. Only the last part of a path
// is looked up so. Returns the path found, or "" when none is there.
std::string findfile(const char* name);
// Two file names that DOS takes for the same.
bool samefilename(const std::string& a, const std::string& b);

}  // namespace formats

namespace formats::filename {

inline constexpr char names[] = "NAMES.PKW";
inline constexpr char rounds[] = "ROUNDS.PKW";
inline constexpr char lights[] = "LIGHTS.PIC";
inline constexpr char lednums[] = "LEDNUMS.PIC";
inline constexpr char times[] = "TIMES.PKW";  // optional: the seconds per pick of each round
inline constexpr std::array<const char*, 5> all = {names, rounds, lights, lednums, times};

// Whether a file's name is one of the league's, compared as DOS compares
// names: without the case of their letters.
bool isleague(std::string_view name);

}  // namespace formats::filename
