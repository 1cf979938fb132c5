// CSV cells: RFC 4180 quoting, and the guard against formulas.
#include "formats/csv.h"

namespace formats {

static bool startsaformula(std::string_view text) {
    return !text.empty() && std::string_view("=+-@\t\r").find(text.front()) != std::string_view::npos;
}

std::string csvcell(std::string_view text) {
    const bool guarded = startsaformula(text);
    if (!guarded && text.find_first_of(",\"\r\n") == std::string_view::npos) return std::string(text);
    // The guard goes inside the quotes, so =A1 becomes "'=A1", and a guarded cell is quoted even
    // when it holds no comma.
    std::string cell = guarded ? "\"'" : "\"";
    for (char ch : text) {
        if (ch == '"') cell += '"';
        cell += ch;
    }
    return cell + "\"";
}

std::string csvrow(std::initializer_list<std::string_view> cells) {
    std::string row;
    bool first = true;
    for (std::string_view cell : cells) {
        // A flag, not a test for an empty row: an empty first cell leaves the row empty, and its
        // comma would be lost.
        if (!first) row += ',';
        row += csvcell(cell);
        first = false;
    }
    return row + "\r\n";
}

}  // namespace formats
