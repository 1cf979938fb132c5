// PNG files through libpng. libpng reports a fault by calling our error
// function, which keeps the reason and jumps back to the setjmp of the call
// that was running; nothing with a destructor lives between the two.
#include "platform/png.h"

#include <png.h>

#include <cerrno>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace png {

// The largest picture read accepts, so that a crafted header cannot ask
// for more memory than a screen-sized tool ever needs.
static constexpr uint32_t maxside = 100000;
// The sides limit alone would let a 100000 by 100000 picture through, so the area has a limit too:
// 67,108,864 pixels, about 201 million bytes of RGB. A picture 100000 wide may have 671 rows, not
// 672.
static constexpr uint64_t maxpixels = uint64_t(1) << 26;

// ---------------------------------------------------------------- errors

namespace {
// Holds a copy of libpng's message, so that the text outlives the png struct, which the callers
// destroy before they report it.
struct failure {
    char reason[256];
};
}  // namespace

[[noreturn]] static void fail(const char* path, const char* action, const char* reason) {
    std::fprintf(stderr, "%s: cannot %s PNG: %s\n", path, action, reason);
    std::exit(1);
}

// libpng requires that an error function never returns to it. A message longer than 255 characters
// is cut.
static void onerror(png_structp png, png_const_charp message) {
    auto* fault = static_cast<failure*>(png_get_error_ptr(png));
    std::snprintf(fault->reason, sizeof fault->reason, "%s", message);
    // The value 1 makes setjmp return non-zero, which leads the caller into its cleanup branch.
    png_longjmp(png, 1);
}

// Given to libpng so that its default handler does not print warnings to standard error; a warning
// does not stop the work.
static void onwarning(png_structp, png_const_charp) {}

// ---------------------------------------------------------------- write

static void checkpicture(const char* path, const image& picture) {
    if (picture.width == 0 || picture.height == 0) fail(path, "write", "the picture has no pixels");
    // The product is taken in 64 bits, as 40000 x 40000 x 3 would wrap in 32. The sizes must match
    // because the rows are later read through a bare pointer.
    if (picture.rgb.size() != uint64_t(picture.width) * picture.height * 3)
        fail(path, "write", "the picture's pixel data does not match its width and height");
}

// Closes and removes a half-written file, then reports the fault.
[[noreturn]] static void abandonwrite(const char* path, std::FILE* file, const char* reason) {
    // The file is closed before it is removed, since some systems refuse to remove an open one.
    std::fclose(file);
    std::remove(path);
    fail(path, "write", reason);
}

// The one layout of every PNG written: 8-bit RGB, rows top first.
static void writepicture(png_structp png, png_infop info, const image& picture) {
    // Shared by writestream and encode. A fault in here does not return but jumps, so the caller
    // must have run its setjmp and chosen the output first.
    png_set_IHDR(png, info, picture.width, picture.height, 8, PNG_COLOR_TYPE_RGB,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    const size_t rowbytes = size_t(picture.width) * 3;
    for (uint32_t y = 0; y < picture.height; y++) png_write_row(png, picture.rgb.data() + y * rowbytes);
    png_write_end(png, nullptr);
}

static void writestream(const char* path, std::FILE* file, const image& picture) {
    failure fault{};
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &fault, onerror, onwarning);
    // When png is null, info is null as well, so the one test below catches either failed
    // allocation.
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!info) {
        png_destroy_write_struct(&png, nullptr);
        abandonwrite(path, file, "out of memory");
    }
    // The first pass gets 0 and goes on; a libpng fault comes back here with 1. Neither png nor
    // info changes after this line, so both still hold their values after the jump.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        abandonwrite(path, file, fault.reason);
    }
    png_init_io(png, file);
    writepicture(png, info, picture);
    png_destroy_write_struct(&png, &info);
}

void write(const char* path, const image& picture) {
    checkpicture(path, picture);
    std::FILE* file = std::fopen(path, "wb");
    if (!file) fail(path, "write", std::strerror(errno));
    writestream(path, file, picture);
    // Buffered bytes may reach the disk only at fclose, so a full disk can show up there: both
    // this test and the result of fclose count.
    if (std::ferror(file)) abandonwrite(path, file, "write error");
    if (std::fclose(file) != 0) {
        // Kept at once, because std::remove may overwrite errno. The file is already closed here,
        // so abandonwrite, which closes it, cannot be used.
        int error = errno;
        std::remove(path);
        fail(path, "write", std::strerror(error));
    }
}

// ---------------------------------------------------------------- encode in memory

static void appendbytes(png_structp png, png_bytep data, png_size_t length) {
    auto* out = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + length);
}

// With a null flush function libpng would fall back on its own, which takes the io pointer for a
// FILE, while here it is a vector.
static void flushnothing(png_structp) {}

std::vector<uint8_t> encode(const image& picture) {
    std::vector<uint8_t> out;
    // The same conditions as checkpicture, but answered with an empty result instead of ending the
    // program.
    if (picture.width == 0 || picture.height == 0 ||
        picture.rgb.size() != uint64_t(picture.width) * picture.height * 3)
        return out;
    failure fault{};
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &fault, onerror, onwarning);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!info) {
        png_destroy_write_struct(&png, nullptr);
        return out;
    }
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        // Drops the bytes already appended, so that a caller never gets part of a PNG.
        out.clear();
        return out;
    }
    png_set_write_fn(png, &out, appendbytes, flushnothing);
    writepicture(png, info, picture);
    png_destroy_write_struct(&png, &info);
    return out;
}

// ---------------------------------------------------------------- read

static void checksignature(const char* path, std::FILE* file) {
    // These 8 bytes are consumed from the file; readstream has to tell libpng so.
    png_byte signature[8];
    if (std::fread(signature, 1, 8, file) != 8 || png_sig_cmp(signature, 0, 8) != 0) {
        std::fclose(file);
        fail(path, "read", "not a PNG file");
    }
}

// Asks libpng for 8-bit RGB rows whatever the file holds.
static int setrgbtransforms(png_structp png) {
    // Must run between png_read_info and png_read_update_info. Expanding turns a transparency
    // chunk into alpha, which the strip then drops. The result is the number of passes over the
    // rows: 1, or 7 for an interlaced file.
    png_set_expand(png);
    png_set_strip_16(png);
    png_set_strip_alpha(png);
    png_set_gray_to_rgb(png);
    return png_set_interlace_handling(png);
}

// Closes the file only when it fails; after success that is left to read. The picture belongs to
// the caller, so its vector is not created between setjmp and a jump.
static void readstream(const char* path, std::FILE* file, image& picture) {
    failure fault{};
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &fault, onerror, onwarning);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!info) {
        png_destroy_read_struct(&png, nullptr, nullptr);
        std::fclose(file);
        fail(path, "read", "out of memory");
    }
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        std::fclose(file);
        fail(path, "read", fault.reason);
    }
    png_init_io(png, file);
    png_set_sig_bytes(png, 8);
    png_set_user_limits(png, maxside, maxside);
    png_read_info(png, info);
    int passes = setrgbtransforms(png);
    // From here on the row size describes the converted rows, not the file's own layout, which the
    // check below depends on.
    png_read_update_info(png, info);
    uint32_t width = png_get_image_width(png, info), height = png_get_image_height(png, info);
    // png_error does not return: it lands in the setjmp branch above, which cleans up and reports.
    if (uint64_t(width) * height > maxpixels) png_error(png, "picture too large");
    if (png_get_rowbytes(png, info) != size_t(width) * 3) png_error(png, "unexpected pixel layout");
    picture.width = width;
    picture.height = height;
    picture.rgb.assign(size_t(width) * height * 3, 0);
    // Each pass of an interlaced file fills in only its own pixels, so every pass must go over the
    // same rows with the earlier pixels still in them.
    for (int pass = 0; pass < passes; pass++)
        for (uint32_t y = 0; y < height; y++)
            png_read_row(png, picture.rgb.data() + size_t(y) * width * 3, nullptr);
    png_read_end(png, nullptr);
    png_destroy_read_struct(&png, &info, nullptr);
}

image read(const char* path) {
    std::FILE* file = std::fopen(path, "rb");
    if (!file) fail(path, "read", std::strerror(errno));
    checksignature(path, file);
    image picture;
    readstream(path, file, picture);
    std::fclose(file);
    return picture;
}

}  // namespace png
