// WAV files of PCM sound: a reader of the recordings a league gives (any
// PCM WAV an editor writes, taken as mono) and a writer of 16-bit mono.
#pragma once
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace formats {

// A recording plays for at most this long, and no file is read that is
// larger than any such recording needs (30 s of 48 kHz 24-bit stereo is
// 8.6 MB, with room for an editor's other chunks).
inline constexpr double recordingseconds = 30;
inline constexpr size_t recordingbytes = size_t(16) << 20;
inline constexpr int32_t lowestrate = 8000, highestrate = 96000;

struct sound {
    int32_t rate = 0;              // samples a second
    std::vector<int16_t> samples;  // mono
};

struct wavreading {
    std::string problem;  // "" when the file is a recording that can play; else why not
    sound heard;
    int channels = 0, bits = 0;
    double seconds = 0;
};

// A RIFF WAVE file of integer PCM (8, 16, 24 or 32 bits, 1-8 channels, 8-96
// kHz, format 1 or WAVE_FORMAT_EXTENSIBLE's PCM), at most recordingseconds
// long and recordingbytes large; its channels are averaged into one. A data
// chunk that says more than the file holds is taken as far as it goes.
wavreading readwav(std::span<const uint8_t> bytes);

// A 16-bit mono PCM WAV file of the samples.
std::vector<uint8_t> wavbytes(int32_t rate, std::span<const int16_t> samples);

}  // namespace formats
