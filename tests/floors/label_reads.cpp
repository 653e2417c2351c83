/*
 * Finds places where source code reads a caption back from a widget. captionReadsUnder walks each
 * folder named by floors::order(), gathers member names from its non-.cpp source files through
 * captionMembers, then passes every source file of that folder with those names to captionReads.
 * Names are collected afresh per folder, so the same member name declared in another folder has no
 * effect.
 */
#include "tests/floors/label_reads.h"

#include "tests/floors/floors.h"

#include <fstream>
#include <regex>
#include <sstream>

namespace fs = std::filesystem;

namespace label_reads {

namespace {

std::string readAll(const fs::path &path)
{
    std::ifstream f(path, std::ios::binary);
    std::stringstream text;
    text << f.rdbuf();
    return text.str();
}

} // namespace

std::set<std::string> captionMembers(const std::string &headerText)
{
    // The optional middle part takes the size and closing bracket of an array: in
    // "std::array<QLabel *, 4> m_x" it consumes ", 4>" so that m_x is still captured.
    static const std::regex declaration(
        R"(\b(?:QLabel|ClickLabel|QAction|QRadioButton)\s*\*\s*(?:,\s*\d+\s*>\s*)?(m_\w+)\b)");
    std::set<std::string> out;
    for (auto it = std::sregex_iterator(headerText.begin(), headerText.end(), declaration); it != std::sregex_iterator();
         ++it)
        out.insert((*it)[1].str());
    return out;
}

std::vector<Read> captionReads(const std::string &sourceText, const std::set<std::string> &members)
{
    static const std::regex read(R"(\b(m_\w+)(?:\[[^\]]*\])?\s*->\s*text\s*\(\s*\))");
    std::vector<Read> out;
    std::istringstream in(sourceText);
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        ++number;
        for (auto it = std::sregex_iterator(line.begin(), line.end(), read); it != std::sregex_iterator(); ++it)
            if (members.count((*it)[1].str())) {
                // The file stays empty here because only the caller knows the path. The break
                // keeps one entry per line, even when a line reads two captions.
                out.push_back({{}, number, line});
                break;
            }
    }
    return out;
}

std::vector<Read> captionReadsUnder(const fs::path &root)
{
    std::vector<Read> out;
    for (const auto &folder : floors::order()) {
        const fs::path dir = root / folder;
        if (!fs::is_directory(dir))
            continue;
        std::set<std::string> members;
        std::vector<fs::path> sources;
        for (const auto &entry : fs::recursive_directory_iterator(dir)) {
            if (!entry.is_regular_file() || !floors::isSourceFile(entry.path()))
                continue;
            sources.push_back(entry.path());
            if (entry.path().extension() != ".cpp") {
                const std::set<std::string> declared = captionMembers(readAll(entry.path()));
                members.insert(declared.begin(), declared.end());
            }
        }
        // This needs a second pass: directory iteration has no fixed order, so a .cpp file may
        // turn up before the header that declares its members.
        for (const auto &source : sources)
            for (Read r : captionReads(readAll(source), members)) {
                r.file = fs::relative(source, root).generic_string();
                out.push_back(r);
            }
    }
    return out;
}

} // namespace label_reads
