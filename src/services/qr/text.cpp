// A QR code as text: two module rows in each line of half blocks.
#include "qr/qr.h"

namespace qr {

std::vector<std::string> textblocks(const code& made) {
    if (made.size <= 0) return {};
    const int side = made.size + 2 * quietzone;
    auto light = [&](int x, int y) {
        x -= quietzone;
        y -= quietzone;
        bool inside = x >= 0 && y >= 0 && x < made.size && y < made.size;
        return !inside || !made.at(x, y);
    };
    std::vector<std::string> lines;
    for (int y = 0; y < side; y += 2) {
        std::string line;
        for (int x = 0; x < side; x++) {
            bool top = light(x, y), bottom = y + 1 < side && light(x, y + 1);
            line += top && bottom ? "\u2588" : top ? "\u2580" : bottom ? "\u2584" : " ";
        }
        lines.push_back(line);
    }
    return lines;
}

}  // namespace qr
