// Whole heats through the real executable with the synthetic camera running on its own clock:
// captured and judged by operator steps alone, and started and captured by the simulated control
// box spoken to from outside through its socket in the data folder.
#include "common/globals.h"
#include "common/time_text.h"
#include "platform/control_box.h"
#include "platform/ini_file.h"
#include "platform/capture_synthetic.h"
#include "platform/clock.h"
#include "tests/app_integration/program_folders.h"
#include "tests/app_integration/program_runner.h"
#include "tests/support/test_support.h"
#include "videofile/cls_videofile_handler.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocalSocket>
#include <QRegularExpression>
#include <QTcpSocket>
#include <QTest>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace {

using namespace strivela::test;

class ProgramHeatTest : public ProgramFoldersTest {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(ProgramFoldersTest::SetUp());
        ASSERT_TRUE(QDir().mkpath(m_export));
        // What the source window and the folder choosers would have saved on an earlier run.
        ASSERT_TRUE(saveSyntheticCamera());
        const QString ini = QDir(m_data).filePath(globals::kIniFileName);
        ASSERT_TRUE(platform::IniFile::write(ini, "Canoe", "export_folder", m_export));
        ASSERT_TRUE(readRecordingsApart());
    }

    void TearDown() override
    {
        EXPECT_TRUE(m_readerDialogs.unexpectedQuestions().isEmpty())
            << m_readerDialogs.unexpectedQuestions().join('|').toStdString();
        ProgramFoldersTest::TearDown();
    }

    QString eventLog() const
    {
        return QString::fromLatin1(strivela::test::readAll(QDir(m_data).filePath(globals::kEventLogFileName)));
    }

    // A heat judged by the steps: lane 5 on the last field, lane 3 a page (five fields) earlier.
    struct JudgedLane {
        int lane = 0;
        int32_t field = 0;
        int32_t time = 0;        // stored result
        int32_t captureMill = 0; // the field's capture clock (a second field 20 ms after its frame)
    };
    struct JudgedHeat {
        int32_t start = 0; // the stored start's capture clock
        int32_t frameMs = 0;
        std::vector<JudgedLane> lanes; // lane 3, then lane 5
    };

    static void readJudgedHeat(const QString &recording, const QString &id, JudgedHeat &heat)
    {
        cls_VideoFile_handler file;
        file.setFile_name(recording);
        file.Open_RGB_File();
        ASSERT_TRUE(file.File_open()) << recording.toStdString();
        EXPECT_EQ(file.Heat_ID(1), id);
        heat.start = file.Start_PC_Mill_time(1);
        // A camera measured at 45 f/s or less (limited to 25) gives a recording of two fields per frame.
        const int perFrame = file.RGB_interlaced_header() ? 2 : 1;
        heat.frameMs = perFrame == 2 ? 40 : 20;
        const int fields = file.Num_Header_RGB_frames() * perFrame;
        ASSERT_GT(fields, 5);
        EXPECT_EQ(file.Heat_Goalfield(1, 5), fields);
        EXPECT_EQ(file.Heat_Goalfield(1, 3), fields - 5);
        for (const int lane : {3, 5}) {
            JudgedLane judged{lane, file.Heat_Goalfield(1, int16_t(lane)), file.Heat_result(1, int16_t(lane)), 0};
            file.Read_RGB_sample(int16_t((judged.field + perFrame - 1) / perFrame), false);
            const int32_t secondField = perFrame == 2 && judged.field % 2 == 0 ? 20 : 0;
            judged.captureMill = file.KX3_Capture_mill() + secondField;
            heat.lanes.push_back(judged);
        }
        file.Close_File();
    }

    // The results, as exported: lane 3 first, lane 5 second, with the stored times.
    void expectExported(const QString &id, const JudgedHeat &heat) const
    {
        const QString csv =
            QString::fromLatin1(strivela::test::readAll(QDir(m_export).filePath("SV_Result_Heat" + id + ".csv")));
        const QStringList rows = csv.split("\r\n");
        QStringList expected;
        for (const JudgedLane &judged : heat.lanes)
            expected << QString::number(expected.size() + 1) + ";" + QString::number(judged.lane) + ";" +
                            Display_Mill_Time(judged.time, false).trimmed() + ";";
        ASSERT_EQ(expected.size(), 2);
        const auto first = std::find_if(rows.begin(), rows.end(), [&](const QString &row) { return row.startsWith(expected[0]); });
        ASSERT_NE(first, rows.end()) << csv.toStdString();
        ASSERT_NE(first + 1, rows.end()) << csv.toStdString();
        EXPECT_TRUE(first[1].startsWith(expected[1])) << csv.toStdString();
    }

    static void expectCleanRun(const ProgramRunner &run)
    {
        EXPECT_EQ(run.exitCode(), 0) << run.errors().toStdString();
        EXPECT_FALSE(run.errors().contains("operator step not found")) << run.errors().toStdString();
        // Nothing refused or asked on the way ("Waiting to measure camera fps", ...) but the exit.
        EXPECT_EQ(run.dialogLog(), kExitQuestion);
    }

    const QString m_export = m_dir.file(QStringLiteral("export"));
};

} // namespace

TEST_F(ProgramHeatTest, AHeatCapturedAndJudgedByOperatorStepsAlone)
{
    ProgramRunner run(m_data);
    ProgramRunOptions options;
    options.answers = {"OK"};
    options.steps = QStringList{
        "Go!", "Video Capture", "Text_Heat_ID_0=7", kWaitForRate, "New file", "Start", "hold:Capture=3000",
        "Finish", "View last Finished heat",
        // Lane 5 on the last field, lane 3 a page (five fields) earlier: lane 3 is first.
        "key:Slider_play=End", "key:Slider_play=5", "key:Slider_play=PgDown", "key:Slider_play=3",
        "Cmd_export", "Exit"}.join(';');
    ASSERT_TRUE(run.start(options));
    ASSERT_TRUE(run.waitForEnd(kRunTimeoutMs)) << run.errors().toStdString();
    expectCleanRun(run);

    // The recording holds the heat, its start and the two judged lanes.
    const QString recording = recordingOf("7");
    ASSERT_FALSE(recording.isEmpty()) << QDir(m_capture).entryList().join('|').toStdString();
    JudgedHeat heat;
    ASSERT_NO_FATAL_FAILURE(readJudgedHeat(recording, "7", heat));
    EXPECT_GT(heat.start, 0);
    // Each time is its field's capture time after the start, to 40 ms, less the 200 ms video delay.
    for (const JudgedLane &judged : heat.lanes)
        EXPECT_LE(std::abs(judged.time + 200 - (judged.captureMill - heat.start)), 20)
            << "field " << judged.field << " time " << judged.time;
    EXPECT_LT(heat.lanes[0].time, heat.lanes[1].time);
    expectExported("7", heat);

    const QString log = eventLog();
    EXPECT_TRUE(log.contains("Init. files = 1 Started heats = 1 Captured segments = 1")) << log.toStdString();
}

// The start correction held up with seconds chosen: the release stores it in the recording, and
// the export that follows carries the times less the correction.
TEST_F(ProgramHeatTest, AStartCorrectionHeldWithTheMouseIsStoredAndExported)
{
    ProgramRunner run(m_data);
    ProgramRunOptions options;
    options.answers = {"OK"};
    options.steps = QStringList{
        "Go!", "Video Capture", "Text_Heat_ID_0=9", kWaitForRate, "New file", "Start", "hold:Capture=3000",
        "Finish", "View last Finished heat",
        "key:Slider_play=End", "key:Slider_play=5", "key:Slider_play=PgDown", "key:Slider_play=3",
        "click:Lbl_hms_correction_2", "hold:Cmd_time_0=700", "Cmd_export", "Exit"}.join(';');
    ASSERT_TRUE(run.start(options));
    ASSERT_TRUE(run.waitForEnd(kRunTimeoutMs)) << run.errors().toStdString();
    expectCleanRun(run);

    const QString recording = recordingOf("9");
    ASSERT_FALSE(recording.isEmpty()) << QDir(m_capture).entryList().join('|').toStdString();
    JudgedHeat heat;
    ASSERT_NO_FATAL_FAILURE(readJudgedHeat(recording, "9", heat));
    cls_VideoFile_handler file;
    file.setFile_name(recording);
    file.Open_RGB_File();
    ASSERT_TRUE(file.File_open());
    const int32_t correction = file.Heat_Start_Correction(1);
    file.Close_File();
    // Whole seconds, at least the step taken at the press.
    EXPECT_GE(correction, 1000);
    EXPECT_EQ(correction % 1000, 0);

    const QString csv = QString::fromLatin1(strivela::test::readAll(QDir(m_export).filePath("SV_Result_Heat9.csv")));
    const QStringList lines = csv.split("\r\n");
    ASSERT_GE(lines.size(), 4) << csv.toStdString();
    for (int i = 0; i < 2; ++i) {
        const JudgedLane &judged = heat.lanes[size_t(i)];
        EXPECT_TRUE(lines[i + 1].startsWith(QString::number(i + 1) + ";" + QString::number(judged.lane) + ";" +
                                            Display_Mill_Time(judged.time - correction, false).trimmed() + ";"))
            << csv.toStdString();
    }
}

namespace {

qint64 fileSize(const QString &path) { return QFileInfo(path).size(); }

} // namespace

TEST_F(ProgramHeatTest, AHeatStartedAndCapturedByTheControlBoxFromOutside)
{
    const QString released = QStringLiteral("box-steps-done");
    ProgramRunner run(m_data);
    ProgramRunOptions options;
    options.answers = {"OK"};
    // The operator prepares the heat; the box starts and captures it; the operator finishes it.
    options.steps = QStringList{"Go!", "Video Capture", "Text_Heat_ID_0=8", kWaitForRate, "New file",
                                "waitfor:" + released, "Finish", "Exit"}.join(';');
    ASSERT_TRUE(run.start(options));

    // New file comes seconds after the box attached at the capture window's load: the quiet time
    // after load and attach is over once the recording is there.
    QString recording;
    ASSERT_TRUE(QTest::qWaitFor([&] {
        recording = recordingOf("8");
        return !recording.isEmpty() || !run.running();
    }, kRunTimeoutMs));
    ASSERT_FALSE(recording.isEmpty()) << run.dialogLog().toStdString() << run.errors().toStdString();

    QLocalSocket box;
    box.connectToServer(QDir(m_data).filePath(platform::SimulatedControlBox::kSocketName));
    ASSERT_TRUE(box.waitForConnected(30000)) << box.errorString().toStdString();
    EXPECT_EQ(strivela::test::boxCommand(box, "state").substr(0, 26), "attached 1 inputs 00000000");

    // Armed, then the remote contact closes: the heat starts and the LED follows the contact.
    EXPECT_EQ(strivela::test::boxCommand(box, "input 1 1"), "ok");
    EXPECT_EQ(strivela::test::boxCommand(box, "input 0 1"), "ok");
    EXPECT_EQ(strivela::test::boxCommand(box, "state"), "attached 1 inputs 11000000 outputs 10000000 serial 100001");
    {
        cls_VideoFile_handler file;
        file.setFile_name(recording);
        file.Open_RGB_File();
        ASSERT_TRUE(file.File_open());
        EXPECT_GT(file.Start_PC_Mill_time(1), 0);
        EXPECT_EQ(file.Heat_ID(1), "8");
        file.Close_File();
    }

    // The capture switch on: the recording grows until it is switched off again.
    const qint64 prepared = fileSize(recording);
    EXPECT_EQ(strivela::test::boxCommand(box, "input 5 1"), "ok");
    EXPECT_TRUE(QTest::qWaitFor([&] { return fileSize(recording) > prepared || !run.running(); }, 60000));
    EXPECT_EQ(strivela::test::boxCommand(box, "input 5 0"), "ok");
    EXPECT_GT(fileSize(recording), prepared);
    box.disconnectFromServer();
    {
        cls_VideoFile_handler file; // the segment closed with the switch: its frames are in the header
        file.setFile_name(recording);
        file.Open_RGB_File();
        ASSERT_TRUE(file.File_open());
        EXPECT_GT(file.Num_Header_RGB_frames(), 0);
        file.Close_File();
    }

    QFile release(QDir(m_data).filePath(released));
    ASSERT_TRUE(release.open(QIODevice::WriteOnly));
    release.close();
    ASSERT_TRUE(run.waitForEnd(kRunTimeoutMs)) << run.errors().toStdString();
    expectCleanRun(run);
    const QString log = eventLog();
    EXPECT_TRUE(log.contains("Control box attached, serial 100001")) << log.toStdString();
    EXPECT_TRUE(log.contains("Init. files = 1 Started heats = 1 Captured segments = 1")) << log.toStdString();
}

namespace {

void touch(const QString &path)
{
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.close();
}

// The replay window opens the last recording only from this size on.
constexpr qint64 kOpenableBytes = 1048576;

} // namespace

// A regatta's pace: the official judges heat 21 in the replay window while the start tower starts
// heat 22 over the link; heat 22 is captured by the box's switch across a detach and attach of the
// box, then judged and exported. Its times are the frames' true times after the start was sent.
TEST_F(ProgramHeatTest, HeatNPlusOneStartedOverTheLinkWhileHeatNIsReplayedIsTimedRight)
{
    ProgramRunner run(m_data);
    ProgramRunOptions options;
    // "Empty file!": heat 22's new recording is the last one and holds no frames yet, so the replay
    // window is shown with heat 21 still open.
    options.answers = {"OK", "OK"};
    options.environment = {{"STRIVELA_START_LINK_PORT", "0"}};
    // The steps and the test hand over to each other through files in the data folder.
    options.steps = QStringList{
        "Go!", "Video Capture", "item_tcp", "Text_Heat_ID_0=21", kWaitForRate, "New file", "Start",
        "hold:Capture=3000", "Finish",
        // Heat 21 is shown for judging, then heat 22 is prepared in the capture window.
        "View last Finished heat", "key:Slider_play=End", "Video Capture", kWaitForRate, "Text_Heat_ID_0=22",
        "New file",
        // Back to heat 21 in the replay window; the start tower starts heat 22 meanwhile.
        "View last Finished heat", "key:Slider_play=Home", "mark:replay-shown", "waitfor:link-start-sent",
        "Video Capture", "mark:capture-shown", "waitfor:box-capture-done", "Finish",
        // Heat 22 judged: lane 5 on the last field, lane 3 a page (five fields) earlier.
        "View last Finished heat", "key:Slider_play=End", "key:Slider_play=5", "key:Slider_play=PgDown",
        "key:Slider_play=3", "Cmd_export", "Exit"}.join(';');
    ASSERT_TRUE(run.start(options));

    // What the run has said so far, for a wait that ran out.
    const auto story = [&] {
        return ("questions:\n" + run.dialogLog() + "stderr:\n" + run.errors() + "event log:\n" + eventLog())
            .toStdString();
    };
    const auto waitFor = [&](const std::function<bool()> &condition) {
        return QTest::qWaitFor([&] { return condition() || !run.running(); }, kRunTimeoutMs) && condition();
    };
    const auto marked = [&](const QString &name) { return QFileInfo::exists(QDir(m_data).filePath(name)); };

    // The link listens on a free port, named in the event log.
    static const QRegularExpression listening(QStringLiteral("Start link listening on port (\\d+)"));
    quint16 port = 0;
    ASSERT_TRUE(waitFor([&] {
        const QRegularExpressionMatch m = listening.match(eventLog());
        port = m.hasMatch() ? quint16(m.captured(1).toUInt()) : 0;
        return port != 0;
    })) << story();

    // Heat 22's recording is made, then heat 21 is shown again with the camera stopped.
    ASSERT_TRUE(waitFor([&] { return marked("replay-shown"); })) << story();
    const QString recording = recordingOf("22");
    ASSERT_FALSE(recording.isEmpty()) << story();

    // The start tower: connected to the link, it sends the start of heat 22.
    QTcpSocket tower;
    tower.connectToHost(QHostAddress::LocalHost, port);
    ASSERT_TRUE(tower.waitForConnected(30000)) << tower.errorString().toStdString();
    QByteArray heard;
    const uint32_t startSent = platform::timeGetTime();
    tower.write("Strivela Start%");
    tower.flush();
    EXPECT_TRUE(QTest::qWaitFor([&] {
        heard += tower.readAll();
        return heard.contains("Heat /22 /Started!");
    }, 30000)) << heard.toStdString() << story();
    tower.disconnectFromHost();
    touch(QDir(m_data).filePath("link-start-sent"));

    // Back in the capture window the box captures heat 22 by its switch, across a detach and attach.
    ASSERT_TRUE(waitFor([&] { return marked("capture-shown"); })) << story();
    QLocalSocket box;
    box.connectToServer(QDir(m_data).filePath(platform::SimulatedControlBox::kSocketName));
    ASSERT_TRUE(box.waitForConnected(30000)) << box.errorString().toStdString();
    // Each segment holds the replay window's least openable size on its own.
    qint64 size = fileSize(recording);
    EXPECT_EQ(strivela::test::boxCommand(box, "input 5 1"), "ok");
    ASSERT_TRUE(waitFor([&] { return fileSize(recording) >= size + kOpenableBytes; })) << story();
    // The cable is pulled while capturing, the switch opened meanwhile, the cable plugged in again.
    EXPECT_EQ(strivela::test::boxCommand(box, "detach"), "ok");
    EXPECT_EQ(strivela::test::boxCommand(box, "input 5 0"), "ok");
    EXPECT_EQ(strivela::test::boxCommand(box, "attach"), "ok");
    EXPECT_TRUE(eventLog().contains("Control box: capture switch off at attach, capture segment ended")) << story();
    // The switch closed at once after the attach records once the quiet time is over.
    size = fileSize(recording);
    EXPECT_EQ(strivela::test::boxCommand(box, "input 5 1"), "ok");
    ASSERT_TRUE(waitFor([&] {
        return eventLog().contains("Control box: capture switch on at the end of the quiet time, capture segment started");
    })) << story();
    ASSERT_TRUE(waitFor([&] { return fileSize(recording) >= size + kOpenableBytes; })) << story();
    EXPECT_EQ(strivela::test::boxCommand(box, "input 5 0"), "ok");
    box.disconnectFromServer();
    touch(QDir(m_data).filePath("box-capture-done"));

    ASSERT_TRUE(run.waitForEnd(kRunTimeoutMs)) << story();
    EXPECT_EQ(run.exitCode(), 0) << story();
    EXPECT_FALSE(run.errors().contains("operator step not found")) << story();
    EXPECT_EQ(run.dialogLog(), message("Empty file!") + kExitQuestion);

    JudgedHeat heat;
    ASSERT_NO_FATAL_FAILURE(readJudgedHeat(recording, "22", heat));
    EXPECT_LE(std::abs(platform::elapsedMs(startSent, uint32_t(heat.start))), heat.frameMs) << "start " << heat.start;
    for (const JudgedLane &judged : heat.lanes) {
        // The field's true time after the start was sent, less the 200 ms video delay.
        const int32_t trueTime = platform::elapsedMs(startSent, uint32_t(judged.captureMill)) - 200;
        EXPECT_LE(std::abs(judged.time - trueTime), heat.frameMs)
            << "lane " << judged.lane << " time " << judged.time << " true " << trueTime;
    }
    expectExported("22", heat);

    const QString log = eventLog();
    EXPECT_TRUE(log.contains("Start of Heat A, Heat ID 22: no recent camera frame")) << log.toStdString();
    EXPECT_TRUE(log.contains("Init. files = 2 Started heats = 2 Captured segments = 3")) << log.toStdString();
}
