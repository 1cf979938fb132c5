// The screen as a picture: each pixel value in its palette's EGA colour.
#include "pc/graphics.h"
#include "png/png.h"
#include "pc/video.h"

namespace png {

image screenpicture(std::span<const uint8_t> pixels, std::span<const uint8_t, 16> palette) {
    // Any count but 640 x 350 = 224,000 gives an empty picture, which encode and write turn down.
    if (pixels.size() != size_t(pc::screenwidth) * pc::screenheight) return {};
    image picture;
    picture.width = pc::screenwidth;
    picture.height = pc::screenheight;
    picture.rgb.resize(size_t(pc::screenwidth) * pc::screenheight * 3);
    uint32_t colours[16];
    // Looked up once for each of the 16 values rather than for each pixel.
    for (int v = 0; v < 16; v++) colours[v] = formats::egargb(palette[size_t(v)]);
    uint8_t* out = picture.rgb.data();
    for (uint8_t value : pixels) {
        // The mask keeps the index inside the table: 0x1F reads colour 15.
        uint32_t rgb = colours[value & 15];
        *out++ = uint8_t(rgb >> 16);
        *out++ = uint8_t(rgb >> 8);
        *out++ = uint8_t(rgb);
    }
    return picture;
}

}  // namespace png
