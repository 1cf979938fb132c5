// The one way a fault the program reports itself ends it.
#include <cstdio>

#include "pc/runtime.h"

void fatalerror(pc::faultkind kind, const char* file, const std::string& message) {
    std::printf("%s", message.c_str());
    std::fflush(stdout);
    pc::faultreported({kind, file, message});
    pc::exit(pc::faultexit);
}
