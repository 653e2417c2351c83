/*
 * Tests the include rules and the search for values read back from labels, first on small invented
 * inputs and then on the real source tree. The invented cases show that the checks do find what
 * they should, so that an empty report from the real tree means something. File-based cases write
 * a temporary tree and read it through the same functions. The checks on the real tree collect
 * their findings in one text, so that a failure lists them all together.
 */
#include "tests/floors/floors.h"
#include "tests/floors/label_reads.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <set>

namespace fs = std::filesystem;

namespace {

// A small source tree in the temporary folder (path -> text), removed with the object.
struct SourceTree {
    SourceTree(const std::string &name, const std::map<std::string, std::string> &files)
        : root(fs::temp_directory_path() / name)
    {
        // A run that was broken off may have left files under the same name, and these would be
        // read as part of the new tree.
        fs::remove_all(root);
        for (const auto &[path, text] : files) {
            fs::create_directories((root / path).parent_path());
            // The stream is a temporary and closes at the end of the statement, so the file is
            // complete before the tree is read.
            std::ofstream(root / path) << text;
        }
    }
    ~SourceTree() { fs::remove_all(root); }
    // Set in the initialiser list, before the constructor body deletes and writes below it.
    fs::path root;
};

} // namespace

TEST(Floors, UpwardIncludesAreFoundAndDownwardOnesPass)
{
    struct Case {
        const char *from;
        const char *target;
        bool upward;
    };
    // The rows cover neighbouring floors and distant ones, names without a folder, and climbing
    // paths. A path that climbs is refused even when it leads back into the same folder, while
    // "./" and a name with two dots in it are accepted. A file under tests has no floor and may
    // include what it likes.
    const Case cases[] = {
        {"capture/live_preview_window.cpp", "replay/frm_kanot_2.h", true},
        {"lanes/lane_model.cpp", "capture/cls_capture_hdmi.h", true},
        {"common/error_handler.cpp", "app/shutdown.h", true},
        {"platform/dialogs.cpp", "common/globals.h", true},
        {"replay/frm_kanot_2.cpp", "results/frm_results.h", true},
        {"station/capture_station.cpp", "marathon/marathon_windows.h", true},
        {"replay/frm_kanot_2.cpp", "lanes/lane_model.h", false},
        {"results/frm_results.cpp", "replay/judging_tables.h", false},
        {"app/main/main.cpp", "marathon/marathon_windows.h", false},
        {"lanes/cls_lane.cpp", "lanes/lane_collection.h", false},
        {"common/trace.cpp", "platform/clock.h", false},
        {"capture/cls_capture_hdmi.cpp", "QImage", false},
        {"replay/frm_kanot_2.cpp", "moc_frm_kanot_2.cpp", false},
        {"capture/live_preview_window.cpp", "../replay/frm_kanot_2.h", true},
        {"capture/live_preview_window.cpp", "../capture/cls_capture_hdmi.h", true},
        {"app/main/main.cpp", "../startup_window.h", true},
        {"replay/frm_kanot_2.cpp", "./replay_menus.h", false},
        {"replay/frm_kanot_2.cpp", "replay..h", false},
        {"tests/floors/floors_test.cpp", "../replay_window/replay_window_fixture.h", false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(floors::isUpward(c.from, c.target), c.upward) << c.from << " includes " << c.target;
}

TEST(Floors, InlinePartsAndClimbingPathsAreRead)
{
    const SourceTree tree("strivela_floor_reads",
                          {{"capture/a.inl", "#include \"replay/b.h\"\n"},
                           {"capture/c.cpp", "#include \"../replay/b.h\"\n#include \"common/d.h\"\n"},
                           {"capture/e.txt", "#include \"replay/b.h\"\n"},
                           {"replay/b.h", "#pragma once\n#include \"capture/a.inl\"\n"}});
    // A set, because the order in which a directory is walked is not fixed.
    std::set<std::string> found;
    for (const auto &v : floors::upwardIncludes(tree.root))
        found.insert(v.file + " includes " + v.target);
    // The .txt file is not a source and is skipped. replay/b.h is read, but its include of
    // capture/a.inl points downward. The target in capture/c.cpp is reported as written, with its
    // "..".
    const std::set<std::string> expected = {"capture/a.inl includes replay/b.h", "capture/c.cpp includes ../replay/b.h"};
    EXPECT_EQ(found, expected);
}

TEST(Floors, IncludeLinesAreReadFromTheText)
{
    const std::string text = "#include \"replay/a.h\"\n"
                             "  #  include <QWidget>\n"
                             "// #include \"station/b.h\" is only mentioned\n"
                             "int x; // include \"marathon/c.h\"\n"
                             "#include\t\"lanes/d.h\" // why\n";
    // Spaces and tabs around the hash sign are accepted. The third line starts with a comment, and
    // the fourth has no hash sign at all, so neither gives a target.
    const std::vector<std::string> expected = {"replay/a.h", "QWidget", "lanes/d.h"};
    EXPECT_EQ(floors::includeLines(text), expected);
}

TEST(Floors, NoFolderIncludesOneAboveIt)
{
    // The source folder comes in as a macro, so this test reads the real program tree and not an
    // invented one.
    const fs::path root = STRIVELA_SOURCE_DIR;
    std::string report;
    for (const auto &v : floors::upwardIncludes(root))
        report += v.file + " includes " + v.target + "\n";
    EXPECT_TRUE(report.empty()) << report;
}

TEST(Floors, IncludeCirclesAreFoundBetweenUnits)
{
    using Circles = std::vector<std::vector<std::string>>;
    struct Case {
        const char *name;
        floors::IncludeGraph graph;
        Circles circles;
    };
    // In "long way round", a leads into the circle but cannot be reached from it, so it is left
    // out. In "two separate circles", c links the two in one direction only, which neither joins
    // them nor makes c a member. The unit x in the last row has no entry of its own in the graph
    // and counts as one without edges.
    const Case cases[] = {
        {"chain", {{"a", {"b"}}, {"b", {"c"}}, {"c", {}}}, {}},
        {"two units include each other", {{"a", {"b"}}, {"b", {"a"}}}, {{"a", "b"}}},
        {"long way round", {{"a", {"b"}}, {"b", {"c"}}, {"c", {"d"}}, {"d", {"b"}}}, {{"b", "c", "d"}}},
        {"diamond is no circle", {{"a", {"b", "c"}}, {"b", {"d"}}, {"c", {"d"}}, {"d", {}}}, {}},
        {"two separate circles",
         {{"a", {"b"}}, {"b", {"a", "c"}}, {"c", {"d"}}, {"d", {"e"}}, {"e", {"d"}}},
         {{"a", "b"}, {"d", "e"}}},
        {"circles joined into one", {{"a", {"b"}}, {"b", {"a", "c"}}, {"c", {"b"}}}, {{"a", "b", "c"}}},
        {"target outside the graph", {{"a", {"x"}}}, {}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(floors::includeCircles(c.graph), c.circles) << c.name;
}

TEST(Floors, HeaderAndSourceAreOneUnit)
{
    // a.cpp -> b.h and b.cpp -> a.h: no file includes itself again, yet the units circle.
    const SourceTree tree("strivela_floor_units",
                          {{"common/a.h", "#pragma once\n"},
                           {"common/a.cpp", "#include \"common/a.h\"\n#include \"common/b.h\"\n"},
                           {"common/b.h", "#pragma once\n#include <QString>\n"},
                           {"common/b.cpp", "#include \"common/b.h\"\n#include \"common/a.h\"\n#include \"common/gone.h\"\n"},
                           {"header/c.cpp", "#include \"common/a.h\"\n"}});
    const floors::IncludeGraph expected = {
        {"common/a", {"common/b"}}, {"common/b", {"common/a"}}, {"header/c", {"common/a"}}};
    EXPECT_EQ(floors::includeGraph(tree.root), expected);
    const std::vector<std::vector<std::string>> circles = {{"common/a", "common/b"}};
    EXPECT_EQ(floors::includeCircles(floors::includeGraph(tree.root)), circles);
}

TEST(Floors, NoIncludeCircleAnywhere)
{
    std::string report;
    // Each circle becomes one line of the report, its units separated by spaces.
    for (const auto &circle : floors::includeCircles(floors::includeGraph(STRIVELA_SOURCE_DIR))) {
        for (const auto &unit : circle)
            report += unit + " ";
        report += "\n";
    }
    EXPECT_TRUE(report.empty()) << report;
}

TEST(Floors, EveryFolderWithSourcesIsInTheTable)
{
    // A new top-level folder of program code must take its place in the order.
    const fs::path root = STRIVELA_SOURCE_DIR;
    // Top-level folders that are not program code and so need no floor.
    const std::set<std::string> outside = {"tests", "bench", "fuzz", "cmake", "scripts", "build"};
    for (const auto &entry : fs::directory_iterator(root)) {
        const std::string name = entry.path().filename().string();
        // Hidden folders are passed over, and so is a name that begins with "build", for example
        // "build-debug", where generated sources may lie.
        if (!entry.is_directory() || name.front() == '.' || outside.count(name) || name.rfind("build", 0) == 0)
            continue;
        bool hasSources = false;
        // One .cpp or .h file at any depth is enough to make the folder count as program code.
        for (const auto &f : fs::recursive_directory_iterator(entry.path()))
            hasSources = hasSources || f.path().extension() == ".cpp" || f.path().extension() == ".h";
        if (hasSources) {
            // A file name is added because floorOf takes the folder from the part before a slash;
            // the bare folder name would give -1.
            EXPECT_GE(floors::floorOf(name + "/x.h"), 0) << name << " holds sources but has no floor";
        }
    }
    // The check in the other direction: the walk over the tree skips a missing folder silently, so
    // a renamed one would otherwise drop out of the checks unnoticed.
    for (const auto &folder : floors::order())
        EXPECT_TRUE(fs::is_directory(root / folder)) << folder << " is in the table but not in the tree";
}

TEST(LabelReads, CaptionMembersAndTheirReadsAreFound)
{
    // Labels, menu actions and radio buttons count as captions, also inside an array. The line
    // edit is left out because its text is the user's input, and the last line is a function
    // returning a label, not a member.
    const std::string header = "    QLabel *m_Lbl_a = nullptr;\n"
                               "    ClickLabel* m_point{};\n"
                               "    std::array<QLabel *, 10> m_hits{};\n"
                               "    QAction *m_item = nullptr;\n"
                               "    std::array<QRadioButton *, 2> m_modes{};\n"
                               "    QLineEdit *m_box = nullptr;\n"
                               "    QLabel &Lbl_a() const;\n";
    const std::set<std::string> members = label_reads::captionMembers(header);
    EXPECT_EQ(members, (std::set<std::string>{"m_Lbl_a", "m_point", "m_hits", "m_item", "m_modes"}));

    const std::string source = "m_Lbl_a->setText(QString::number(n));\n"   // 1: shown only
                               "const int n = m_Lbl_a->text().toInt();\n"  // 2
                               "use(m_hits[size_t(i)]->text());\n"         // 3
                               "x = m_item -> text ();\n"                  // 4
                               "y = m_box->text();\n"                      // 5: an input box
                               "z = m_Lbl_a->textFormat();\n";             // 6
    std::vector<int> lines;
    for (const auto &r : label_reads::captionReads(source, members))
        lines.push_back(r.line);
    EXPECT_EQ(lines, (std::vector<int>{2, 3, 4}));
}

TEST(LabelReads, NoWindowReadsAValueBackFromALabelOrACaption)
{
    std::string report;
    // Each finding is written as file, line and source text, so that the place can be found from
    // the test output alone.
    for (const auto &r : label_reads::captionReadsUnder(STRIVELA_SOURCE_DIR))
        report += r.file + ":" + std::to_string(r.line) + ": " + r.text + "\n";
    EXPECT_TRUE(report.empty()) << report;
}
