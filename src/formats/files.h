// The names of the four files the program reads from the folder it runs in.
#pragma once
#include <algorithm>
#include <array>
#include <string_view>

namespace formats::filename {

inline constexpr char names[] = "NAMES.PKW";
inline constexpr char rounds[] = "ROUNDS.PKW";
inline constexpr char lights[] = "LIGHTS.PIC";
inline constexpr char lednums[] = "LEDNUMS.PIC";
inline constexpr std::array<const char*, 4> all = {names, rounds, lights, lednums};

// Whether a file's name is one of the four, compared as DOS compares
// names: without the case of their letters.
inline bool isleague(std::string_view name) {
    auto upper = [](char ch) { return ch >= 'a' && ch <= 'z' ? char(ch - 'a' + 'A') : ch; };
    return std::any_of(all.begin(), all.end(), [&](std::string_view file) {
        return file.size() == name.size() &&
               std::equal(file.begin(), file.end(), name.begin(), [&](char x, char y) { return x == upper(y); });
    });
}

}  // namespace formats::filename
