// Running pkwtool and pickwatch-sim in a scratch folder, and reading what
// they write.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "png/png.h"

struct result {
    int code = -1;
    std::string out, err;
};

// A fresh, empty folder for one test.
std::string scratch();
// Runs the command line in dir with input on stdin.
result run(const std::string& dir, const std::string& command, const std::string& input = "");
// pkwtool with its arguments (shell words).
result pkwtool(const std::string& dir, const std::string& args, const std::string& input = "");
bool havesimulator();
result simulate(const std::string& dir, const std::string& args);

std::string readtext(const std::string& path);
// The names in a folder, sorted.
std::vector<std::string> entries(const std::string& dir);
std::vector<uint8_t> readfile(const std::string& path);
void writefile(const std::string& path, const std::string& bytes);
void writefile(const std::string& path, const std::vector<uint8_t>& bytes);

// The rectangle of a picture at (x, y), w x h.
png::image crop(const png::image& picture, uint32_t x, uint32_t y, uint32_t w, uint32_t h);
bool samepixels(const png::image& a, const png::image& b);
