// The announcer as a listener of the draft. On a real clock a thread of its
// own reads the league's material, starts the engine once the first frame
// is up and makes each announcement ahead (the pick on the clock, the next
// one, the one before), so that it is ready when Enter comes; the back end's
// audio thread mixes it. On a virtual clock each is made when it is due, its
// start and end traced at their times, and the mix made afterwards from the
// same requests.
#include <algorithm>
#include <atomic>
#include <cmath>
#include <condition_variable>
#include <deque>
#include <map>
#include <mutex>
#include <thread>

#include "draft/draftstate.h"
#include "feed/host.h"
#include "voice/voice.h"

namespace voice {

namespace {

// An announcement to start at a moment, or silence (pick -1) from then on.
struct request {
    double time = 0;
    int32_t pick = -1;
    int16_t team = 0;
    std::shared_ptr<const clip> sound;  // null on a virtual clock once dropped: made again for the mix
};

struct mixing {
    std::deque<request> waiting;       // in time order
    std::shared_ptr<const clip> playing, fading;
    double position = 0, fadeposition = 0, fadegain = 0;  // in the clip's samples; fading's gain
    double duck = 1;                   // the gain that tones lower the voice by
    int64_t quiet = std::numeric_limits<int32_t>::max();  // samples since a tone last sounded
    double level = 0;                  // the peak that the voice plays at now
    bool levelset = false;
};

}  // namespace

static settings chosen;
static bool available = false;  // the announcer may speak in this run (main thread)
static std::atomic<bool> on = false;  // it speaks now (Alt+V)
static int32_t lastpick = -1;   // the pick last on the clock

// What the league gives, read once before the first announcement.
static std::vector<std::string> spokennames;           // team t at t-1; "" for the board's name
static std::vector<std::shared_ptr<const clip>> recorded;  // team t at t-1; null: none that plays

static std::mutex lock;  // everything below; never held while an announcement is made
static mixing mix_;
static std::map<int32_t, std::shared_ptr<const clip>> made;  // announcements ready, by pick
static std::map<int32_t, std::shared_ptr<const std::vector<uint8_t>>> files;  // as WAV, for the live view
static std::vector<int32_t> wanted;  // the picks to have ready, the most urgent first
static std::map<int32_t, std::string> selections;  // a pick's announcement's first words: the pick before it made
static uint64_t selectionsmade = 0;  // counts them, so that one made meanwhile is not lost
static int32_t pending = -1;         // announced, but not made yet: it starts when it is
static bool failed = false;          // the engine could not start: nothing is made
static bool ending = false;
static std::condition_variable work;
static std::thread maker;

// A virtual clock's bookkeeping.
static double endsat = std::numeric_limits<double>::infinity();  // the announcement playing ends then
static size_t keptbytes = 0;  // recorded clips kept for the mix; beyond a bound they are made again
static constexpr size_t keptlimit = size_t(64) << 20;

// ---------------------------------------------------------------- the league's material

static constexpr size_t shownmessages = 20;

static void saymaterial(const material& found) {
    std::vector<std::string> lines = complaints(found);
    for (size_t i = 0; i < lines.size() && i < shownmessages; i++)
        host::say("%s: %s\n", host::programname, lines[i].c_str());
    if (lines.size() > shownmessages)
        host::say("%s: and %zu more (pkwtool league check lists them all)\n", host::programname,
                  lines.size() - shownmessages);
}

// A recording as it is mixed: at the announcements' rate, at full scale.
static std::shared_ptr<const clip> prepared(const clip& sound) {
    clip out = resample(sound, chosen.rate);
    trimsilence(out);
    fullscale(out);
    return std::make_shared<const clip>(std::move(out));
}

static void readleague() {
    int32_t teams = draftstate.numteams;
    material found = readmaterial(".", teams);
    spokennames = found.spoken.names;
    spokennames.resize(size_t(teams));
    recorded.assign(size_t(teams), nullptr);
    for (const recording& heard : found.recordings)
        if (heard.reading.problem.empty()) recorded[size_t(heard.team - 1)] = prepared(heard.reading.heard);
    saymaterial(found);
}

// Reads the league's material and starts the engine: false, with one line
// on stderr, when it cannot speak.
static bool prepare() {
    std::string problem = engine::start(chosen.voicename, chosen.pace);
    if (!problem.empty()) {
        if (chosen.asked || engine::name())
            host::say("%s: the announcer is off: %s; the draft goes on with its tones only\n", host::programname,
                      problem.c_str());
        return false;
    }
    readleague();
    return true;
}

// ---------------------------------------------------------------- making an announcement

static int32_t pickcount() { return int32_t(draftstate.numteams) * draftstate.numrounds; }

static std::string spokenname(int16_t team) {
    const std::string& given = spokennames[size_t(team - 1)];
    return given.empty() ? boardname(draftstate.teamnames[team - 1].text) : given;
}

static void append(clip& to, const clip& part) {
    to.samples.insert(to.samples.end(), part.samples.begin(), part.samples.end());
}

// Between what is said and a recording.
static constexpr double gapseconds = 0.2;

static void appendgap(clip& to) { to.samples.insert(to.samples.end(), size_t(std::lround(gapseconds * to.rate)), 0); }

static clip spoken(const std::string& words) {
    clip out = resample(engine::speak(words), chosen.rate);
    trimsilence(out);
    fullscale(out);
    return out;
}

// "Round two, pick three." then the team on the clock, said or its
// recording, then the team on deck when there is one.
static std::shared_ptr<const clip> compose(int32_t pick) {
    int16_t numteams = draftstate.numteams;
    int16_t team = draftstate.pickorder[pick];
    clip out{chosen.rate, {}};
    std::string words = pickwords(pick / numteams + 1, pick % numteams + 1);
    {
        std::lock_guard hold(lock);
        auto said = selections.find(pick);
        if (said != selections.end()) words = said->second + " " + words;
    }
    auto say = [&] {
        if (!words.empty()) append(out, spoken(words));
        words.clear();
    };
    if (const auto& own = recorded[size_t(team - 1)]) {
        say();
        appendgap(out);
        append(out, *own);
        appendgap(out);
    } else {
        words += " " + onclockwords(spokenname(team));
    }
    if (pick + 1 < pickcount())
        words += (words.empty() ? "" : " ") + ondeckwords(spokenname(draftstate.pickorder[pick + 1]));
    say();
    return std::make_shared<const clip>(std::move(out));
}

// ---------------------------------------------------------------- the thread that makes them (real clock)

static void replacewaiting(const request& next);

static bool needed(int32_t pick) { return std::find(wanted.begin(), wanted.end(), pick) != wanted.end(); }

static int32_t nexttomake() {
    for (int32_t pick : wanted)
        if (!made.count(pick)) return pick;
    return -1;
}

static void startwhenready(int32_t pick, double time) {
    if (pending != pick || !on) return;
    pending = -1;
    replacewaiting({time, pick, draftstate.pickorder[pick], made[pick]});
}

static void makeahead() {
    if (!prepare()) {
        std::lock_guard hold(lock);
        failed = true;
        pending = -1;
        return;
    }
    std::unique_lock hold(lock);
    for (;;) {
        work.wait(hold, [] { return ending || nexttomake() >= 0; });
        if (ending) return;
        int32_t pick = nexttomake();
        const uint64_t selectedbefore = selectionsmade;
        hold.unlock();
        std::shared_ptr<const clip> sound = compose(pick);
        double now = host::elapsed();
        host::tracesound(now, "voice made %d", int(pick));
        hold.lock();
        if (!needed(pick) || selectionsmade != selectedbefore) continue;  // a pick made meanwhile: made again
        made[pick] = std::move(sound);
        startwhenready(pick, now);
    }
}

// ---------------------------------------------------------------- the listener

static void cut(double now);

void start(const settings& given) {
    chosen = given;
    available = on = given.on;
}

// The voice is cut with its fade, as the tone is, before the sound closes.
void finish() {
    if (available && chosen.ahead) cut(host::elapsed());
    {
        std::lock_guard hold(lock);
        ending = true;
    }
    work.notify_all();
    if (maker.joinable()) maker.join();
}

// The picks that may come next, the one on the clock first.
static std::vector<int32_t> around(int32_t pick) {
    std::vector<int32_t> near{pick};
    if (pick + 1 < pickcount()) near.push_back(pick + 1);
    if (pick > 0) near.push_back(pick - 1);
    return near;
}

void screenshown() {
    if (!available || !chosen.ahead || maker.joinable()) return;
    std::lock_guard hold(lock);
    if (ending) return;
    if (wanted.empty()) wanted = around(std::max<int32_t>(lastpick, 0));
    maker = std::thread(makeahead);
}

static void traceend(double time) {
    if (endsat == std::numeric_limits<double>::infinity()) return;
    host::tracesound(std::min(time, endsat), "voice end");
    endsat = std::numeric_limits<double>::infinity();
}

// On a real clock a new request takes the place of any the audio thread has
// not reached yet (a stalled or missing sound card), so that none pile up.
static void replacewaiting(const request& next) {
    mix_.waiting.clear();
    mix_.waiting.push_back(next);
}

static void cut(double now) {
    if (chosen.ahead) {
        std::lock_guard hold(lock);
        pending = -1;
        replacewaiting({now, -1, 0, nullptr});
        return;
    }
    if (endsat > now) {
        traceend(now);
        mix_.waiting.push_back({now, -1, 0, nullptr});
    }
}

static void announceahead(int32_t pick, double now) {
    {
        std::lock_guard hold(lock);
        if (failed) return;
        wanted = around(pick);
        for (auto entry = made.begin(); entry != made.end();)
            entry = needed(entry->first) ? std::next(entry) : made.erase(entry);
        for (auto entry = files.begin(); entry != files.end();)
            entry = needed(entry->first) ? std::next(entry) : files.erase(entry);
        if (made.count(pick)) {
            pending = -1;
            replacewaiting({now, pick, draftstate.pickorder[pick], made[pick]});
        } else {
            pending = pick;
            replacewaiting({now, -1, 0, nullptr});
        }
    }
    work.notify_all();
}

static void announcenow(int32_t pick, double now) {
    traceend(now);
    std::shared_ptr<const clip> sound = compose(pick);
    size_t bytes = sound->samples.size() * sizeof(int16_t);
    endsat = now + double(sound->samples.size()) / sound->rate;
    int16_t team = draftstate.pickorder[pick];
    host::tracesound(now, "voice start %d", int(team));
    if (keptbytes + bytes <= keptlimit) keptbytes += bytes;
    else sound = nullptr;
    mix_.waiting.push_back({now, pick, team, std::move(sound)});
}

void selected(int32_t pick, const std::string& player, const std::string& position) {
    if (!available || pick < 0 || pick + 1 >= pickcount()) return;
    std::lock_guard hold(lock);
    int16_t team = draftstate.pickorder[pick];
    std::string name = size_t(team) <= spokennames.size() ? spokenname(team) : boardname(draftstate.teamnames[team - 1].text);
    selections[pick + 1] = selectwords(name, player, position);
    selectionsmade++;
    // Made ahead without it, the next announcement is made again.
    made.erase(pick + 1);
    files.erase(pick + 1);
}

void draftchanged(const draft::moment& moment) {
    if (!available) return;
    double now = host::elapsed();
    if (moment.phase == draft::phase::title) {
        lastpick = -1;
        if (!chosen.ahead) available = on = prepare();
        return;
    }
    if (moment.phase == draft::phase::over) {
        if (on) cut(now);
        return;
    }
    if (moment.phase != draft::phase::onclock || moment.pickindex == lastpick) return;
    lastpick = moment.pickindex;
    if (!on) return;
    if (chosen.ahead) announceahead(lastpick, now);
    else announcenow(lastpick, now);
}

bool toggle() {
    if (!available) return false;
    on = !on;
    double now = host::elapsed();
    if (!on) cut(now);
    host::tracesound(now, on ? "voice on" : "voice off");
    return on;
}

// ---------------------------------------------------------------- a virtual clock's events

double nextdue() { return chosen.ahead || !available ? std::numeric_limits<double>::infinity() : endsat; }

void dodue() { traceend(endsat); }

// ---------------------------------------------------------------- the mix

bool busy() {
    std::lock_guard hold(lock);
    return mix_.playing || mix_.fading || !mix_.waiting.empty() || pending >= 0;
}

static double sampleof(const clip& sound, double position) {
    size_t at = size_t(position);
    double fraction = position - double(at);
    double here = sound.samples[at];
    double next = at + 1 < sound.samples.size() ? sound.samples[at + 1] : 0;
    return here + (next - here) * fraction;
}

static void startnext(const request& next, double at) {
    if (mix_.playing) {
        mix_.fading = mix_.playing;
        mix_.fadeposition = mix_.position;
        mix_.fadegain = 1;
        if (chosen.ahead) host::tracesound(at, "voice end");
    }
    mix_.playing = nullptr;
    mix_.position = 0;
    if (next.pick < 0) return;
    mix_.playing = next.sound ? next.sound : compose(next.pick);
    if (chosen.ahead) host::tracesound(at, "voice start %d", int(next.team));
}

static void moveduck(bool sounding, int32_t rate) {
    mix_.quiet = sounding ? 0 : std::min<int64_t>(mix_.quiet + 1, std::numeric_limits<int32_t>::max());
    double target = double(mix_.quiet) <= duckhold * rate ? duckgain : 1;
    if (mix_.duck > target) mix_.duck = std::max(target, mix_.duck - (1 - duckgain) / (duckattack * rate));
    else if (mix_.duck < target) mix_.duck = std::min(target, mix_.duck + (1 - duckgain) / (duckrelease * rate));
}

// The level moves to a new peak over 1.5 ms, as the tones' volume does.
static void movelevel(double peak, int32_t rate) {
    if (!mix_.levelset) {
        mix_.level = peak;
        mix_.levelset = true;
    }
    double most = 32767.0 / (0.0015 * rate);
    mix_.level = mix_.level < peak ? std::min(peak, mix_.level + most) : std::max(peak, mix_.level - most);
}

void mix(std::span<int16_t> out, int32_t rate, double time, std::span<const uint8_t> sounding, double peak) {
    std::lock_guard hold(lock);
    for (size_t i = 0; i < out.size(); i++) {
        double at = time + double(i) / rate;
        // Of the requests due by now only the last counts: an announcement
        // cut before it was heard is never started.
        if (!mix_.waiting.empty() && mix_.waiting.front().time <= at) {
            while (mix_.waiting.size() > 1 && mix_.waiting[1].time <= at) mix_.waiting.pop_front();
            startnext(mix_.waiting.front(), at);
            mix_.waiting.pop_front();
        }
        moveduck(i < sounding.size() && sounding[i], rate);
        movelevel(peak, rate);
        double value = 0;
        if (mix_.playing) {
            value += sampleof(*mix_.playing, mix_.position);
            mix_.position += double(mix_.playing->rate) / rate;
            if (mix_.position >= double(mix_.playing->samples.size())) {
                mix_.playing = nullptr;
                if (chosen.ahead) host::tracesound(at, "voice end");
            }
        }
        if (mix_.fading) {
            value += mix_.fadegain * sampleof(*mix_.fading, mix_.fadeposition);
            mix_.fadeposition += double(mix_.fading->rate) / rate;
            mix_.fadegain -= 1 / (cutfade * rate);
            if (mix_.fadegain <= 0 || mix_.fadeposition >= double(mix_.fading->samples.size())) mix_.fading = nullptr;
        }
        if (value == 0) continue;
        double sum = out[i] + value * mix_.duck * mix_.level / 32767.0;
        out[i] = int16_t(std::lround(std::clamp(sum, -32767.0, 32767.0)));
    }
}

// ---------------------------------------------------------------- the live view

std::shared_ptr<const std::vector<uint8_t>> announcementwav(int32_t pick) {
    std::shared_ptr<const clip> sound;
    {
        std::lock_guard hold(lock);
        if (auto file = files.find(pick); file != files.end()) return file->second;
        auto entry = made.find(pick);
        if (entry == made.end()) return nullptr;
        sound = entry->second;
    }
    auto file = std::make_shared<const std::vector<uint8_t>>(formats::wavbytes(sound->rate, sound->samples));
    std::lock_guard hold(lock);
    if (needed(pick)) files[pick] = file;
    return file;
}

}  // namespace voice
