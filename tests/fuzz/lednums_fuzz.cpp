// Any bytes as LEDNUMS.PIC, beside a sound LIGHTS.PIC.
#include "fuzzmachine.h"
#include "picturetarget.h"

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    fuzz::usescratchfolder(argc, argv);
    fuzz::writefile("LIGHTS.PIC", fuzz::lightsfile(12, 2));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::fuzzpictures("LEDNUMS.PIC", data, size);
    return 0;
}
