// The README's examples, run as a reader would run them: the blocks marked
// with an HTML comment (which the rendered page does not show) are taken in
// order in one scratch folder, with the built programs first on the PATH.
//
//   <!-- checked: file NAME -->   the block is the text of file NAME
//   <!-- checked: run -->         "$ COMMAND" lines, each followed by all it prints
//                                 (stdout and stderr as a terminal shows them)
//   <!-- checked: commands -->    commands that must succeed; what they print is not shown
//
// Each block runs in a shell of its own, from the scratch folder; a cd holds
// to the end of its block.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "tests/tools/helpers.h"

namespace {

struct example {
    size_t line;       // in README.md, from 1, of the marker
    std::string kind;  // "file NAME", "run", "commands"
    std::vector<std::string> lines;  // the block, its indent taken off
};

// The indented block after a marker: lines of four spaces or more, and the
// blank lines between them.
std::vector<std::string> blockafter(const std::vector<std::string>& text, size_t& at) {
    std::vector<std::string> block;
    while (at < text.size() && text[at].empty()) at++;
    for (; at < text.size() && (text[at].empty() || text[at].starts_with("    ")); at++)
        block.push_back(text[at].empty() ? "" : text[at].substr(4));
    while (!block.empty() && block.back().empty()) block.pop_back();
    return block;
}

std::vector<example> examples(const std::string& readme) {
    std::vector<std::string> text;
    std::istringstream in(readme);
    for (std::string line; std::getline(in, line);) text.push_back(line);
    const std::string open = "<!-- checked: ", close = " -->";
    std::vector<example> found;
    for (size_t at = 0; at < text.size(); at++) {
        const std::string& line = text[at];
        if (!line.starts_with(open) || !line.ends_with(close)) continue;
        example e{at + 1, line.substr(open.size(), line.size() - open.size() - close.size()), {}};
        at++;
        e.lines = blockafter(text, at);
        found.push_back(e);
    }
    return found;
}

// A shell script that runs each command and marks where its output ends.
const std::string endmark = "\x1e end of a command\n";

std::string script(const std::vector<std::string>& commands) {
    std::string text = "export PATH=\"" + std::filesystem::path(PKWTOOL).parent_path().string() + ":$PATH\"\n";
    for (const std::string& command : commands) text += command + " 2>&1\nprintf '\\036 end of a command\\n'\n";
    return text;
}

// What each command printed, in order.
std::vector<std::string> outputs(const std::string& printed) {
    std::vector<std::string> each;
    for (size_t start = 0, end; (end = printed.find(endmark, start)) != std::string::npos; start = end + endmark.size())
        each.push_back(printed.substr(start, end - start));
    return each;
}

// Runs a "run" block: every command's output is the lines after it.
void runblock(const std::string& dir, const example& e) {
    std::vector<std::string> commands, expected;
    for (const std::string& line : e.lines) {
        if (line.starts_with("$ ")) {
            commands.push_back(line.substr(2));
            expected.emplace_back();
        } else {
            ASSERT_FALSE(commands.empty()) << "README.md:" << e.line << ": output before any command: " << line;
            expected.back() += line + "\n";
        }
    }
    writefile(dir + "/.example.sh", script(commands));
    result r = run(dir, "sh .example.sh");
    std::vector<std::string> printed = outputs(r.out);
    ASSERT_EQ(printed.size(), commands.size()) << "README.md:" << e.line << ":\n" << r.out << r.err;
    for (size_t i = 0; i < commands.size(); i++)
        EXPECT_EQ(printed[i], expected[i]) << "README.md:" << e.line << ": $ " << commands[i];
}

// Runs a "commands" block: each must succeed.
void commandsblock(const std::string& dir, const example& e) {
    std::string text = "set -e\nexport PATH=\"" + std::filesystem::path(PKWTOOL).parent_path().string() + ":$PATH\"\n";
    for (const std::string& line : e.lines)
        if (!line.empty()) text += (line.starts_with("$ ") ? line.substr(2) : line) + " >/dev/null\n";
    writefile(dir + "/.example.sh", text);
    result r = run(dir, "sh .example.sh");
    EXPECT_EQ(r.code, 0) << "README.md:" << e.line << ":\n" << r.err;
}

TEST(Readme, ItsExamplesPrintWhatItShows) {
    if (!havesimulator()) GTEST_SKIP() << "pickwatch-sim is not built, and the README rehearses with it";
    std::vector<example> all = examples(readtext(README));
    ASSERT_FALSE(all.empty()) << "README.md marks no example to check";
    // The folder starts as the one the Windows zip unpacks into: the sample's teams.txt lies there.
    std::string dir = scratch();
    writefile(dir + "/teams.txt", readtext(std::string(EXAMPLES) + "/teams.txt"));
    for (const example& e : all) {
        if (e.kind.starts_with("file ")) {
            std::string text;
            for (const std::string& line : e.lines) text += line + "\n";
            writefile(dir + "/" + e.kind.substr(5), text);
        } else if (e.kind == "run") {
            runblock(dir, e);
        } else if (e.kind == "commands") {
            commandsblock(dir, e);
        } else {
            ADD_FAILURE() << "README.md:" << e.line << ": no such kind of example: " << e.kind;
        }
        std::filesystem::remove(dir + "/.example.sh");
    }
}

}  // namespace
