// The view's address as the room is shown it: the one address that the
// room's screen puts beside the picture as a QR code, and the same code in
// text blocks on the console under the address lines.
#include <string>

#include "feed/host.h"
#include "live/live.h"
#include "qr/qr.h"

namespace live {

static std::string shown;

void showaddress(const std::string& url) {
    shown = url;
    std::vector<std::string> lines = qr::textblocks(qr::encode(url));
    if (lines.empty()) return;
    host::say("  or scan the code for %s:\n", url.c_str());
    for (const std::string& line : lines) host::say("  %s\n", line.c_str());
}

const std::string& address() { return shown; }

}  // namespace live
