// Any bytes as a league's recording: a sound that can play (mono, at a rate
// from 8 to 96 kHz, at most 30 s, what the file holds), or a reason and no
// sound; a sound written back as a WAV reads the same.
#include "formats/wav.h"
#include "fuzzmachine.h"

using fuzz::require;

extern "C" int LLVMFuzzerInitialize(int*, char***) { return 0; }

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    formats::wavreading heard = formats::readwav({data, size});
    if (!heard.problem.empty()) {
        require(heard.heard.samples.empty(), "a refused recording plays nothing");
        return 0;
    }
    const formats::sound& sound = heard.heard;
    require(sound.rate >= formats::lowestrate && sound.rate <= formats::highestrate, "a rate it can play");
    require(!sound.samples.empty(), "a recording that plays holds sound");
    require(heard.seconds <= formats::recordingseconds, "at most 30 s");
    require(sound.samples.size() * size_t(heard.channels) * size_t(heard.bits / 8) <= size,
            "no more samples than the file holds");
    formats::wavreading again = formats::readwav(formats::wavbytes(sound.rate, sound.samples));
    require(again.problem.empty() && again.heard.samples == sound.samples && again.heard.rate == sound.rate,
            "written back, the same sound");
    return 0;
}
