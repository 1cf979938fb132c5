// The sound file: the speaker over the whole run as 16-bit mono PCM,
// made from the recorded changes of tone and written out in small pieces.
#include <algorithm>
#include <cerrno>
#include <cstring>

#include "feed/feed.h"
#include "platform/sim/sim.h"

namespace sim {

bool voice = false;

static constexpr int16_t amplitude = 6000;
static constexpr uint32_t headerbytes = 44;
// A WAV file counts its bytes in 32 bits: the RIFF size (36 + data bytes)
// must fit.
static constexpr uint64_t maxsamples = (0xFFFFFFFFull - 36) / 2;

// ---------------------------------------------------------------- header

static void put16(uint8_t*& out, uint32_t value) {
    *out++ = uint8_t(value);
    *out++ = uint8_t(value >> 8);
}

static void put32(uint8_t*& out, uint32_t value) {
    put16(out, value & 0xFFFF);
    put16(out, value >> 16);
}

static void puttag(uint8_t*& out, const char* tag) {
    std::memcpy(out, tag, 4);
    out += 4;
}

static void writeheader(std::FILE* file, uint64_t samples) {
    uint8_t header[headerbytes];
    uint8_t* out = header;
    uint32_t databytes = uint32_t(samples * 2);
    puttag(out, "RIFF");
    put32(out, 36 + databytes);
    puttag(out, "WAVE");
    puttag(out, "fmt ");
    put32(out, 16);
    put16(out, 1);  // PCM
    put16(out, 1);  // mono
    put32(out, samplerate);
    put32(out, samplerate * 2);
    put16(out, 2);   // bytes a sample
    put16(out, 16);  // bits a sample
    puttag(out, "data");
    put32(out, databytes);
    std::fwrite(header, 1, headerbytes, file);
}

// ---------------------------------------------------------------- samples

// The sample at which a moment of the run falls.
static uint64_t sampleat(int64_t time) {
    return uint64_t(time - starttime) * samplerate / 1000;
}

namespace {
struct squarewave {
    std::FILE* file = nullptr;
    uint64_t written = 0;
    uint64_t phase = 0;  // in 1/samplerate of a cycle
    int16_t buffer[4096];
    uint8_t sounding[4096];  // a tone sounds at the sample
    size_t used = 0;
    uint64_t flushed = 0;    // samples in the file so far
};
}  // namespace

// The announcer's voice, with --voice, at one and a half times the tones' peak.
static void addvoice(squarewave& wave) {
    double time = double(starttime) / 1000 + double(wave.flushed) / samplerate;
    feed::mixvoice({wave.buffer, wave.used}, samplerate, time, {wave.sounding, wave.used},
                   amplitude * feed::voicepeakpertone);
}

static void flushsamples(squarewave& wave) {
    if (voice) addvoice(wave);
    std::fwrite(wave.buffer, sizeof(int16_t), wave.used, wave.file);
    wave.flushed += wave.used;
    wave.used = 0;
}

// A tone of hz (silence for 0) up to sample end. The phase runs on across
// changes so that a tone does not click when it changes pitch.
static void tonesuntil(squarewave& wave, uint32_t hz, uint64_t end) {
    for (; wave.written < end; wave.written++) {
        int16_t value = 0;
        if (hz != 0) {
            wave.phase = (wave.phase + hz) % samplerate;
            value = wave.phase < samplerate / 2 ? amplitude : int16_t(-amplitude);
        }
        wave.sounding[wave.used] = hz != 0;
        wave.buffer[wave.used++] = value;  // little-endian host: the file's byte order
        if (wave.used == std::size(wave.buffer)) flushsamples(wave);
    }
}

static void writesamples(std::FILE* file, uint64_t total) {
    squarewave wave;
    wave.file = file;
    uint32_t hz = 0;
    for (const tone& t : tones) {
        tonesuntil(wave, hz, std::min(sampleat(t.time), total));
        hz = t.hz;
    }
    tonesuntil(wave, hz, total);
    flushsamples(wave);
}

// ---------------------------------------------------------------- the file

static void wavfailed(const char* path, const char* reason) {
    std::fprintf(stderr, "%s: cannot write WAV: %s\n", path, reason);
    outputfailed = true;
}

void writewav(const char* path) {
    uint64_t total = sampleat(now);
    if (total > maxsamples) {
        std::fprintf(stderr, "%s: the sound is cut after %llu seconds, the most a WAV file holds\n", path,
                     (unsigned long long)(maxsamples / samplerate));
        total = maxsamples;
    }
    std::FILE* file = std::fopen(path, "wb");
    if (!file) return wavfailed(path, std::strerror(errno));
    writeheader(file, total);
    writesamples(file, total);
    bool failed = std::ferror(file);
    int closed = std::fclose(file);
    if (failed || closed != 0) wavfailed(path, failed ? "write error" : std::strerror(errno));
}

}  // namespace sim
