#include "tests/floors/floors.h"

#include <gtest/gtest.h>

#include <fstream>
#include <set>

namespace fs = std::filesystem;

TEST(Floors, UpwardIncludesAreFoundAndDownwardOnesPass)
{
    struct Case {
        const char *from;
        const char *target;
        bool upward;
    };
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
    };
    for (const auto &c : cases)
        EXPECT_EQ(floors::isUpward(c.from, c.target), c.upward) << c.from << " includes " << c.target;
}

TEST(Floors, IncludeLinesAreReadFromTheText)
{
    const std::string text = "#include \"replay/a.h\"\n"
                             "  #  include <QWidget>\n"
                             "// #include \"station/b.h\" is only mentioned\n"
                             "int x; // include \"marathon/c.h\"\n"
                             "#include\t\"lanes/d.h\" // why\n";
    const std::vector<std::string> expected = {"replay/a.h", "QWidget", "lanes/d.h"};
    EXPECT_EQ(floors::includeLines(text), expected);
}

TEST(Floors, NoFolderIncludesOneAboveIt)
{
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
    const fs::path root = fs::temp_directory_path() / "strivela_floor_units";
    fs::remove_all(root);
    auto write = [&](const std::string &path, const std::string &text) {
        fs::create_directories((root / path).parent_path());
        std::ofstream(root / path) << text;
    };
    // a.cpp -> b.h and b.cpp -> a.h: no file includes itself again, yet the units circle.
    write("common/a.h", "#pragma once\n");
    write("common/a.cpp", "#include \"common/a.h\"\n#include \"common/b.h\"\n");
    write("common/b.h", "#pragma once\n#include <QString>\n");
    write("common/b.cpp", "#include \"common/b.h\"\n#include \"common/a.h\"\n#include \"common/gone.h\"\n");
    write("header/c.cpp", "#include \"common/a.h\"\n");
    const floors::IncludeGraph expected = {
        {"common/a", {"common/b"}}, {"common/b", {"common/a"}}, {"header/c", {"common/a"}}};
    EXPECT_EQ(floors::includeGraph(root), expected);
    const std::vector<std::vector<std::string>> circles = {{"common/a", "common/b"}};
    EXPECT_EQ(floors::includeCircles(floors::includeGraph(root)), circles);
    fs::remove_all(root);
}

TEST(Floors, NoIncludeCircleAnywhere)
{
    std::string report;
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
    const std::set<std::string> outside = {"tests", "bench", "fuzz", "cmake", "scripts", "build"};
    for (const auto &entry : fs::directory_iterator(root)) {
        const std::string name = entry.path().filename().string();
        if (!entry.is_directory() || name.front() == '.' || outside.count(name) || name.rfind("build", 0) == 0)
            continue;
        bool hasSources = false;
        for (const auto &f : fs::recursive_directory_iterator(entry.path()))
            hasSources = hasSources || f.path().extension() == ".cpp" || f.path().extension() == ".h";
        if (hasSources) {
            EXPECT_GE(floors::floorOf(name + "/x.h"), 0) << name << " holds sources but has no floor";
        }
    }
    for (const auto &folder : floors::order())
        EXPECT_TRUE(fs::is_directory(root / folder)) << folder << " is in the table but not in the tree";
}
