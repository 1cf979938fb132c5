// League files: NAMES.PKW and ROUNDS.PKW into the draft state.
#pragma once
#include <cstdint>

#include "platform/runtime.h"

void loadnames();   // timerseconds, numteams, teamnames
void loadrounds();  // numrounds, pickorder; needs numteams

[[noreturn]] void fileerror(pc::FILE* file, const char* filename);
void checkchars(const char* text, int32_t line, pc::FILE* file);
[[noreturn]] void linetoolong(int32_t line, pc::FILE* file);
