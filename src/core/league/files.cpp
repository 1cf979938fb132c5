// What both league loaders share.
#include "league/files.h"

#include "pc/runtime.h"

namespace leaguefile {

// A count short at the end of the file is normal; short without end-of-file sets error, which is
// otherwise left as it was.
static size_t readfile(void* context, uint8_t* into, size_t size, bool& error) {
    pc::FILE* file = static_cast<pc::FILE*>(context);
    size_t count = pc::fread(into, 1, size, file);
    if (count < size && !pc::feof(file)) error = true;
    return count;
}

formats::source bytesof(pc::FILE* file) { return formats::source{file, readfile}; }

// With no fault the file stays open, and the caller still has to close it.
void endatfault(const std::vector<formats::finding>& findings, pc::FILE* file, const char* name) {
    const formats::finding* fault = formats::firstfault(findings);
    if (!fault) return;
    pc::fclose(file);
    fatalerror(pc::faultkind::badfile, name, fault->message);
}

}  // namespace leaguefile
