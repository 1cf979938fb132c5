// The fuzz targets' machine: the null back end with a VGA that shows
// nothing, and an exit that throws back to the target.
#include "fuzzmachine.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>
#include <unistd.h>

#include "draft/draftstate.h"
#include "platform/null/null.h"
#include "pc/graphics.h"
#include "pc/keyboard.h"
#include "pc/runtime.h"
#include "pc/speaker.h"
#include "pc/timing.h"
#include "pc/video.h"

namespace fuzz {

putrecord lastput;

}  // namespace fuzz

// ---------------------------------------------------------------- back end

// The null back end, set to a VGA whose mode works, with each putimage
// recorded and the program's exit thrown back to the target.
namespace fuzz {

static void recordput(int x, int y, const uint8_t* block, bool drawn) {
    lastput = {x, y, block, drawn, lastput.count + 1};
}
[[noreturn]] static void throwexit(int code) { throw programexit{code}; }

static const bool machineready = [] {
    nullpc::adapter = pc::VGA;
    nullpc::modeworks = true;
    nullpc::imageput = recordput;
    nullpc::exit = throwexit;
    return true;
}();

}  // namespace fuzz

namespace fuzz {

// ---------------------------------------------------------------- scratch folder

static std::string scratch;

static void removescratch() {
    for (const char* name : {"NAMES.PKW", "ROUNDS.PKW", "LIGHTS.PIC", "LEDNUMS.PIC"})
        unlink((scratch + "/" + name).c_str());
    rmdir(scratch.c_str());
}

// Paths in the fuzzer's arguments, made absolute against the folder it was
// started in: the corpus folders and the flags that name files.
static std::vector<std::string> arguments;
static std::vector<char*> argumentpointers;

static std::string absolute(const std::string& path, const std::string& start) {
    return path.empty() || path[0] == '/' ? path : start + "/" + path;
}

static void keeppathsabsolute(int* argc, char*** argv, const std::string& start) {
    bool artifactprefix = false;
    for (int i = 0; i < *argc; i++) {
        std::string arg = (*argv)[i];
        size_t equals = arg.find('=');
        if (i > 0 && arg[0] != '-') {
            arg = absolute(arg, start);
        } else if (equals != std::string::npos) {
            std::string flag = arg.substr(0, equals + 1);
            if (flag == "-artifact_prefix=") artifactprefix = true;
            if (flag == "-artifact_prefix=" || flag == "-exact_artifact_path=" || flag == "-dict=" ||
                flag == "-seed_inputs=")
                arg = flag + absolute(arg.substr(equals + 1), start);
        }
        arguments.push_back(arg);
    }
    if (!artifactprefix) arguments.push_back("-artifact_prefix=" + start + "/");
    for (std::string& arg : arguments) argumentpointers.push_back(arg.data());
    argumentpointers.push_back(nullptr);
    *argc = int(arguments.size());
    *argv = argumentpointers.data();
}

// The console is a stream in memory: the loaders flush it after every
// progress dot, and a file or /dev/null would make each flush a system
// call. (The C library lets stdout be assigned.)
static char consolebuffer[1 << 20];

static void usememoryconsole() {
    std::FILE* memory = fmemopen(consolebuffer, sizeof consolebuffer, "w");
    if (!memory) std::abort();
    stdout = memory;
}

void clearconsole() {
    std::fflush(stdout);
    std::rewind(stdout);
}

std::string console() {
    std::fflush(stdout);
    return std::string(consolebuffer, size_t(std::ftell(stdout)));
}

void usescratchfolder(int* argc, char*** argv) {
    char start[4096];
    if (!getcwd(start, sizeof start)) std::abort();
    keeppathsabsolute(argc, argv, start);
    char folder[] = "/dev/shm/pickwatch-fuzz-XXXXXX";
    if (!mkdtemp(folder) || chdir(folder) != 0) {
        std::perror("pickwatch fuzz: scratch folder");
        std::abort();
    }
    scratch = folder;
    std::atexit(removescratch);
    usememoryconsole();
}

void writefile(const char* name, std::span<const uint8_t> bytes) {
    std::FILE* file = std::fopen(name, "wb");
    bool written = file && (bytes.empty() || std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size());
    if (!written || std::fclose(file) != 0) {
        std::perror(name);
        std::abort();
    }
}

void resetprogram() {
    draftstate = {};
    pc::farfreeall();
    pc::closegraph();
    pc::screen = {};
}

void fail(const char* rule) {
    std::fprintf(stderr, "pickwatch fuzz: broken rule: %s\n", rule);
    std::abort();
}

// ---------------------------------------------------------------- pictures

// A block of the size the graphics layer stores (two spare bytes at the end)
// whose planes spell out pattern, so that no two patterns look alike.
std::vector<uint8_t> imageblock(uint32_t width, uint32_t height, uint32_t pattern) {
    uint32_t planebytes = (width + 7) / 8;
    std::vector<uint8_t> block(6 + height * 4 * planebytes, 0);
    block[0] = uint8_t(width - 1);
    block[1] = uint8_t((width - 1) >> 8);
    block[2] = uint8_t(height - 1);
    block[3] = uint8_t((height - 1) >> 8);
    for (size_t i = 4; i + 2 < block.size(); i++) block[i] = uint8_t(pattern * 37 + i * 11 + (pattern >> 8));
    return block;
}

static void append(std::vector<uint8_t>& file, std::span<const uint8_t> bytes) {
    file.insert(file.end(), bytes.begin(), bytes.end());
}

static void appendword(std::vector<uint8_t>& file, uint32_t word) {
    file.push_back(uint8_t(word));
    file.push_back(uint8_t(word >> 8));
}

static void appendpalette(std::vector<uint8_t>& file) {
    file.push_back(16);
    for (uint8_t colour : pc::defaultpalette) file.push_back(colour);
}

std::vector<uint8_t> lightsfile(uint32_t width, uint32_t height) {
    constexpr int glyphs = 43;
    std::vector<uint8_t> file;
    appendpalette(file);
    uint32_t size = uint32_t(imageblock(width, height, 0).size());
    appendword(file, glyphs);
    appendword(file, size);
    for (int g = 0; g < glyphs; g++) append(file, imageblock(width, height, g));
    return file;
}

std::vector<uint8_t> lednumsfile(uint32_t width, uint32_t height) {
    std::vector<uint8_t> file;
    appendpalette(file);
    uint32_t size = uint32_t(imageblock(width, height, 0).size());
    appendword(file, size);
    appendword(file, size);
    for (int d = 0; d <= 10; d++) append(file, imageblock(width, height, 100 + d));
    return file;
}

}  // namespace fuzz
