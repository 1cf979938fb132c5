// The announcer's voice from Flite: its voices are compiled into the
// library, so nothing is read from disk and start-up is a fraction of a
// millisecond. Flite keeps global state and is not made for threads: every
// call holds one lock.
extern "C" {
#include <flite/flite.h>
cst_voice* register_cmu_us_slt(const char* voxdir);
cst_voice* register_cmu_us_rms(const char* voxdir);
}
#undef snprintf  // Flite's header on Windows makes it a macro of its own

#include <array>
#include <mutex>
#include <string_view>

#include "voice/engine.h"
#include "voice/flite.h"
#include "voice/noise.h"

namespace voice::engine {

namespace {
struct offered {
    const char* name;
    cst_voice* (*make)(const char*);
};
}  // namespace

// slt: a woman's US English voice, the clearest Flite has; rms: a man's.
static constexpr std::array<offered, 2> table = {{
    {"slt", register_cmu_us_slt},
    {"rms", register_cmu_us_rms},
}};
static constexpr std::array<const char*, table.size()> names = {table[0].name, table[1].name};

static std::mutex lock;
static bool initialised;
static std::array<cst_voice*, table.size()> made{};
static cst_voice* current;

const char* name() { return "Flite 2.2"; }

std::span<const char* const> voices() { return names; }

std::string start(const std::string& voicename, int pace) {
    std::lock_guard hold(lock);
    if (std::string why = flite::missing(); !why.empty()) return why;
    if (!initialised) flite_init();
    initialised = true;
    std::string_view wanted = voicename.empty() ? std::string_view(table[0].name) : std::string_view(voicename);
    for (size_t i = 0; i < table.size(); i++) {
        if (wanted != table[i].name) continue;
        if (!made[i]) made[i] = table[i].make(nullptr);
        if (!made[i]) return "the voice \"" + voicename + "\" could not be started";
        current = made[i];
        // Flite stretches each sound's length: above 1 slower, below faster.
        feat_set_float(current->features, "duration_stretch", float(normalpace) / float(pace));
        return "";
    }
    std::string list;
    for (const char* one : names) list += std::string(list.empty() ? "" : " and ") + one;
    return "the speech engine has no voice \"" + voicename + "\" (it has " + list + ")";
}

clip speak(const std::string& text) {
    std::lock_guard hold(lock);
    clip out;
    if (!current) return out;
    seednoise();
    cst_wave* wave = flite_text_to_wave(text.c_str(), current);
    if (!wave) return out;
    out.rate = cst_wave_sample_rate(wave);
    out.samples.assign(cst_wave_samples(wave), cst_wave_samples(wave) + cst_wave_num_samples(wave));
    delete_wave(wave);
    return out;
}

}  // namespace voice::engine
