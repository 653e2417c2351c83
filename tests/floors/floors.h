#pragma once
// The folder floors, bottom up, and the include lines that break them.
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace floors {

// Bottom up: a folder includes only folders before it.
const std::vector<std::string> &order();

// Position of a path's folder in order(), or -1 for a path outside the floors (tests, Qt, std).
int floorOf(const std::string &path);

// Quoted and angled include targets of one source text, in file order.
std::vector<std::string> includeLines(const std::string &text);

// True when the include target climbs with "..": such a path is looked up beside the including
// file first, past the build's include roots, so it is refused in the floor folders.
bool climbs(const std::string &target);

// True when a file at `from` may not include `target`: a floor above, or a climbing path.
bool isUpward(const std::string &from, const std::string &target);

// The source files read: sources, headers and inline parts of headers.
bool isSourceFile(const std::filesystem::path &path);

struct Violation {
    std::string file;   // relative to the source root
    std::string target; // as written in the include line
};

// Every upward or climbing include in the source files under the floor folders of `root`.
std::vector<Violation> upwardIncludes(const std::filesystem::path &root);

// A source file's unit: its path without the extension, so "a.h" and "a.cpp" are one node.
std::string unitOf(const std::string &path);

// Unit -> the units it includes (only units of the tree; a unit's own header is no edge).
using IncludeGraph = std::map<std::string, std::set<std::string>>;

// The include graph of the source files under the floor folders of `root`.
IncludeGraph includeGraph(const std::filesystem::path &root);

// Each group of units that reach one another through includes, its units sorted; groups sorted.
std::vector<std::vector<std::string>> includeCircles(const IncludeGraph &graph);

} // namespace floors
