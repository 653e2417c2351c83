// The capture station through the real executable: a station without a saved video source, Capture
// pressed while the replay window is shown, and a started heat whose recording is gone at the reload.
// Run offscreen and, for the source window, on a real X display (Xvfb), where window stacking counts.
#include "common/globals.h"
#include "platform/ini_file.h"
#include "station/active_heats.h"
#include "tests/app_integration/program_folders.h"
#include "tests/app_integration/program_runner.h"
#include "tests/support/test_support.h"
#include "videofile/cls_videofile_handler.h"
#include "videofile/kx3_format.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTest>
#include <gtest/gtest.h>

namespace {

using namespace strivela::test;

class ProgramStationTest : public ProgramFoldersTest {
protected:
    QString ini() const { return QDir(m_data).filePath(globals::kIniFileName); }

    // The recordings of heat id in the capture folder.
    QStringList recordingsOf(const QString &id) const
    {
        QStringList paths;
        for (const QString &name : QDir(m_capture).entryList({"*Heat" + id + " *.kx3"}, QDir::Files, QDir::Name))
            paths << QDir(m_capture).filePath(name);
        return paths;
    }

    bool waitForDataFile(const QString &name, const ProgramRunner &run) const
    {
        const QString path = QDir(m_data).filePath(name);
        return QTest::qWaitFor([&] { return QFileInfo::exists(path) || !run.running(); }, kRunTimeoutMs) &&
               QFileInfo::exists(path);
    }

    void touch(const QString &name) const
    {
        QFile f(QDir(m_data).filePath(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
};

// The top-level windows of the X display, topmost first, as lines of xwininfo.
QStringList windowsTopFirst()
{
    QProcess xwininfo;
    xwininfo.start(QStringLiteral("xwininfo"), {QStringLiteral("-root"), QStringLiteral("-children")});
    if (!xwininfo.waitForFinished(30000))
        return {};
    return QString::fromLocal8Bit(xwininfo.readAllStandardOutput()).split('\n');
}

// Which of the two window captions stands higher on the X display; empty when neither is there.
QString higherOf(const QStringList &windows, const QString &a, const QString &b)
{
    for (const QString &line : windows) {
        if (line.contains('"' + a))
            return a;
        if (line.contains('"' + b))
            return b;
    }
    return {};
}

} // namespace

TEST_F(ProgramStationTest, WithoutASavedSourceVideoCaptureOpensTheSourceWindowOverTheCaptureWindow)
{
    // A new station: the capture folder chosen, no video source yet.
    ASSERT_TRUE(platform::IniFile::write(ini(), "Canoe", "save_folder1", m_capture));
    ProgramRunner run(m_data);
    ProgramRunOptions options;
    options.answers = {"OK"};
    // On a real display the program runs there too (the test's own platform).
    options.environment = {{"QT_QPA_PLATFORM", qEnvironmentVariable("QT_QPA_PLATFORM", "offscreen")}};
    options.steps = QStringList{"Go!", "Video Capture", "mark:offered", "waitfor:seen",
                                // The source chosen in the window that came up by itself.
                                "Command_enum2", "row:ListView_prop=1", "Command_select_done",
                                "Text_Heat_ID_0=7", kWaitForRate, "New file", "Start", "hold:Capture=2000",
                                "Finish", "Exit"}.join(';');
    ASSERT_TRUE(run.start(options));
    ASSERT_TRUE(waitForDataFile("offered", run)) << run.errors().toStdString();
    if (qEnvironmentVariable("QT_QPA_PLATFORM") == QLatin1String("xcb")) {
        // The operator sees it: above the capture window, not hidden beneath it.
        EXPECT_EQ(higherOf(windowsTopFirst(), "Select HDMI Video Source", "Strivela Capture multi-file").toStdString(),
                  "Select HDMI Video Source")
            << windowsTopFirst().join('\n').toStdString();
    }
    touch("seen");
    ASSERT_TRUE(run.waitForEnd(kRunTimeoutMs)) << run.errors().toStdString();

    EXPECT_EQ(run.exitCode(), 0) << run.errors().toStdString();
    EXPECT_FALSE(run.errors().contains("operator step not found")) << run.errors().toStdString();
    EXPECT_EQ(run.dialogLog(), kExitQuestion); // no "Waiting to measure camera fps"
    const QStringList recordings = recordingsOf("7");
    ASSERT_EQ(recordings.size(), 1) << QDir(m_capture).entryList().join('|').toStdString();
    EXPECT_GT(QFileInfo(recordings.first()).size(), kx3::kHeaderBlockSize);
}

TEST_F(ProgramStationTest, CapturePressedWhileTheReplayIsShownIsRefusedAtOnceAndTheEmptyHeatToldAtFinish)
{
    ASSERT_TRUE(saveSyntheticCamera());
    ProgramRunner run(m_data);
    ProgramRunOptions options;
    options.answers = {"OK", "OK", "OK"};
    // Heat 7 captured and finished with Ctrl: the replay window shows it, the capture window stays.
    // Heat 8 is prepared and started there, and Capture held while the replay window is shown.
    options.steps = QStringList{"Go!", "Video Capture", "Text_Heat_ID_0=7", kWaitForRate, "Command_newFile_0",
                                "Command_start_0", "hold:Capture=1000", "click:Command_Finish_0=Ctrl",
                                "Text_Heat_ID_0=8", "Command_newFile_0", "Command_start_0", "hold:Capture=2000",
                                "Command_Finish_0", "Exit"}.join(';');
    ASSERT_TRUE(run.start(options));
    ASSERT_TRUE(run.waitForEnd(kRunTimeoutMs)) << run.errors().toStdString();

    EXPECT_EQ(run.exitCode(), 0) << run.errors().toStdString();
    EXPECT_FALSE(run.errors().contains("operator step not found")) << run.errors().toStdString();
    // One message for the press (none per frame), one at the finish of the heat without a frame.
    EXPECT_EQ(run.dialogLog(), message("Replay window shown, capture not started!") +
                                   message("No frame was captured for this heat!") + kExitQuestion);
    const QStringList heat7 = recordingsOf("7");
    const QStringList heat8 = recordingsOf("8");
    ASSERT_EQ(heat7.size(), 1);
    ASSERT_EQ(heat8.size(), 1);
    EXPECT_GT(QFileInfo(heat7.first()).size(), kx3::kHeaderBlockSize);
    EXPECT_EQ(QFileInfo(heat8.first()).size(), kx3::kHeaderBlockSize);
}

TEST_F(ProgramStationTest, AStartedHeatThatCannotBeReloadedIsReportedOnce)
{
    struct Case {
        const char *name;
        QByteArray bytes; // the recording on disk; none when empty
        const char *report; // in the one report
    };
    const Case cases[] = {
        {"missing", {}, "Windows error when trying to open file: "},
        {"damaged", QByteArray(40000, 'x'), "Recording header does not parse"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString data = m_dir.file(QStringLiteral("data-") + c.name);
        ASSERT_TRUE(QDir().mkpath(data));
        ASSERT_TRUE(strivela::test::writeSyntheticCameraSettings(data, m_capture));
        const QString recording = QDir(m_capture).filePath(QStringLiteral("REGATTAHeat5 %1.kx3").arg(c.name));
        if (!c.bytes.isEmpty()) {
            QFile f(recording);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(c.bytes);
        }
        namespace heats = station::active_heats;
        ASSERT_TRUE(platform::IniFile::write(QDir(data).filePath(globals::kIniFileName), heats::kSection,
                                             heats::keyOf(0), heats::startedValue(recording, 36000000, "5", 50000)));
        ProgramRunner run(data);
        ProgramRunOptions options;
        options.answers = {"OK", "OK", "OK", "OK"}; // reload, a message, exit
        options.steps = QStringList{"Go!", "Video Capture", "Exit"}.join(';');
        ASSERT_TRUE(run.start(options));
        ASSERT_TRUE(run.waitForEnd(kRunTimeoutMs)) << run.errors().toStdString();
        EXPECT_EQ(run.exitCode(), 0) << run.errors().toStdString();

        const QStringList lines = run.dialogLog().split('\n', Qt::SkipEmptyParts);
        ASSERT_EQ(lines.size(), 3) << run.dialogLog().toStdString();
        EXPECT_TRUE(lines[0].contains("Strivela has detected one ore more started heats")) << lines[0].toStdString();
        EXPECT_TRUE(lines[1].contains(QString::fromLatin1(c.report))) << lines[1].toStdString();
        EXPECT_EQ(lines[2] + '\n', kExitQuestion);
    }
}

TEST_F(ProgramStationTest, LaneMovesDroppedAtThePreviewsCloseQuestionReachNoRecording)
{
    ASSERT_TRUE(saveSyntheticCamera());
    // The lanes an earlier run saved: marker k at (100 k, 200).
    QString lanes;
    for (int k = 1; k <= 16; ++k)
        lanes += QStringLiteral("%1%2").arg(100 * k, 4, 10, QLatin1Char('0')).arg(200, 4, 10, QLatin1Char('0'));
    ASSERT_TRUE(platform::IniFile::write(ini(), "Canoe", "Lanes", lanes));
    ASSERT_TRUE(platform::IniFile::write(ini(), "Canoe", "Lane_num", "6"));
    ProgramRunner run(m_data);
    ProgramRunOptions options;
    // The lanes reset on the live preview, then not saved at its close; a heat made afterwards.
    options.answers = {"OK", "Cancel", "OK"};
    options.steps = QStringList{"Go!", "Video Capture", "Video preview", "Reset lane positions", "Close Form",
                                "wait:1000", "Text_Heat_ID_0=7", kWaitForRate, "New file", "Exit"}
                        .join(';');
    ASSERT_TRUE(run.start(options));
    ASSERT_TRUE(run.waitForEnd(kRunTimeoutMs)) << run.errors().toStdString();
    EXPECT_EQ(run.exitCode(), 0) << run.errors().toStdString();
    EXPECT_FALSE(run.errors().contains("operator step not found")) << run.errors().toStdString();
    EXPECT_EQ(run.dialogLog(),
              "msgbox\tStrivela Exit\tThis will reset all lane positions, are you sure?\tOK\n"
              "msgbox\tStrivela Settings\tLanes or goal line has been moved. Save your changes?\tCancel\n" +
                  kExitQuestion);

    // The recording holds the saved lanes, not the dropped reset.
    const QString recording = recordingOf("7");
    ASSERT_FALSE(recording.isEmpty()) << QDir(m_capture).entryList().join('|').toStdString();
    ASSERT_TRUE(readRecordingsApart());
    cls_VideoFile_handler file;
    file.setFile_name(recording);
    file.Open_RGB_File();
    ASSERT_TRUE(file.File_open());
    EXPECT_EQ(file.Lane_count(), 6);
    for (int16_t lane = 1; lane <= 6; ++lane) {
        EXPECT_EQ(file.LaneX(lane), 100 * lane) << lane;
        EXPECT_EQ(file.LaneY(lane), 200) << lane;
    }
    file.Close_File();
}
