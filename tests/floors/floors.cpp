/*
 * Reads the source files under a fixed list of folders and checks their include lines in two ways.
 * Each file's text is cut into include targets; these are compared by folder position to find
 * upward includes, or gathered into a graph of units whose circles are then searched for. Both
 * checks share one walk over the tree, so they agree on which files count. Paths are handled
 * relative to the source root, with forward slashes.
 */
#include "tests/floors/floors.h"

#include <algorithm>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>

namespace fs = std::filesystem;

namespace floors {

const std::vector<std::string> &order()
{
    // The position in this list is the floor number, from platform = 0 to app = 11, so moving an
    // entry changes which includes are allowed.
    static const std::vector<std::string> folders = {"platform", "common", "header",  "legacy",
                                                     "videofile", "lanes",  "capture", "replay",
                                                     "results",  "station", "marathon", "app"};
    return folders;
}

int floorOf(const std::string &path)
{
    const auto slash = path.find('/');
    // A name without a folder, such as "QImage", has no floor.
    if (slash == std::string::npos)
        return -1;
    const std::string folder = path.substr(0, slash);
    const auto &o = order();
    const auto it = std::find(o.begin(), o.end(), folder);
    return it == o.end() ? -1 : int(it - o.begin());
}

std::vector<std::string> includeLines(const std::string &text)
{
    // The match is tied to the start of the line, so an include behind "//" is not taken. The end
    // is left open, which lets trailing comments and carriage returns pass.
    static const std::regex line(R"(^[ \t]*#[ \t]*include[ \t]*[<"]([^">]+)[">])");
    std::vector<std::string> out;
    std::istringstream in(text);
    std::string l;
    std::smatch m;
    while (std::getline(in, l))
        if (std::regex_search(l, m, line))
            out.push_back(m[1].str());
    return out;
}

bool climbs(const std::string &target)
{
    std::istringstream parts(target);
    std::string part;
    // Whole path parts are compared, so "replay..h" does not climb.
    while (std::getline(parts, part, '/'))
        if (part == "..")
            return true;
    return false;
}

bool isUpward(const std::string &from, const std::string &target)
{
    const int a = floorOf(from);
    if (a < 0)
        return false;
    // A climbing path needs its own test: the folder of "../replay/b.h" is "..", which gives floor
    // -1 and would pass as an outside header. Otherwise lanes (5) including capture (6) is upward,
    // and an equal floor is allowed.
    return climbs(target) || floorOf(target) > a;
}

bool isSourceFile(const fs::path &path)
{
    static const std::set<std::string> kinds = {".cpp", ".h", ".inl", ".hpp", ".cc", ".ipp", ".tpp"};
    return kinds.count(path.extension().string()) > 0;
}

namespace {

// Calls visit(relative path, include targets) for each source file under the floor folders.
template <class Visit> void forEachSource(const fs::path &root, Visit visit)
{
    for (const auto &folder : order()) {
        const fs::path dir = root / folder;
        // A tree need not have all the folders; the small trees built by tests hold only a few.
        if (!fs::is_directory(dir))
            continue;
        for (const auto &entry : fs::recursive_directory_iterator(dir)) {
            if (!entry.is_regular_file() || !isSourceFile(entry.path()))
                continue;
            std::ifstream f(entry.path(), std::ios::binary);
            std::stringstream text;
            text << f.rdbuf();
            visit(fs::relative(entry.path(), root).generic_string(), includeLines(text.str()));
        }
    }
}

} // namespace

std::vector<Violation> upwardIncludes(const fs::path &root)
{
    std::vector<Violation> out;
    forEachSource(root, [&](const std::string &rel, const std::vector<std::string> &targets) {
        for (const auto &target : targets)
            if (isUpward(rel, target))
                out.push_back({rel, target});
    });
    return out;
}

std::string unitOf(const std::string &path)
{
    const auto slash = path.rfind('/');
    const auto dot = path.rfind('.');
    // A dot inside a folder name is not an extension: "a.b/c" is returned whole.
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
        return path;
    return path.substr(0, dot);
}

IncludeGraph includeGraph(const fs::path &root)
{
    IncludeGraph graph;
    forEachSource(root, [&](const std::string &rel, const std::vector<std::string> &targets) {
        const std::string from = unitOf(rel);
        // Taking the reference creates the node, so a unit without edges is in the graph too.
        auto &edges = graph[from];
        // Targets that are no file under the root, such as Qt headers, drop out here.
        for (const auto &target : targets)
            if (fs::is_regular_file(root / target) && unitOf(target) != from)
                edges.insert(unitOf(target));
    });
    return graph;
}

std::vector<std::vector<std::string>> includeCircles(const IncludeGraph &graph)
{
    // Tarjan's strongly connected components, iterative so a long include chain cannot overflow.
    std::map<std::string, int> index, low;
    std::set<std::string> onStack;
    std::vector<std::string> stack;
    std::vector<std::vector<std::string>> circles;
    int next = 0;
    // One shared empty set, so that the begin and end iterators of an unknown unit come from the
    // same container.
    static const std::set<std::string> none;
    auto edgesOf = [&](const std::string &unit) -> const std::set<std::string> & {
        const auto it = graph.find(unit);
        return it == graph.end() ? none : it->second;
    };
    // With a -> b and b -> a, a gets index 0 and b index 1. From b, a is still on the stack, so
    // low[b] becomes 0 and is passed on to a. Only a then has low equal to index, and it takes
    // both off the stack as one group.
    for (const auto &node : graph) {
        const std::string &start = node.first;
        if (index.count(start))
            continue;
        // Stands in for a recursive call: the unit and the next edge to follow when it is resumed.
        struct Frame {
            std::string unit;
            std::set<std::string>::const_iterator edge;
        };
        std::vector<Frame> calls;
        auto enter = [&](const std::string &unit) {
            index[unit] = low[unit] = next++;
            stack.push_back(unit);
            onStack.insert(unit);
            calls.push_back({unit, edgesOf(unit).begin()});
        };
        enter(start);
        while (!calls.empty()) {
            Frame &top = calls.back();
            // Copied, because entering a target grows the vector and may leave the reference to
            // the top frame dangling. The edge is advanced before that for the same reason.
            const std::string unit = top.unit;
            if (top.edge != edgesOf(unit).end()) {
                const std::string target = *top.edge++;
                if (!index.count(target))
                    enter(target);
                else if (onStack.count(target))
                    low[unit] = std::min(low[unit], index[target]);
                continue;
            }
            // The unit is finished, so its low value goes to the unit that entered it, as on
            // return from a recursive call.
            calls.pop_back();
            if (!calls.empty())
                low[calls.back().unit] = std::min(low[calls.back().unit], low[unit]);
            // The unit can reach an earlier one, so it stays on the stack until that one closes
            // the group.
            if (low[unit] != index[unit])
                continue;
            std::vector<std::string> group;
            std::string member;
            do {
                member = stack.back();
                stack.pop_back();
                onStack.erase(member);
                group.push_back(member);
            } while (member != unit);
            // A unit alone is no circle.
            if (group.size() > 1) {
                std::sort(group.begin(), group.end());
                circles.push_back(group);
            }
        }
    }
    std::sort(circles.begin(), circles.end());
    return circles;
}

} // namespace floors
