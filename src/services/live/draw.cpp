// The board as the page draws it: pc::layout named by the league's tables,
// checked against the screen's pixels, and sent to each viewer as the puts
// it has not seen.
#include <cstdio>
#include <cstring>
#include <unordered_map>

#include "draft/draftstate.h"
#include "live/board.h"
#include "pc/layout.h"
#include "pc/video.h"

namespace live {

// ---------------------------------------------------------------- naming the blocks

// Which table and entry a block pointer is, or false for a block from
// elsewhere (which the page does not have).
static bool nameblock(const uint8_t* block, blocktable& table, uint16_t& index) {
    auto within = [block](const uint8_t* start, uint64_t stride, uint64_t count, uint16_t& at) {
        if (!start || stride == 0 || block < start) return false;
        uint64_t offset = uint64_t(block - start);
        if (offset % stride != 0 || offset / stride >= count) return false;
        at = uint16_t(offset / stride);
        return true;
    };
    if (within(draftstate.lightimages, draftstate.charsize, draftstate.numchars, index)) {
        table = blocktable::lights;
        return true;
    }
    if (within(draftstate.ledimages, formats::ledslotsize, formats::ledslots, index)) {
        table = blocktable::leds;
        return true;
    }
    return false;
}

// ---------------------------------------------------------------- the check

// Each block's pixels, decoded once: the tables never change after start-up.
static const formats::indexed& decoded(const uint8_t* block) {
    static std::unordered_map<const uint8_t*, formats::indexed> cache;
    auto found = cache.find(block);
    if (found != cache.end()) return found->second;
    return cache.emplace(block, formats::decodeblock({block, size_t(formats::blockbytes(block))})).first->second;
}

// Whether the layout's blocks, drawn over a cleared screen, give its pixels:
// false when something drew there by other means, or the layout let its
// oldest blocks go.
static bool layoutmakesscreen() {
    static std::array<uint8_t, pc::screenwidth * pc::screenheight> drawn;
    drawn.fill(0);
    for (const pc::placedblock& put : pc::layout.blocks) {
        const formats::indexed& image = decoded(put.block);
        for (uint32_t r = 0; r < put.rows; r++)
            std::memcpy(&drawn[size_t(put.y + r) * pc::screenwidth + size_t(put.x)], &image.pixels[size_t(r) * image.width],
                        put.width);
    }
    return drawn == pc::screen.pixels;
}

std::shared_ptr<const boardshot> takeboard() {
    auto shot = std::make_shared<boardshot>();
    shot->clears = pc::layout.clears;
    shot->puts.reserve(pc::layout.blocks.size());
    for (const pc::placedblock& put : pc::layout.blocks) {
        boardput named{put.x, put.y, blocktable::lights, 0, put.serial};
        if (!nameblock(put.block, named.table, named.index)) return shot;
        shot->puts.push_back(named);
    }
    shot->drawable = !picturesjson().empty() && layoutmakesscreen();
    return shot;
}

// ---------------------------------------------------------------- the event

// {"pictures":ID,"clear":true|false,"palette":[16 EGA colours],
//  "puts":[[x,y,"lights"|"leds",index],...]}
std::string boardevent(boardseen& seen, const boardshot& shot, std::span<const uint8_t, 16> palette) {
    const bool clear = !seen.any || seen.clears != shot.clears;
    std::string out = "event: board\ndata: {\"pictures\":" + std::to_string(picturesnumber()) +
                      ",\"clear\":" + (clear ? "true" : "false") + ",\"palette\":[";
    for (size_t v = 0; v < palette.size(); v++) {
        if (v) out += ',';
        out += std::to_string(palette[v]);
    }
    out += "],\"puts\":[";
    bool first = true;
    for (const boardput& put : shot.puts) {
        if (!clear && put.serial <= seen.serial) continue;
        char item[48];
        std::snprintf(item, sizeof item, "%s[%d,%d,\"%s\",%u]", first ? "" : ",", put.x, put.y,
                      put.table == blocktable::lights ? "lights" : "leds", unsigned(put.index));
        out += item;
        first = false;
    }
    out += "]}\n\n";
    seen.any = true;
    seen.clears = shot.clears;
    if (!shot.puts.empty()) seen.serial = std::max(seen.serial, shot.puts.back().serial);
    return out;
}

}  // namespace live
