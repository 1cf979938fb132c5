// Flite opened on first use, not linked: the functions the engine calls,
// each handing on to the library's own, looked up once by the first call
// (whichever thread makes it). Where Flite or a voice cannot be had, missing
// says why, the engine starts no voice, and the draft has its tones only.
#include <dlfcn.h>

extern "C" {
#include <flite/flite.h>
cst_voice* register_cmu_us_slt(const char* voxdir);
cst_voice* register_cmu_us_rms(const char* voxdir);
}

#include "voice/flite.h"

namespace voice::flite {

const char* soname = PICKWATCH_FLITE_SONAME;

namespace {

struct functions {
    decltype(&::flite_init) init;
    decltype(&::flite_text_to_wave) text_to_wave;
    decltype(&::feat_set_float) set_float;
    decltype(&::delete_wave) free_wave;
    decltype(&::register_cmu_us_slt) slt;
    decltype(&::register_cmu_us_rms) rms;
};

struct opened {
    functions f{};
    std::string problem;
};

std::string lasterror() {
    const char* said = dlerror();
    return said ? said : "no reason given";
}

// The voices each need the main library, the lexicon and the language,
// which the loader brings with them.
bool open(const char* name, void*& library, std::string& problem) {
    library = dlopen(name, RTLD_NOW | RTLD_LOCAL);
    if (!library) problem = std::string(name) + " is not installed (" + lasterror() + ")";
    return library != nullptr;
}

template <typename function>
bool find(void* library, const char* libraryname, const char* name, function& into, std::string& problem) {
    into = reinterpret_cast<function>(dlsym(library, name));
    if (!into) problem = std::string(libraryname) + " has no " + name + " (" + lasterror() + ")";
    return into != nullptr;
}

opened load() {
    opened o;
    functions& f = o.f;
    std::string& why = o.problem;
    void *core = nullptr, *slt = nullptr, *rms = nullptr;
    const char* sltname = PICKWATCH_FLITE_SLT_SONAME;
    const char* rmsname = PICKWATCH_FLITE_RMS_SONAME;
    bool found = open(soname, core, why) && open(sltname, slt, why) && open(rmsname, rms, why) &&
                 find(core, soname, "flite_init", f.init, why) &&
                 find(core, soname, "flite_text_to_wave", f.text_to_wave, why) &&
                 find(core, soname, "feat_set_float", f.set_float, why) &&
                 find(core, soname, "delete_wave", f.free_wave, why) &&
                 find(slt, sltname, "register_cmu_us_slt", f.slt, why) &&
                 find(rms, rmsname, "register_cmu_us_rms", f.rms, why);
    if (!found) o.f = {};
    return o;
}

const opened& library() {
    static const opened once = load();
    return once;
}

const functions* loaded() { return library().problem.empty() ? &library().f : nullptr; }

}  // namespace

std::string missing() { return library().problem; }

}  // namespace voice::flite

using voice::flite::loaded;

extern "C" {

int flite_init() { return loaded() ? loaded()->init() : -1; }

cst_wave* flite_text_to_wave(const char* text, cst_voice* voice) {
    return loaded() ? loaded()->text_to_wave(text, voice) : nullptr;
}

void feat_set_float(cst_features* f, const char* name, float v) {
    if (loaded()) loaded()->set_float(f, name, v);
}

void delete_wave(cst_wave* val) {
    if (loaded()) loaded()->free_wave(val);
}

cst_voice* register_cmu_us_slt(const char* voxdir) { return loaded() ? loaded()->slt(voxdir) : nullptr; }

cst_voice* register_cmu_us_rms(const char* voxdir) { return loaded() ? loaded()->rms(voxdir) : nullptr; }

}  // extern "C"
