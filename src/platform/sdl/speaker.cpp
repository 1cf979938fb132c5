// The PC speaker through SDL audio. The program's sound and nosound calls
// are stamped with the time they were made; the audio thread places them in
// the sample stream at the same distances, so a 50 ms beep lasts 50 ms
// whatever the size of the audio buffers. The announcer's voice is mixed in
// under the tones (through the feed), lowered wherever a tone sounds and at
// the same volume. Without an audio device the program runs silently, and
// says so once on stderr and in the side bars.
#include <SDL.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/sdl/backend.h"
#include "feed/feed.h"
#include "platform/sdl/tone.h"
#include "pc/speaker.h"

namespace sdlback {

struct change {
    double time;
    unsigned hz;
    int64_t position;  // in the stream, -1 until placed
};

// What the audio thread and the program share, under lock.
static struct {
    SDL_AudioDeviceID device;
    int rate;
    sdltone::generator tone;
    sdltone::placement last;
    int64_t written;                // samples given to the device so far
    bool resumed;                   // the device ran on again after a long silence
    std::array<change, 64> queue;   // waiting changes, a ring
    size_t first, count;
} audio;

static std::mutex audiolock;
static std::thread opener;  // opens the device while the program starts
static int volume;          // 0 to 100, as set and changed by the keys; under lock
static bool muted;          // under lock

// ---------------------------------------------------------------- audio thread

// The voice's peak at the volume: one and a half times the tones'.
static double voicepeak() { return muted ? 0 : 32767.0 * 0.4 * volume / 100 * feed::voicepeakpertone; }

static std::vector<uint8_t> sounding;  // audio thread only: where the buffer's tone sounds

// Renders up to sample upto of the buffer, noting where the tone sounds.
static void renderupto(int16_t* out, int64_t from, int64_t upto) {
    sdltone::render(audio.tone, {out + from, size_t(upto - from)}, {sounding.data() + from, size_t(upto - from)});
}

static void fill(void*, Uint8* stream, int bytes) {
    std::lock_guard hold(audiolock);
    sounding.resize(size_t(bytes / 2));
    int16_t* out = reinterpret_cast<int16_t*>(stream);
    int64_t samples = bytes / 2, done = 0;
    double now = elapsed();
    // A device that ran on again fills the sound server's buffer at once,
    // a buffer's length ahead of the clock: its first change is placed that
    // much later, so that the changes after it still fit.
    double lead = double(samples) / audio.rate * (audio.resumed ? 2 : 1);
    while (audio.count) {
        change& next = audio.queue[audio.first];
        if (next.position < 0) {
            next.position = sdltone::placechange(
                audio.last, next.time, next.hz,
                {audio.rate, audio.written + done, now, lead, std::llround(sdltone::maxaheadseconds * audio.rate)});
            audio.resumed = false;
            // A fill that came too late (a busy machine held the audio thread
            // back) moves the change; the trace says so, so that a check can
            // tell the machine's delay from a fault of the placing.
            if (audio.last.moved && tracing())
                trace("moved %.6f %.6f", next.time, double(audio.last.moved) / audio.rate);
        }
        if (next.position >= audio.written + samples) break;  // in a later buffer
        int64_t upto = std::max(next.position - audio.written, done);
        renderupto(out, done, upto);
        done = upto;
        sdltone::settone(audio.tone, next.hz);
        audio.first = (audio.first + 1) % audio.queue.size();
        audio.count--;
    }
    renderupto(out, done, samples);
    feed::mixvoice({out, size_t(samples)}, audio.rate, now, sounding, voicepeak());
    audio.written += samples;
}

// ---------------------------------------------------------------- device

// 20 ms buffers: a sound server on a busy machine keeps them fed without a
// gap, a tone is heard within two of them, and the audio thread wakes 50
// times a second. 960 samples at 48 kHz is exactly 20 ms, so that SDL's disk
// driver, which paces its writes in whole milliseconds, keeps to real time.
static constexpr int buffersamples = 960;

// No device could be opened: the reason SDL gave, written before the flag.
static std::atomic<bool> nodevice{false};
static std::string nodevicewhy;

static void missingdevice() {
    nodevicewhy = SDL_GetError();
    nodevice = true;
    trace("no sound device");
}

static void opendevice() {
    // Audio libraries complain on stderr about a missing sound card; a
    // machine without one runs silently, and the program says so in its
    // own words (from the main thread: a line said here would wait for
    // this thread to end).
    quietstderr quiet;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        missingdevice();
        return;
    }
    SDL_AudioSpec want{}, have{};
    want.freq = audiorate;
    want.format = AUDIO_S16SYS;
    want.channels = 1;
    want.samples = buffersamples;
    want.callback = fill;
    SDL_AudioDeviceID device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
    if (!device) {
        missingdevice();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);  // ends the threads that watch for sound cards
        return;
    }
    {
        std::lock_guard hold(audiolock);
        audio.rate = have.freq;
        audio.tone = sdltone::makegenerator(audio.rate, muted ? 0 : volume);
        audio.last = {-1, 0, 0, 0};
        audio.device = device;
    }
    SDL_PauseAudioDevice(device, 0);
    trace("audio %d", have.freq);
}

// A sound server keeps this much queued for the program (PulseAudio, and
// PipeWire through it, read it from the environment), half again as much as
// a buffer: a busy machine may hold the audio thread back a buffer's length
// without a gap in the sound. Set before any thread starts; a value the
// user set stays.
static constexpr const char* serverlatencyms = "30";

// The opener waits for the first frame: SDL's parts may not be started from
// two threads at once (the display's start also starts the events that the
// sound card's needs), and a sound card's start (libraries loaded, a server
// asked) would slow the first frame by some 15 ms. A program that ends before
// its first frame never opens one.
enum class opening : uint8_t { waiting, started, cancelled };
static opening openerstate = opening::waiting;
static std::mutex openerlock;
static std::condition_variable openersignal;

static void awaitstart() {
    {
        std::unique_lock hold(openerlock);
        openersignal.wait(hold, [] { return openerstate != opening::waiting; });
        if (openerstate == opening::cancelled) return;
    }
    opendevice();
}

static void tellopener(opening now) {
    {
        std::lock_guard hold(openerlock);
        if (openerstate != opening::waiting) return;
        openerstate = now;
    }
    openersignal.notify_one();
}

void openaudio() {
    SDL_setenv("PULSE_LATENCY_MSEC", serverlatencyms, 0);
    volume = config.volume;  // before the thread starts, which reads it
    opener = std::thread(awaitstart);
}

bool audiomissing() { return nodevice; }

void saymissingaudio() {
    static bool said = false;
    if (said || !nodevice) return;
    said = true;
    complain("pickwatch: no sound device (%s): the draft goes on without the tones and the announcer\n",
             nodevicewhy.empty() ? "none answered" : nodevicewhy.c_str());
}

void startaudio() {
    static bool told = false;
    if (!told) tellopener(opening::started);
    told = true;
}

// Any thread may ask (the services say things from theirs): the opener is
// joined once.
static std::mutex openerjoin;

static void joinopener() {
    std::lock_guard hold(openerjoin);
    if (opener.joinable()) opener.join();
}

void waitforaudio() {
    bool started;
    {
        std::lock_guard hold(openerlock);
        started = openerstate == opening::started;
    }
    if (started) joinopener();
}

// Closing the device drops what it still holds, so a tone that sounds at the
// end would stop mid-wave with a click. The tone is first ended with its usual
// fade, at once (changes still waiting in the queue are dropped), and the
// device is closed once the fade and a stretch of silence have been handed to
// it. A device that has stalled holds the exit no longer than settlelimit.
static constexpr double settleseconds = 0.03;  // more than a sound card's usual latency
static constexpr double settlelimit = 0.5;

static int64_t samplesgiven() {
    std::lock_guard hold(audiolock);
    return audio.written;
}

static void fadeout() {
    int64_t silentfrom;
    {
        std::lock_guard hold(audiolock);
        audio.count = 0;
        sdltone::settone(audio.tone, 0);
        silentfrom = audio.written + std::llround((sdltone::fadeseconds + settleseconds) * audio.rate) +
                     buffersamples;
    }
    double deadline = elapsed() + settlelimit;
    while (samplesgiven() < silentfrom && elapsed() < deadline) SDL_Delay(1);
}

// ---------------------------------------------------------------- long silences

// SDL's audio thread wakes many times a second to fill buffers of silence
// (through PulseAudio some 300 times). After a second of silence the program
// holds the device's lock, which stops that thread until the next change; the
// sound server meanwhile plays silence of its own. The first change after it
// starts afresh in the stream, so the tone keeps its length.
static constexpr double holdafter = 1.0;
static bool held;           // the main thread holds the device's lock
static double lastchange;   // when the program last changed the tone
static unsigned lasthz;

static SDL_AudioDeviceID opendeviceid() {
    std::lock_guard hold(audiolock);
    return audio.device;
}

static void wakeaudio();

// The voice keeps the audio thread running while it plays or waits to start.
void restaudio() {
    bool voice = feed::voicebusy();
    if (held && voice) wakeaudio();
    if (held || voice || lasthz != 0 || elapsed() - lastchange < holdafter) return;
    SDL_AudioDeviceID device = opendeviceid();
    if (!device) return;
    SDL_LockAudioDevice(device);
    held = true;
    trace("audio held %lld", static_cast<long long>(samplesgiven()));
}

bool audioatrest() { return held || !opendeviceid(); }

static void wakeaudio() {
    if (!held) return;
    held = false;
    {
        std::lock_guard hold(audiolock);
        audio.resumed = true;
    }
    SDL_UnlockAudioDevice(opendeviceid());
    trace("audio resumed %lld", static_cast<long long>(samplesgiven()));
}

void closeaudio() {
    tellopener(opening::cancelled);
    joinopener();
    if (!audio.device) return;
    wakeaudio();
    fadeout();
    SDL_CloseAudioDevice(audio.device);
    audio.device = 0;
    trace("audio closed");
}

// The change is stamped (now) before the lock is taken: the audio thread may
// hold it for a while (more on a busy machine), and the tone's length must not
// grow by that. The trace line carries the same stamp.
static void changetone(double now, unsigned hz) {
    lastchange = now;
    lasthz = hz;
    wakeaudio();
    std::lock_guard hold(audiolock);
    if (audio.count == audio.queue.size()) {  // the device has stalled: keep the newest
        audio.first = (audio.first + 1) % audio.queue.size();
        audio.count--;
    }
    audio.queue[(audio.first + audio.count) % audio.queue.size()] = {now, hz, -1};
    audio.count++;
}

// ---------------------------------------------------------------- volume keys

void togglemute() {
    bool now;
    {
        std::lock_guard hold(audiolock);
        now = muted = !muted;
        sdltone::setvolume(audio.tone, muted ? 0 : volume);
    }
    trace(now ? "mute" : "unmute");
}

// A change of volume also ends a mute: the room hears the level chosen.
void changevolume(int change) {
    int now;
    {
        std::lock_guard hold(audiolock);
        now = volume = std::clamp(volume + change, 0, 100);
        muted = false;
        sdltone::setvolume(audio.tone, volume);
    }
    trace("volume %d", now);
}

}  // namespace sdlback

// ---------------------------------------------------------------- speaker

void pc::sound(unsigned hz) {
    double now = sdlback::elapsed();
    sdlback::traceat(now, "sound %u", hz);
    sdlback::changetone(now, hz);
    feed::speakerchanged(hz);
}

void pc::nosound() {
    double now = sdlback::elapsed();
    sdlback::traceat(now, "nosound");
    sdlback::changetone(now, 0);
    feed::speakerchanged(0);
}
