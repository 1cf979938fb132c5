// pkwtool pictures: make our own picture files, and move any picture file
// to PNGs and back.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>

#include "formats/files.h"
#include "png/png.h"
#include "tools/pkwtool.h"

namespace tool {

// Turns picture files into a folder of PNGs plus a text description, and builds picture files from
// such a folder or from built-in artwork. Export reads the file into a picturefile, makes the text
// and PNG bytes in memory, and only then creates the folder and writes. Import walks the text line
// by line with one importstate that the line readers share; the first problem recorded there ends
// the reading. Line order matters on import, because images need the kind and palette before them
// and blocks are numbered by the order of their lines. Sizes are evened out after the last line,
// and the target is written only when no problem is left.
static constexpr const char* description = "picture.txt";

// ---------------------------------------------------------------- arguments

// Positional arguments, with "--kind VALUE" taken out when allowed.
static std::vector<std::string> positionals(const std::vector<std::string>& args, std::string* kind) {
    std::vector<std::string> found;
    for (size_t i = 0; i < args.size(); i++) {
        // When kind is null this test fails, so --kind falls through to the next branch and is
        // refused like any other unknown option. Given twice, the last value wins.
        if (kind && args[i] == "--kind") {
            // usage() does not return, so args[++i] below stays inside the vector.
            if (i + 1 == args.size()) usage("--kind needs a value: lights or leds");
            *kind = args[++i];
        } else if (args[i].size() > 1 && args[i][0] == '-') {
            if (kind) unknownoption(args[i], {"--kind"});
            unknownoption(args[i], {});
        } else {
            found.push_back(args[i]);
        }
    }
    return found;
}

// An explicit kind wins over the file's name. An empty one counts as not given, and then the name
// without its folder is compared in upper case, so a lower-case file name matches too. The
// function can end without a return because usage() ends the program.
static bool ledskind(const std::string& kind, const std::string& path) {
    if (kind == "leds") return true;
    if (kind == "lights") return false;
    if (!kind.empty()) usage("--kind must be lights or leds, not \"" + kind + "\"");
    std::string name = std::filesystem::path(path).filename().string();
    std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::toupper(c); });
    if (name == formats::filename::lednums) return true;
    if (name == formats::filename::lights) return false;
    usage(path + ": cannot tell the kind of picture file from its name; give --kind lights or --kind leds");
}

// ---------------------------------------------------------------- make

void tellourpictures(const std::string& dir) {
    std::printf("wrote Pickwatch's own pictures to %s and %s\n", joinpath(dir, formats::filename::lights).c_str(),
                joinpath(dir, formats::filename::lednums).c_str());
}

void picturesmake(const std::vector<std::string>& args) {
    std::vector<std::string> dirs = positionals(args, nullptr);
    if (dirs.size() != 1) usage("pictures make needs one folder");
    makedirectory(dirs[0]);
    // Both files are built before either is written, and these vectors must stay alive through
    // writefiles, which gets only spans of their bytes.
    std::vector<uint8_t> lights = picturebytes(lightsfile()), leds = picturebytes(lednumsfile());
    writefiles({{joinpath(dirs[0], formats::filename::lights), lights}, {joinpath(dirs[0], formats::filename::lednums), leds}});
    tellourpictures(dirs[0]);
}

// ---------------------------------------------------------------- colours

static std::string colourtext(uint32_t rgb) {
    // Room for "#", six hexadecimal digits and the closing zero, which is exactly what a colour up
    // to 0xFFFFFF needs.
    char text[8];
    std::snprintf(text, sizeof text, "#%06X", unsigned(rgb));
    return text;
}

static png::image topng(const indexed& image, const formats::paletterecord& palette) {
    png::image picture{image.width, image.height, {}};
    picture.rgb.reserve(image.pixels.size() * 3);
    for (uint8_t value : image.pixels) {
        uint32_t rgb = showncolour(palette, value);
        // The top byte is red: 0x55FF00 becomes the bytes 85, 255, 0. readpng puts them together
        // in the same order.
        picture.rgb.insert(picture.rgb.end(), {uint8_t(rgb >> 16), uint8_t(rgb >> 8), uint8_t(rgb)});
    }
    return picture;
}

// Colour to pixel value; a colour that several values show reads as the lowest.
static std::map<uint32_t, uint8_t> colourvalues(const formats::paletterecord& palette) {
    std::map<uint32_t, uint8_t> values;
    // Counting down lets the lower value overwrite the higher one. If 3 and 7 show the same
    // colour, 7 is stored first and 3 then replaces it, so the colour reads back as 3.
    for (int v = 15; v >= 0; v--) values[showncolour(palette, v)] = uint8_t(v);
    return values;
}

// ---------------------------------------------------------------- export

static std::string imagefile(bool leds, size_t index) {
    // Block 10 of an LED file is the colon, after the digits 0-9.
    if (leds) return index == 10 ? "colon.png" : "digit" + std::to_string(index) + ".png";
    std::string number = std::to_string(index);
    // Pads to two digits only: index 7 gives glyph07.png, 42 gives glyph42.png and 100 gives
    // glyph100.png.
    return "glyph" + std::string(number.size() < 2 ? 1 : 0, '0') + number + ".png";
}

static std::string paletteline(const formats::paletterecord& palette) {
    std::string line = "palette " + std::to_string(palette.size);
    // to_string promotes the int8_t to int, so a colour comes out as a number such as -1 and not
    // as a character, which is what readpaletteline expects.
    for (int8_t colour : palette.colors) line += " " + std::to_string(colour);
    return line + "\n";
}

static std::string colourlist(const formats::paletterecord& palette) {
    std::string text = "# The colours of pixel values 0-15 (duplicates read back as the lowest value):\n#";
    // The break before value 8 starts the new line with "#" as well; without it import would take
    // "8=..." for an unknown keyword.
    for (int v = 0; v < 16; v++) text += (v == 8 ? "\n# " : " ") + std::to_string(v) + "=" + colourtext(showncolour(palette, v));
    return text + "\n";
}

// A value that shows the colour of a lower one cannot come back from a PNG.
static void noteshared(const indexed& image, const formats::paletterecord& palette, const std::string& name,
                       std::vector<std::string>& notes) {
    std::map<uint32_t, uint8_t> values = colourvalues(palette);
    for (uint8_t value : image.pixels) {
        // Looks up what import would make of this pixel. With 3 and 7 sharing a colour, a pixel of
        // 7 gives 3 and earns the note, while a pixel of 3 gives itself.
        uint8_t back = values[showncolour(palette, value)];
        if (back == value) continue;
        notes.push_back("note: " + name + " uses pixel value " + std::to_string(value) + ", whose colour value " +
                        std::to_string(back) + " also shows; import will read it back as " + std::to_string(back));
        // One note an image is enough, so the search stops at the first pixel value that would
        // change.
        return;
    }
}

static std::string exportblock(const picturefile& picture, size_t i, exported& out) {
    const std::vector<uint8_t>& block = picture.blocks[i];
    std::string line = "# " + blockname(picture.leds, i) + "\n";
    // Bytes that do not form a whole image cannot be decoded, so they go into the text as
    // hexadecimal and no PNG is made. This test must come before decodeblock and blockbytes below.
    if (!wholeimage(block)) {
        out.notes.push_back("note: " + blockname(picture.leds, i) + " is not a whole image; picture.txt keeps its bytes");
        return line + "raw " + hexbytes(block) + "\n";
    }
    indexed image = decodeblock(block);
    std::string name = imagefile(picture.leds, i);
    noteshared(image, picture.palette, blockname(picture.leds, i), out.notes);
    out.images.emplace_back(name, png::encode(topng(image, picture.palette)));
    line += "image " + name;
    // The image may be shorter than its stored block. What follows the drawn bytes is written as
    // spare, and readimageline appends it again behind the encoded image.
    size_t drawn = formats::blockbytes(block.data());
    if (block.size() > drawn) line += " spare " + hexbytes(std::span(block).subspan(drawn));
    std::vector<uint8_t> padding = paddingbits(block);
    // Padding that is all zero is left out; import then hands encodeblock an empty vector.
    if (std::any_of(padding.begin(), padding.end(), [](uint8_t b) { return b != 0; }))
        line += " padding " + hexbytes(padding);
    return line + "\n";
}

exported exportpicture(const picturefile& picture) {
    exported out;
    out.text =
        "# A picture file for Pickwatch, written by pkwtool pictures export. Redraw the\n"
        "# PNGs in the colours below, then: pkwtool pictures import DIR FILE.PIC\n";
    out.text += std::string("kind ") + (picture.leds ? "leds" : "lights") + "\n";
    out.text += "# palette: its size byte, then the EGA colour (0-63; -1 leaves the default) of values 0-15\n";
    out.text += paletteline(picture.palette) + colourlist(picture.palette);
    if (picture.leds) {
        out.text += "digitsize " + std::to_string(picture.blocks[0].size()) + "\n";
        // An LED picture must arrive with its eleven blocks, as the colon's size is taken from
        // index 10. Digits share the size of block 0.
        out.text += "colonsize " + std::to_string(picture.blocks[10].size()) + "\n";
    } else {
        // A light board may have no glyphs at all, and then its size is written as 0.
        out.text += "blocksize " + std::to_string(picture.blocks.empty() ? 0 : picture.blocks[0].size()) + "\n";
    }
    for (size_t i = 0; i < picture.blocks.size(); i++) out.text += exportblock(picture, i, out);
    // An empty trailing part gets no line, because hexfield refuses a value without digits.
    if (!picture.trailing.empty()) out.text += "trailing " + hexbytes(picture.trailing) + "\n";
    return out;
}

void picturesexport(const std::vector<std::string>& args) {
    std::string kind;
    std::vector<std::string> paths = positionals(args, &kind);
    if (paths.size() != 2) usage("pictures export needs a picture file and a folder");
    bool leds = ledskind(kind, paths[0]);
    // Reading and converting come before makedirectory, so a picture file that cannot be read
    // leaves no new folder behind.
    picturefile picture = readpicture(paths[0], leds);
    exported out = exportpicture(picture);
    makedirectory(paths[1]);
    // The spans point into out.images and out.text, so out must not change or go away before
    // writefiles is done.
    std::vector<std::pair<std::string, std::span<const uint8_t>>> files;
    for (const auto& [name, bytes] : out.images) files.emplace_back(joinpath(paths[1], name), bytes);
    files.emplace_back(joinpath(paths[1], description), textbytes(out.text));
    writefiles(files);
    for (const std::string& note : out.notes) std::fprintf(stderr, "pkwtool: %s\n", note.c_str());
    // A picture the program would refuse is still exported; the refusal is only a note on stderr.
    std::string problem = pictureproblem(picture);
    if (!problem.empty())
        std::fprintf(stderr, "pkwtool: note: Pickwatch would refuse %s: %s\n", paths[0].c_str(), problem.c_str());
}

// ---------------------------------------------------------------- import

// The largest image any block holds: a block's size is a 16-bit word.
static constexpr uint64_t maxblock = 65535;
// The PNG of such an image is far smaller, whatever else it carries.
static constexpr uint64_t maxpng = uint64_t(16) << 20;
// Where each image is shown: a glyph's cell on the board, a digit's and the
// colon's place on the face (up to the next image, and above the bottom row).
static constexpr uint32_t cellwidth = 48, cellheight = 50;
static constexpr uint32_t digitwidth = 174, colonwidth = 54, faceheight = 175;

// What picture.txt says, read line by line.
struct importstate {
    std::string path;  // of picture.txt, for messages
    // Raised before a line is read, so messages count from 1.
    size_t line = 0;
    bool leds = false, haskind = false, haspalette = false, hastrailing = false;
    // Index 0 stands for blocksize or digitsize and index 1 for colonsize, the same as in sizes
    // below.
    bool hassize[2] = {false, false};
    formats::paletterecord palette{};
    size_t sizes[2] = {0, 0};  // blocksize, or digitsize and colonsize
    // In the order of the image and raw lines. While a line is being read, the size of this vector
    // is the index its block will get.
    std::vector<std::vector<uint8_t>> blocks;
    std::vector<uint8_t> trailing;
    std::vector<std::string> notes;
    std::string problem;  // the first fault; reading stops there
    // Borrowed from the caller of importpicture and used only during that call.
    const imagereader* readimage = nullptr;
};

// Keeps an earlier problem if there is one and returns false in either case, so a reader can
// refuse and leave with one "return bad(...)". The message starts with the path and line, as in
// "DIR/picture.txt:12: ".
static bool bad(importstate& state, const std::string& problem) {
    if (state.problem.empty()) state.problem = state.path + ":" + std::to_string(state.line) + ": " + problem;
    return false;
}

// Keeps a long word from flooding a message: 24 bytes pass whole, and from 25 on the first 24 are
// shown with dots.
static std::string cut(const std::string& text) { return text.size() > 24 ? text.substr(0, 24) + "..." : text; }

static bool hexfield(importstate& state, const std::string& text, std::vector<uint8_t>& bytes) {
    auto nibble = [](char c) {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        return -1;
    };
    bytes.clear();
    // An empty text and an odd number of digits are both refused before the loop starts.
    bool hex = !text.empty() && text.size() % 2 == 0;
    for (size_t i = 0; hex && i < text.size(); i += 2) {
        int high = nibble(text[i]), low = nibble(text[i + 1]);
        // A bad digit ends the loop after this pair. The bytes are then meaningless, so callers
        // must not use them when the result is false. For "4f", high is 4 and low is 15, giving
        // 0x4F.
        hex = high >= 0 && low >= 0;
        bytes.push_back(uint8_t(high << 4 | low));
    }
    return hex || bad(state, "\"" + cut(text) + "\" is not a run of hexadecimal bytes");
}

static bool numberfield(importstate& state, std::istringstream& words, long low, long high, const char* what,
                        long& value) {
    std::string word;
    char* end = nullptr;
    value = (words >> word) && word.size() <= 12 ? std::strtol(word.c_str(), &end, 10) : 0;
    // The order of these tests matters: end is still null when the word is missing or longer than
    // 12 characters, and both cases are caught before *end is read. A nonzero *end means that
    // something other than digits followed, as in "12x".
    if (word.empty() || word.size() > 12 || *end || value < low || value > high)
        return bad(state, std::string(what) + " must be a number from " + std::to_string(low) + " to " + std::to_string(high));
    return true;
}

// Nothing may follow a line's values.
static bool lineends(importstate& state, std::istringstream& words, const std::string& keyword) {
    std::string extra;
    if (!(words >> extra)) return true;
    return bad(state, "\"" + cut(extra) + "\" after the values of the " + keyword + " line");
}

static bool once(importstate& state, bool& seen, const std::string& keyword) {
    // The flag is set at the first sight of the line, before its values are checked; a fault in
    // them ends the import anyway.
    if (seen) return bad(state, "a second " + keyword + " (there is one)");
    seen = true;
    return true;
}

static bool readpaletteline(importstate& state, std::istringstream& words) {
    if (!once(state, state.haspalette, "palette line")) return false;
    long value = 0;
    if (!numberfield(state, words, 0, 255, "the palette's size byte", value)) return false;
    state.palette.size = uint8_t(value);
    for (int8_t& colour : state.palette.colors) {
        // Accepts whatever an int8_t can hold, which is wider than the 0-63 and -1 that the
        // exported comment describes. Whether the colours make sense is not judged here.
        if (!numberfield(state, words, -128, 127, "each of the palette's 16 colours", value)) return false;
        colour = int8_t(value);
    }
    return lineends(state, words, "palette");
}

// A note when an image is larger than its place on the screen.
static void noteplace(importstate& state, const std::string& name, uint32_t width, uint32_t height) {
    // The image is not in blocks yet, so the count is its own index. Calling this after the
    // push_back in readimageline would judge it as the next image.
    size_t index = state.blocks.size();
    if (!state.leds && (index == size_t(unusedglyph) || index >= size_t(boardglyphs))) return;
    uint32_t w = cellwidth, h = cellheight;
    std::string place = "its board cell";
    // Commas join the three assignments into one statement, so all of them depend on the if.
    if (state.leds) w = index == 10 ? colonwidth : digitwidth, h = faceheight, place = "its place on the LED face";
    // An exact fit is fine: a 48 x 50 glyph gives no note, a 49 x 50 one does.
    if (width <= w && height <= h) return;
    state.notes.push_back("note: " + name + " is " + std::to_string(width) + " x " + std::to_string(height) +
                          " pixels, larger than " + place + " of " + std::to_string(w) + " x " + std::to_string(h) +
                          ": it is drawn over its neighbours, or not at all at the screen's edge");
}

static std::string sizetext(uint32_t width, uint32_t height) {
    return std::to_string(width) + " x " + std::to_string(height) + " pixels";
}

// Refused from the PNG's header, before a pixel is decoded: an image no
// block of its file can hold.
static bool checkheader(importstate& state, const std::string& name, uint32_t width, uint32_t height) {
    // Four bytes of header, then four planes a row with the width rounded up to whole bytes. A 48
    // x 50 glyph needs 4 + 50 * 4 * 6 = 1204 bytes. The sum is done in 64 bits, where even the
    // largest 32-bit sides cannot overflow it.
    uint64_t needs = 4 + uint64_t(height) * 4 * ((uint64_t(width) + 7) / 8);
    // Zero sides need their own test, since they would need only 4 bytes and pass. So do sides
    // over 65536: a 70000 x 1 picture needs just 35004 bytes but is refused for its width.
    if (width == 0 || height == 0 || width > 65536 || height > 65536 || needs > maxblock)
        return bad(state, name + ": the picture is " + sizetext(width, height) + ": its image block would need " +
                              std::to_string(needs) + " bytes, and a picture file's block holds at most 65535");
    // A digit that fits its place on the face can still be too big here: 174 x 175 needs 4 + 175 *
    // 4 * 22 = 15404 bytes. The 11330 in the message is typed out, so it must be changed along
    // with ledslot.
    if (state.leds && needs > ledslot)
        return bad(state, name + ": the picture is " + sizetext(width, height) + ": its image block would need " +
                              std::to_string(needs) + " bytes, more than the LED slot of 11330");
    return true;
}

// The PNG as pixel values of the palette.
static bool readpng(importstate& state, const std::string& given, indexed& image) {
    std::vector<uint8_t> bytes;
    std::string problem = (*state.readimage)(given, bytes);
    std::string name = joinpath(std::filesystem::path(state.path).parent_path().string(), given);
    // The reader's message is passed on as it is, while the PNG problems below get the file's name
    // put in front.
    if (!problem.empty()) return bad(state, problem);
    uint32_t width = 0, height = 0;
    problem = png::readheader(bytes, width, height);
    if (!problem.empty()) return bad(state, name + ": cannot read PNG: " + problem);
    if (!checkheader(state, name, width, height)) return false;
    png::image picture;
    // The pixel count from the checked header is handed to the decoder as its limit.
    problem = png::decode(bytes, picture, uint64_t(width) * height);
    if (!problem.empty()) return bad(state, name + ": cannot read PNG: " + problem);
    std::map<uint32_t, uint8_t> values = colourvalues(state.palette);
    image = blankimage(picture.width, picture.height);
    for (uint32_t y = 0; y < image.height; y++)
        for (uint32_t x = 0; x < image.width; x++) {
            // Three bytes a pixel, row after row: in a picture 48 wide, pixel (5, 2) starts at (2
            // * 48 + 5) * 3 = 303.
            const uint8_t* p = &picture.rgb[(size_t(y) * image.width + x) * 3];
            uint32_t rgb = uint32_t(p[0]) << 16 | p[1] << 8 | p[2];
            auto found = values.find(rgb);
            // Colours must match exactly; no nearest colour is looked for. The first stranger, row
            // by row from the top, ends the import.
            if (found == values.end())
                return bad(state, name + ": pixel (" + std::to_string(x) + ", " + std::to_string(y) + ") has colour " +
                                      colourtext(rgb) + ", which is not in the palette (picture.txt lists its colours)");
            image.at(x, y) = found->second;
        }
    noteplace(state, name, width, height);
    return true;
}

static bool readimageline(importstate& state, std::istringstream& words) {
    // readpng needs the palette to turn colours into values, and the size checks need to know
    // whether this is an LED file.
    if (!state.haskind || !state.haspalette) return bad(state, "the kind and palette lines must come before the images");
    std::string name, field, value;
    // The name is a single word. In "my glyph.png" the second part would be read as a field and
    // refused.
    if (!(words >> name)) return bad(state, "an image line names its PNG");
    std::vector<uint8_t> spare, padding;
    bool seen[2] = {false, false};
    // spare and padding may come in either order, each at most once.
    while (words >> field) {
        bool isspare = field == "spare";
        if ((!isspare && field != "padding") || !(words >> value))
            return bad(state, "after the PNG an image line has only \"spare HEX\" and \"padding HEX\", not \"" + cut(field) + "\"");
        if (!once(state, seen[isspare ? 0 : 1], field) || !hexfield(state, value, isspare ? spare : padding)) return false;
    }
    indexed image;
    if (!readpng(state, name, image)) return false;
    // Can only be checked now, because the height comes from the PNG. An image 50 rows high needs
    // 200 padding bytes, one for each of its four planes in each row.
    if (!padding.empty() && padding.size() != size_t(image.height) * 4)
        return bad(state, "padding has " + std::to_string(padding.size()) + " bytes; an image " +
                              std::to_string(image.height) + " rows high has " + std::to_string(uint64_t(image.height) * 4) +
                              " plane rows, one byte each");
    std::vector<uint8_t> block = encodeblock(image, padding);
    // checkheader did not count these bytes; sizeblocks checks the full length at the end.
    block.insert(block.end(), spare.begin(), spare.end());
    state.blocks.push_back(block);
    return true;
}

static bool readbytesline(importstate& state, std::istringstream& words, const std::string& keyword) {
    std::string value;
    if (!(words >> value)) return bad(state, "a " + keyword + " line holds its bytes as hexadecimal digits");
    std::vector<uint8_t> bytes;
    if (!hexfield(state, value, bytes) || !lineends(state, words, keyword)) return false;
    // A raw block takes the next index just as an image does, but its line does not need the kind
    // or palette before it.
    if (keyword == "raw") {
        state.blocks.push_back(bytes);
        return true;
    }
    if (!once(state, state.hastrailing, "trailing line")) return false;
    state.trailing = bytes;
    return true;
}

static bool readsizeline(importstate& state, std::istringstream& words, const std::string& keyword) {
    if (!state.haskind) return bad(state, "the kind line must come before the block sizes");
    bool colon = keyword == "colonsize";
    // Refuses both mismatches with one comparison: blocksize in an LED file compares true with
    // true, and digitsize or colonsize in a light board file compares false with false.
    if ((keyword == "blocksize") == state.leds)
        return bad(state, keyword + " is not a line of a " + (state.leds ? "leds" : "lights") + " picture.txt (it has " +
                              (state.leds ? "digitsize and colonsize" : "blocksize") + ")");
    if (!once(state, state.hassize[colon], keyword + " line")) return false;
    long value = 0;
    if (!numberfield(state, words, 0, 65535, "a block size", value)) return false;
    // Only a minimum, as sizeblocks raises it when a block turns out longer.
    state.sizes[colon] = size_t(value);
    return lineends(state, words, keyword);
}

// Hands one line to the reader for its keyword. importpicture ignores the returned bool and looks
// at state.problem, so a refusal has to go through bad() to count.
static bool readdescriptionline(importstate& state, const std::string& text) {
    std::istringstream words(text);
    std::string keyword, value;
    // Blank lines and lines whose first word starts with "#" are skipped. A "#" later in a line
    // does not start a comment.
    if (!(words >> keyword) || keyword[0] == '#') return true;
    if (keyword == "kind") {
        if (!once(state, state.haskind, "kind line")) return false;
        words >> value;
        // A missing word leaves value empty, which is refused here too.
        if (value != "lights" && value != "leds") return bad(state, "the kind is lights or leds");
        state.leds = value == "leds";
        return lineends(state, words, "kind");
    }
    if (keyword == "palette") return readpaletteline(state, words);
    if (keyword == "blocksize" || keyword == "digitsize" || keyword == "colonsize") return readsizeline(state, words, keyword);
    if (keyword == "image") return readimageline(state, words);
    if (keyword == "raw" || keyword == "trailing") return readbytesline(state, words, keyword);
    return bad(state, "unknown line \"" + cut(keyword) + "\" (kind, palette, blocksize, digitsize, colonsize, image, raw, trailing)");
}

// Pads each block with zeros to the size its kind shares; the size grows to
// the largest block.
static bool sizeblocks(importstate& state, size_t first, size_t last, size_t size, const std::string& what) {
    // last is not included. With a stated size of 1204 and one block of 1210 bytes, every block in
    // the range ends up at 1210.
    for (size_t i = first; i < last; i++) size = std::max(size, state.blocks[i].size());
    if (size > maxblock) {
        // No line number here or in finish, because these faults belong to the file as a whole.
        state.problem = state.path + ": " + what + " would need " + std::to_string(size) +
                        " bytes; a picture file holds at most 65535";
        return false;
    }
    for (size_t i = first; i < last; i++) state.blocks[i].resize(size, 0);
    return true;
}

static bool finish(importstate& state) {
    // Runs only after the text was read without a problem, since it assigns state.problem directly
    // and would replace an earlier message.
    size_t count = state.blocks.size();
    if (!state.haskind || !state.haspalette) state.problem = state.path + ": needs a kind line and a palette line";
    else if (state.leds && count != size_t(ledimages))
        state.problem = state.path + ": LEDNUMS.PIC has 11 images (digits 0-9, then the colon), not " + std::to_string(count);
    else if (!state.leds && count > 65535) state.problem = state.path + ": a light board has at most 65535 glyphs";
    // The count must be settled before sizeblocks, which reaches LED blocks 0 to 10 by index.
    if (!state.problem.empty()) return false;
    if (state.leds)
        return sizeblocks(state, 0, 10, state.sizes[0], "the LED digits") &&
               sizeblocks(state, 10, 11, state.sizes[1], "the LED colon");
    return sizeblocks(state, 0, count, state.sizes[0], "the glyphs");
}

imported importpicture(std::string_view text, const std::string& path, const imagereader& readimage) {
    importstate state;
    state.path = path;
    state.readimage = &readimage;
    for (size_t start = 0; start < text.size() && state.problem.empty();) {
        // find gives npos when the last line has no newline, and min turns that into the end of
        // the text.
        size_t end = std::min(text.find('\n', start), text.size());
        state.line++;
        std::string line(text.substr(start, end - start));
        // Drops the carriage return of a file saved with CRLF line ends.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        readdescriptionline(state, line);
        start = end + 1;
    }
    imported result;
    if (state.problem.empty()) finish(state);
    // Notes are handed over even when the import fails, so the user sees both.
    result.notes = std::move(state.notes);
    if (!state.problem.empty()) {
        result.problem = state.problem;
        return result;
    }
    result.picture = picturefile{state.leds, state.palette, std::move(state.blocks), std::move(state.trailing)};
    std::string refused = pictureproblem(result.picture);
    // The picture is already filled in at this point although it is refused, so callers must look
    // at problem before using it.
    if (!refused.empty()) result.problem = "Pickwatch would refuse it: " + refused;
    return result;
}

void picturesimport(const std::vector<std::string>& args) {
    std::vector<std::string> paths = positionals(args, nullptr);
    if (paths.size() != 2) usage("pictures import needs a folder and a picture file");
    std::string path = joinpath(paths[0], description);
    std::vector<uint8_t> text = readbytes(path);
    imagereader fromfolder = [&](const std::string& name, std::vector<uint8_t>& bytes) {
        // maxpng limits each PNG to 16 MiB, well below the default limit that picture.txt itself
        // is read with.
        return readinput(joinpath(paths[0], name), bytes, maxpng);
    };
    // The view does not copy the text, so the vector must live until importpicture returns.
    imported result = importpicture(std::string_view(reinterpret_cast<const char*>(text.data()), text.size()), path, fromfolder);
    for (const std::string& note : result.notes) std::fprintf(stderr, "pkwtool: %s\n", note.c_str());
    // fail() ends the program, so the target is left untouched unless the whole import succeeded.
    if (!result.problem.empty()) fail(paths[1] + " not written: " + result.problem);
    writebytes(paths[1], picturebytes(result.picture));
}

}  // namespace tool
