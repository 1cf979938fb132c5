// The noise of Flite's voices from the C library's own rand(), as glibc has it.
#include <cstdlib>

#include "voice/noise.h"

void voice::engine::seednoise() { std::srand(1); }
