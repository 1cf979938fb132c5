// /pictures.json: the league's image blocks as the program holds them, so
// that the page draws the board from them and is sent only which block goes
// where. Made once on the main thread, when the view opens; never changed.
#include <algorithm>
#include <cstdio>
#include <string>

#include "draft/draftstate.h"
#include "live/board.h"

namespace live {

std::string base64(std::span<const uint8_t> bytes) {
    static constexpr char digits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    out.reserve((bytes.size() + 2) / 3 * 4);
    size_t i = 0;
    for (; i + 2 < bytes.size(); i += 3) {
        uint32_t n = uint32_t(bytes[i]) << 16 | uint32_t(bytes[i + 1]) << 8 | bytes[i + 2];
        for (int shift : {18, 12, 6, 0}) out += digits[(n >> shift) & 63];
    }
    if (i < bytes.size()) {
        uint32_t n = uint32_t(bytes[i]) << 16;
        if (i + 1 < bytes.size()) n |= uint32_t(bytes[i + 1]) << 8;
        out += digits[(n >> 18) & 63];
        out += digits[(n >> 12) & 63];
        out += i + 1 < bytes.size() ? digits[(n >> 6) & 63] : '=';
        out += '=';
    }
    return out;
}

// The bytes of a block that drawing reads, within what is stored for it.
static std::span<const uint8_t> drawnbytes(const uint8_t* block, uint64_t stored) {
    constexpr uint64_t sizewords = 4;  // width-1 and height-1
    if (stored < sizewords) return {block, size_t(stored)};
    return {block, size_t(std::min(formats::blockbytes(block), stored))};
}

static void addblocks(std::string& out, const char* name, const uint8_t* table, uint32_t count,
                      uint64_t (*stored)(uint32_t), uint64_t stride) {
    out += '"';
    out += name;
    out += "\":[";
    for (uint32_t i = 0; i < count; i++) {
        if (i) out += ',';
        out += '"';
        out += base64(drawnbytes(table + i * stride, stored(i)));
        out += '"';
    }
    out += ']';
}

static uint64_t glyphbytes(uint32_t) { return draftstate.charsize; }
static uint64_t ledbytes(uint32_t slot) {
    return slot == uint32_t(formats::colonslot) ? draftstate.colonsize : draftstate.digitsize;
}

// FNV-1a: the page fetches the set again when a program with other
// pictures answers its reconnection.
static uint32_t fingerprint(const std::string& text) {
    uint32_t hash = 2166136261u;
    for (unsigned char c : text) hash = (hash ^ c) * 16777619u;
    return hash;
}

static std::string pictures;
static uint32_t picturesid = 0;

void makepictures() {
    if (!draftstate.lightimages || !draftstate.ledimages) return;
    std::string blocks;
    addblocks(blocks, "lights", draftstate.lightimages, draftstate.numchars, glyphbytes, draftstate.charsize);
    blocks += ',';
    addblocks(blocks, "leds", draftstate.ledimages, formats::ledslots, ledbytes, formats::ledslotsize);
    picturesid = fingerprint(blocks);
    pictures = "{\"id\":" + std::to_string(picturesid) + "," + blocks + "}\n";
}

const std::string& picturesjson() { return pictures; }

uint32_t picturesnumber() { return picturesid; }

}  // namespace live
