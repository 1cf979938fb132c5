// The feed's fan-out: each change of the draft goes into the trace, to the
// journal, to the live view and to the announcer; the journal answers the resume offer; the
// room's screen and speaker reach the live view.
#include "feed/feed.h"

#include <algorithm>
#include <mutex>
#include <string_view>

#include "draft/draftstate.h"
#include "feed/host.h"
#include "journal/journal.h"
#include "live/desk.h"
#include "live/live.h"
#include "voice/voice.h"

namespace feed {

// The journal's verdict in the feed's own words, so that a back end needs
// no journal header.
static started fromjournal(journal::started how) {
    switch (how) {
    case journal::started::keeping: break;
    case journal::started::locked: return started::locked;
    case journal::started::refused: return started::refused;
    }
    return started::keeping;
}

// The desk's sessions are kept beside the journal, so that a restart and
// resume of this league keeps them; a drawn PIN is written to the state
// folder's desk.pin for the operator whose console is hidden.
static void opendesk(const settings& given) {
    std::string journalfile = journal::runpath();
    desk::setup made;
    made.localonly = given.desk == deskreach::local;
    made.served = given.desk != deskreach::script;
    made.pin = given.deskpin;
    if (made.served) {
        made.sessionfile = journalfile.empty() ? "" : journalfile + ".desk";
        made.pinfile = given.deskpin.empty() ? journal::statefile("desk.pin") : "";
    }
    desk::open(made);
}

std::string deskrefusal(std::string_view command, std::string_view seconds, std::string_view player, bool insist) {
    return desk::refusal({command, seconds, player, insist});
}

void deskcommand(std::string_view command, std::string_view seconds, std::string_view player, bool insist) {
    desk::typed done = desk::run({command, seconds, player, insist});
    if (!done.refusal.empty()) host::say("%s: desk %s refused: %s\n", host::programname, std::string(command).c_str(),
                                         done.refusal.c_str());
}

// ---------------------------------------------------------------- the pick book

namespace {
struct book {
    std::mutex recording;  // one recording at a time, held while the journal makes it durable
    std::mutex lock;       // the recordings, held only to read or add: a reader never waits for the disk
    std::vector<draft::bookentry> recordings;  // in the order recorded, the resumed journal's first
};
}  // namespace
static book& kept = *new book;

static int32_t pickcount() { return int32_t(draftstate.numteams) * draftstate.numrounds; }

static bool sameplayer(const draft::bookentry& a, const draft::bookentry& b) {
    return a.name == b.name && a.position == b.position && a.team == b.team;
}

// The players list's entry of that name, if it has one.
static void fromlist(draft::bookentry& entry) {
    if (!draftstate.players || entry.name.empty()) return;
    for (const formats::player& listed : draftstate.players->players) {
        if (listed.name != entry.name) continue;
        entry.position = listed.position;
        entry.team = listed.team;
        entry.flags |= draft::bookflag::listed;
        return;
    }
}

// The recording an undo of pick's latest correction makes, or why there is none.
static std::string undoing(draft::bookentry& entry) {
    std::optional<draft::bookentry> back;
    {
        std::lock_guard<std::mutex> hold(kept.lock);
        back = draft::undoing(kept.recordings, entry.pick);
    }
    if (!back) return "pick " + std::to_string(entry.pick + 1) + " has no correction to take back";
    entry = *back;
    return "";
}

std::string recordplayer(draft::bookentry entry, bool insist) {
    if (entry.pick < 0 || entry.pick >= pickcount()) return "no such pick";
    std::lock_guard<std::mutex> one(kept.recording);
    if (entry.flags & draft::bookflag::undo) {
        std::string nothing = undoing(entry);
        if (!nothing.empty()) return nothing;
    } else {
        fromlist(entry);
    }
    if (!entry.name.empty()) {
        for (const draft::bookentry& stands : pickbook()) {
            if (stands.pick == entry.pick || !sameplayer(stands, entry)) continue;
            if (!insist) return entry.name + " is taken already, by pick " + std::to_string(stands.pick + 1);
            entry.flags |= draft::bookflag::insisted;
        }
    }
    std::string refused = journal::recordrun(entry);
    if (!refused.empty()) return "not recorded: " + refused;
    std::vector<draft::bookentry> standing;
    {
        std::lock_guard<std::mutex> hold(kept.lock);
        kept.recordings.push_back(entry);
        standing = draft::standing(kept.recordings, pickcount());
    }
    live::bookchanged(entry, standing);
    if (!(entry.flags & (draft::bookflag::correction | draft::bookflag::undo)) && !entry.name.empty())
        voice::selected(entry.pick, entry.name, entry.position);
    return "";
}

std::vector<draft::bookentry> pickbook() {
    std::lock_guard<std::mutex> hold(kept.lock);
    return draft::standing(kept.recordings, pickcount());
}

std::vector<draft::bookentry> lastplayers(size_t count) {
    std::vector<draft::bookentry> book = pickbook(), last;
    for (auto at = book.rbegin(); at != book.rend() && last.size() < count; ++at)
        if (!at->name.empty()) last.push_back(*at);
    return last;
}

started start(const settings& given) {
    started how = started::keeping;
    if (given.journal != journalplace::none)
        how = fromjournal(journal::startrun(given.journalfile, given.journal == journalplace::statefolder, given.durable,
                                            given.desk == deskreach::off ? journal::version2 : journal::version3));
    if (how != started::keeping) return how;
    if (given.desk != deskreach::off) {
        desk::recordhook = recordplayer;
        opendesk(given);
    }
    if (given.liveport >= 0 || given.desk == deskreach::network || given.desk == deskreach::local) {
        live::answerproxy(given.liveproxy, given.livenames);
        live::openat(given.liveaddress, given.liveport < 0 ? 0 : given.liveport);
    }
    voice::start({given.voice, given.voiceasked, given.voicename, given.voicepace, given.voicerate, given.voiceahead});
    return how;
}

// The services end in order: the live view first, which reads the
// announcer's files and the desk's; then the announcer; the journal's
// writer last, so that its last moment is written whatever the others did.
void finish() {
    live::finish();
    desk::close();
    voice::finish();
    journal::finishrun();
}

static draft::moment latest;
static draft::madepicks made;

static deskchange desk;

void draftchanged(const draft::moment& moment) {
    if (moment.cause == draft::cause::desktime && latest.phase == draft::phase::onclock)
        desk = {moment.remaining - latest.remaining, host::elapsed()};
    latest = moment;
    draft::keepmade(made, moment);
    host::trace("draft %s", draft::describe(moment).c_str());
    journal::keeprun(moment);
    live::draftchanged(moment);
    if (desk::on()) desk::moment(moment);  // after the view has it: a command waiting answers with it
    voice::draftchanged(moment);
}

const draft::moment& lastmoment() { return latest; }
const draft::madepicks& madepicks() { return made; }
const deskchange& lastdeskchange() { return desk; }

// A team's name in words: its two name lines, one after the other.
std::string teamwords(int16_t team) {
    std::string words;
    for (int row = 0; row < 2; row++) {
        std::string_view line = formats::namerow(draftstate.teamnames[team - 1], row);
        if (!words.empty() && !line.empty()) words += ' ';
        words += line;
    }
    return words;
}

std::optional<keptdraft> draftresume(const draft::league& league) {
    std::vector<std::string> teams;
    for (int16_t team = 1; team <= league.numteams; team++) teams.push_back(teamwords(team));
    std::optional<journal::offered> kept = journal::offerrun(league, teams);
    if (!kept) return std::nullopt;
    std::string line = journal::offermessage(*kept, league.numteams, teamwords(league.pickorder[kept->at.pickindex]),
                                             host::timetext(kept->keptat));
    host::say("%s: %s\n", host::programname, line.c_str());
    return keptdraft{kept->at, kept->endedbyesc};
}

// Resumed, the live view's record of the last picks takes in the earlier
// runs' moments that the journal holds.
void draftresumechosen(bool resume) {
    journal::answerrun(resume);
    {
        std::lock_guard<std::mutex> hold(kept.lock);
        kept.recordings = resume ? journal::keptbook() : std::vector<draft::bookentry>{};
        if (!kept.recordings.empty())
            live::bookchanged(kept.recordings.back(), draft::standing(kept.recordings, pickcount()));
    }
    if (resume) live::draftresumed(journal::keptmoments());
}

void screenshown() {
    live::screenshown();
    voice::screenshown();
}

void speakerchanged(unsigned hz) { live::speakerchanged(hz); }

void loopasleep() { live::loopasleep(); }

void loopawake() { live::loopawake(); }

const std::string& viewaddress() { return live::address(); }

void mixvoice(std::span<int16_t> out, int32_t rate, double time, std::span<const uint8_t> sounding, double peak) {
    voice::mix(out, rate, time, sounding, peak);
}

bool voicebusy() { return voice::busy(); }

bool togglevoice() { return voice::toggle(); }

double nextvoiceevent() { return voice::nextdue(); }

void voiceevent() { voice::dodue(); }

}  // namespace feed
