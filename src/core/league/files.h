// What both league loaders share: a text file opened through the run-time
// and read by the formats library, and the end of the program at a fault.
#pragma once
#include <vector>

#include "formats/league.h"
#include "pc/runtime.h"

namespace leaguefile {

// The file's bytes as a source. It is opened as bytes: the reader applies
// the text mode itself.
formats::source bytesof(pc::FILE* file);

// Closes the file and ends the program at the first fault, with its message
// as the program always printed it. Returns when there is no fault.
void endatfault(const std::vector<formats::finding>& findings, pc::FILE* file, const char* name);

}  // namespace leaguefile
