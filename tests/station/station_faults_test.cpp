// The capture station against damaged and unwritable recordings, a New file that failed, and a
// recording in a folder whose name holds "kx3": each command reports and the station goes on.
#include "common/error_handler.h"
#include "common/ini_access.h"
#include "common/kxv_error.h"
#include "station/active_heats.h"
#include "videofile/kx3_format.h"
#include "platform/raw_file.h"
#include "tests/station/station_fixture.h"
#include "tests/support/header_damage.h"
#include "tests/support/header_frames.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

using namespace station;

namespace {

using strivela::test::headerFrames;
using strivela::test::renameHeaderElement;

// Adds a list of the places that reported an error to the station fixture, and lets a test refuse
// writes by path. Both hooks are global, so they are cleared after each test, before the station
// itself is torn down.
class StationFaultTest : public StationTest {
protected:
    void SetUp() override
    {
        StationTest::SetUp();
        globals::g_Compiled = true;
        // Only the place is kept, not the message or number, so the tests compare handler names.
        // The sink points at this fixture and must not stay installed after it.
        error_handler::setReportSink([this](const QString &, int, const QString &where) { reports << where; });
    }
    void TearDown() override
    {
        error_handler::setReportSink({});
        RawFile::setWriteRefusal({});
        StationTest::TearDown();
    }
    // A started heat on a good recording captures every frame of its segment into its header.
    void expectAWholeHeat(int panel, const QString &id)
    {
        // Run on a second panel after a fault on the first, this shows that the fault left no open
        // file or capture behind.
        newFile(panel, id);
        st->Set_Active_heat(int16_t(panel));
        st->Handle_Start_Event(panel, false);
        // A failed ASSERT leaves only this helper; the calling test goes on with its next line.
        ASSERT_EQ(heatState(st->panel(panel)), HeatState::Started);
        st->Handle_Capture_Start(panel);
        ASSERT_TRUE(st->capturing());
        frames(6);
        st->Handle_Capture_End(panel);
        EXPECT_FALSE(st->capturing());
        EXPECT_FALSE(st->fileHandler().File_open());
        EXPECT_EQ(headerFrames(st->panel(panel).recordingPath()), 6);
    }

    QStringList reports;
};

} // namespace

TEST_F(StationFaultTest, ADamagedHeaderAtStartIsReportedAndLeavesThePanelAsItWas)
{
    newFile(0, QStringLiteral("1"));
    const QString path = st->panel(0).fileLabel;
    // Start needs this header element. Under another name it is missing, and the command fails
    // partway with the panel still Initiated.
    renameHeaderElement(path, "start_local_mill");
    // Read after New file and before the start, so the comparison below catches an entry written
    // by the failed start.
    const QString entryBefore = active_heats::read(0);
    st->Handle_Start_Event(0, false);
    EXPECT_EQ(reports, QStringList{"Handle_Start_Event of Form Frm_capture_multi_file"});
    EXPECT_EQ(heatState(st->panel(0)), HeatState::Initiated);
    EXPECT_EQ(st->panel(0).fileLabelColour, FileLabelColour::Black);
    EXPECT_EQ(active_heats::read(0), entryBefore); // not offered for reload as started
    expectAWholeHeat(1, QStringLiteral("2"));
    // The whole heat on the other panel added no report of its own.
    EXPECT_EQ(reports.size(), 1);
}

TEST_F(StationFaultTest, ADamagedHeaderAtAbortIsReportedAndTheHeatStaysStarted)
{
    newFile(0, QStringLiteral("1"));
    st->Handle_Start_Event(0, false);
    ASSERT_EQ(heatState(st->panel(0)), HeatState::Started);
    // Damaged only after the heat has started, so the failure falls in the abort and not in the
    // start.
    renameHeaderElement(st->panel(0).fileLabel, "start_local_mill");
    // Answers the question that the abort asks before it touches the recording.
    dialogs.answerMessage(platform::vbOK);
    st->Handle_Abort(0);
    // The form name is spelled "Form_" here but "Frm_" in the start and capture end reports; the
    // comparison is exact.
    EXPECT_EQ(reports, QStringList{"Handle_Abort of Form Form_capture_multi_file"});
    EXPECT_EQ(heatState(st->panel(0)), HeatState::Started);
    expectAWholeHeat(1, QStringLiteral("2"));
    EXPECT_EQ(reports.size(), 1);
}

TEST_F(StationFaultTest, ADamagedHeaderAtCaptureEndIsReportedAndTheRecordingClosed)
{
    newFile(0, QStringLiteral("1"));
    st->Handle_Start_Event(0, false);
    const QString path = st->panel(0).fileLabel;
    // The missing element does not stop the capture from starting, as the next assertion shows;
    // the failure comes at the end of the segment.
    renameHeaderElement(path, "last_capture_time");
    st->Handle_Capture_Start(0);
    ASSERT_TRUE(st->capturing());
    frames(5);
    // Taken before the end, which may still add to the file. The size may grow from here but not
    // shrink.
    const qint64 written = QFileInfo(path).size();
    st->Handle_Capture_End(0);
    EXPECT_EQ(reports, QStringList{"Handle_Capture_End of Form Frm_capture_multi_file"});
    EXPECT_FALSE(st->capturing());
    EXPECT_FALSE(st->fileHandler().File_open());
    EXPECT_GE(QFileInfo(path).size(), written); // the frames stay in the file
    expectAWholeHeat(1, QStringLiteral("2"));
    EXPECT_EQ(reports.size(), 1);
}

TEST_F(StationFaultTest, AFrameThatFailsEndsOnlyItsOwnHandling)
{
    newFile(0, QStringLiteral("1"));
    st->Handle_Start_Event(0, false);
    st->Handle_Capture_Start(0);
    int handled = 0;
    // Throws on the second frame only. The count reaching 4 shows that later frames are still
    // handled, and the 4 in the header shows that the failing frame was recorded too.
    st->onFrameHandled = [&] {
        if (++handled == 2)
            throw KxvError(5, QStringLiteral("Invalid procedure call or argument"));
    };
    frames(4);
    st->Handle_Capture_End(0);
    EXPECT_EQ(handled, 4);
    EXPECT_EQ(reports, QStringList{"DV_event of Form Form_capture_multi_file"});
    EXPECT_EQ(headerFrames(st->panel(0).recordingPath()), 4);
}

TEST_F(StationFaultTest, AnUnwritableRecordingIsRefusedOnceAtStartAndCapture)
{
    newFile(0, QStringLiteral("1"));
    const QString path = st->panel(0).fileLabel;
    // The capture folder as on a file system remounted read-only.
    RawFile::setWriteRefusal([&](const QString &p) { return p.startsWith(captureFolder); });
    // Questions add up over the test, so each step notes the count first and then expects exactly
    // one more.
    const size_t asked = dialogs.questions().size();
    st->Handle_Start_Event(0, false);
    ASSERT_EQ(dialogs.questions().size(), asked + 1);
    const QString told = dialogs.questions().back().text;
    EXPECT_TRUE(told.startsWith("Windows error when trying to open file: " + path + "\r\n")) << told.toStdString();
    EXPECT_TRUE(told.contains("cannot be written")) << told.toStdString();
    EXPECT_EQ(heatState(st->panel(0)), HeatState::Initiated);
    // A refused write is told to the operator in a dialog and does not go through the error
    // report.
    EXPECT_TRUE(reports.isEmpty()) << reports.join('|').toStdString();

    // Started while it could be written; then capture on it is refused once, and no frame reports.
    RawFile::setWriteRefusal({});
    // The refused start left the panel Initiated, so the same recording can be started without
    // another New file.
    st->Handle_Start_Event(0, false);
    ASSERT_EQ(heatState(st->panel(0)), HeatState::Started);
    RawFile::setWriteRefusal([&](const QString &p) { return p.startsWith(captureFolder); });
    const size_t before = dialogs.questions().size();
    // The ten frames and the capture end that follow the refusal must leave the file at this size.
    const qint64 size = QFileInfo(path).size();
    st->Handle_Capture_Start(0);
    EXPECT_FALSE(st->capturing());
    frames(10);
    st->Handle_Capture_End(0);
    ASSERT_EQ(dialogs.questions().size(), before + 1);
    EXPECT_TRUE(dialogs.questions().back().text.startsWith("Windows error when trying to open file: " + path));
    EXPECT_EQ(QFileInfo(path).size(), size);
    EXPECT_TRUE(reports.isEmpty()) << reports.join('|').toStdString();

    // New file in that folder is refused once too.
    const size_t beforeNew = dialogs.questions().size();
    newFile(1, QStringLiteral("2"));
    EXPECT_EQ(dialogs.questions().size(), beforeNew + 1);
    // The refused panel holds no heat, and no file is left under its name.
    EXPECT_EQ(heatState(st->panel(1)), HeatState::Empty);
    EXPECT_FALSE(QFileInfo::exists(st->panel(1).fileLabel));
}

TEST_F(StationFaultTest, FinishAfterAFailedNewFileChangesNoActiveHeatsEntry)
{
    // An earlier heat of this panel finished; then a name too long for the file system.
    newFile(0, QStringLiteral("1"));
    st->Command_Finish_Click(0);
    const QString finished = active_heats::read(0);
    ASSERT_TRUE(finished.endsWith(" finished"));
    clock.advance(2500);
    // 300 characters exceed the 255 that common file systems allow for one name, so the file
    // cannot be created.
    newFile(0, QString(300, QLatin1Char('7')));
    ASSERT_FALSE(QFileInfo::exists(st->panel(0).recordingPath()));
    // If the failed recording had the same path as the finished one, a rewritten entry would look
    // unchanged and the check below would prove nothing.
    ASSERT_NE(st->panel(0).recordingPath() + " finished", finished);
    st->Command_Finish_Click(0);
    EXPECT_EQ(active_heats::read(0), finished);
    // A panel that never had a recording leaves its entry alone as well.
    st->Command_Finish_Click(2);
    // "N/A" is what an entry reads when nothing has been written for its panel.
    EXPECT_EQ(active_heats::read(2), QStringLiteral("N/A"));
}

TEST_F(StationFaultTest, CtrlFinishOpensTheRecordingItselfWhenItsFolderNameHoldsKx3)
{
    // The folder name holds the same letters as the recording's type, so a search for the first
    // "kx3" in the path would hit the folder.
    const QString folder = QDir(dataDir.path()).filePath(QStringLiteral("kx3cap"));
    ASSERT_TRUE(QDir().mkpath(folder));
    st->setCaptureFolder(folder);
    QStringList opened;
    links().openInReplay = [&](const QString &path) { opened << path; };
    newFile(0, QStringLiteral("1"));
    const QString path = st->panel(0).fileLabel;
    st->Command_Finish_Click(0, true);
    // The path must reach the replay link unchanged, exactly once.
    EXPECT_EQ(opened, QStringList{path});
}

TEST_F(StationFaultTest, NewFileWorksAtOnceAfterComingBackFromJudging)
{
    newFile(0, QStringLiteral("1"));
    st->Handle_Start_Event(0, false);
    st->Command_Finish_Click(0);
    st->View_Last_Finished_Heat(); // the camera stops while the heat is judged
    ASSERT_FALSE(st->camera()->is_Running());
    ASSERT_TRUE(st->Activate()); // back in the capture window: the camera runs again
    ASSERT_TRUE(st->camera()->is_Running());
    // The new run has delivered no frame yet, so New file below has to work without waiting for
    // any.
    ASSERT_EQ(st->camera()->HDMI_events(), 0);
    const size_t asked = dialogs.questions().size();
    // The steps of newFile() are written out because that helper sends 140 frames when no rate is
    // measured, which would hide a refusal right after the restart.
    st->setHeatId(1, QStringLiteral("2"));
    clock.advance(2500);
    st->Command_newFile_Click(1);
    EXPECT_EQ(dialogs.questions().size(), asked);
    EXPECT_EQ(heatState(st->panel(1)), HeatState::Initiated);
    EXPECT_TRUE(QFileInfo::exists(st->panel(1).fileLabel));
}

TEST_F(StationFaultTest, NewFileWorksAtOnceAfterAnActivationThatSelectedTheSourceAgain)
{
    newFile(0, QStringLiteral("1"));
    ASSERT_TRUE(st->camera()->is_Running());
    // The saved source selected again (each activation does) ends the camera's run.
    links().selectSavedSource = [](cls_Capture_HDMI &camera) { return camera.library().selectSource(1); };
    ASSERT_TRUE(st->Activate());
    ASSERT_TRUE(st->camera()->is_Running());
    // Activation started the camera again after the selection ended its run, so the frame count is
    // back at zero.
    ASSERT_EQ(st->camera()->HDMI_events(), 0); // a new run
    const size_t asked = dialogs.questions().size();
    // Done by hand here too, so that no frames are sent before the command.
    st->setHeatId(1, QStringLiteral("2"));
    clock.advance(2500);
    st->Command_newFile_Click(1);
    EXPECT_EQ(dialogs.questions().size(), asked);
    EXPECT_EQ(heatState(st->panel(1)), HeatState::Initiated);
}
