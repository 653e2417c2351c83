/*
 * Drives the replay window with small synthetic recordings and checks what the operator sees:
 * captions, slider range, picture size and single pixels. A test writes a recording, stamps header
 * values or lanes into it where it needs them, and only then opens it, because the window takes
 * these values over at opening. Slider, keys, buttons and menu entries then move the shared
 * player, and the picture is read back. Window, player, lane model and globals are shared, so a
 * change to one shows in the others. Answers to message boxes are queued before the step that
 * asks.
 */
#include "replay_window_fixture.h"

#include "common/ini_access.h"
#include "lanes/lane_drawing.h"

#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QSlider>
#include <QTest>

namespace {
// Interlaced, so n frames give 2n slider positions: the 6 frames of the default end at 12. Tests
// that need another shape change single fields of the result.
kx3synth::Options upright(int frames = 6)
{
    kx3synth::Options o;
    o.width = 320;
    o.height = 240;
    o.frames = frames;
    o.fps = 25;
    o.interlaced = true;
    return o;
}
} // namespace

TEST_F(ReplayWindowTest, OpensInterlacedRecordingAndStepsFieldsWithKeys)
{
    const QString path = record(QStringLiteral("Cup Heat 1.kx3"), upright(6));
    editHeader(path, [](Cls_XML_header &h) {
        h.Heat_ID(1, QStringLiteral("K1 200m"));
        // Milliseconds since midnight: 36000000 are 10 hours and the remaining 303250 are 5
        // minutes and 3.25 seconds. The label shows 10:05:03, with the part second dropped.
        h.Start_local_mill(1, 36303250);
    });
    window().Handle_Open_File(path);
    ASSERT_TRUE(obj_KX3_Player().File_open());

    EXPECT_EQ(window().windowTitle(), QStringLiteral("Strivela Video Replay Cup Heat 1.kx3"));
    EXPECT_EQ(labelNamed("Lbl_Frame_size")->text(), QStringLiteral("320*240"));
    EXPECT_EQ(labelNamed("Label_video_field")->text(), QStringLiteral("Video field"));
    EXPECT_TRUE(labelNamed("Lbl_filesize")->text().startsWith(QStringLiteral("1/"))) << labelNamed("Lbl_filesize")->text().toStdString();
    EXPECT_EQ(labelNamed("Label_start_time")->text(), QStringLiteral(" 10:05:03"));
    EXPECT_EQ(window().Label_heatID().text(), QStringLiteral("K1 200m"));
    EXPECT_EQ(window().Label_heatID().toolTip(), path);
    EXPECT_TRUE(window().fieldMode());
    EXPECT_EQ(window().Slider_play().minimum(), 1);
    EXPECT_EQ(window().sliderMaximum(), 12);
    EXPECT_EQ(window().Lbl_frameno().text(), QStringLiteral("0001"));
    // The picture fits: shown at scale 1, the box as large as the picture.
    EXPECT_DOUBLE_EQ(window().displayScale(), 1.0);
    EXPECT_EQ(window().Picture_large().size(), QSize(320, 240));
    // Opening also stores the recording's folder, the same entry from which the list of newest
    // files takes its folder.
    EXPECT_EQ(Read_INI(QStringLiteral("Canoe"), QStringLiteral("last_dir"), globals::g_INI_Path),
              s_data->path());

    // Red band over the top quarter, blue below.
    EXPECT_TRUE(near(pixelAt(160, 20), 255, 0, 0));
    EXPECT_TRUE(near(pixelAt(20, 200), 0, 0, 255));

    window().Slider_play().setFocus();
    // The first press stays in frame 1 and changes only the field; the second goes on to frame 2.
    QTest::keyClick(&window().Slider_play(), Qt::Key_Right);
    EXPECT_EQ(window().sliderValue(), 2);
    EXPECT_EQ(window().Lbl_frameno().text(), QStringLiteral("0002"));
    EXPECT_EQ(obj_KX3_Player().KX3_Displayed_Frame(), 1);
    EXPECT_EQ(obj_KX3_Player().KX3_Displayed_Field(), 2);
    QTest::keyClick(&window().Slider_play(), Qt::Key_Right);
    EXPECT_EQ(obj_KX3_Player().KX3_Displayed_Frame(), 2);
    QTest::keyClick(&window().Slider_play(), Qt::Key_End);
    EXPECT_EQ(window().Lbl_frameno().text(), QStringLiteral("0012"));
    EXPECT_EQ(obj_KX3_Player().KX3_Displayed_Frame(), 6);

    // The white bar of frame n stands at x = 7n: the slider shows frame 3 at field 5.
    window().setSliderValue(5);
    EXPECT_EQ(window().Lbl_frameno().text(), QStringLiteral("0005"));
    // The point is taken 4 pixels inside the bar, away from its edge, and below the red band.
    // Column 42 is where the bar of frame 6 would stand, so a picture left over from the End key
    // would be caught.
    EXPECT_TRUE(near(pixelAt(21 + 4, 150), 255, 255, 255));
    EXPECT_FALSE(near(pixelAt(42 + 4, 150), 255, 255, 255));
}

TEST_F(ReplayWindowTest, ProgressiveRecordingStepsFrames)
{
    kx3synth::Options o = upright(5);
    // Without fields each slider position is a whole frame, so 5 frames end at 5 and not at 10.
    o.interlaced = false;
    o.fps = 50;
    window().Handle_Open_File(record(QStringLiteral("prog.kx3"), o));
    ASSERT_TRUE(obj_KX3_Player().File_open());
    EXPECT_FALSE(window().fieldMode());
    EXPECT_EQ(labelNamed("Label_video_field")->text(), QStringLiteral("Video frame"));
    EXPECT_EQ(window().sliderMaximum(), 5);
    window().Slider_play().setValue(4); // as a drag of the slider does
    EXPECT_EQ(window().Lbl_frameno().text(), QStringLiteral("0004"));
    EXPECT_EQ(obj_KX3_Player().KX3_Displayed_Frame(), 4);
    // For a whole frame the player reports 99 in place of a field number.
    EXPECT_EQ(obj_KX3_Player().KX3_Displayed_Field(), 99);
}

TEST_F(ReplayWindowTest, TurnedRecordingShowsTurnedPictureShrunkToMaximumHeight)
{
    kx3synth::Options o = upright(4);
    o.width = 1080; // recorded unturned, 1080 wide and 200 high
    o.height = 200;
    o.rotated = true;
    window().Handle_Open_File(record(QStringLiteral("turned.kx3"), o));
    ASSERT_TRUE(obj_KX3_Player().File_open());
    // Width and height are swapped for display, and the R marks a turned recording.
    EXPECT_EQ(labelNamed("Lbl_Frame_size")->text(), QStringLiteral("200*1080R"));
    EXPECT_EQ(globals::g_Image_Size, (SizeWH{200, 1080}));
    // 1080 rows with a maximum height of 1000: shrunk.
    EXPECT_NEAR(window().displayScale(), 1000.0 / 1080.0, 1e-9);
    EXPECT_EQ(window().Picture_large().height(), 1000);
    // The width shrinks by the same factor: 200 * 1000 / 1080 is 185.2, cut to 185.
    EXPECT_EQ(window().Picture_large().width(), 185);
    // The overlay keeps the size of the unshrunk picture, so lines are drawn in the recording's
    // coordinates and scaled only for display.
    EXPECT_EQ(window().overlay().size(), QSize(200, 1080));
    // Turned clockwise: the red top band of the recorded frame is now on the right.
    const int h = window().Picture_large().height();
    // The recorded top quarter, 50 rows, becomes the rightmost 46 columns after shrinking, so
    // column 180 of 185 is red and column 5 shows the former bottom.
    EXPECT_TRUE(near(pixelAt(180, h / 3), 255, 0, 0));
    EXPECT_TRUE(near(pixelAt(5, h / 3), 0, 0, 255));
}

TEST_F(ReplayWindowTest, UprightTallRecordingAndXStretch)
{
    kx3synth::Options o = upright(3);
    o.width = 200;
    o.height = 1080;
    window().Handle_Open_File(record(QStringLiteral("tall.kx3"), o));
    ASSERT_TRUE(obj_KX3_Player().File_open());
    EXPECT_EQ(labelNamed("Lbl_Frame_size")->text(), QStringLiteral("200*1080"));
    EXPECT_EQ(window().Picture_large().height(), 1000);
    // The width is measured rather than written down, so the stretch is tested as a ratio: 185
    // becomes 370 while the height stays at its maximum.
    const int narrow = window().Picture_large().width();
    window().Item_extension_Click(2);
    EXPECT_DOUBLE_EQ(window().xStretch(), 2.0);
    EXPECT_EQ(window().Picture_large().width(), 2 * narrow);
    EXPECT_EQ(window().Picture_large().height(), 1000);
    // Index 0 takes the stretch off again and must lead back to exactly the first width.
    window().Item_extension_Click(0);
    EXPECT_EQ(window().Picture_large().width(), narrow);
}

TEST_F(ReplayWindowTest, OverlayShowsGoalLineAndLanesOnlyWhereDrawn)
{
    const QString path = record(QStringLiteral("lanes.kx3"), upright(4));
    // The four numbers are the ends of the goal line, an upright line at x = 200; the points are
    // the two lane marks. Lanes are numbered from 1 in the order of the points.
    stampLanes(path, 200, 10, 200, 230, {QPoint(100, 60), QPoint(100, 180)});
    window().Handle_Open_File(path);
    ASSERT_TRUE(obj_KX3_Player().File_open());
    EXPECT_EQ(laneModel().recordingGoalLine, (GoalLine{200, 10, 200, 230}));
    // Fatal, because the next line takes the second lane.
    ASSERT_EQ(laneModel().lanes.Count(), 2);
    EXPECT_EQ(laneModel().lanes.Item(2).Lane_number(), 2);

    auto *showGoal = window().findChild<QCheckBox *>(QStringLiteral("Chk_Show_Goalline"));
    ASSERT_TRUE(showGoal->isChecked());
    // The goal line is white over the blue part of the picture.
    EXPECT_TRUE(near(pixelAt(200, 200), 255, 255, 255, 30));
    // Beside the line the overlay must let the picture through unchanged.
    EXPECT_TRUE(near(pixelAt(150, 200), 0, 0, 255));
    // The overlay's key colour never shows.
    const QImage &picture = window().Picture_large().image();
    // Counts over the whole picture, since a stray pixel of the key colour could stand anywhere.
    // The alpha byte is forced to full, so that only the colour decides.
    int keyPixels = 0;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            keyPixels += (picture.pixel(x, y) | 0xFF000000u) == Overlay_Key_Colour;
    EXPECT_EQ(keyPixels, 0);

    // Stepping keeps the overlay laid over every field.
    window().setSliderValue(3);
    EXPECT_TRUE(near(pixelAt(200, 200), 255, 255, 255, 30));

    // "Show goalline" off: the line is gone once the button is released.
    QTest::mouseClick(showGoal, Qt::LeftButton, {}, QPoint(4, showGoal->height() / 2));
    // Gives work posted by the click the time to run before the pixels are read.
    QTest::qWait(20);
    EXPECT_FALSE(showGoal->isChecked());
    // The global has to follow the check box.
    EXPECT_FALSE(globals::g_Goalline_Shown);
    EXPECT_TRUE(near(pixelAt(200, 200), 0, 0, 255));
    QTest::mouseClick(showGoal, Qt::LeftButton, {}, QPoint(4, showGoal->height() / 2));
    QTest::qWait(20);
    EXPECT_TRUE(near(pixelAt(200, 200), 255, 255, 255, 30));

    // "Invert goalline": the dark line.
    auto *invert = window().findChild<QCheckBox *>(QStringLiteral("Chk_invert_goalline"));
    QTest::mouseClick(invert, Qt::LeftButton, {}, QPoint(4, invert->height() / 2));
    QTest::qWait(20);
    EXPECT_TRUE(window().goalLineInverted());
    EXPECT_TRUE(near(pixelAt(200, 200), 25, 25, 25, 30));
    // The second click takes the inversion off again.
    QTest::mouseClick(invert, Qt::LeftButton, {}, QPoint(4, invert->height() / 2));
    QTest::qWait(20);
}

TEST_F(ReplayWindowTest, MovedGoalLineAndLaneShowOnTheNextStepNotTheOldOnes)
{
    const QString path = record(QStringLiteral("moved.kx3"), upright(4));
    stampLanes(path, 200, 10, 200, 230, {QPoint(100, 60), QPoint(100, 180)});
    window().Handle_Open_File(path);
    ASSERT_TRUE(obj_KX3_Player().File_open());
    window().setSliderValue(2);
    // The old line must have been visible, or its absence later would say nothing about the move.
    ASSERT_TRUE(near(pixelAt(200, 200), 255, 255, 255, 30));

    // The model is changed behind the window's back, from column 200 to 120 for the line and from
    // 100 to 260 for lane 2. It reaches the screen only through the redraw and the next step.
    laneModel().recordingGoalLine = GoalLine{120, 10, 120, 230};
    laneModel().lanes.Item(2).Lane_pos_X(260);
    window().Draw_Graphics(true, false);
    // Position 3 brings in a new frame, position 4 is only the other field of the same frame; both
    // ways of stepping must lay the new overlay.
    for (int32_t position : {3, 4}) {
        window().setSliderValue(position);
        SCOPED_TRACE(position);
        EXPECT_TRUE(near(pixelAt(120, 200), 255, 255, 255, 30));
        EXPECT_TRUE(near(pixelAt(200, 200), 0, 0, 255));
        // Every pixel of the overlay as it is now shows, laid fresh at the display size.
        QImage fresh(window().Picture_large().size(), QImage::Format_ARGB32);
        // A new QImage holds undefined pixels, so it must be emptied before anything is painted
        // over it.
        fresh.fill(Qt::transparent);
        {
            // The inner block ends the painter before the pixels of the image are read.
            QPainter p(&fresh);
            p.drawImage(fresh.rect(), Transparent_Overlay(window().overlay()));
        }
        const QImage &shown = window().Picture_large().image();
        int wrong = 0, drawn = 0;
        // Only fully opaque overlay pixels are compared. Half-transparent ones at scaled edges are
        // mixed with the video below and have no fixed colour.
        for (int y = 0; y < fresh.height(); ++y)
            for (int x = 0; x < fresh.width(); ++x)
                if (qAlpha(fresh.pixel(x, y)) == 255) {
                    ++drawn;
                    wrong += (shown.pixel(x, y) | 0xFF000000u) != (fresh.pixel(x, y) | 0xFF000000u);
                }
        // Guards the next check, which would also hold for an overlay with nothing drawn on it.
        EXPECT_GT(drawn, 0);
        EXPECT_EQ(wrong, 0);
        // Nothing of the old goal line is left.
        for (int y = 150; y <= 220; y += 10)
            EXPECT_TRUE(near(pixelAt(200, y), 0, 0, 255)) << y;
    }
}

TEST_F(ReplayWindowTest, MagnifierDrawsItsFrameAndNeedsARecording)
{
    auto *zoom = window().findChild<QAction *>(QStringLiteral("item_zoom"));
    // Triggering a checkable entry ticks it by itself, so without a recording the window has to
    // take the tick off again.
    zoom->trigger();
    EXPECT_FALSE(zoom->isChecked());
    EXPECT_FALSE(window().magnifierOn());

    window().Handle_Open_File(record(QStringLiteral("zoom.kx3"), upright(3)));
    ASSERT_TRUE(obj_KX3_Player().File_open());
    window().setMagnifierPosition(QPointF(0, 0));
    zoom->trigger();
    EXPECT_TRUE(window().magnifierOn());
    // 320 wide box: magnifier 160 by 112 at the top left, framed in yellow.
    EXPECT_TRUE(near(pixelAt(1, 50), 255, 255, 16, 10));
    // Column 158 lies on the right side of the frame, just inside the 160 columns, so both sides
    // are seen at the expected width.
    EXPECT_TRUE(near(pixelAt(158, 50), 255, 255, 16, 10));
    EXPECT_FALSE(near(pixelAt(250, 150), 255, 255, 16, 10));
    // A press moves it under the pointer.
    QTest::mouseClick(&window().Picture_large(), Qt::LeftButton, {}, QPoint(100, 100));
    // The press puts the upper left corner at the pointer, so the left side now runs down column
    // 100 or so. Row 150 is below the 112 rows of the old place and can be yellow only after the
    // move.
    EXPECT_TRUE(near(pixelAt(101, 150), 255, 255, 16, 10));
    zoom->trigger();
    EXPECT_FALSE(window().magnifierOn());
}

TEST_F(ReplayWindowTest, CommandLineOpensOnlyExistingRecordings)
{
    const QString path = record(QStringLiteral("Heat 3 with blanks.kx3"), upright(3));
    // A name that is not there is told, as the open command tells it.
    const QString missing = s_data->file(QStringLiteral("missing.kx3"));
    // Two answers for the two names that cannot be opened, taken in order.
    m_dialogs.addAnswer(QStringLiteral("OK"));
    m_dialogs.addAnswer(QStringLiteral("OK"));
    // The quotes around a name are removed, as the message with the bare path shows.
    window().Start_Association(QLatin1Char('"') + missing + QLatin1Char('"'));
    EXPECT_FALSE(obj_KX3_Player().File_open());
    // A lone quote has no partner, so it is not removed and comes back as the name that was looked
    // for.
    window().Start_Association(QStringLiteral("\""));
    EXPECT_FALSE(obj_KX3_Player().File_open());
    ASSERT_EQ(m_dialogs.questions().size(), 2u);
    EXPECT_EQ(m_dialogs.questions()[0].text, QStringLiteral("File does not exist!\r\n") + missing);
    EXPECT_EQ(m_dialogs.questions()[1].text, QStringLiteral("File does not exist!\r\n\""));
    window().Start_Association(QLatin1Char('"') + path + QLatin1Char('"'));
    ASSERT_TRUE(obj_KX3_Player().File_open());
    EXPECT_EQ(labelNamed("Lbl_Frame_size")->text(), QStringLiteral("320*240"));
    // Closed in between, so that the open recording found at the end can only come from the
    // unquoted name.
    window().Close_File();
    window().Start_Association(path); // unquoted: the whole text is the name
    EXPECT_TRUE(obj_KX3_Player().File_open());
}

TEST_F(ReplayWindowTest, OpeningMessagesAndClosing)
{
    const QString missing = s_data->file(QStringLiteral("gone.kx3"));
    globals::g_Display_Mode = LaneModel::Display_Mode_Camera; // the live preview was shown
    m_dialogs.addAnswer(QStringLiteral("OK"));
    window().Handle_Open_File(missing);
    ASSERT_EQ(m_dialogs.questions().size(), 1u);
    EXPECT_EQ(m_dialogs.questions()[0].text, QStringLiteral("File does not exist!\r\n") + missing);
    EXPECT_FALSE(obj_KX3_Player().File_open());
    EXPECT_EQ(globals::g_Display_Mode, LaneModel::Display_Mode_Camera); // only an opened recording changes it

    // The open dialog cancelled: nothing opens, nothing is said.
    m_dialogs.addAnswer(QStringLiteral("open:<cancel>"));
    window().findChild<QAction *>(QStringLiteral("item_open"))->trigger();
    EXPECT_EQ(m_dialogs.questions().size(), 2u);
    EXPECT_FALSE(obj_KX3_Player().File_open());

    // A small last capture: "Empty file!".
    const QString small = record(QStringLiteral("small.kx3"), upright(3));
    globals::g_Last_Captured_File = small;
    m_dialogs.addAnswer(QStringLiteral("OK"));
    // The same file opens through the dialog further down, so what is refused here is its small
    // size and not its contents.
    window().Open_last_File();
    EXPECT_EQ(m_dialogs.questions().back().text, QStringLiteral("Empty file!"));
    // The name is known this time but the file does not exist, which gives a different message
    // from having no name stored.
    globals::g_Last_Captured_File = s_data->file(QStringLiteral("nothing.kx3"));
    m_dialogs.addAnswer(QStringLiteral("OK"));
    window().Open_last_File();
    EXPECT_EQ(m_dialogs.questions().back().text, QStringLiteral("No last file known!"));
    // N/A is the mark for no capture at all, so no file is looked for.
    globals::g_Last_Captured_File = QStringLiteral("N/A");
    m_dialogs.addAnswer(QStringLiteral("OK"));
    window().findChild<QAction *>(QStringLiteral("item_open_last"))->trigger();
    EXPECT_EQ(m_dialogs.questions().back().text, QStringLiteral("Sorry, no last capture info stored!"));

    // Through the dialog, then "Close File".
    m_dialogs.addAnswer(QStringLiteral("open:") + small);
    window().findChild<QAction *>(QStringLiteral("item_open"))->trigger();
    ASSERT_TRUE(obj_KX3_Player().File_open());
    // The camera mode set at the start had outlasted every failed attempt; a successful opening
    // replaces it.
    EXPECT_EQ(globals::g_Display_Mode, 10);
    // Without a recording the title carries the event name instead of the file name.
    globals::g_Event_Name = QStringLiteral("NOEVENT");
    window().findChild<QAction *>(QStringLiteral("item_close"))->trigger();
    EXPECT_FALSE(obj_KX3_Player().File_open());
    EXPECT_EQ(window().windowTitle(), QStringLiteral("Strivela Video Replay NOEVENT"));
    // With N/A there is no event to show either, so the title falls back on a fixed text.
    globals::g_Event_Name = QStringLiteral("N/A");
    window().Update_Form_Caption();
    EXPECT_EQ(window().windowTitle(), QStringLiteral("Strivela Video Replay Regatta timing"));
    globals::g_Event_Name = QStringLiteral("NOEVENT");
}

TEST_F(ReplayWindowTest, RecordingWithoutFramesIsClosedAgain)
{
    const QString path = s_data->file(QStringLiteral("noframes.kx3"));
    {
        // Writes a file with a valid header and no records. The name must be set before the file
        // is created, and the handler is closed and gone before the window opens the same file.
        cls_VideoFile_handler file;
        file.setFile_name(path);
        file.Create_File();
        file.setCropped_X(320);
        file.setCropped_Y(240);
        file.Create_KX3_header();
        file.Close_File();
    }
    m_dialogs.addAnswer(QStringLiteral("OK"));
    window().Handle_Open_File(path);
    // The header alone could be read, so the file is opened first and closed again once the count
    // of frames turns out to be zero.
    EXPECT_FALSE(obj_KX3_Player().File_open());
    ASSERT_EQ(m_dialogs.questions().size(), 1u);
    EXPECT_EQ(m_dialogs.questions()[0].text, path + QStringLiteral("\r\nNo video frames in this file!"));
}

TEST_F(ReplayWindowTest, OpenNewestFileListsRecordingsNewestFirst)
{
    kx3synth::Options big = upright(20);
    big.bufferSize = 60000; // 20 records of 60058 bytes: above 1 MB
    const QString older = record(QStringLiteral("A older.kx3"), big);
    const QString newer = record(QStringLiteral("B newer.kx3"), big);
    QFile(older).setFileTime(QDateTime::currentDateTime().addSecs(-600), QFileDevice::FileModificationTime);
    // The list is built from the folder in the settings, so the entry has to be written before the
    // update.
    Write_INI(QStringLiteral("Canoe"), QStringLiteral("last_dir"), s_data->path(), globals::g_INI_Path);
    window().Update_Recent_Files();
    // The entries are numbered from 0, with the newest recording first.
    auto entry = [&](int k) {
        return window().findChild<QAction *>(QStringLiteral("item_Open_Newest_%1").arg(k));
    };
    EXPECT_EQ(entry(0)->text(), QStringLiteral("B newer.kx3"));
    EXPECT_EQ(entry(1)->text(), QStringLiteral("A older.kx3"));
    // Places in the menu beyond the recordings found stay without text.
    EXPECT_EQ(entry(2)->text(), QString());
    // The caption only shows the name: a desktop that marks an accelerator in it opens the same file.
    entry(1)->setText(QStringLiteral("&A older.kx3"));
    entry(1)->trigger();
    ASSERT_TRUE(obj_KX3_Player().File_open());
    // The full path is compared: the entry must remember its file apart from the caption, which no
    // longer matches the name on disk.
    EXPECT_EQ(obj_KX3_Player().File_name(), older);

    // A folder that does not exist must leave a notice in the first entry and none of the names
    // listed before.
    Write_INI(QStringLiteral("Canoe"), QStringLiteral("last_dir"), s_data->file(QStringLiteral("nowhere")),
              globals::g_INI_Path);
    // Opening the submenu fills it afresh.
    emit window().findChild<QMenu *>(QStringLiteral("item_Open_Newest_Root"))->aboutToShow();
    EXPECT_EQ(entry(0)->text(), QStringLiteral("[no files]"));
}

TEST_F(ReplayWindowTest, PlaybackEndsOnTheLastField)
{
    window().Handle_Open_File(record(QStringLiteral("play.kx3"), upright(5)));
    ASSERT_TRUE(obj_KX3_Player().File_open());
    // Playback runs inside the click, so when this line returns the window has stopped, the button
    // can be used again and the slider stands at 5 * 2.
    QTest::mouseClick(&window().Cmd_play(), Qt::LeftButton);
    EXPECT_FALSE(window().playing());
    EXPECT_TRUE(window().Cmd_play().isEnabled());
    EXPECT_EQ(window().sliderValue(), 10);
    EXPECT_EQ(window().Lbl_frameno().text(), QStringLiteral("0010"));
}

TEST_F(ReplayWindowTest, LongInterlacedRecordingReachesEveryField)
{
    kx3synth::Options o;
    o.width = 32;
    o.height = 16;
    // Two fields each make 32800 positions, just above the 32767 that a signed 16-bit number can
    // hold.
    o.frames = 16400; // more fields than a 16-bit position holds
    // The tiny picture and small buffer keep the file to about 14 MB in spite of its length; the
    // default sizes are not needed to test positions.
    o.bufferSize = 800;
    o.quality = 50;
    window().Handle_Open_File(record(QStringLiteral("long.kx3"), o));
    ASSERT_TRUE(obj_KX3_Player().File_open());
    EXPECT_EQ(window().sliderMaximum(), 32800);
    window().setSliderValue(32800);
    // The number is padded to four digits but not cut to them, so a fifth digit must appear in
    // full.
    EXPECT_EQ(window().Lbl_frameno().text(), QStringLiteral("32800"));
    EXPECT_EQ(obj_KX3_Player().KX3_Displayed_Frame(), 16400);
    // An even position is the second field of its frame, here 32800 / 2 = 16400.
    EXPECT_EQ(obj_KX3_Player().KX3_Displayed_Field(), 2);
}

TEST_F(ReplayWindowTest, LoadedWindowHasNoCloseCommand)
{
    // The flag is checked on the window as shown, not on one that is still being set up.
    ASSERT_TRUE(window().isVisible());
    EXPECT_FALSE(window().windowFlags().testFlag(Qt::WindowCloseButtonHint));
}

TEST_F(ReplayWindowTest, AnEmptyRecordingAfterAnotherLeavesNothingOfTheFirstShown)
{
    const QString first = record(QStringLiteral("Heat 7.kx3"), upright(6));
    editHeader(first, [](Cls_XML_header &h) {
        h.Heat_ID(1, QStringLiteral("7"));
        h.Start_local_mill(1, 36303250);
    });
    window().Handle_Open_File(first);
    ASSERT_TRUE(obj_KX3_Player().File_open());
    // Moves off the first field, so the labels for position and time have been written by a step
    // as well as by the opening.
    window().setSliderValue(5);
    // The labels must hold something first, or finding them empty later would not show that they
    // were cleared.
    ASSERT_FALSE(window().Label_heatID().text().isEmpty());
    ASSERT_FALSE(window().Label_start_time().text().isEmpty());

    // This recording has a header but no frames, so it gets far enough to replace the first one
    // and is then closed again.
    const QString empty = s_data->file(QStringLiteral("empty heat.kx3"));
    {
        cls_VideoFile_handler file;
        file.setFile_name(empty);
        file.Create_File();
        file.setCropped_X(320);
        file.setCropped_Y(240);
        file.Create_KX3_header();
        file.Close_File();
    }
    m_dialogs.addAnswer(QStringLiteral("OK"));
    window().Handle_Open_File(empty);
    EXPECT_FALSE(obj_KX3_Player().File_open());
    // Covers each label that describes a recording. One left out of the clearing would show a
    // value of the first heat beside an empty picture.
    for (const char *name : {"Label_heatID", "Label_start_time", "lbl_elapsed_time", "Lbl_delta_time",
                             "Label_video_field", "Lbl_frameno", "Lbl_Frame_size", "Lbl_filesize"})
        EXPECT_TRUE(labelNamed(name)->text().isEmpty()) << name << ": " << labelNamed(name)->text().toStdString();
    // The tool tip holds the path of the recording and has to go with the label's text.
    EXPECT_TRUE(window().Label_heatID().toolTip().isEmpty());
}

TEST_F(ReplayWindowTest, WholeWindowFitsTheScreensFreeAreaEmptyAndWithATallRecording)
{
    // As on a real screen: the maximum picture height comes from the screen at activation.
    const int16_t keptHeight = replay::g_Max_Picture_Height;
    // With 0 the value must be worked out again, so the fixed maximum used by other tests cannot
    // decide the result.
    replay::g_Max_Picture_Height = 0;
    // The window is already shown, and a second show alone would do nothing; it has to be hidden
    // first for the activation to run again.
    window().Close_File();
    window().hide();
    window().show(); // the show runs the activation steps
    // The free area leaves out what the desktop keeps for itself, such as a task bar.
    const QRect free = window().screen()->availableGeometry();
    // frameGeometry includes the title bar and borders, which need room on the screen too; the
    // plain height would miss them.
    EXPECT_LE(window().frameGeometry().height(), free.height());

    kx3synth::Options o = upright(3);
    o.width = 1080; // turned: 440 wide and 1080 high on screen
    o.height = 440;
    o.rotated = true;
    window().Handle_Open_File(record(QStringLiteral("tall.kx3"), o));
    ASSERT_TRUE(obj_KX3_Player().File_open());
    EXPECT_LE(window().frameGeometry().height(), free.height());
    // A window of fitting height could still be pushed up out of the area, so its top edge is
    // checked as well.
    EXPECT_GE(window().frameGeometry().top(), free.top());
    EXPECT_LE(window().Picture_large().height(), replay::g_Max_Picture_Height);
    // The maximum is global, and tests that expect a picture exactly 1000 high depend on the value
    // being back.
    replay::g_Max_Picture_Height = keptHeight;
}
