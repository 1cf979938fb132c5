// The rules of the league files live in the formats library, shared by the
// program's loaders and by the tools that check and write these files.
#pragma once
#include "formats/league.h"

namespace league = formats;
