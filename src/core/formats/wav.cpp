// Reading and writing WAV files.
#include "formats/wav.h"

#include <cstdio>
#include <algorithm>
#include <cstring>
#include <string_view>

namespace formats {

// ---------------------------------------------------------------- little-endian fields

static uint32_t get16(std::span<const uint8_t> bytes, size_t at) { return bytes[at] | uint32_t(bytes[at + 1]) << 8; }

// The low half comes first, as RIFF stores it: the bytes 40 1F 00 00 give 0x1F40, which is 8000.
// Like get16 it checks no bounds, so callers make sure that the four bytes are there.
static uint32_t get32(std::span<const uint8_t> bytes, size_t at) {
    return get16(bytes, at) | get16(bytes, at + 2) << 16;
}

// False when fewer than four bytes are left at that place, so a short or empty file can be asked
// about any tag.
static bool tagis(std::span<const uint8_t> bytes, size_t at, const char* tag) {
    return bytes.size() >= at + 4 && std::memcmp(bytes.data() + at, tag, 4) == 0;
}

// ---------------------------------------------------------------- reading

namespace {
struct format {
    uint32_t tag = 0, channels = 0, rate = 0, align = 0, bits = 0;
};
}  // namespace

static constexpr uint32_t extensible = 0xFFFE;

// The order of the tests matters: channels and bits are held to small values before they are
// multiplied for the block size. A format that passes has an align of at least 1, which readwav
// and takesamples rely on when they divide by it.
static std::string formatproblem(const format& f) {
    if (f.tag == 3) return "is not a PCM WAV: its samples are floating point; save it as 16-bit PCM";
    if (f.tag != 1)
        return "is not a PCM WAV (its format is " + std::to_string(f.tag) + ", a compressed one); save it as 16-bit PCM";
    if (f.channels < 1 || f.channels > 8)
        return "has " + std::to_string(f.channels) + " channels; a recording has 1 to 8";
    if (f.bits != 8 && f.bits != 16 && f.bits != 24 && f.bits != 32)
        return "has " + std::to_string(f.bits) + "-bit samples; a recording has 8, 16, 24 or 32";
    // One block holds a sample of every channel: 24-bit stereo needs 2 * 24 / 8 = 6 bytes.
    if (f.align != f.channels * f.bits / 8)
        return "is not a WAV file that adds up: its block size does not match its channels";
    if (f.rate < uint32_t(lowestrate) || f.rate > uint32_t(highestrate))
        return "plays " + std::to_string(f.rate) + " samples a second; a recording has 8000 to 96000";
    return "";
}

// The chunk must hold at least 16 bytes, which readwav checks first. An extensible chunk too short
// to name its real format gets tag 0, which formatproblem refuses.
static format readformat(std::span<const uint8_t> chunk) {
    format f;
    f.tag = get16(chunk, 0);
    f.channels = get16(chunk, 2);
    f.rate = get32(chunk, 4);
    f.align = get16(chunk, 12);
    f.bits = get16(chunk, 14);
    // WAVE_FORMAT_EXTENSIBLE names its real format in the first two bytes of its sub-format.
    if (f.tag == extensible) f.tag = chunk.size() >= 26 ? get16(chunk, 24) : 0;
    return f;
}

// One sample of a channel as 16 bits: 8-bit samples are unsigned, the rest
// signed, and the bits below the top 16 dropped.
static int32_t sampleat(std::span<const uint8_t> bytes, size_t at, uint32_t bits) {
    switch (bits) {
    // Moves the unsigned middle, 128, to zero and scales up to 16 bits: 0 becomes -32768, 128
    // becomes 0 and 255 becomes 32512.
    case 8: return (int32_t(bytes[at]) - 128) * 256;
    case 16: return int16_t(get16(bytes, at));
    // Skips the lowest byte, as the 32-bit case skips its lowest two; in little-endian order the
    // top 16 bits come last.
    case 24: return int16_t(get16(bytes, at + 1));
    default: return int16_t(get16(bytes, at + 2));
    }
}

static void takesamples(std::span<const uint8_t> data, const format& f, wavreading& out) {
    // Bytes after the last whole frame are left out, so no sample is read past the end of data.
    size_t frames = data.size() / f.align;
    out.heard.rate = int32_t(f.rate);
    out.heard.samples.resize(frames);
    size_t width = f.bits / 8;
    for (size_t frame = 0; frame < frames; frame++) {
        // Eight channels of 16-bit samples add up to 262144 at most in size, far inside 32 bits.
        // The mean is rounded toward zero: -3 over two channels gives -1.
        int32_t sum = 0;
        for (uint32_t channel = 0; channel < f.channels; channel++)
            sum += sampleat(data, frame * f.align + channel * width, f.bits);
        out.heard.samples[frame] = int16_t(sum / int32_t(f.channels));
    }
}

// Walks the chunks after the 12-byte header until the first data chunk, which decides the result.
// Success is an empty problem; heard is filled only then, though channels, bits and seconds may be
// set for a recording that is refused.
wavreading readwav(std::span<const uint8_t> bytes) {
    wavreading out;
    if (bytes.size() > recordingbytes) {
        out.problem = "is larger than 16 MiB, more than a recording of 30 s needs";
        return out;
    }
    if (!tagis(bytes, 0, "RIFF") || !tagis(bytes, 8, "WAVE")) {
        // RIFX stores its numbers big-endian and RF64 has 64-bit sizes, so neither can be walked
        // by the loop below.
        bool otherkind = tagis(bytes, 0, "RIFX") || tagis(bytes, 0, "RF64");
        out.problem = otherkind ? "is a WAV file of a kind Pickwatch does not read (RIFX or RF64); save it as a "
                                  "plain 16-bit PCM WAV"
                                : "is not a WAV file (it does not begin with RIFF....WAVE)";
        return out;
    }
    format f;
    bool havefmt = false;
    size_t at = 12;
    while (at + 8 <= bytes.size()) {
        uint32_t size = get32(bytes, at + 4);
        size_t body = at + 8;
        // size is only what the file claims; available is what is really there. A data chunk cut
        // short is played as far as it goes.
        size_t available = std::min<size_t>(size, bytes.size() - body);
        std::span<const uint8_t> chunk = bytes.subspan(body, available);
        if (tagis(bytes, at, "fmt ")) {
            // Leaves havefmt false, so the message after the loop is the one about a missing fmt
            // chunk.
            if (available < 16) break;
            f = readformat(chunk);
            havefmt = true;
        } else if (tagis(bytes, at, "data")) {
            if (!havefmt) {
                out.problem = "is not a WAV file that adds up: its sound comes before its format";
                return out;
            }
            out.problem = formatproblem(f);
            if (!out.problem.empty()) return out;
            out.channels = int(f.channels);
            out.bits = int(f.bits);
            // The inner division is in whole numbers on purpose, counting whole frames only: 10
            // bytes in blocks of 4 are 2 frames.
            out.seconds = double(available / f.align) / f.rate;
            if (available / f.align == 0) {
                out.problem = "holds no sound";
            } else if (out.seconds > recordingseconds) {
                char length[32];
                std::snprintf(length, sizeof length, "%.1f", out.seconds);
                out.problem = std::string("is longer than 30 s (") + length + " s)";
            } else {
                takesamples(chunk, f, out);
            }
            return out;
        }
        // The chunk runs past the end, so no other can follow it. Stopping here also keeps the sum
        // below within the file's size, give or take the padding byte.
        if (size > bytes.size() - body) break;
        // RIFF pads a chunk of odd size with one byte that its size does not count: after a size
        // of 5 the next chunk starts 6 bytes on.
        at = body + size + (size & 1);
    }
    out.problem = havefmt ? "holds no sound (it has no data chunk)"
                          : "is not a WAV file that adds up: it has no fmt chunk";
    return out;
}

// ---------------------------------------------------------------- writing

static uint8_t* put16(uint8_t* out, uint32_t value) {
    out[0] = uint8_t(value);
    out[1] = uint8_t(value >> 8);
    return out + 2;
}

static uint8_t* put32(uint8_t* out, uint32_t value) { return put16(put16(out, value & 0xFFFF), value >> 16); }

static uint8_t* puttag(uint8_t* out, const char* tag) {
    std::memcpy(out, tag, 4);
    return out + 4;
}

std::vector<uint8_t> wavbytes(int32_t rate, std::span<const int16_t> samples) {
    uint32_t data = uint32_t(samples.size() * 2);
    // The header is 44 bytes: 12 for RIFF and WAVE, 24 for the fmt chunk, 8 for the head of the
    // data chunk. The puts below check no bounds and must fill exactly this size.
    std::vector<uint8_t> file(44 + size_t(data));
    uint8_t* out = puttag(file.data(), "RIFF");
    // The RIFF size leaves out its own tag and size field, 8 bytes. Three samples give 6 bytes of
    // data, a size of 42 and a file of 50.
    out = puttag(put32(out, 36 + data), "WAVE");
    out = put32(puttag(out, "fmt "), 16);
    out = put16(put16(out, 1), 1);  // PCM, mono
    // The second number is bytes a second: two for each mono sample.
    out = put32(put32(out, uint32_t(rate)), uint32_t(rate) * 2);
    out = put16(put16(out, 2), 16);  // bytes and bits a sample
    out = put32(puttag(out, "data"), data);
    // The data size is always even, so no padding byte has to follow.
    for (int16_t sample : samples) out = put16(out, uint16_t(sample));
    return file;
}

}  // namespace formats
