#pragma once
// The folder floors, bottom up, and the include lines that break them.
#include <filesystem>
#include <string>
#include <vector>

namespace floors {

// Bottom up: a folder includes only folders before it.
const std::vector<std::string> &order();

// Position of a path's folder in order(), or -1 for a path outside the floors (tests, Qt, std).
int floorOf(const std::string &path);

// Quoted and angled include targets of one source text, in file order.
std::vector<std::string> includeLines(const std::string &text);

// True when a file at `from` may not include `target`.
bool isUpward(const std::string &from, const std::string &target);

struct Violation {
    std::string file;   // relative to the source root
    std::string target; // as written in the include line
};

// Every upward include in the .cpp and .h files under the floor folders of `root`.
std::vector<Violation> upwardIncludes(const std::filesystem::path &root);

} // namespace floors
