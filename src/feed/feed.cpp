// The feed's fan-out: each change of the draft goes into the trace, to the
// journal, to the live view and to the announcer; the journal answers the resume offer; the
// room's screen and speaker reach the live view.
#include "feed/feed.h"

#include "feed/host.h"
#include "journal/journal.h"
#include "live/live.h"
#include "voice/voice.h"

namespace feed {

void start(const settings& given) {
    if (given.journal != journalplace::none)
        journal::startrun(given.journalfile, given.journal == journalplace::statefolder, given.durable);
    if (given.liveport >= 0) live::openat(given.liveaddress, given.liveport);
    voice::start({given.voice, given.voiceasked, given.voicename, given.voicepace, given.voicerate, given.voiceahead});
}

void finish() {
    journal::finishrun();
    voice::finish();
}

void draftchanged(const draft::moment& moment) {
    host::trace("draft %s", draft::describe(moment).c_str());
    journal::keeprun(moment);
    live::draftchanged(moment);
    voice::draftchanged(moment);
}

std::optional<draft::moment> draftresume(const draft::league& league) { return journal::offerrun(league); }

void draftresumechosen(bool resume) { journal::answerrun(resume); }

void screenshown() {
    live::screenshown();
    voice::screenshown();
}

void speakerchanged(unsigned hz) { live::speakerchanged(hz); }

void mixvoice(std::span<int16_t> out, int32_t rate, double time, std::span<const uint8_t> sounding, double peak) {
    voice::mix(out, rate, time, sounding, peak);
}

bool voicebusy() { return voice::busy(); }

bool togglevoice() { return voice::toggle(); }

double nextvoiceevent() { return voice::nextdue(); }

void voiceevent() { voice::dodue(); }

}  // namespace feed
