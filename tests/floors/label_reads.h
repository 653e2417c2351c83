#pragma once
// Values are kept in members or models and only shown in labels and menu captions: these find
// the places that read a label's or a menu item's caption back.
#include <filesystem>
#include <set>
#include <string>
#include <vector>

namespace label_reads {

// Members a header declares as a label, an option or a menu item: "QLabel *m_x", "ClickLabel *m_x",
// "QRadioButton *m_x", "QAction *m_x", "std::array<QLabel *, 4> m_x".
std::set<std::string> captionMembers(const std::string &headerText);

struct Read {
    std::string file; // relative to the source root
    int line = 0;
    std::string text;
};

// Lines of `sourceText` that read the caption of one of `members` ("m_x->text()", "m_x[i]->text()").
std::vector<Read> captionReads(const std::string &sourceText, const std::set<std::string> &members);

// Every caption read in the floor folders of `root`, each folder checked against its own headers.
std::vector<Read> captionReadsUnder(const std::filesystem::path &root);

} // namespace label_reads
