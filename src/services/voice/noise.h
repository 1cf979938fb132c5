// Flite's voices breathe: their unvoiced sounds are noise from the C
// library's rand(). Seeded the same before each announcement, the same words
// give the same samples every time, and on every system: Windows's rand() is
// another generator, so there Flite is built to draw from this library's copy
// of glibc's (scripts/winlibs.sh).
#pragma once

namespace voice::engine {

void seednoise();

}  // namespace voice::engine
