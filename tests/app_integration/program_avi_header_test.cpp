// The real executable with an ffmpeg DV-in-AVI file named on the command line, its "KXXM" chunk put
// there by the program: the operator sets the event and the heat start and hides the lanes.
#include "common/globals.h"
#include "platform/ini_file.h"
#include "tests/app_integration/program_runner.h"
#include "tests/support/test_support.h"
#include "tests/videofile/legacy_fixtures.h"
#include "videofile/cls_videofile_handler.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

namespace {

} // namespace

// Runs the program as a separate process on a DV recording wrapped in an AVI, and judges it by
// what it leaves on disk. Each test first appends the header chunk with the handler class, stores
// known values in it and closes the file, then lets scripted steps and prepared answers drive the
// program. The first test reopens the recording to see the changed header; the second reads the
// exported XML.
TEST(ProgramRun, HeaderCommandsOnADvAviWithTheProgramsChunkAreStored)
{
    strivela::test::TempDataDir dir;
    const QByteArray dv = legacy_fixtures::makeDv(dir.path(), 25, 4);
    // The expected size is 4 frames of 144000 bytes, 576000 in all; a missing or failing ffmpeg
    // shows up here and not as a puzzling failure later.
    ASSERT_EQ(dv.size(), 4 * 144000) << "ffmpeg could not make the DV fixture";
    const QString path = dir.file("race.avi");
    ASSERT_TRUE(legacy_fixtures::writeFile(path, legacy_fixtures::wrapInAvi(dir.path(), dv)));
    {
        cls_VideoFile_handler f;
        ASSERT_TRUE(f.Open_File(path));
        ASSERT_TRUE(f.Append_XML_header());
        // The start time and the visible lanes are the opposite of what is expected at the end, so
        // the 0 and the false read back later must come from the program's run.
        f.setStart_PC_mill(1, 4321000);
        f.setLanes_Visible(true);
        f.Write_XML_Header();
        f.Close_File();
    }
    // Measured after the chunk was appended, so the later comparison shows that the program stored
    // its changes without making the file longer or shorter.
    const qint64 length = QFileInfo(path).size();

    strivela::test::ProgramRunner run(dir.file("data"));
    strivela::test::ProgramRunOptions options;
    options.answers = {"Yes", "input:K1 200m Final A", "OK"};
    options.steps = "Go!;item_set_event;item_heat_start;item_lanes_visible_false;Exit";
    options.manualCamera = true;
    options.recording = QFile::encodeName(path);
    ASSERT_TRUE(run.start(options));
    ASSERT_TRUE(run.waitForEnd(60000)) << run.errors().toStdString();
    EXPECT_EQ(run.exitCode(), 0) << run.errors().toStdString();
    // The exit code alone would not show that a menu item was missing, so the error output is
    // searched for steps that found no target.
    EXPECT_FALSE(run.errors().contains("operator step not found")) << run.errors().toStdString();
    EXPECT_FALSE(run.dialogLog().contains("UNEXPECTED")) << run.dialogLog().toStdString();
    EXPECT_FALSE(run.dialogLog().contains("report\t")) << run.dialogLog().toStdString();
    EXPECT_TRUE(run.dialogLog().contains("input\tStrivela HDMI\tEvent\tK1 200m Final A\n")) << run.dialogLog().toStdString();

    EXPECT_EQ(QFileInfo(path).size(), length);
    cls_VideoFile_handler reopened;
    ASSERT_TRUE(reopened.Open_File(path));
    EXPECT_EQ(reopened.Event_name(), QStringLiteral("K1 200m Final A"));
    EXPECT_EQ(reopened.Start_PC_Mill_time(1), 0);
    EXPECT_FALSE(reopened.Lanes_Visible());
    reopened.Close_File();
    // The pictures must have survived the header changes: all 4 frames still decode.
    EXPECT_EQ(legacy_fixtures::framesFfmpegDecodes(path), 4);
}

TEST(ProgramRun, TheRaceResultXmlOfADvAviWithTheProgramsChunkNamesItsHeat)
{
    strivela::test::TempDataDir dir;
    const QByteArray dv = legacy_fixtures::makeDv(dir.path(), 25, 3);
    ASSERT_EQ(dv.size(), 3 * 144000) << "ffmpeg could not make the DV fixture";
    const QString path = dir.file("race.avi");
    ASSERT_TRUE(legacy_fixtures::writeFile(path, legacy_fixtures::wrapInAvi(dir.path(), dv)));
    {
        cls_VideoFile_handler f;
        ASSERT_TRUE(f.Open_File(path));
        ASSERT_TRUE(f.Append_XML_header());
        // The heat number is stored in the recording's own chunk, and the exported XML is expected
        // to carry the same 11.
        f.setHeat_ID(1, QStringLiteral("11"));
        f.Write_XML_Header();
        f.Close_File();
    }
    const QString data = dir.file("data");
    const QString exportFolder = dir.file("export");
    ASSERT_TRUE(QDir().mkpath(exportFolder));
    ASSERT_TRUE(QDir().mkpath(data));
    // The export folder is written into the settings file before the program starts, so the run
    // finds it there; the data folder must exist by then.
    ASSERT_TRUE(platform::IniFile::write(QDir(data).filePath(globals::kIniFileName), "Canoe", "export_folder", exportFolder));

    strivela::test::ProgramRunner run(data);
    strivela::test::ProgramRunOptions options;
    options.answers = {"OK", "OK", "OK"};
    options.steps = "Go!;Opt_exp_format_2;Cmd_export;Exit";
    options.manualCamera = true;
    options.recording = QFile::encodeName(path);
    ASSERT_TRUE(run.start(options));
    ASSERT_TRUE(run.waitForEnd(60000)) << run.errors().toStdString();
    EXPECT_EQ(run.exitCode(), 0) << run.errors().toStdString();
    EXPECT_FALSE(run.errors().contains("operator step not found")) << run.errors().toStdString();
    EXPECT_FALSE(run.dialogLog().contains("UNEXPECTED")) << run.dialogLog().toStdString();
    EXPECT_FALSE(run.dialogLog().contains("report\t")) << run.dialogLog().toStdString();

    const QStringList written = QDir(exportFolder).entryList({"*.xml"}, QDir::Files);
    // Exactly one file is required, which also keeps the first() below from being called on an
    // empty list.
    ASSERT_EQ(written.size(), 1) << run.dialogLog().toStdString();
    const QString xml = QString::fromUtf8(strivela::test::readAll(QDir(exportFolder).filePath(written.first())));
    EXPECT_TRUE(xml.contains(QStringLiteral("<heat id=\"11\""))) << xml.toStdString();
    EXPECT_TRUE(xml.contains(QStringLiteral("<result id=\"11\""))) << xml.toStdString();
    // Catches an element whose id was left blank, even when the heat and the result carry theirs.
    EXPECT_FALSE(xml.contains(QStringLiteral("id=\"\""))) << xml.toStdString();
}
