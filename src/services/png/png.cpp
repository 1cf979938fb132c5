// PNG files through libpng. libpng reports a fault by calling our error
// function, which keeps the reason and jumps back to the setjmp of the call
// that was running; nothing with a destructor is made between the two.
#include "png/png.h"

#include <png.h>

#include <cerrno>
#include <csetjmp>
#include <cstdio>
#include <cstring>

namespace png {

// The longest side read accepts, so that a crafted header cannot ask for
// more memory than a screen-sized tool ever needs.
static constexpr uint32_t maxside = 100000;

// ---------------------------------------------------------------- errors

namespace {
struct failure {
    char reason[256];
};
}  // namespace

// libpng requires its error function never to return, so this one ends in the jump. The text is
// copied into the caller's failure first, cut to 255 characters, because the setjmp branch reads
// it after the jump.
static void onerror(png_structp png, png_const_charp message) {
    auto* fault = static_cast<failure*>(png_get_error_ptr(png));
    std::snprintf(fault->reason, sizeof fault->reason, "%s", message);
    png_longjmp(png, 1);
}

// Given to libpng so that its default handler does not print warnings to stderr; a picture with
// only warnings still counts as good.
static void onwarning(png_structp, png_const_charp) {}

static std::string message(const char* path, const char* action, const std::string& reason) {
    return std::string(path) + ": cannot " + action + " PNG: " + reason;
}

// ---------------------------------------------------------------- encode

static void appendbytes(png_structp png, png_bytep data, png_size_t length) {
    auto* out = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + length);
}

static void flushnothing(png_structp) {}

// The one layout of every PNG written: 8-bit RGB, rows top first.
static void writepicture(png_structp png, png_infop info, const image& picture) {
    png_set_IHDR(png, info, picture.width, picture.height, 8, PNG_COLOR_TYPE_RGB,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    const size_t rowbytes = size_t(picture.width) * 3;
    // Rows lie end to end without padding: at width 640 a row is 1920 bytes, so row 2 starts at
    // byte 3840.
    for (uint32_t y = 0; y < picture.height; y++) png_write_row(png, picture.rgb.data() + y * rowbytes);
    png_write_end(png, nullptr);
}

std::vector<uint8_t> encode(const image& picture) {
    std::vector<uint8_t> out;
    // libpng is handed bare row pointers and cannot see where rgb ends, so the size must match
    // exactly: a 2 x 2 picture needs 12 bytes.
    if (picture.width == 0 || picture.height == 0 ||
        picture.rgb.size() != uint64_t(picture.width) * picture.height * 3)
        return out;
    failure fault{};
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &fault, onerror, onwarning);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    // One test covers both failures, since info stays null when png could not be made; the destroy
    // call accepts a null png.
    if (!info) {
        png_destroy_write_struct(&png, nullptr);
        return out;
    }
    // setjmp gives 0 when first called and 1 when onerror jumps back. By then out may hold the
    // start of a PNG, so it is cleared: empty is how callers know encode failed.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        out.clear();
        return out;
    }
    png_set_write_fn(png, &out, appendbytes, flushnothing);
    writepicture(png, info, picture);
    png_destroy_write_struct(&png, &info);
    return out;
}

// ---------------------------------------------------------------- write

std::string write(const char* path, const image& picture) {
    if (picture.width == 0 || picture.height == 0) return message(path, "write", "the picture has no pixels");
    std::vector<uint8_t> bytes = encode(picture);
    if (bytes.empty()) return message(path, "write", "the picture's pixels cannot be encoded");
    std::FILE* file = std::fopen(path, "wb");
    if (!file) return message(path, "write", std::strerror(errno));
    bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    // Saved at once, because fclose may change errno before the message is made.
    int error = errno;
    // fclose flushes what stdio still buffers, so a full disk may show only here. If fwrite had
    // already failed, its error is the one kept.
    if (std::fclose(file) != 0 && written) written = false, error = errno;
    return written ? "" : message(path, "write", std::strerror(error));
}

// ---------------------------------------------------------------- read

namespace {
struct memoryreader {
    std::span<const uint8_t> bytes;
    size_t at = 0;
};
}  // namespace

static void readbytes(png_structp png, png_bytep data, png_size_t length) {
    auto* from = static_cast<memoryreader*>(png_get_io_ptr(png));
    // at never passes the size, so the subtraction cannot wrap: with 100 bytes and at 90, a
    // request for 12 finds 10 left and fails. png_error does not return, so the copy below runs
    // only when the bytes are there.
    if (from->bytes.size() - from->at < length) png_error(png, "the file ends too early");
    std::memcpy(data, from->bytes.data() + from->at, length);
    from->at += length;
}

static bool signature(std::span<const uint8_t> bytes) {
    // The length is tested first, as png_sig_cmp would read 8 bytes even from a shorter buffer.
    return bytes.size() >= 8 && png_sig_cmp(bytes.data(), 0, 8) == 0;
}

// Asks libpng for 8-bit RGB rows whatever the file holds.
static int setrgbtransforms(png_structp png) {
    // Expanding turns transparency data into an alpha channel, which the strip below then drops.
    // The result is the number of passes over the rows: 7 for an interlaced file, otherwise 1.
    png_set_expand(png);
    png_set_strip_16(png);
    png_set_strip_alpha(png);
    png_set_gray_to_rgb(png);
    return png_set_interlace_handling(png);
}

static std::string toolarge(uint32_t width, uint32_t height, uint64_t limit) {
    return "the picture is " + std::to_string(width) + " x " + std::to_string(height) +
           " pixels, more than the " + std::to_string(limit) + " allowed";
}

// Reads the header, and the pixels too when out is given. On a fault fills
// reason and returns false.
static bool readpng(std::span<const uint8_t> bytes, uint32_t& width, uint32_t& height, image* out,
                    uint64_t limit, std::string& reason) {
    if (!signature(bytes)) {
        reason = "not a PNG file";
        return false;
    }
    failure fault{};
    // Starts past the 8 signature bytes already checked; png_set_sig_bytes below tells libpng the
    // same, and the two must agree.
    memoryreader from{bytes, 8};
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &fault, onerror, onwarning);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!info) {
        png_destroy_read_struct(&png, nullptr, nullptr);
        reason = "out of memory";
        return false;
    }
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        reason = fault.reason;
        return false;
    }
    png_set_read_fn(png, &from, readbytes);
    png_set_sig_bytes(png, 8);
    // Must come before png_read_info, which applies it: a side over 100000 then fails while the
    // header is read.
    png_set_user_limits(png, maxside, maxside);
    png_read_info(png, info);
    width = png_get_image_width(png, info), height = png_get_image_height(png, info);
    if (out) {
        // Multiplied in 64 bits, since two sides of 100000 make 10,000,000,000, too many for 32.
        // At the default limit of 67,108,864, 8192 x 8192 just passes and 10000 x 7000 is refused.
        if (uint64_t(width) * height > limit) {
            // The reason goes through fault because the setjmp branch takes it from there. The
            // temporary string is gone by the end of this statement, before the jump.
            std::snprintf(fault.reason, sizeof fault.reason, "%s", toolarge(width, height, limit).c_str());
            png_longjmp(png, 1);
        }
        int passes = setrgbtransforms(png);
        png_read_update_info(png, info);
        // png_read_row writes as many bytes as libpng's row has, so a row of any other size would
        // not fit the buffer's rows.
        if (png_get_rowbytes(png, info) != size_t(width) * 3) png_error(png, "unexpected pixel layout");
        out->width = width;
        out->height = height;
        out->rgb.assign(size_t(width) * height * 3, 0);
        // Each pass of an interlaced file brings only some of the pixels, so every pass gets the
        // same rows again and adds to them.
        for (int pass = 0; pass < passes; pass++)
            for (uint32_t y = 0; y < height; y++)
                png_read_row(png, out->rgb.data() + size_t(y) * width * 3, nullptr);
        // Reads on to the end chunk, so a file cut off after its pixels is still a fault.
        png_read_end(png, nullptr);
    }
    png_destroy_read_struct(&png, &info, nullptr);
    return true;
}

std::string readheader(std::span<const uint8_t> bytes, uint32_t& width, uint32_t& height) {
    std::string reason;
    // With no picture to fill, the limit of 0 is never looked at. On a fault width and height keep
    // the caller's values.
    return readpng(bytes, width, height, nullptr, 0, reason) ? "" : reason;
}

std::string decode(std::span<const uint8_t> bytes, image& out, uint64_t limit) {
    uint32_t width = 0, height = 0;
    std::string reason;
    out = image{};
    if (readpng(bytes, width, height, &out, limit, reason)) return "";
    // A fault part way leaves the size and some rows in out; the caller gets an empty picture
    // instead.
    out = image{};
    return reason;
}

std::string read(const char* path, image& out, uint64_t limit) {
    std::FILE* file = std::fopen(path, "rb");
    if (!file) return message(path, "read", std::strerror(errno));
    std::vector<uint8_t> bytes;
    uint8_t chunk[65536];
    size_t got;
    // Room for the largest picture allowed stored without compression, at
    // 16-bit RGBA; a longer file is no picture this reads.
    const uint64_t most = limit * 8 + (uint64_t(1) << 20);
    // Stops soon after bytes passes most, so an endless source such as a device cannot fill
    // memory. At the default limit most is 513 MiB.
    while ((got = std::fread(chunk, 1, sizeof chunk, file)) > 0 && bytes.size() <= most)
        bytes.insert(bytes.end(), chunk, chunk + got);
    // Both the error flag and errno are taken before fclose, which ends the stream and may change
    // errno.
    bool failed = std::ferror(file);
    int error = errno;
    std::fclose(file);
    if (failed) return message(path, "read", std::strerror(error));
    if (bytes.size() > most) return message(path, "read", "the file is larger than any picture allowed");
    std::string reason = decode(bytes, out, limit);
    return reason.empty() ? "" : message(path, "read", reason);
}

}  // namespace png
