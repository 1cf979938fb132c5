// What the two picture file targets share: load both files, then draw every
// image the board and the face can show.
#pragma once
#include <cstddef>
#include <cstdint>
#include <span>

namespace fuzz {

// Reads the input as LEDNUMS.PIC (leds) or LIGHTS.PIC, beside a sound
// partner file, and, when the reader takes it, stores both as the program
// does and draws every glyph, digit and the colon.
void fuzzpictures(bool leds, std::span<const uint8_t> input, std::span<const uint8_t> partner);

}  // namespace fuzz
