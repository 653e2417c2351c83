/*
 * Takes a capture station through the life of a heat, from New file through start and capture to
 * abort or finish. The results are checked where they matter after a failure or a restart: on the
 * panel, in the header of the recording read back from disk, and in the heat's entry in the INI
 * file. Clock and camera are simulated, so frame times and the gaps between clicks are exact. New
 * file needs a measured camera rate, and a start needs the recording that New file made.
 */
#include "capture/live_preview_window.h"
#include "common/ini_access.h"
#include "common/picture_box.h"
#include "common/replay_globals.h"
#include "common/window_registry.h"
#include "replay/elapsed_time.h"
#include "station/active_heats.h"
#include "videofile/cls_videofile_handler.h"
#include "tests/station/station_fixture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPushButton>
#include <QTest>

using namespace station;

namespace {
// There is one key for each panel, counted from 0: Heat0 belongs to the panel shown as Heat A,
// Heat1 to Heat B.
QString ini(const QString &key)
{
    return Read_INI(QStringLiteral("active_heats"), key, globals::g_INI_Path);
}
} // namespace

TEST_F(StationTest, NewSixteenLaneRecordingStoresEveryMarker)
{
    // Marker n at 10 * n, 20 * n: sixteen groups of four-digit x and y.
    QString lanesText;
    // Each number is filled with zeros to four digits, so marker 16 becomes 01600320 and the whole
    // text has 16 * 8 = 128 characters.
    for (int n = 1; n <= 16; ++n)
        lanesText += QStringLiteral("%1%2").arg(10 * n, 4, 10, QLatin1Char('0')).arg(20 * n, 4, 10, QLatin1Char('0'));
    Write_INI(QStringLiteral("Canoe"), QStringLiteral("Lanes"), lanesText, globals::g_INI_Path);
    Write_INI(QStringLiteral("Canoe"), QStringLiteral("Lane_num"), QStringLiteral("16"), globals::g_INI_Path);
    st->setHeatId(0, QStringLiteral("5"));
    // The measured rate is there from frame 131, so 140 frames are enough for New file to be
    // accepted.
    frames(140);
    st->Command_newFile_Click(0);
    ASSERT_EQ(heatState(st->panel(0)), HeatState::Initiated);
    cls_VideoFile_handler f;
    ASSERT_TRUE(f.Open_File(st->panel(0).fileLabel));
    EXPECT_EQ(f.Lane_count(), 16);
    // The last two markers matter most: a text cut short or a limit below sixteen would lose them
    // while marker 1 still came out right.
    for (int16_t lane : {1, 15, 16}) {
        EXPECT_EQ(f.LaneX(lane), 10 * lane) << lane;
        EXPECT_EQ(f.LaneY(lane), 20 * lane) << lane;
    }
    f.Close_File();
}

// New file depends on the measured rate, which comes later than the running one. At 110 frames the
// first is still 0 and the click is refused, and 30 more frames carry the camera past frame 131.
TEST_F(StationTest, NewFileIsRefusedUntilTheMeasuredRateIsKnown)
{
    st->setHeatId(0, QStringLiteral("5"));
    frames(110); // the running rate is known, the measured rate (frame 131) not yet
    ASSERT_GT(st->camera()->Running_Fps(), 0);
    ASSERT_EQ(st->camera()->Measured_fps(), 0.0f);
    st->Command_newFile_Click(0);
    ASSERT_EQ(messages().size(), 1);
    EXPECT_TRUE(messages().at(0).startsWith(QStringLiteral("Waiting to measure camera fps\r\n")));
    EXPECT_EQ(heatState(st->panel(0)), HeatState::Empty);
    frames(30);
    // The 30 frames take about 600 ms at 20 ms each, less than the 2000 ms between clicks. If the
    // refused click had started that period, this one would be ignored.
    st->Command_newFile_Click(0); // the refused click started no period
    EXPECT_EQ(heatState(st->panel(0)), HeatState::Initiated);
    // The name is built from the event name, the word Heat, the Heat ID, and the date and time of
    // New file.
    EXPECT_EQ(st->panel(0).fileLabel, captureFolder + QStringLiteral("/REGATTAHeat5 2020_01_08 10_11_12.kx3"));
    EXPECT_TRUE(QFileInfo::exists(st->panel(0).fileLabel));
    EXPECT_EQ(st->panel(0).heatTimeText, Display_Mill_Time(0, false));
}

// Clicks closer together than 2000 ms are dropped without a word, so a double click cannot make
// two recordings. A click that is handled starts the period even when it is refused with a
// message.
TEST_F(StationTest, NewFileGuardsAndThePeriodBetweenClicks)
{
    newFile(0, QStringLiteral("1"));
    ASSERT_EQ(heatState(st->panel(0)), HeatState::Initiated);
    // 2000 ms later: handled (and refused on this panel); 1999 ms after that: ignored without a message.
    st->setHeatId(1, QStringLiteral("2"));
    clock.advance(2000);
    st->Command_newFile_Click(0);
    EXPECT_EQ(messages().size(), 1);
    EXPECT_EQ(messages().last(), QStringLiteral("File already initated. Click Finish If you want to initiate a new file!"));

    // Measured from the refused click on panel 0, not from the first New file, which is 3999 ms
    // back. The period is shared by the panels, as this click goes to another one and is ignored
    // too.
    clock.advance(1999);
    st->Command_newFile_Click(1);
    EXPECT_EQ(heatState(st->panel(1)), HeatState::Empty);
    EXPECT_EQ(messages().size(), 1);

    st->setHeatId(2, QString());
    clock.advance(2000);
    st->Command_newFile_Click(2);
    EXPECT_EQ(messages().last(), QStringLiteral("No Heat ID given!"));

    // Panel 1 has its Heat ID and no recording yet, so the missing folder is the one reason left
    // to refuse the click.
    st->setCaptureFolder(captureFolder + QStringLiteral("/missing"));
    clock.advance(2000);
    st->Command_newFile_Click(1);
    EXPECT_EQ(messages().last(), QStringLiteral("Can't find Capture Folder!"));
}

// A start is dated by the latest camera frame, so that it lies on the same clock as the recorded
// frames. The same values must then be found in the panel, in the header and in the INI entry.
TEST_F(StationTest, StartStampsTheRecordingAndActiveHeats)
{
    newFile(1, QStringLiteral("7"));
    frames(3);
    // Frame time and event count are read before the start, as they are what it should store. With
    // the clock moved on by 7 ms, a start that took the current time would differ from them.
    const int32_t lastFrameMill = st->camera()->last_Capture_mill();
    const int32_t events = st->frameEvents();
    clock.advance(7); // the start comes a little after the latest frame
    st->Handle_Start_Event(1, false);
    const HeatPanel &h = st->panel(1);
    EXPECT_EQ(heatState(h), HeatState::Started);
    EXPECT_EQ(h.m_Start_PC_Mill, lastFrameMill);
    EXPECT_EQ(h.fileLabelColour, FileLabelColour::Red);
    EXPECT_TRUE(h.startItalic);
    EXPECT_EQ(h.startTimeText, Display_Mill_Time(h.m_Start_Local_Mill, false));

    cls_VideoFile_handler file;
    file.setFile_name(h.fileLabel);
    file.Open_RGB_File();
    ASSERT_TRUE(file.File_open());
    EXPECT_EQ(file.Start_PC_Mill_time(1), lastFrameMill);
    EXPECT_EQ(file.Start_local_Mill_Time(1), h.m_Start_Local_Mill);
    EXPECT_EQ(file.Start_HDMI_events(1), events);
    // The compression threshold of the camera is stored as the buffer size in the recording and
    // also goes into the INI entry, so it has to be above zero.
    const int32_t buffer = file.RGB_Compressed_buffer_Size();
    EXPECT_EQ(buffer, st->camera()->JPG_Compression_Threshold());
    EXPECT_GT(buffer, 0);
    EXPECT_EQ(file.Heat_ID(1), QStringLiteral("7"));
    file.Close_File();
    EXPECT_EQ(ini(QStringLiteral("Heat1")), active_heats::startedValue(h.fileLabel, h.m_Start_Local_Mill, QStringLiteral("7"), buffer));

    // A second start: the (m1) message, nothing changes.
    const int32_t before = h.m_Start_PC_Mill;
    // Two more frames move the latest frame time on. Without them a second start that overwrote
    // the first could store the same value and go unnoticed.
    frames(2);
    st->Handle_Start_Event(1, false);
    EXPECT_EQ(messages().last(), QStringLiteral("Heat B already started! (m1)"));
    EXPECT_EQ(h.m_Start_PC_Mill, before);
}

// The INI entry is what a reload after a failure works from, so a started heat must be readable
// from it whatever its ID and path look like. If the entry cannot be written, the start is
// refused.
TEST_F(StationTest, StartedHeatIsAlwaysRecoverable)
{
    // A line break in the Heat ID, and an entry far past 511 characters.
    const QString longFolder = captureFolder + QLatin1Char('/') + QString(200, QLatin1Char('f'));
    ASSERT_TRUE(QDir().mkpath(longFolder));
    struct Case {
        const char *what;
        QString folder, eventName, heatId, storedId;
    } cases[] = {
        {"line break", captureFolder, QStringLiteral("REGATTA"), QStringLiteral("A\r\nB\x01"), QStringLiteral("A__B_")},
        {"long entry", longFolder, QString(80, QLatin1Char('e')), QString(120, QLatin1Char('7')), QString(120, QLatin1Char('7'))},
    };
    const QString eventBefore = globals::g_Event_Name;
    int panel = 0;
    for (const Case &c : cases) {
        st->setCaptureFolder(c.folder);
        globals::g_Event_Name = c.eventName;
        newFile(panel, c.heatId);
        ASSERT_EQ(heatState(st->panel(panel)), HeatState::Initiated) << c.what;
        st->Handle_Start_Event(panel, false);
        ASSERT_EQ(heatState(st->panel(panel)), HeatState::Started) << c.what;
        // Read back through the same parser a reload would need, so the check covers storing and
        // parsing together.
        const auto heat = active_heats::parseStarted(active_heats::read(panel));
        ASSERT_TRUE(heat.has_value()) << c.what;
        EXPECT_EQ(heat->path, st->panel(panel).fileLabel) << c.what;
        EXPECT_EQ(heat->heatId, c.storedId) << c.what;
        ++panel;
    }
    globals::g_Event_Name = eventBefore;
    // Makes sure the second case is really long. The folder, event name and Heat ID bring 200 + 80
    // + 120 characters to the path, and the Heat ID follows once more, which makes at least 520.
    EXPECT_GT(active_heats::startedValue(st->panel(1).fileLabel, 0, cases[1].heatId, 0).size(), 511);

    // An entry that cannot be stored: the heat is not started.
    st->setCaptureFolder(captureFolder);
    newFile(2, QStringLiteral("9"));
    // A read-only INI file makes the write fail. The permission is given back before the checks,
    // so the file can be written again even if one of them fails.
    ASSERT_TRUE(QFile::setPermissions(globals::g_INI_Path, QFile::ReadOwner));
    st->Handle_Start_Event(2, false);
    QFile::setPermissions(globals::g_INI_Path, QFile::ReadOwner | QFile::WriteOwner);
    EXPECT_EQ(heatState(st->panel(2)), HeatState::Initiated);
    EXPECT_EQ(messages().last(), QStringLiteral("Heat not started: it could not be entered for reloading after a failure!"));
    cls_VideoFile_handler file;
    file.setFile_name(st->panel(2).fileLabel);
    file.Open_RGB_File();
    ASSERT_TRUE(file.File_open());
    // The header must hold no start either. Otherwise the panel would say initiated while the
    // recording says started, and the next try would be refused with (m2).
    EXPECT_EQ(file.Start_PC_Mill_time(1), 0);
    file.Close_File();
}

// Three reasons to refuse are tried in turn: no recording on the panel, a recording gone from the
// disk, and one whose header has a start already. After the last two the camera must still be
// running, since other heats may need it.
TEST_F(StationTest, RefusedStartsChangeNothingAndNeverStopTheCamera)
{
    newFile(0, QStringLiteral("3"));
    // Never started panel: "File not initiated!".
    st->Handle_Start_Event(2, false);
    EXPECT_EQ(messages().last(), QStringLiteral("File not initiated!"));

    // Kept for comparison, because a successful start passes this value on to the recording and a
    // refused one must leave the camera's setting as it is.
    const int32_t threshold = st->camera()->JPG_Compression_Threshold();
    const QString path = st->panel(0).fileLabel;
    QFile::rename(path, path + QStringLiteral(".away"));
    st->Handle_Start_Event(0, false);
    EXPECT_EQ(messages().last(), QStringLiteral("Error! Can't find file!"));
    EXPECT_EQ(heatState(st->panel(0)), HeatState::Initiated);
    EXPECT_EQ(st->panel(0).m_Start_Local_Mill, 0);
    EXPECT_EQ(st->panel(0).fileLabelColour, FileLabelColour::Black);
    EXPECT_TRUE(st->camera()->is_Running());
    EXPECT_EQ(st->camera()->JPG_Compression_Threshold(), threshold);

    // A recording that holds a start already (m2).
    QFile::rename(path + QStringLiteral(".away"), path);
    {
        // The start is written behind the station's back, so the panel still says initiated. That
        // is the difference between the messages: (m1) comes from the panel's own state, (m2) from
        // the header on disk.
        cls_VideoFile_handler f;
        f.setFile_name(path);
        f.Open_RGB_File();
        f.setStart_local_mill(1, 1234);
        f.Write_KX3_header();
        f.Close_File();
    }
    st->Handle_Start_Event(0, false);
    EXPECT_EQ(messages().last(), QStringLiteral("Heat already started! (m2)"));
    EXPECT_EQ(heatState(st->panel(0)), HeatState::Initiated);
    EXPECT_TRUE(st->camera()->is_Running());
    // The entry stays without a heat, so a refused start is not offered for reloading.
    EXPECT_EQ(Read_INI(QStringLiteral("active_heats"), QStringLiteral("Heat0"), globals::g_INI_Path), QStringLiteral("N/A"));
}

// An abort needs a started heat and the operator's OK; Cancel leaves everything as it was. It
// brings the heat back to initiated with the same recording, so it can be started again without
// New file.
TEST_F(StationTest, AbortClearsTheStartAndIsNotOfferedForReload)
{
    newFile(0, QStringLiteral("4"));
    st->Handle_Abort(0);
    EXPECT_EQ(messages().last(), QStringLiteral("Heat not started!"));
    st->Handle_Start_Event(0, false);
    ASSERT_EQ(heatState(st->panel(0)), HeatState::Started);

    dialogs.answerMessage(platform::vbCancel);
    st->Handle_Abort(0);
    EXPECT_EQ(heatState(st->panel(0)), HeatState::Started);
    ASSERT_FALSE(dialogs.questions().empty());
    EXPECT_EQ(dialogs.questions().back().text, QStringLiteral("Aborting heat 4 , are you sure?"));
    EXPECT_EQ(dialogs.questions().back().caption, QStringLiteral("Strivela Aborting Heat"));

    dialogs.answerMessage(platform::vbOK);
    st->Handle_Abort(0);
    const HeatPanel &h = st->panel(0);
    EXPECT_EQ(heatState(h), HeatState::Initiated);
    EXPECT_EQ(h.heatTimeText, QStringLiteral("Aborted"));
    EXPECT_EQ(h.startTimeText, QStringLiteral("Aborted"));
    EXPECT_EQ(h.fileLabelColour, FileLabelColour::Cyan);
    cls_VideoFile_handler f;
    f.setFile_name(h.fileLabel);
    f.Open_RGB_File();
    // Both start times must be zero in the file. A time left behind would make the next start fail
    // with (m2).
    EXPECT_EQ(f.Start_local_Mill_Time(1), 0);
    EXPECT_EQ(f.Start_PC_Mill_time(1), 0);
    f.Close_File();
    EXPECT_FALSE(st->Check_for_Active_Heats(false));
    // It can be started again.
    st->Handle_Start_Event(0, false);
    EXPECT_EQ(heatState(st->panel(0)), HeatState::Started);
}

// Finishing adds a word to the label, on the panel and in the INI entry, while the file keeps its
// name. The path is therefore copied before the click, as the label is no longer a usable path
// afterwards.
TEST_F(StationTest, FinishMarksTheHeatAndTheLastCapturedFile)
{
    newFile(0, QStringLiteral("8"));
    st->Handle_Start_Event(0, false);
    const QString path = st->panel(0).fileLabel;
    globals::g_Last_Captured_File.clear();
    st->Command_Finish_Click(0);
    const HeatPanel &h = st->panel(0);
    EXPECT_EQ(heatState(h), HeatState::Finished);
    EXPECT_EQ(h.fileLabel, path + QStringLiteral(" finished"));
    EXPECT_EQ(h.fileLabelColour, FileLabelColour::Green);
    EXPECT_TRUE(h.finishGreen);
    EXPECT_EQ(ini(QStringLiteral("Heat0")), path + QStringLiteral(" finished"));
    EXPECT_TRUE(globals::g_Last_Captured_File.isEmpty()); // a small recording is not the last captured file
    // A second click must find the heat finished already and leave the label alone.
    st->Command_Finish_Click(0);
    EXPECT_EQ(st->panel(0).fileLabel, path + QStringLiteral(" finished")); // one " finished"

    // Just above 1 MiB it is.
    newFile(1, QStringLiteral("9"));
    const QString big = st->panel(1).fileLabel;
    // The file is just made longer, not filled with frames, as its size alone decides whether it
    // is remembered as the last captured file.
    QFile::resize(big, CaptureStation::kLastFileMinBytes + 1);
    st->Command_Finish_Click(1);
    EXPECT_EQ(globals::g_Last_Captured_File, big);
    EXPECT_EQ(Read_INI(QStringLiteral("Canoe"), QStringLiteral("last_captured_file"), globals::g_INI_Path), big);
}

// The rate in the header comes from the time of ten frames and is cut, not rounded: 10000 / 350 =
// 28.57 gives 28, where rounding would give 29.
TEST_F(StationTest, NewFileRecordsFrameSizeAndWholeFramesPerSecondInTheHeader)
{
    // Frames 35 ms apart: 350 ms for ten frames, 28.57 frames a second, of which the whole part counts.
    for (int i = 0; i < 140; ++i) {
        // Stepped by hand because the usual frames are 20 ms apart, which would make 50 a second
        // and leave no fraction to cut.
        clock.advance(35);
        station_test::synthetic(*st)->step(1);
    }
    ASSERT_EQ(st->camera()->HDMI_10_mill(), 350);
    const QString expected = st->camera()->HDMI_Sample_Dimensions() + QStringLiteral(", 28 fps");
    newFile(0, QStringLiteral("4"));
    EXPECT_EQ(globals::g_Actual_Sample, expected);

    cls_VideoFile_handler file;
    file.setFile_name(st->panel(0).fileLabel);
    file.Open_RGB_File();
    ASSERT_TRUE(file.File_open());
    EXPECT_EQ(file.Actual_sample(), expected);
}

// Follows the texts sent over the start link in order. Choosing the heat reports its state, and so
// does New file; a start and an abort each send a line of their own. The second start is answered
// over the link with the (m1) text, where the operator would otherwise see a message box.
TEST_F(StationTest, StartLinkReportsCarryTheTimeOfDayAndTheHeatsState)
{
    QStringList sent;
    links().startLinkConnected = [] { return true; };
    links().sendStartLink = [&](const QString &text) { sent << text; };

    // Reported before there is a Heat ID or a recording, which gives the line with No ID and Not
    // Initiated.
    st->Set_Active_Heat_Start(0);
    newFile(0, QStringLiteral("12"));
    st->Handle_Start_Event(0, true);
    // Choosing the same heat again sends its state anew, now as started.
    st->Set_Active_Heat_Start(0);
    const qsizetype shown = messages().size();
    st->Handle_Start_Event(0, true);
    EXPECT_EQ(messages().size(), shown); // over a connected link the (m1) goes back as a reply only
    st->Handle_Abort(0, true);
    EXPECT_EQ(messages().size(), shown); // and the link's own abort asks nothing

    const QStringList expected = {
        QStringLiteral("10:11:12Strivela Active Heat/No ID/Not Initiated"),
        QStringLiteral("10:11:12Strivela Active Heat/12/Initiated"),
        QStringLiteral("10:11:12 Heat /12 /Started!"),
        QStringLiteral("10:11:12Strivela Active Heat/12/Started!"),
        QStringLiteral("10:11:12 Heat A already started! (m1)#"),
        QStringLiteral("10:11:12 Heat /12 /Aborted!"),
    };
    EXPECT_EQ(sent, expected);
}

// A start is normally dated by the latest frame, but with the camera stopped that frame can be
// long past. In the second case it is 10000 ms old, and using it would make the elapsed time about
// 11000 ms instead of 1000. The clock at the start's arrival is taken there.
TEST_F(StationTest, AStartWhileTheCameraIsStoppedTakesTheClockOfItsArrival)
{
    struct Case {
        const char *name;
        int panel;
        bool cameraStopped; // "View last Finished heat" stops the camera
    };
    const Case cases[] = {{"camera running", 0, false}, {"ten seconds into a replay", 1, true}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        newFile(c.panel, QString::number(c.panel + 1));
        frames(3);
        if (c.cameraStopped) {
            st->Stop_Capture();
            clock.advance(10000);
        } else {
            clock.advance(7);
        }
        // The true moment of the start, read just before it is handled, against which both cases
        // are judged.
        const uint32_t arrival = clock.nowMs();
        st->Handle_Start_Event(c.panel, true);
        clock.advance(500);
        if (c.cameraStopped)
            st->Start_Camera(); // back to the capture window
        st->Set_Active_heat(int16_t(c.panel));
        st->Handle_Capture_Start(c.panel);
        frames(25);
        st->Handle_Capture_End(c.panel);

        cls_VideoFile_handler file;
        file.setFile_name(st->panel(c.panel).fileLabel);
        file.Open_RGB_File();
        ASSERT_TRUE(file.File_open());
        ASSERT_EQ(file.Num_Header_RGB_frames(), 25);
        // The timings belong to the frame read last, so frame 25 has to be loaded before they are
        // worked out.
        file.Read_RGB_sample(25, false);
        const judging::FrameTimings t =
            judging::Calculate_Timings(judging::ElapsedTimeState::inputFromRecording(file), 20);
        const int32_t trueElapsed = platform::elapsedMs(arrival, uint32_t(file.KX3_Capture_mill()));
        // Checks the test's own course: 500 ms of waiting and 25 frames of 20 ms make 1000.
        EXPECT_NEAR(trueElapsed, 1000, 20);
        // With the camera running, the start is dated by a frame 7 ms before it arrived, so about
        // 1007 comes out for a true 1000. One frame, 20 ms, is the most this can be off.
        EXPECT_NEAR(t.clockDifference, trueElapsed, 20); // within one frame
        file.Close_File();
    }
    QFile logFile(QDir(dataDir.path()).filePath(globals::kEventLogFileName));
    ASSERT_TRUE(logFile.open(QIODevice::ReadOnly));
    const QString log = QString::fromLatin1(logFile.readAll());
    // Found once for two starts: the case with a running camera must not write the line.
    EXPECT_EQ(log.count(QStringLiteral("no recent camera frame")), 1) << log.toStdString();
    EXPECT_TRUE(log.contains(QStringLiteral("Start of Heat B, Heat ID 2: no recent camera frame (latest 10000 ms ago), "
                                            "the capture clock of the start's arrival is taken")))
        << log.toStdString();
}

// The lanes in use and the lanes saved in the INI file can differ. New file has to store those the
// operator sees, even when the move was not saved as the preview closed.
TEST_F(StationTest, NewFileTakesALaneMovedOnThePreviewAndNotSaved)
{
    // Two markers, at (30, 30) and (50, 50), each as four digits of x and four of y.
    Write_INI(QStringLiteral("Canoe"), QStringLiteral("Lanes"), QStringLiteral("0030003000500050"), globals::g_INI_Path);
    Write_INI(QStringLiteral("Canoe"), QStringLiteral("Lane_num"), QStringLiteral("2"), globals::g_INI_Path);
    globals::g_Image_Size = {440, 500};
    globals::g_Lanes_Shown = true;
    replay::g_Max_Picture_Height = 977;
    Frm_fullscreen &preview = form<Frm_fullscreen>();
    preview.Show_Preview();
    // Marker 1 dragged from (30, 30) to (130, 80), then Cancel on the close question.
    QWidget *picture = &preview.picture();
    // Pressed one pixel beside the marker at (30, 30). The drag to (131, 79) covers 100 and 50
    // pixels, and the marker moves by that distance to (130, 80), not to the place of the pointer.
    QTest::mousePress(picture, Qt::LeftButton, {}, QPoint(31, 29));
    QTest::mouseMove(picture, QPoint(81, 54));
    QTest::mouseMove(picture, QPoint(131, 79));
    QTest::mouseRelease(picture, Qt::LeftButton, {}, QPoint(131, 79));
    ASSERT_TRUE(preview.settingsChanged());
    // The answer must be waiting before the click, because the question is asked while the click
    // is being handled.
    dialogs.addAnswer("Cancel");
    auto *close = preview.findChild<QPushButton *>(QStringLiteral("Command_close"));
    ASSERT_NE(close, nullptr);
    QTest::mouseClick(close, Qt::LeftButton);
    // The closed window is deleted by a posted event, and no event loop runs here to deliver it.
    // Without this line the window would still count as loaded.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_FALSE(WindowRegistry::instance().isLoaded<Frm_fullscreen>());
    // The INI file must still have the old place of marker 1. Otherwise the checks below would
    // pass even if New file read the lanes from there.
    ASSERT_TRUE(Read_INI(QStringLiteral("Canoe"), QStringLiteral("Lanes"), globals::g_INI_Path).startsWith(
        QStringLiteral("00300030")));

    newFile(0, QStringLiteral("7"));
    ASSERT_EQ(heatState(st->panel(0)), HeatState::Initiated);
    cls_VideoFile_handler f;
    ASSERT_TRUE(f.Open_File(st->panel(0).fileLabel));
    EXPECT_EQ(f.LaneX(1), 130);
    EXPECT_EQ(f.LaneY(1), 80);
    // Marker 2 was not touched and keeps its place, so moving one marker does not disturb the
    // next.
    EXPECT_EQ(f.LaneX(2), 50);
    f.Close_File();
    // These globals outlive the test, so they are cleared for the tests that run after it in the
    // same process.
    globals::g_Image_Size = {};
    replay::g_Max_Picture_Height = 0;
}
