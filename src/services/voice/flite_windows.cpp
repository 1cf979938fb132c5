// Flite linked into the program: always there.
#include "voice/flite.h"

namespace voice::flite {

std::string missing() { return ""; }

}  // namespace voice::flite
