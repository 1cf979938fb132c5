// The speech engine behind the announcer: text in, a voice's samples out.
// A build without an engine has the null one (engine_none.cpp), which
// offers no voice, so that the draft runs with its tones only.
#pragma once
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "formats/wav.h"

namespace voice {

using clip = formats::sound;  // mono samples at their rate

// The speaking pace, in percent of the voice's own.
inline constexpr int normalpace = 100;

}  // namespace voice

namespace voice::engine {

// The engine this build speaks with ("flite 2.2"), or null when it has none.
const char* name();
// The voices it offers, the default first; none without an engine.
std::span<const char* const> voices();
// Readies the named voice ("" for the default) at a pace: "" when it can
// speak, else why not. Called again, it changes the voice or the pace.
std::string start(const std::string& voicename, int pace);
// The text in the voice started, at the engine's own rate; an empty clip
// when none is started. Callers take turns (a lock inside).
clip speak(const std::string& text);

}  // namespace voice::engine
