/*
 * Defines the one draftstate, whose pointers start null, as draftleague's checks need.
 */
#include "draft/draftstate.h"

draftrecord draftstate;
