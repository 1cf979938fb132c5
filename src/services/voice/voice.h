// The announcer: the room hears who is on the clock. When a pick comes on
// the clock (after the title's key, Enter, a time-out, B, a resume) it says
// "Round two, pick three. On the clock: Copper Valley Foxes. On deck: Harbor
// Lamplighters.", with a league's spoken names and recordings where it has
// them. A listener of the feed: the clock loop's moments come in through
// feed/feed.cpp, and the back end mixes the voice under its tones.
#pragma once
#include <cstdint>
#include <limits>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "draft/moment.h"
#include "formats/spoken.h"
#include "formats/wav.h"
#include "voice/engine.h"

namespace voice {

// ---------------------------------------------------------------- the run's announcer (feed)

struct settings {
    bool on = false;         // the announcer speaks
    bool asked = false;      // it was asked for by name: a build without an engine says so
    std::string voicename;   // the engine's voice; "" for its default
    int pace = normalpace;   // percent of the voice's own pace
    int32_t rate = 48000;    // samples a second of the sound it is mixed into
    // A real clock: the next pick's announcement is made ahead on a thread of
    // its own and the mixer starts it when it is there. A virtual clock: each
    // is made at once when it is due and played back as recorded.
    bool ahead = false;
};

// A pick's player recorded as the pick is in (the desk's pick, from any
// thread): the next pick's announcement begins by saying so.
void selected(int32_t pick, const std::string& player, const std::string& position);

void start(const settings& given);
void finish();  // the thread that makes the announcements ends
void draftchanged(const draft::moment& moment);
void screenshown();  // the first frame is up: the engine may start
// Alt+V: the announcer off (its voice cut at once) or on again (from the
// next pick on). Returns whether it is on now.
bool toggle();

// ---------------------------------------------------------------- the mix (back end's audio)

// The voice added into out, which holds the tones; sounding says, sample by
// sample, where the speaker's tone sounds, and the voice is lowered there.
// time is the moment of out's first sample on host::elapsed's clock, rate
// its samples a second, peak the voice's loudest sample (0 mutes it; a
// change moves to it over a short fade).
void mix(std::span<int16_t> out, int32_t rate, double time, std::span<const uint8_t> sounding, double peak);
// The voice plays, or an announcement waits to start: the audio must run.
bool busy();

// A virtual clock's jumps: the time of the announcer's next own event (the
// end of an announcement), or infinity, and the call that makes it, with
// the clock standing at that time.
double nextdue();
void dodue();

// ---------------------------------------------------------------- the live view

// The announcement of a pick (from 0) as a WAV file, once it is made; null
// while it is not (or the announcer is off).
std::shared_ptr<const std::vector<uint8_t>> announcementwav(int32_t pick);

// ---------------------------------------------------------------- ducking

// While a tone sounds the voice is 18 dB down, and stays down until the
// tone has been silent for duckhold (so that the last seconds' beeps do not
// pump it); it goes down over duckattack and back up over duckrelease.
inline constexpr double duckgain = 0.125;  // -18 dB
inline constexpr double duckattack = 0.001, duckhold = 0.25, duckrelease = 0.05;
// A cut announcement fades out over this long before the next begins.
inline constexpr double cutfade = 0.005;

// ---------------------------------------------------------------- what is said (pkwtool too)

std::string numberwords(int32_t number);  // 32767: "thirty two thousand seven hundred sixty seven"
std::string pickwords(int32_t round, int32_t inround);  // "Round two, pick three."
std::string onclockwords(const std::string& name);     // "On the clock: NAME."
std::string ondeckwords(const std::string& name);      // "On deck: NAME."
// "Copper Valley Foxes select Jalen Hurts, quarterback.": a pick made, its
// position in words where the position is a common one (QB, WR, 3B, ...),
// else as written; the player's letters with accents said without them.
std::string selectwords(const std::string& team, const std::string& player, const std::string& position);
// A name as the engine can say it: Latin letters with accents made plain,
// any other character that is no ASCII dropped.
std::string sayable(const std::string& text);
// The board's name of a team: its two rows joined by a space.
std::string boardname(const char* teamtext);

// A clip at another rate (a windowed-sinc resampler), brought to full scale,
// with the silence at either end cut to a few milliseconds.
clip resample(const clip& in, int32_t rate);
void fullscale(clip& sound);
void trimsilence(clip& sound);

// ---------------------------------------------------------------- the league's own (pkwtool too)

struct recording {
    int32_t team = 0;
    std::string path;             // as found, in the folder's own case
    formats::wavreading reading;  // problem "" when it plays
};

struct material {
    std::string spokenpath;  // "" when the league has no spoken names file
    std::string readproblem; // the spoken names file could not be read
    formats::spokennames spoken;
    std::string folderpath;  // the recordings' folder, "" when there is none
    std::vector<recording> recordings;  // by team number, the refused ones too
    std::vector<std::string> strays;    // files there that are no team's recording
};

// The recordings together play for at most this long (30 s for each of 60
// teams): a league's folder never fills the program's memory.
inline constexpr double recordingsseconds = 30 * 60;

// The spoken names file and the recordings beside a league of numteams
// teams in folder, their names in any case as the league files' are.
material readmaterial(const std::string& folder, int32_t numteams);
// What cannot be used, a line each with what the announcer does instead
// ("VOICES/5.WAV is longer than 30 s (42.0 s); the announcer says team 5's
// name instead"), as the program and pkwtool league check say it.
std::vector<std::string> complaints(const material& found);

// What is said for a team coming on the clock: its recording when it has one
// that plays, else "On the clock: NAME." in the engine's voice.
clip teamsound(const std::string& spokenname);

}  // namespace voice
