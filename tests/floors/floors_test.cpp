#include "tests/floors/floors.h"

#include <gtest/gtest.h>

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
