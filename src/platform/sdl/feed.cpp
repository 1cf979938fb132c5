// The SDL program keeps nothing of the draft's changes yet.
#include "platform/draftfeed.h"

void pc::draftchanged(const draftmoment&) {}
