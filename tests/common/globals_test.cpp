/*
 * Checks that setDataFolder derives the settings and marathon paths from one folder, and that
 * resetToDefaults restores changed globals. Both act on process-wide variables.
 */
#include "common/globals.h"

#include <QRegularExpression>
#include <gtest/gtest.h>

namespace {

TEST(Globals, DataFolderGivesTheFilePaths)
{
    // The trailing slash is dropped first, so the derived paths hold a single slash.
    globals::setDataFolder(QStringLiteral("/tmp/strivela-data/"));
    EXPECT_EQ(globals::g_Data_Folder, QStringLiteral("/tmp/strivela-data"));
    EXPECT_EQ(globals::g_INI_Path, QStringLiteral("/tmp/strivela-data/Strivela_HDMI.ini"));
    EXPECT_EQ(globals::g_Marathon_Paths.heatFile, QStringLiteral("/tmp/strivela-data/marathon.xml"));
    EXPECT_EQ(globals::g_Marathon_Paths.resultsCsv, QStringLiteral("/tmp/strivela-data/marathon_results.csv"));
    EXPECT_EQ(globals::g_Marathon_Paths.resultsXml, QStringLiteral("/tmp/strivela-data/marathon_results.xml"));

    globals::setDataFolder(QString());
    EXPECT_TRUE(globals::g_INI_Path.isEmpty()); // never a path relative to the working folder
}

TEST(Globals, ResetRestoresDefaults)
{
    // Each value set here differs from its default, so a reset that skipped one of them would fail
    // below.
    globals::g_Event_Name = QStringLiteral("Regatta");
    globals::g_Exiting = true;
    globals::g_Lane_Line_Length = 5;
    globals::g_Capture_Crop = {440, 1080};
    globals::resetToDefaults();
    EXPECT_EQ(globals::g_Event_Name, QStringLiteral("NOEVENT"));
    EXPECT_FALSE(globals::g_Exiting);
    EXPECT_EQ(globals::g_Lane_Line_Length, 200);
    EXPECT_EQ(globals::g_Capture_Crop, SizeWH{});
    EXPECT_TRUE(globals::g_Strivela_Block);
    EXPECT_FALSE(globals::g_Golf_Program);
    EXPECT_EQ(globals::g_Program_ID, QStringLiteral("Strivela_HDMI, Full v."));
    // The version and build stamp change between builds, so only their shape is checked: three
    // dotted numbers, and a date with hours and minutes.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d+\\.\\d+\\.\\d+$")).match(globals::g_Version).hasMatch());
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d$"))
                    .match(globals::BUILD_STAMP)
                    .hasMatch());
}

} // namespace
