/*
 * Defines the one shared record, zero-filled until the loaders run.
 */
#include "control/draftstate.h"

draftrecord draftstate;
