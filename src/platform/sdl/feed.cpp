// The SDL program hands the draft's changes to the live view.
#include "platform/draftfeed.h"
#include "platform/sdl/mirror.h"

void pc::draftchanged(const draftmoment& moment) { mirror::draftchanged(moment); }
