// What the two picture file targets share: load both files, then draw every
// image the board and the face can show.
#pragma once
#include <cstddef>
#include <cstdint>

namespace fuzz {

// Writes the input as the file called name, runs loadpictures with the
// partner file already in place, and, when the files are taken, starts the
// screen and draws every glyph, digit and the colon.
void fuzzpictures(const char* name, const uint8_t* data, size_t size);

}  // namespace fuzz
