/*
 * Plays through a program end with heats still started, and the offer to reload them at the next
 * launch. A test starts heats on one station, destroys it without finishing, and creates a second
 * one, which can learn about the heats just from the stored active heat values and the recordings
 * on disk. Offer_Reload then asks the operator, restores the panels and brings the recordings into
 * order. Answers to dialogs must be queued before the call that asks.
 */
#include "common/ini_access.h"
#include "station/active_heats.h"
#include "tests/station/station_fixture.h"
#include "videofile/kx3_format.h"

#include <QFileInfo>

using namespace station;

namespace {
const QString kReloadQuestion = QStringLiteral(
    "Strivela has detected one ore more started heats present at shutdown,\r\npossibly following an abnormal shutdown "
    "of the program.\r\n If you want to reload these heats, press OK, otherwise Cancel!");
}

TEST_F(StationTest, ReloadAsksAndCancelDeletesTheKeys)
{
    // Heat A is started and heat C finished; heat B has no value written by this test. One started
    // heat is enough to bring up the question.
    active_heats::write(0, active_heats::startedValue(QStringLiteral("/x/a.kx3"), 1000, QStringLiteral("1"), 5000));
    active_heats::write(2, QStringLiteral("/x/c.kx3 finished"));
    dialogs.answerMessage(platform::vbCancel);
    // The result tells whether there was something to offer, not what the operator chose: it is
    // true here although the answer is Cancel.
    EXPECT_TRUE(st->Offer_Reload());
    EXPECT_EQ(dialogs.questions().back().text, kReloadQuestion);
    // Cancel clears all three values, including that of the finished heat C.
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(active_heats::read(i), QStringLiteral("N/A"));
    EXPECT_FALSE(st->Offer_Reload()); // nothing left to offer
}

TEST_F(StationTest, ReloadRestoresPanelsWithCommaHeatIdsAndSkipsFinishedAndAborted)
{
    // The comma in this Heat ID is also the separator of the stored value, so the reload below has
    // to split the value correctly to get "1,2" back.
    newFile(0, QStringLiteral("1,2"));
    st->Handle_Start_Event(0, false);
    // The label and start time are copied now, because the panel is destroyed together with the
    // station.
    const QString a = st->panel(0).fileLabel;
    const int32_t startLocal = st->panel(0).m_Start_Local_Mill;
    newFile(1, QStringLiteral("2"));
    st->Handle_Start_Event(1, false);
    // Handle_Abort asks for confirmation, so its answer is queued first. Heat B then counts as
    // aborted and must stay empty after the reload.
    dialogs.answerMessage(platform::vbOK);
    st->Handle_Abort(1);
    // Heat C: finished, its folder named "started".
    active_heats::write(2, QStringLiteral("/started/EVHeat3 x.kx3 finished"));
    st.reset(); // the program ends without finishing

    // The new station has nothing in memory from the old one, so what its panels show below comes
    // from the stored values and the recording.
    st = std::make_unique<CaptureStation>();
    st->setCaptureFolder(captureFolder);
    dialogs.answerMessage(platform::vbOK);
    EXPECT_TRUE(st->Offer_Reload());
    const HeatPanel &h = st->panel(0);
    EXPECT_EQ(heatState(h), HeatState::Reloaded);
    EXPECT_EQ(h.fileLabel, a);
    EXPECT_EQ(h.heatId, QStringLiteral("1,2"));
    EXPECT_EQ(h.m_Start_Local_Mill, startLocal);
    EXPECT_EQ(h.fileLabelColour, FileLabelColour::Red);
    EXPECT_EQ(h.startTimeText, Display_Mill_Time(startLocal, false));
    EXPECT_EQ(heatState(st->panel(1)), HeatState::Empty);
    EXPECT_EQ(heatState(st->panel(2)), HeatState::Empty);
    EXPECT_EQ(st->activeCaptureHeat(), 0);
    // The keys stay after OK.
    EXPECT_TRUE(active_heats::parseStarted(active_heats::read(0)).has_value());

    // A reloaded heat captures; Abort answers "Heat not started!"; Start says (m2).
    st->Set_OBJ_Capture_Crop();
    st->Start_Camera();
    // These ten frames arrive before the capture starts and must not be recorded; the recording is
    // expected to hold the four sent later.
    frames(10);
    st->Handle_Abort(0);
    EXPECT_EQ(messages().last(), QStringLiteral("Heat not started!"));
    st->Handle_Start_Event(0, false);
    EXPECT_EQ(messages().last(), QStringLiteral("Heat already started! (m2)"));
    // The refused abort and the refused start have both left the heat as it was, ready to capture.
    EXPECT_EQ(heatState(st->panel(0)), HeatState::Reloaded);
    st->Handle_Capture_Start(0);
    ASSERT_TRUE(st->capturing());
    frames(4);
    st->Handle_Capture_End(0);
    cls_VideoFile_handler f;
    f.setFile_name(a);
    f.Open_RGB_File();
    EXPECT_EQ(f.KX3_Num_fields(), 4);
    EXPECT_FALSE(f.RGB_samplesize_error());
    f.Close_File();
}

TEST_F(StationTest, ReloadRecoversEveryCompleteFrameAndCutsAPartialRecord)
{
    newFile(0, QStringLiteral("6"));
    st->Handle_Start_Event(0, false);
    const QString path = st->panel(0).fileLabel;
    st->Handle_Capture_Start(0);
    frames(9);
    // The program dies mid-segment: take the file as it is on disk now, plus half a record.
    const QString crashed = path + QStringLiteral(".crash");
    // The copy is made while the segment is still open. It is the stand for the crash, since the
    // running station goes on to close the original properly.
    QFile::copy(path, crashed);
    st->Handle_Capture_End(0);
    // The size is taken before the extra bytes are added: the reload has to cut the file back to
    // exactly this length.
    const int64_t complete = QFileInfo(crashed).size();
    {
        // The inner block closes the file, which flushes the 777 bytes before it is renamed.
        QFile f(crashed);
        ASSERT_TRUE(f.open(QIODevice::Append));
        f.write(QByteArray(777, 'x'));
    }
    // The station goes first, so that it no longer works on the recording. The original is removed
    // before the rename because QFile::rename does not overwrite an existing file. The stored
    // value still names this path.
    st.reset();
    QFile::remove(path);
    QFile::rename(crashed, path);

    st = std::make_unique<CaptureStation>();
    dialogs.answerMessage(platform::vbOK);
    ASSERT_TRUE(st->Offer_Reload());
    // The file is already repaired when Offer_Reload returns, before any capture begins.
    EXPECT_EQ(QFileInfo(path).size(), complete);
    cls_VideoFile_handler f;
    f.setFile_name(path);
    f.Open_RGB_File();
    EXPECT_EQ(f.Num_Header_RGB_frames(), 9); // the header now counts them
    EXPECT_FALSE(f.RGB_Numsamples_error());
    // Frames are numbered from 1. Reading all nine shows that the cut took nothing from the last
    // complete one.
    for (int16_t n = 1; n <= 9; ++n) {
        f.Read_RGB_sample(n, true);
        EXPECT_TRUE(f.Sample_valid()) << n;
    }
    f.Close_File();
}

TEST_F(StationTest, AReloadedPanelShowsTheSegmentsItsRecordingHolds)
{
    newFile(0, QStringLiteral("8"));
    st->Handle_Start_Event(0, false);
    for (int i = 0; i < 2; ++i) {
        st->Handle_Capture_Start(0);
        frames(4);
        st->Handle_Capture_End(0);
    }
    st.reset(); // the program ends with the heat started

    st = std::make_unique<CaptureStation>();
    dialogs.answerMessage(platform::vbOK);
    ASSERT_TRUE(st->Offer_Reload());
    // The count can only come from the recording, as this station has captured nothing itself.
    // Just the start of the size text is compared, since the rest depends on file size and locale.
    EXPECT_EQ(st->panel(0).segments, 2);
    EXPECT_TRUE(st->panel(0).fileSizeText.startsWith(QStringLiteral("2/"))) << st->panel(0).fileSizeText.toStdString();
}
