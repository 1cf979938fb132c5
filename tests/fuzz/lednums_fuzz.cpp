// Any bytes as LEDNUMS.PIC, beside a sound LIGHTS.PIC.
#include <vector>

#include "fuzzmachine.h"
#include "picturetarget.h"

static const std::vector<uint8_t> partner = fuzz::lightsfile(12, 2);

extern "C" int LLVMFuzzerInitialize(int*, char***) { return 0; }

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::fuzzpictures(true, {data, size}, partner);
    return 0;
}
