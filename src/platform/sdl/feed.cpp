// The draft's changes in the SDL program: each goes into the trace, to the
// journal's writer and to the live view; the journal answers the resume offer.
#include "platform/draftfeed.h"
#include "platform/sdl/backend.h"
#include "platform/sdl/mirror.h"

using namespace sdlback;

namespace sdlback {

void tracemoment(const char* what, const pc::draftmoment& moment) {
    trace("%s %s pick %d left %d%s%s", what, pc::phasename(moment.phase), moment.pickindex, moment.remaining,
          moment.running ? " running" : "", moment.finished ? " finished" : "");
}

}  // namespace sdlback

void pc::draftchanged(const draftmoment& moment) {
    tracemoment("draft", moment);
    journalmoment(moment);
    mirror::draftchanged(moment);
}

std::optional<pc::draftmoment> pc::draftresume(const draftleague& league) { return offerjournal(league); }

void pc::draftresumechosen(bool resume) { answerjournal(resume); }
