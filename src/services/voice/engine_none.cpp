// A build without a speech engine: no voice is offered and nothing is said.
#include "voice/engine.h"

namespace voice::engine {

const char* name() { return nullptr; }

std::span<const char* const> voices() { return {}; }

std::string start(const std::string&, int) { return "this build of the program has no speech engine"; }

clip speak(const std::string&) { return {}; }

}  // namespace voice::engine
