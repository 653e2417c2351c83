// The capture window driven as the operator does, offscreen.
#include "tests/station/capture_window_fixture.h"

#include <QApplication>
#include <QFileInfo>
#include <QMouseEvent>

#include <vector>

using namespace station;

// Checks the state that SetUp leaves behind and the other tests build on: panel A is both the
// active capture heat and the start heat, the other panels are untouched, and the activation by
// show() has started the camera.
TEST_F(CaptureWindowTest, LoadShowsThreePanelsWithPanelAActive)
{
    EXPECT_EQ(pc(0).frame->title(), QStringLiteral("Heat A"));
    EXPECT_EQ(pc(2).frame->title(), QStringLiteral("Heat C"));
    EXPECT_TRUE(form->windowTitle().startsWith(QStringLiteral("Strivela Capture multi-file ")));
    EXPECT_TRUE(active(pc(0).frame));
    EXPECT_TRUE(active(pc(0).captureMark));
    EXPECT_FALSE(active(pc(1).frame));
    EXPECT_EQ(pc(0).startMark->palette().color(QPalette::Window), QColor(255, 0, 0));
    EXPECT_EQ(pc(1).fileSize->text(), QStringLiteral("0 MB"));
    EXPECT_TRUE(form->station().camera()->is_Running());
    EXPECT_TRUE(form->station().activated());
}

TEST_F(CaptureWindowTest, AWholeHeatOnPanelB)
{
    QTest::keyClicks(pc(1).heatId, QStringLiteral("5"));
    QTest::mouseClick(pc(1).newFile, Qt::LeftButton);
    // The press on New file made B the active capture and start heat.
    EXPECT_EQ(form->station().activeCaptureHeat(), 1);
    EXPECT_TRUE(active(pc(1).frame));
    EXPECT_FALSE(active(pc(0).frame));
    EXPECT_EQ(pc(1).startMark->palette().color(QPalette::Window), QColor(255, 0, 0));
    // The name is the event, "Heat", the heat ID and the date and time of `now`, with underscores
    // for the separators: event REGATTA and ID 5 at 10:11:12 give "REGATTAHeat5 2020_01_08
    // 10_11_12.kx3".
    const QString path = form->Lbl_capture_folder().text() + QStringLiteral("/REGATTAHeat5 2020_01_08 10_11_12.kx3");
    EXPECT_EQ(pc(1).fileLabel->text(), path);
    // The colour of the file label follows the heat: black once the file is made, red once
    // started, green once finished. An aborted heat shows cyan.
    EXPECT_EQ(textColour(pc(1).fileLabel), QColor(0, 0, 0));

    QTest::mouseClick(pc(1).start, Qt::LeftButton);
    EXPECT_EQ(textColour(pc(1).fileLabel), QColor(255, 0, 0));
    EXPECT_TRUE(pc(1).start->font().italic());
    EXPECT_EQ(pc(1).startTime->text(), Display_Mill_Time(form->station().panel(1).m_Start_Local_Mill, false));

    // Press and release are sent apart, because recording lasts as long as the button is held. A
    // mouseClick would leave no room for frames in between.
    QTest::mousePress(&form->Command_Capture(), Qt::LeftButton);
    EXPECT_TRUE(form->station().capturing());
    frames(12);
    EXPECT_FALSE(form->Label_num_written().isHidden());
    EXPECT_EQ(form->Label_num_written().text(), QStringLiteral("12"));
    EXPECT_FALSE(pc(1).heatTime->text().isEmpty());
    EXPECT_NE(pc(1).heatTime->text(), Display_Mill_Time(0, false)); // the heat clock runs with the frames
    QTest::mouseRelease(&form->Command_Capture(), Qt::LeftButton);
    EXPECT_FALSE(form->station().capturing());
    EXPECT_TRUE(form->Label_num_written().isHidden());
    // One press and release make one segment, and the label begins with that count.
    EXPECT_TRUE(pc(1).fileSize->text().startsWith(QStringLiteral("1/")));

    QTest::mouseClick(pc(1).finish, Qt::LeftButton);
    EXPECT_EQ(pc(1).fileLabel->text(), path + QStringLiteral(" finished"));
    EXPECT_EQ(textColour(pc(1).fileLabel), QColor(0, 128, 0));

    // Reads the recording back from disk, independent of what the window displays: the 12 frames
    // sent during the hold must be 12 fields in the file.
    cls_VideoFile_handler f;
    f.setFile_name(path);
    f.Open_RGB_File();
    EXPECT_EQ(f.KX3_Num_fields(), 12);
    f.Close_File();
}

TEST_F(CaptureWindowTest, CtrlClickOnAStartMarkMovesOnlyTheStartHeat)
{
    // The capture heat and the start heat are two separate choices. Only the second one follows
    // the mark, and only with Ctrl held.
    QTest::mouseClick(pc(1).startMark, Qt::LeftButton); // no Ctrl: nothing
    EXPECT_EQ(form->station().activeStartHeat(), 0);
    QTest::mouseClick(pc(1).startMark, Qt::LeftButton, Qt::ControlModifier);
    EXPECT_EQ(form->station().activeStartHeat(), 1);
    EXPECT_EQ(form->station().activeCaptureHeat(), 0);
    EXPECT_TRUE(active(pc(0).frame));
    EXPECT_EQ(pc(1).startMark->palette().color(QPalette::Window), QColor(255, 0, 0));
    // The red mark moves rather than being added, so a single start heat is shown at a time among
    // A and B.
    EXPECT_NE(pc(0).startMark->palette().color(QPalette::Window), QColor(255, 0, 0));
    // A press on the active capture heat's New file leaves B as the start heat.
    QTest::mouseClick(pc(0).newFile, Qt::LeftButton);
    EXPECT_EQ(form->station().activeStartHeat(), 1);
}

TEST_F(CaptureWindowTest, ViewLastFinishedHeatEndsTheSegmentAndOpensTheReplay)
{
    // Both links write to one list, so the comparison below checks their order too: the replay is
    // shown before it is told to open the last heat.
    QStringList calls;
    links().showReplay = [&] { calls << QStringLiteral("show"); };
    links().openLastInReplay = [&] { calls << QStringLiteral("last"); };
    QTest::keyClicks(pc(0).heatId, QStringLiteral("2"));
    QTest::mouseClick(pc(0).newFile, Qt::LeftButton);
    QTest::mouseClick(pc(0).start, Qt::LeftButton);
    QTest::mousePress(&form->Command_Capture(), Qt::LeftButton);
    frames(5);
    // Capture is still held and no release is sent, so the menu item itself has to end the
    // segment.
    form->item_view_last().trigger();
    EXPECT_EQ(calls, (QStringList{QStringLiteral("show"), QStringLiteral("last")}));
    EXPECT_FALSE(form->station().capturing());
    EXPECT_TRUE(form->isHidden());
    cls_VideoFile_handler f;
    f.setFile_name(form->station().panel(0).fileLabel);
    f.Open_RGB_File();
    // All 5 frames must be readable as soon as the item returns, since the replay is asked to open
    // the recording at that point.
    EXPECT_EQ(f.KX3_Num_fields(), 5);
    f.Close_File();
}

TEST_F(CaptureWindowTest, TheFolderLabelClickPicksTheCaptureFolderAndCancelKeepsIt)
{
    const QString chosen = QDir(dataDir.path()).filePath(QStringLiteral("heats"));
    QDir().mkpath(chosen);
    // A made-up path is enough, as the scripted dialog only records where the picker would start.
    globals::g_Current_Folder = QStringLiteral("/start/here");
    // The "folder:" prefix tells the scripted dialogs that this answer is a picked folder, not a
    // button.
    dialogs.addAnswer(QStringLiteral("folder:") + chosen);
    QTest::mouseClick(&form->Lbl_capture_folder(), Qt::LeftButton);
    ASSERT_EQ(dialogs.questions().size(), 1u);
    EXPECT_EQ(dialogs.questions().back().kind, platform::Dialogs::Kind::Folder);
    EXPECT_EQ(dialogs.questions().back().text, QStringLiteral("/start/here")); // the picker starts in the current folder
    EXPECT_EQ(form->Lbl_capture_folder().text(), chosen);
    EXPECT_EQ(globals::g_Current_Folder, chosen);
    // The choice is held in three places that must agree: the label, the global current folder and
    // the INI key that SetUp filled. The cancel below has to leave all three as they are.
    EXPECT_EQ(Read_INI(QStringLiteral("Canoe"), QStringLiteral("save_folder1"), globals::g_INI_Path), chosen);

    // The next recording goes into the chosen folder.
    QTest::keyClicks(pc(0).heatId, QStringLiteral("7"));
    QTest::mouseClick(pc(0).newFile, Qt::LeftButton);
    const QString path = chosen + QStringLiteral("/REGATTAHeat7 2020_01_08 10_11_12.kx3");
    EXPECT_EQ(pc(0).fileLabel->text(), path);
    // New file creates the recording on disk at once, before the heat is started.
    EXPECT_TRUE(QFileInfo::exists(path));

    dialogs.answerCancel();
    QTest::mouseClick(&form->Lbl_capture_folder(), Qt::LeftButton);
    ASSERT_EQ(dialogs.questions().size(), 2u);
    EXPECT_EQ(dialogs.questions().back().text, chosen);
    EXPECT_EQ(form->Lbl_capture_folder().text(), chosen);
    EXPECT_EQ(globals::g_Current_Folder, chosen);
    EXPECT_EQ(Read_INI(QStringLiteral("Canoe"), QStringLiteral("save_folder1"), globals::g_INI_Path), chosen);
    EXPECT_TRUE(dialogs.unexpectedQuestions().isEmpty());
}

TEST_F(CaptureWindowTest, TheEventNameIsStoredWhenItsBoxLosesTheFocus)
{
    // Focus changes reach the widgets only in an active window. Without this wait the box would
    // not lose the focus properly and the name would not be stored.
    form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    QLineEdit &box = form->Text_Event_name();
    EXPECT_EQ(box.text(), QStringLiteral("REGATTA"));
    box.setFocus();
    // Selecting the text first makes the typing replace REGATTA instead of adding to it.
    box.selectAll();
    QTest::keyClicks(&box, QStringLiteral("SPRINT"));
    EXPECT_EQ(globals::g_Event_Name, QStringLiteral("REGATTA")); // nothing stored while typing
    // Pressing on the Heat ID box takes the focus: the name is stored before New file builds the name.
    QTest::mouseClick(pc(0).heatId, Qt::LeftButton);
    QTest::keyClicks(pc(0).heatId, QStringLiteral("1"));
    EXPECT_EQ(Read_INI(QStringLiteral("Canoe"), QStringLiteral("event_name"), globals::g_INI_Path), QStringLiteral("SPRINT"));
    EXPECT_EQ(globals::g_Event_Name, QStringLiteral("SPRINT"));
    QTest::mouseClick(pc(0).newFile, Qt::LeftButton);
    EXPECT_TRUE(pc(0).fileLabel->text().endsWith(QStringLiteral("/SPRINTHeat1 2020_01_08 10_11_12.kx3")));

    // An emptied box shows "NOEVENT" again, and the next recording begins with it.
    box.setFocus();
    box.clear();
    QTest::mouseClick(pc(1).heatId, Qt::LeftButton);
    EXPECT_EQ(box.text(), QStringLiteral("NOEVENT"));
    EXPECT_EQ(globals::g_Event_Name, QStringLiteral("NOEVENT"));
    QTest::keyClicks(pc(1).heatId, QStringLiteral("2"));
    // This moves only the capture clock. The date and time in the file name come from `now`, which
    // stands still, so the name below still ends in 10_11_12.
    clock.advance(2500);
    QTest::mouseClick(pc(1).newFile, Qt::LeftButton);
    EXPECT_TRUE(pc(1).fileLabel->text().endsWith(QStringLiteral("/NOEVENTHeat2 2020_01_08 10_11_12.kx3")));
}

TEST_F(CaptureWindowTest, WithNoCaptureFolderStoredTheLabelReadsNoFolder)
{
    // The folder is read during formLoad, and the fixture's window has already loaded with the one
    // from SetUp. The stored value is emptied first and a second window is loaded to see it.
    Write_INI(QStringLiteral("Canoe"), QStringLiteral("save_folder1"), QString(), globals::g_INI_Path);
    Form_capture_multi_file second;
    second.formLoad();
    EXPECT_EQ(second.Lbl_capture_folder().text(), QStringLiteral("NoFolder"));
}

TEST_F(CaptureWindowTest, NewFileGivesTheFocusToItsStartButtonWhichStartsThatPanelFromTheKeyboard)
{
    QTest::keyClicks(pc(2).heatId, QStringLiteral("7"));
    QTest::mouseClick(pc(2).newFile, Qt::LeftButton);
    ASSERT_TRUE(form->station().panel(2).fileInitiated);
    // QWidget::focusWidget() gives the child that holds the focus within this window even if the
    // window is not active, so no wait for activation is needed here.
    EXPECT_EQ(form->focusWidget(), pc(2).start);

    // Panel A chosen with the mouse; the Start button of C pressed from the keyboard acts on C only.
    QTest::mousePress(pc(0).frame, Qt::LeftButton, {}, QPoint(5, 5));
    ASSERT_EQ(form->station().activeCaptureHeat(), 0);
    // Space presses the button without a mouse press on the panel, so nothing makes C the active
    // heat. C is started while A stays both the capture and the start heat.
    QTest::keyClick(pc(2).start, Qt::Key_Space);
    EXPECT_EQ(heatState(form->station().panel(2)), HeatState::Started);
    EXPECT_EQ(form->station().activeCaptureHeat(), 0);
    EXPECT_EQ(form->station().activeStartHeat(), 0);
}

TEST_F(CaptureWindowTest, TheVideoReplayButtonFollowsTheModeOnlyAtAnActivationThatStartsTheCamera)
{
    EXPECT_TRUE(form->Command_Video_Replay().isHidden()); // sprint mode
    // Changed after the load, so the button still shows the sprint state until the next
    // Form_Activate looks at the mode again.
    globals::g_Marathon_Mode = true;
    struct Case {
        const char *savedFormat;
        bool hidden;
    };
    for (const Case &c : {Case{"-1", true}, Case{"1", false}}) {
        // Marathon mode alone does not show the button: with a saved format of -1 it stays hidden,
        // with 1 it appears.
        globals::m_saved_Video_prop_num = QString::fromLatin1(c.savedFormat);
        form->Form_Activate();
        EXPECT_EQ(form->Command_Video_Replay().isHidden(), c.hidden) << c.savedFormat;
    }
    // The mode is a global, so it is set back for the tests that run after this one.
    globals::g_Marathon_Mode = false;
}

TEST_F(CaptureWindowTest, EveryActivationStartsTheCameraAndCaptureWithoutOneIsRefused)
{
    form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    QWidget replay; // stands for the replay window that Ctrl+Finish shows
    // The link really shows and activates another window, so the capture window loses its
    // activation the usual way and can get it back later.
    links().showReplay = [&] {
        replay.show();
        replay.activateWindow();
    };
    QTest::keyClicks(pc(0).heatId, QStringLiteral("4"));
    QTest::mouseClick(pc(0).newFile, Qt::LeftButton);
    QTest::keyClicks(pc(1).heatId, QStringLiteral("5"));
    clock.advance(2500);
    QTest::mouseClick(pc(1).newFile, Qt::LeftButton);
    QTest::mouseClick(pc(1).start, Qt::LeftButton);
    ASSERT_EQ(form->station().activeCaptureHeat(), 1);
    // Finishes A directly while B is the active, started heat, so that B is still ready to record
    // once the camera runs again.
    form->station().Command_Finish_Click(0, true); // Ctrl+Finish of the empty heat A
    ASSERT_TRUE(QTest::qWaitForWindowActive(&replay));
    EXPECT_FALSE(form->station().camera()->is_Running());
    EXPECT_FALSE(form->isHidden()); // the window stays shown behind the replay

    // The camera is stopped: a held Capture records nothing and says so.
    const size_t asked = dialogs.questions().size();
    QTest::mousePress(&form->Command_Capture(), Qt::LeftButton);
    EXPECT_FALSE(form->station().capturing());
    ASSERT_EQ(dialogs.questions().size(), asked + 1);
    EXPECT_EQ(dialogs.questions().back().text, QStringLiteral("Camera not running, capture not started!"));
    QTest::mouseRelease(&form->Command_Capture(), Qt::LeftButton);

    // Back to the capture window without a hide in between: the activation starts the camera again.
    form->activateWindow();
    // The window was not hidden, so no show event comes to start the camera. The activation alone
    // has to do it.
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    EXPECT_TRUE(form->station().camera()->is_Running());
    EXPECT_TRUE(globals::g_Capturing);
    QTest::mousePress(&form->Command_Capture(), Qt::LeftButton);
    EXPECT_TRUE(form->station().capturing());
    frames(3);
    QTest::mouseRelease(&form->Command_Capture(), Qt::LeftButton);
    // The count is 1, not 2: the press refused while the camera was stopped did not make a
    // segment.
    EXPECT_TRUE(pc(1).fileSize->text().startsWith(QStringLiteral("1/"))) << pc(1).fileSize->text().toStdString();
}

TEST_F(CaptureWindowTest, ASegmentLastsFromPressToReleaseWhereverThePointerGoes)
{
    QTest::keyClicks(pc(0).heatId, QStringLiteral("6"));
    QTest::mouseClick(pc(0).newFile, Qt::LeftButton);
    QTest::mouseClick(pc(0).start, Qt::LeftButton);
    QPushButton &capture = form->Command_Capture();
    // QAbstractButton emits released() when the pointer leaves a button held with the left button,
    // and pressed() when it comes back. Recording tied to those signals would break into two
    // segments, so the moves are sent here to show that it does not.
    const auto moveTo = [&](QPoint at) {
        // A move event has no button of its own but must list the left one as held; otherwise the
        // button would not take it as part of the drag.
        QMouseEvent move(QEvent::MouseMove, QPointF(at), capture.mapToGlobal(QPointF(at)), Qt::NoButton, Qt::LeftButton,
                         Qt::NoModifier);
        QApplication::sendEvent(&capture, &move);
    };
    QTest::mousePress(&capture, Qt::LeftButton);
    frames(4);
    moveTo(QPoint(-40, capture.height() + 40)); // the pointer slips off the held button
    EXPECT_TRUE(form->station().capturing());
    frames(4);
    moveTo(capture.rect().center()); // and back onto it
    frames(4);
    // Released outside the button, where Qt emits no clicked(), the segment must still end.
    QTest::mouseRelease(&capture, Qt::LeftButton, {}, QPoint(-40, -40)); // released away from it
    EXPECT_FALSE(form->station().capturing());
    EXPECT_TRUE(pc(0).fileSize->text().startsWith(QStringLiteral("1/"))) << pc(0).fileSize->text().toStdString();

    cls_VideoFile_handler f;
    f.setFile_name(form->station().panel(0).recordingPath());
    f.Open_RGB_File();
    // Three runs of 4 frames give 12, so the frames sent while the pointer was off the button were
    // recorded as well.
    EXPECT_EQ(f.KX3_Num_fields(), 12);
    f.Close_File();
}

TEST_F(CaptureWindowTest, EveryMouseButtonRecordsWhileHeldUntilTheLastOneIsLetGo)
{
    QTest::keyClicks(pc(0).heatId, QStringLiteral("6"));
    QTest::mouseClick(pc(0).newFile, Qt::LeftButton);
    QTest::mouseClick(pc(0).start, Qt::LeftButton);
    QPushButton &capture = form->Command_Capture();
    // Each hold: the buttons pressed in turn, then let go in turn; frames arrive after every step.
    const struct {
        const char *name;
        std::vector<Qt::MouseButton> buttons;
    } holds[] = {
        {"left", {Qt::LeftButton}},
        {"right", {Qt::RightButton}},
        {"middle", {Qt::MiddleButton}},
        {"left, then right too", {Qt::LeftButton, Qt::RightButton}},
        {"right, then middle too", {Qt::RightButton, Qt::MiddleButton}},
    };
    // The expected count over all holds, which go into one file. A single button adds 3; two
    // buttons add 3 + 3 at the presses and 3 after the first release, so 9. Together that is 3 * 3
    // + 2 * 9 = 27.
    int32_t recorded = 0;
    for (const auto &hold : holds) {
        SCOPED_TRACE(hold.name);
        for (Qt::MouseButton b : hold.buttons) {
            QTest::mousePress(&capture, b);
            EXPECT_TRUE(form->station().capturing());
            frames(3);
            recorded += 3;
        }
        for (size_t i = 0; i < hold.buttons.size(); ++i) {
            QTest::mouseRelease(&capture, hold.buttons[i]);
            // With two buttons, i = 0 is a release with the other still held, so capturing goes
            // on; i = 1 is the last and ends it.
            const bool lastLetGo = i + 1 == hold.buttons.size();
            EXPECT_EQ(form->station().capturing(), !lastLetGo);
            // Sent after the last release too, where they are not added to `recorded`. If they
            // reached the file, the count at the end would be too high.
            frames(3);
            if (!lastLetGo)
                recorded += 3;
        }
    }
    cls_VideoFile_handler f;
    f.setFile_name(form->station().panel(0).recordingPath());
    f.Open_RGB_File();
    EXPECT_EQ(f.KX3_Num_fields(), recorded);
    f.Close_File();
}

TEST_F(CaptureWindowTest, BackFromTheReplayARunningCameraKeepsItsRateAndNewFileWorksAtOnce)
{
    form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    const cls_Capture_HDMI *camera = form->station().camera();
    // The rate was measured over the frames of SetUp. It has to be there before the switch, or the
    // same check afterwards would prove nothing.
    ASSERT_GT(camera->Measured_fps(), 0.0f);
    const int32_t framesBefore = camera->HDMI_events();
    QWidget replay; // the replay window, shown while the camera runs on
    // Here the replay merely comes to the front and no heat is finished, so the camera runs on,
    // unlike after a Ctrl+Finish.
    replay.show();
    replay.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&replay));
    frames(2);
    form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    EXPECT_EQ(form->station().camera(), camera);
    EXPECT_TRUE(camera->is_Running());
    // Exactly the two frames sent behind the replay were added. A camera started afresh on
    // activation would not carry the old count on.
    EXPECT_EQ(camera->HDMI_events(), framesBefore + 2); // the same run goes on
    EXPECT_GT(camera->Measured_fps(), 0.0f);

    const size_t asked = dialogs.questions().size();
    QTest::keyClicks(pc(2).heatId, QStringLiteral("9"));
    QTest::mouseClick(pc(2).newFile, Qt::LeftButton);
    // No question means New file accepted the camera straight after the return, with no further
    // frames sent to measure its rate again.
    EXPECT_EQ(dialogs.questions().size(), asked);
    EXPECT_TRUE(QFileInfo::exists(form->station().panel(2).fileLabel)) << pc(2).fileLabel->text().toStdString();
}
