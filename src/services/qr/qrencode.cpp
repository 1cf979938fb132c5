// QR codes by libqrencode.
#include <qrencode.h>

#include "qr/qr.h"

namespace qr {

code encode(const std::string& text) {
    QRcode* made = QRcode_encodeString8bit(text.c_str(), 0, QR_ECLEVEL_M);
    // libqrencode gives null for empty text or text too long for a code.
    if (!made) return {};
    code out;
    out.size = made->width;
    out.dark.resize(size_t(made->width) * size_t(made->width));
    // Each byte also holds flags for the module's role; only its lowest bit means dark.
    for (size_t i = 0; i < out.dark.size(); i++) out.dark[i] = made->data[i] & 1;
    QRcode_free(made);
    return out;
}

}  // namespace qr
