// The feed's fan-out: each change of the draft goes into the trace, to the
// journal and to the live view; the journal answers the resume offer; the
// room's screen and speaker reach the live view.
#include "feed/feed.h"

#include "feed/host.h"
#include "journal/journal.h"
#include "live/live.h"

namespace feed {

void start(const settings& given) {
    if (given.journal != journalplace::none)
        journal::startrun(given.journalfile, given.journal == journalplace::statefolder, given.durable);
    if (given.liveport >= 0) live::openat(given.liveaddress, given.liveport);
}

void finish() { journal::finishrun(); }

void draftchanged(const draft::moment& moment) {
    host::trace("draft %s", draft::describe(moment).c_str());
    journal::keeprun(moment);
    live::draftchanged(moment);
}

std::optional<draft::moment> draftresume(const draft::league& league) { return journal::offerrun(league); }

void draftresumechosen(bool resume) { journal::answerrun(resume); }

void screenshown() { live::screenshown(); }

void speakerchanged(unsigned hz) { live::speakerchanged(hz); }

}  // namespace feed
