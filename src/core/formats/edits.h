// How far one word is from another, for a "did you mean" hint: the edits (a
// letter put in, left out or changed) from one to the other, case aside.
#pragma once
#include <algorithm>
#include <cctype>
#include <string_view>
#include <vector>

namespace formats {

inline size_t editdistance(std::string_view from, std::string_view to) {
    auto upper = [](char c) { return char(std::toupper(static_cast<unsigned char>(c))); };
    std::vector<size_t> row(to.size() + 1);
    for (size_t j = 0; j <= to.size(); j++) row[j] = j;
    for (size_t i = 1; i <= from.size(); i++) {
        size_t diagonal = row[0];
        row[0] = i;
        for (size_t j = 1; j <= to.size(); j++) {
            size_t above = row[j];
            row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (upper(from[i - 1]) != upper(to[j - 1]))});
            diagonal = above;
        }
    }
    return row[to.size()];
}

}  // namespace formats
