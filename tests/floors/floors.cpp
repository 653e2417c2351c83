#include "tests/floors/floors.h"

#include <algorithm>
#include <fstream>
#include <regex>
#include <sstream>

namespace fs = std::filesystem;

namespace floors {

const std::vector<std::string> &order()
{
    static const std::vector<std::string> folders = {"platform", "common", "header",  "legacy",
                                                     "videofile", "lanes",  "capture", "replay",
                                                     "results",  "station", "marathon", "app"};
    return folders;
}

int floorOf(const std::string &path)
{
    const auto slash = path.find('/');
    if (slash == std::string::npos)
        return -1;
    const std::string folder = path.substr(0, slash);
    const auto &o = order();
    const auto it = std::find(o.begin(), o.end(), folder);
    return it == o.end() ? -1 : int(it - o.begin());
}

std::vector<std::string> includeLines(const std::string &text)
{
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

bool isUpward(const std::string &from, const std::string &target)
{
    const int a = floorOf(from);
    const int b = floorOf(target);
    return a >= 0 && b > a;
}

std::vector<Violation> upwardIncludes(const fs::path &root)
{
    std::vector<Violation> out;
    for (const auto &folder : order()) {
        const fs::path dir = root / folder;
        if (!fs::is_directory(dir))
            continue;
        for (const auto &entry : fs::recursive_directory_iterator(dir)) {
            const auto ext = entry.path().extension();
            if (!entry.is_regular_file() || (ext != ".cpp" && ext != ".h"))
                continue;
            std::ifstream f(entry.path(), std::ios::binary);
            std::stringstream text;
            text << f.rdbuf();
            const std::string rel = fs::relative(entry.path(), root).generic_string();
            for (const auto &target : includeLines(text.str()))
                if (isUpward(rel, target))
                    out.push_back({rel, target});
        }
    }
    return out;
}

} // namespace floors
