// A build without libqrencode: no code, the address in words alone.
#include "qr/qr.h"

namespace qr {

code encode(const std::string&) { return {}; }

}  // namespace qr
