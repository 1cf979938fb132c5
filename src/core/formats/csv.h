// CSV as the tools write it: RFC 4180 cells and rows, and no cell that a
// spreadsheet would run as a formula. Every CSV any part of Pickwatch writes
// goes through csvcell.
#pragma once
#include <initializer_list>
#include <string>
#include <string_view>

namespace formats {

// A cell's bytes as a spreadsheet takes them as text: a cell beginning
// with =, +, -, @, a tab or a CR (what a spreadsheet reads as the start of a
// formula) gets a single quote before it, and is then quoted; any cell
// holding a comma, a double quote, a CR or an LF is quoted, its double quotes
// doubled. Any other cell stands as it is.
std::string csvcell(std::string_view text);
// The cells, each through csvcell, between commas, ended by CR LF.
std::string csvrow(std::initializer_list<std::string_view> cells);

}  // namespace formats
