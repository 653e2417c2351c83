/*
 * Checks how export file names are built from a Heat ID, an alternative name or a recording path,
 * and how such a name is joined to the export folder. The first two tests are tables of inputs and
 * exact names. The last one works on a real temporary folder, since the join depends on what
 * exists on disk.
 */
#include <QDir>
#include <QFileInfo>
#include <gtest/gtest.h>

#include "results/export_file_name.h"
#include "tests/support/test_support.h"

namespace {

struct CsvNameCase {
    const char *heatId;
    const char *alternative;
    const char *expected;
};

TEST(ExportFileName, CsvNameKeepsEveryNameInOneSafeComponent)
{
    // Each replaced character gives one underscore, so "1:2-3" becomes "1_2_3" and CR LF becomes
    // two. Dots stay, as they cannot leave a folder once the slashes are gone. A non-empty
    // alternative replaces the whole name, prefix included.
    const CsvNameCase cases[] = {
        {"12", "", "SV_Result_Heat12.csv"},
        {"1:2-3", "", "SV_Result_Heat1_2_3.csv"},
        {"a,b", "", "SV_Result_Heata_b.csv"},
        {"../x", "", "SV_Result_Heat.._x.csv"},
        {"a/b", "", "SV_Result_Heata_b.csv"},
        {":", "", "SV_Result_Heat_.csv"},
        {"a\\b", "", "SV_Result_Heata_b.csv"},
        {"7\r\n", "", "SV_Result_Heat7__.csv"},
        {"", "", "SV_Result_Heat.csv"},
        {"12", "Final", "Final.csv"},
        {"12", "../../etc/cron.d/x", ".._.._etc_cron.d_x.csv"},
        {"12", "/abs", "_abs.csv"},
    };
    for (const CsvNameCase &c : cases) {
        EXPECT_EQ(csvFileName(QString::fromUtf8(c.heatId), QString::fromUtf8(c.alternative)), QString::fromUtf8(c.expected))
            << c.heatId << " / " << c.alternative;
    }
}

TEST(ExportFileName, XmlNameTakesHeatNumberFromBaseNameOnly)
{
    // The number runs from the last "Heat", in either case, to the next underscore: "RegattaHeat12
    // 2021_06" gives "12 2021". With no underscore after it, as in Heat7.kx3, the number stays
    // empty. Backslashes separate folders too.
    const std::pair<const char *, const char *> cases[] = {
        {"D:\\Capture\\RegattaHeat12 2021_06_12 14_04_10.kx3", "SV_Result_Heat12 2021.xml"},
        {"/cap/Heat7_a.kx3", "SV_Result_Heat7.xml"},
        {"/cap/heatA_1.kx3", "SV_Result_HeatA.xml"},
        {"/cap/xHeat1_yHeat2_z.kx3", "SV_Result_Heat2.xml"},
        {"/cap/Heat7.kx3", "SV_Result_Heat.xml"},
        {"/cap/Race.kx3", "SV_Result_Heat.xml"},
        // The folder's "Heat" must not lend a path to the name.
        {"/cap/Heat1/race_3.kx3", "SV_Result_Heat.xml"},
        {"D:\\cap\\Heat..\\..\\x_1.kx3", "SV_Result_Heat.xml"},
        {"/cap/RegHeat1:2<3>|?*\"_x.kx3", "SV_Result_Heat1_2_3_____.xml"},
    };
    for (const auto &[path, expected] : cases)
        EXPECT_EQ(xmlFileName(QString::fromUtf8(path)), QString::fromUtf8(expected)) << path;
}

TEST(ExportFileName, PathStaysInsideTheExportFolder)
{
    strivela::test::TempDataDir tmp;
    const QString folder = tmp.file(QStringLiteral("Results-2021"));
    ASSERT_TRUE(QDir().mkpath(folder));

    const std::optional<QString> path = pathInsideFolder(folder, QStringLiteral("SV_Result_Heat12.csv"));
    ASSERT_TRUE(path.has_value());
    // Canonical paths are compared because the temporary folder may itself be reached through a
    // link.
    EXPECT_EQ(QFileInfo(*path).dir().canonicalPath(), QDir(folder).canonicalPath());
    EXPECT_EQ(QFileInfo(*path).fileName(), QStringLiteral("SV_Result_Heat12.csv"));

    QString why;
    EXPECT_FALSE(pathInsideFolder(folder, QStringLiteral("../x.csv"), &why));
    EXPECT_FALSE(why.isEmpty());
    EXPECT_FALSE(pathInsideFolder(folder, QStringLiteral("..")));
    EXPECT_FALSE(pathInsideFolder(folder, QString()));
    EXPECT_FALSE(pathInsideFolder(tmp.file(QStringLiteral("missing")), QStringLiteral("a.csv")));

    // A link planted under the export file's name is not followed.
    ASSERT_TRUE(QFile::link(tmp.file(QStringLiteral("elsewhere.csv")), QDir(folder).filePath(QStringLiteral("l.csv"))));
    // The link's target was never created, so a plain existence test, which follows links, would
    // report nothing here.
    EXPECT_FALSE(pathInsideFolder(folder, QStringLiteral("l.csv")));
}

} // namespace
