// Any bytes as LIGHTS.PIC, beside a sound LEDNUMS.PIC.
#include <vector>

#include "fuzzmachine.h"
#include "picturetarget.h"

static const std::vector<uint8_t> partner = fuzz::lednumsfile(20, 3);

extern "C" int LLVMFuzzerInitialize(int*, char***) { return 0; }

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::fuzzpictures(false, {data, size}, partner);
    return 0;
}
