// The simulated PC keeps nothing of the draft's changes.
#include "platform/draftfeed.h"

void pc::draftchanged(const draftmoment&) {}
