// A machine for the fuzz targets: the program's platform with no screen,
// keyboard, speaker or clock behind it, whose exit returns to the caller
// instead of ending the process, so that one process can feed the real
// loaders and drawing code input after input.
#pragma once
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace fuzz {

// What pc::exit throws; the target catches it where the program would end.
struct programexit {
    int code;
};

// Runs part of the program. Returns the exit code it ended with, or -1 when
// it returned normally.
template <class Step>
int run(Step step) {
    try {
        step();
        return -1;
    } catch (const programexit& ending) {
        return ending.code;
    }
}

// Makes a private folder under /dev/shm the current directory (the loaders
// open their files by name there) and sends the program's console text to
// memory, where no one sees it but the target can read it back. Called
// once per process, from LLVMFuzzerInitialize: the fuzzer reads its
// arguments after that, so the paths among them are first made absolute,
// and findings are saved where the fuzzer was started unless told otherwise.
void usescratchfolder(int* argc, char*** argv);
// The console text since the last clearconsole.
void clearconsole();
std::string console();
void writefile(const char* name, std::span<const uint8_t> bytes);

// Forgets everything an earlier input left: the draft state, every block
// farcalloc gave, the screen.
void resetprogram();

// A rule of the program that an input broke: reported, then the process
// aborts so that the fuzzer keeps the input.
[[noreturn]] void fail(const char* rule);
inline void require(bool holds, const char* rule) {
    if (!holds) fail(rule);
}

// The last putimage as the back end heard of it.
struct putrecord {
    int x, y;
    const uint8_t* block;
    bool drawn;
    long count;
};
extern putrecord lastput;

// Picture files with small, distinct images: the partner file that a target
// needs beside the one it fuzzes.
std::vector<uint8_t> imageblock(uint32_t width, uint32_t height, uint32_t pattern);
std::vector<uint8_t> lightsfile(uint32_t width, uint32_t height);
std::vector<uint8_t> lednumsfile(uint32_t width, uint32_t height);

}  // namespace fuzz
