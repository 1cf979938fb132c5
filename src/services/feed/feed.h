// The feed: the one place the draft's changes go out to whoever listens in
// this run: the trace, the journal that survives any ending, the live view
// for other screens. The clock loop and the back end call it; no back end
// re-implements it. Which listeners a run has is the back end's choice,
// made once in start().
#pragma once
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "draft/book.h"
#include "draft/made.h"
#include "draft/moment.h"

namespace feed {

// ---------------------------------------------------------------- the run's listeners (back end)

enum class journalplace {
    none,         // no journal
    file,         // the file journalfile names
    statefolder,  // the league folder's own journal in the user's state folder
};

enum class deskreach {
    off,
    network,  // from wherever the live view is reached (the room's network)
    local,    // from this machine's own connections only (a second screen, a proxy with TLS here)
    script,   // the simulator's script alone: no server
};

struct settings {
    journalplace journal = journalplace::none;
    std::string journalfile;
    // The real clock hands each moment to a thread that makes it durable, so
    // that the loop never waits for the disk; a virtual clock writes at once.
    bool durable = false;
    int liveport = -1;        // the live view's port; -1: no live view
    std::string liveaddress;  // where it listens: empty for every IPv4 address
    std::string liveproxy;    // a reverse proxy's numeric address in front of it; empty: none
    std::vector<std::string> livenames;  // the host names it is reached by through the proxy
    // The operator's desk at /desk on the live view's address (the view comes
    // on with it); off: no desk, and nothing of it anywhere.
    deskreach desk = deskreach::off;
    std::string deskpin;    // the pairing PIN set before the night; empty: one drawn fresh
    // The announcer: who is on the clock, said in the room.
    bool voice = false;         // it speaks
    bool voiceasked = false;    // asked for by name: a build without a speech engine says so
    std::string voicename;      // the engine's voice; empty for its default
    int voicepace = 100;        // percent of the voice's own pace, slowestvoicepace to fastestvoicepace
    int32_t voicerate = 48000;  // samples a second of the sound the voice is mixed into
    // A real clock: the next pick's announcement is made ahead on a thread;
    // a virtual clock: each is made at once when due.
    bool voiceahead = false;
};

inline constexpr int slowestvoicepace = 50, fastestvoicepace = 200;
// The voice's loudest sample stands this far above the tones' at the same
// volume: speech is quieter than a square wave of the same peak.
inline constexpr double voicepeakpertone = 1.5;

// At start-up, before the league is read: where the journal lives, and
// whether it can be written at all, said at once. Locked (another program
// runs this league) and refused (the file named is not one a journal may
// be written over) are said too; the back end then ends the program, with
// these codes, before it takes the screen.
enum class started { keeping, locked, refused };
started start(const settings& given);
inline constexpr int leaguelockedexit = 75;  // sysexits' EX_TEMPFAIL: try again once the other has ended
inline constexpr int journalrefusedexit = 2; // as any setting that is not allowed
// At the end of the program: the journal's last moment written, waiting at
// most two seconds for the disk.
void finish();

// ---------------------------------------------------------------- the draft (clock loop)

// Called after each change has been drawn: the title, a pick shown, the
// clock started or stopped, a second counted, a time-out, the end.
void draftchanged(const draft::moment& moment);
// A team's name in words (team from 1): its two name lines, one after the other.
std::string teamwords(int16_t team);
// The last moment told (the title's until the first), for the room's side bars.
const draft::moment& lastmoment();
// The picks made so far in this run, newest last, with TIME'S UP and the
// corrections marked.
const draft::madepicks& madepicks();
// The operator's last change of the time from the desk: the seconds it
// added (below 0: took) to the pick on the clock, and when, on
// host::elapsed's clock; at is below 0 before the first.
struct deskchange {
    int32_t seconds = 0;
    double at = -1;
};
const deskchange& lastdeskchange();

// Asked once, when the title screen's key has been read: the moment of an
// unfinished draft of this league kept from an earlier run, to offer to
// resume (phase onclock, clock stopped), and how that run ended; or nothing.
// The offer is said in words on stderr too.
struct keptdraft {
    draft::moment at;
    bool endedbyesc = false;  // the run ended by Esc; else it stopped without one (a crash, a power cut)
};
std::optional<keptdraft> draftresume(const draft::league& league);
// The operator's answer to the offer: true to go on from that moment,
// false to start at the first pick.
void draftresumechosen(bool resume);

// ---------------------------------------------------------------- the operator's desk (back end)

// A command of the desk as its form names it (the simulator's script plays
// them): why it would be refused, or empty; and the command typed.
// pick and fix name a player (fix: a pick number, from 1, in seconds); insist
// takes a player already taken.
std::string deskrefusal(std::string_view command, std::string_view seconds, std::string_view player = "",
                        bool insist = false);
void deskcommand(std::string_view command, std::string_view seconds, std::string_view player = "",
                 bool insist = false);

// ---------------------------------------------------------------- the pick book (any thread)

// Records the player of a pick (entry.pick, from 0): a name on the league's
// players list takes its position and pro team from it (and is marked
// listed); any other is free text. A player another pick already has is
// refused unless insist. On the disk (the journal) before it returns: ""
// once recorded, else why not.
std::string recordplayer(draft::bookentry entry, bool insist);
// The book as it stands: an entry a pick of the draft (no name: none).
std::vector<draft::bookentry> pickbook();
// The last count picks with a player, by pick, the latest pick first: what
// the room's side bars show of the book.
std::vector<draft::bookentry> lastplayers(size_t count);

// ---------------------------------------------------------------- the room (back end)

void screenshown();                // the screen shows pc::screen as it is now
void speakerchanged(unsigned hz);  // sound(hz), or nosound as 0
// Around each sleep of the back end's wait: nothing is drawn from the first
// to the second. While nobody watches, the live view then takes what a
// newcomer needs while the loop sleeps, instead of copying it at each change.
void loopasleep();
void loopawake();
// The live view's address for the room's screen to show, empty while the
// view is off (or until it listens).
const std::string& viewaddress();

// ---------------------------------------------------------------- the announcer's voice (back end)

// Called by the audio thread for each buffer: the voice added into out,
// which holds the tones. sounding says sample by sample where a tone sounds
// (the voice is lowered there), time is the first sample's moment on
// host::elapsed's clock, peak the voice's loudest sample (0 mutes it).
void mixvoice(std::span<int16_t> out, int32_t rate, double time, std::span<const uint8_t> sounding, double peak);
// The voice plays or waits to start: the audio must not rest.
bool voicebusy();
// Alt+V: the announcer off or on again; whether it is on now.
bool togglevoice();
// A virtual clock: the moment (host::elapsed's clock) of the announcer's
// next own event, the end of an announcement, or infinity; and the call
// that makes it, with the clock standing there.
double nextvoiceevent();
void voiceevent();

}  // namespace feed
