// pkwtool pictures: make our own picture files, and move any picture file
// to PNGs and back.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>

#include "platform/png.h"
#include "tools/pkwtool.h"

namespace tool {

static constexpr const char* description = "picture.txt";

// ---------------------------------------------------------------- arguments

// Positional arguments, with "--kind VALUE" taken out when allowed.
static std::vector<std::string> positionals(const std::vector<std::string>& args, std::string* kind) {
    std::vector<std::string> found;
    for (size_t i = 0; i < args.size(); i++) {
        if (kind && args[i] == "--kind") {
            if (i + 1 == args.size()) usage("--kind needs a value: lights or leds");
            *kind = args[++i];
        } else if (args[i].size() > 1 && args[i][0] == '-') {
            usage("unknown option: " + args[i]);
        } else {
            found.push_back(args[i]);
        }
    }
    return found;
}

static bool ledskind(const std::string& kind, const std::string& path) {
    if (kind == "leds") return true;
    if (kind == "lights") return false;
    if (!kind.empty()) usage("--kind must be lights or leds, not \"" + kind + "\"");
    std::string name = std::filesystem::path(path).filename().string();
    std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::toupper(c); });
    if (name == "LEDNUMS.PIC") return true;
    if (name == "LIGHTS.PIC") return false;
    usage(path + ": cannot tell the kind of picture file from its name; give --kind lights or --kind leds");
}

// ---------------------------------------------------------------- make

void picturesmake(const std::vector<std::string>& args) {
    std::vector<std::string> dirs = positionals(args, nullptr);
    if (dirs.size() != 1) usage("pictures make needs one folder");
    makedirectory(dirs[0]);
    std::vector<uint8_t> lights = picturebytes(lightsfile()), leds = picturebytes(lednumsfile());
    writefiles({{joinpath(dirs[0], "LIGHTS.PIC"), lights}, {joinpath(dirs[0], "LEDNUMS.PIC"), leds}});
}

// ---------------------------------------------------------------- colours

static std::string colourtext(uint32_t rgb) {
    char text[8];
    std::snprintf(text, sizeof text, "#%06X", unsigned(rgb));
    return text;
}

static png::image topng(const indexed& image, const pc::palettetype& palette) {
    png::image picture{image.width, image.height, {}};
    picture.rgb.reserve(image.pixels.size() * 3);
    for (uint8_t value : image.pixels) {
        uint32_t rgb = showncolour(palette, value);
        picture.rgb.insert(picture.rgb.end(), {uint8_t(rgb >> 16), uint8_t(rgb >> 8), uint8_t(rgb)});
    }
    return picture;
}

// Colour to pixel value; a colour that several values show reads as the lowest.
static std::map<uint32_t, uint8_t> colourvalues(const pc::palettetype& palette) {
    std::map<uint32_t, uint8_t> values;
    for (int v = 15; v >= 0; v--) values[showncolour(palette, v)] = uint8_t(v);
    return values;
}

static indexed fromfile(const std::string& path, const pc::palettetype& palette) {
    png::image picture;
    std::string problem = png::read(path.c_str(), picture);
    if (!problem.empty()) fail(problem);
    if (picture.width == 0 || picture.height == 0 || picture.width > 65536 || picture.height > 65536)
        fail(path + ": a picture file's image is 1 to 65536 pixels each way");
    std::map<uint32_t, uint8_t> values = colourvalues(palette);
    indexed image = blankimage(picture.width, picture.height);
    for (uint32_t y = 0; y < image.height; y++)
        for (uint32_t x = 0; x < image.width; x++) {
            const uint8_t* p = &picture.rgb[(size_t(y) * image.width + x) * 3];
            uint32_t rgb = uint32_t(p[0]) << 16 | p[1] << 8 | p[2];
            auto found = values.find(rgb);
            if (found == values.end())
                fail(path + ": pixel (" + std::to_string(x) + ", " + std::to_string(y) + ") has colour " +
                     colourtext(rgb) + ", which is not in the palette (picture.txt lists its colours)");
            image.at(x, y) = found->second;
        }
    return image;
}

// ---------------------------------------------------------------- export

static std::string imagefile(bool leds, size_t index) {
    if (leds) return index == 10 ? "colon.png" : "digit" + std::to_string(index) + ".png";
    std::string number = std::to_string(index);
    return "glyph" + std::string(number.size() < 2 ? 1 : 0, '0') + number + ".png";
}

static std::string paletteline(const pc::palettetype& palette) {
    std::string line = "palette " + std::to_string(palette.size);
    for (int8_t colour : palette.colors) line += " " + std::to_string(colour);
    return line + "\n";
}

static std::string colourlist(const pc::palettetype& palette) {
    std::string text = "# The colours of pixel values 0-15 (duplicates read back as the lowest value):\n#";
    for (int v = 0; v < 16; v++) text += (v == 8 ? "\n# " : " ") + std::to_string(v) + "=" + colourtext(showncolour(palette, v));
    return text + "\n";
}

// A value that shows the colour of a lower one cannot come back from a PNG.
static void warnshared(const indexed& image, const pc::palettetype& palette, const std::string& name) {
    std::map<uint32_t, uint8_t> values = colourvalues(palette);
    for (uint8_t value : image.pixels)
        if (values[showncolour(palette, value)] != value) {
            std::fprintf(stderr, "pkwtool: note: %s uses pixel value %d, whose colour value %d also shows; "
                         "import will read it back as %d\n", name.c_str(), value,
                         values[showncolour(palette, value)], values[showncolour(palette, value)]);
            return;
        }
}

static std::string exportblock(const picturefile& picture, size_t i, const std::string& dir) {
    const std::vector<uint8_t>& block = picture.blocks[i];
    std::string line = "# " + blockname(picture.leds, i) + "\n";
    if (!wholeimage(block)) {
        std::fprintf(stderr, "pkwtool: note: %s is not a whole image; picture.txt keeps its bytes\n",
                     blockname(picture.leds, i).c_str());
        return line + "raw " + hexbytes(block) + "\n";
    }
    indexed image = decodeblock(block);
    std::string name = imagefile(picture.leds, i);
    warnshared(image, picture.palette, blockname(picture.leds, i));
    writebytes(joinpath(dir, name), png::encode(topng(image, picture.palette)));
    line += "image " + name;
    size_t drawn = pc::imagebytes(block.data());
    if (block.size() > drawn) line += " spare " + hexbytes(std::span(block).subspan(drawn));
    std::vector<uint8_t> padding = paddingbits(block);
    if (std::any_of(padding.begin(), padding.end(), [](uint8_t b) { return b != 0; }))
        line += " padding " + hexbytes(padding);
    return line + "\n";
}

void picturesexport(const std::vector<std::string>& args) {
    std::string kind;
    std::vector<std::string> paths = positionals(args, &kind);
    if (paths.size() != 2) usage("pictures export needs a picture file and a folder");
    bool leds = ledskind(kind, paths[0]);
    picturefile picture = readpicture(paths[0], leds);
    makedirectory(paths[1]);
    std::string text =
        "# A picture file for Pickwatch, written by pkwtool pictures export. Redraw the\n"
        "# PNGs in the colours below, then: pkwtool pictures import DIR FILE.PIC\n";
    text += std::string("kind ") + (leds ? "leds" : "lights") + "\n";
    text += "# palette: its size byte, then the EGA colour (0-63; -1 leaves the default) of values 0-15\n";
    text += paletteline(picture.palette) + colourlist(picture.palette);
    if (leds) {
        text += "digitsize " + std::to_string(picture.blocks[0].size()) + "\n";
        text += "colonsize " + std::to_string(picture.blocks[10].size()) + "\n";
    } else {
        text += "blocksize " + std::to_string(picture.blocks.empty() ? 0 : picture.blocks[0].size()) + "\n";
    }
    for (size_t i = 0; i < picture.blocks.size(); i++) text += exportblock(picture, i, paths[1]);
    if (!picture.trailing.empty()) text += "trailing " + hexbytes(picture.trailing) + "\n";
    writetext(joinpath(paths[1], description), text);
    std::string problem = pictureproblem(picture);
    if (!problem.empty())
        std::fprintf(stderr, "pkwtool: note: Pickwatch would refuse %s: %s\n", paths[0].c_str(), problem.c_str());
}

// ---------------------------------------------------------------- import

// What picture.txt says, read line by line.
struct importstate {
    std::string path;  // of picture.txt, for messages
    int line = 0;
    bool leds = false, haskind = false, haspalette = false;
    pc::palettetype palette{};
    size_t sizes[2] = {0, 0};  // blocksize, or digitsize and colonsize
    std::vector<std::vector<uint8_t>> blocks;
    std::vector<uint8_t> trailing;
};

[[noreturn]] static void badline(const importstate& state, const std::string& problem) {
    fail(state.path + ":" + std::to_string(state.line) + ": " + problem);
}

static std::vector<uint8_t> hexfield(const importstate& state, const std::string& text) {
    std::vector<uint8_t> bytes;
    auto nibble = [&](char c) -> int {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        badline(state, "\"" + text + "\" is not a run of hexadecimal bytes");
    };
    if (text.size() % 2) badline(state, "\"" + text + "\" is not a run of hexadecimal bytes");
    for (size_t i = 0; i < text.size(); i += 2) bytes.push_back(uint8_t(nibble(text[i]) << 4 | nibble(text[i + 1])));
    return bytes;
}

static long numberfield(const importstate& state, std::istringstream& words, long low, long high,
                        const char* what) {
    std::string word;
    char* end = nullptr;
    long value = (words >> word) ? std::strtol(word.c_str(), &end, 10) : 0;
    if (word.empty() || *end || value < low || value > high)
        badline(state, std::string(what) + " must be a number from " + std::to_string(low) + " to " + std::to_string(high));
    return value;
}

static void readpaletteline(importstate& state, std::istringstream& words) {
    state.palette.size = uint8_t(numberfield(state, words, 0, 255, "the palette's size byte"));
    for (int8_t& colour : state.palette.colors) colour = int8_t(numberfield(state, words, -128, 127, "a palette colour"));
    state.haspalette = true;
}

static void readimageline(importstate& state, std::istringstream& words, const std::string& dir) {
    if (!state.haspalette) badline(state, "the palette line must come before the images");
    std::string name, field, value;
    if (!(words >> name)) badline(state, "an image line names its PNG");
    std::vector<uint8_t> spare, padding;
    while (words >> field) {
        if ((field != "spare" && field != "padding") || !(words >> value))
            badline(state, "after the PNG an image line has only \"spare HEX\" and \"padding HEX\"");
        (field == "spare" ? spare : padding) = hexfield(state, value);
    }
    indexed image = fromfile(joinpath(dir, name), state.palette);
    std::vector<uint8_t> block = encodeblock(image, padding);
    block.insert(block.end(), spare.begin(), spare.end());
    state.blocks.push_back(block);
}

static void readdescriptionline(importstate& state, const std::string& text, const std::string& dir) {
    std::istringstream words(text);
    std::string keyword, value;
    if (!(words >> keyword) || keyword[0] == '#') return;
    if (keyword == "kind") {
        words >> value;
        if (value != "lights" && value != "leds") badline(state, "the kind is lights or leds");
        state.leds = value == "leds", state.haskind = true;
    } else if (keyword == "palette") {
        readpaletteline(state, words);
    } else if (keyword == "blocksize" || keyword == "digitsize" || keyword == "colonsize") {
        state.sizes[keyword == "colonsize"] = size_t(numberfield(state, words, 0, 65535, "a block size"));
    } else if (keyword == "image") {
        readimageline(state, words, dir);
    } else if (keyword == "raw" || keyword == "trailing") {
        words >> value;
        (keyword == "raw" ? state.blocks.emplace_back() : state.trailing) = hexfield(state, value);
    } else {
        badline(state, "unknown line \"" + keyword + "\" (kind, palette, blocksize, digitsize, colonsize, image, raw, trailing)");
    }
}

// Pads each block with zeros to the size its kind shares; the size grows to
// the largest block.
static void sizeblocks(std::vector<std::vector<uint8_t>>& blocks, size_t first, size_t last, size_t size,
                       const std::string& what) {
    for (size_t i = first; i < last; i++) size = std::max(size, blocks[i].size());
    if (size > 65535) fail(what + " would need " + std::to_string(size) + " bytes; a picture file holds at most 65535");
    for (size_t i = first; i < last; i++) blocks[i].resize(size, 0);
}

void picturesimport(const std::vector<std::string>& args) {
    std::vector<std::string> paths = positionals(args, nullptr);
    if (paths.size() != 2) usage("pictures import needs a folder and a picture file");
    importstate state;
    state.path = joinpath(paths[0], description);
    std::vector<uint8_t> bytes = readbytes(state.path);
    std::istringstream lines(std::string(bytes.begin(), bytes.end()));
    for (std::string text; std::getline(lines, text);) {
        state.line++;
        readdescriptionline(state, text, paths[0]);
    }
    if (!state.haskind || !state.haspalette) fail(state.path + ": needs a kind line and a palette line");
    size_t count = state.blocks.size();
    if (state.leds && count != size_t(ledimages))
        fail(state.path + ": LEDNUMS.PIC has 11 images (digits 0-9, then the colon), not " + std::to_string(count));
    if (state.leds) {
        sizeblocks(state.blocks, 0, 10, state.sizes[0], "the LED digits");
        sizeblocks(state.blocks, 10, 11, state.sizes[1], "the LED colon");
    } else {
        if (count > 65535) fail(state.path + ": a light board has at most 65535 glyphs");
        sizeblocks(state.blocks, 0, count, state.sizes[0], "the glyphs");
    }
    picturefile picture{state.leds, state.palette, std::move(state.blocks), std::move(state.trailing)};
    std::string problem = pictureproblem(picture);
    if (!problem.empty()) fail(paths[1] + " not written: Pickwatch would refuse it: " + problem);
    writebytes(paths[1], picturebytes(picture));
}

}  // namespace tool
