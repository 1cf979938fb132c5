// Any bytes as LIGHTS.PIC, beside a sound LEDNUMS.PIC.
#include "fuzzmachine.h"
#include "picturetarget.h"
#include "platform/runtime.h"

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    fuzz::usescratchfolder(argc, argv);
    fuzz::writefile("LEDNUMS.PIC", fuzz::lednumsfile(20, 3));
    return 0;
}

// A header that asks for a glyph table of megabytes that the file is far too
// short to fill only costs the fuzzer time: the table is taken and zeroed,
// and the first short read refuses the file, as a small table shows as well.
static bool costlyshortfile(const uint8_t* data, size_t size) {
    if (size < 21) return false;
    uint64_t table = uint64_t(data[17] | data[18] << 8) * (data[19] | data[20] << 8);
    return table > (1u << 20) && table <= pc::farheaplimit && table > size;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (costlyshortfile(data, size)) return 0;
    fuzz::fuzzpictures("LIGHTS.PIC", data, size);
    return 0;
}
