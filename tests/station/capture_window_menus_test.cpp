// The capture window's timer labels, menus, load wait and Esc abort, driven through its widgets.
#include "common/twips.h"
#include "platform/key_state.h"
#include "lanes/lane_model.h"
#include "tests/station/capture_window_fixture.h"
#include "tests/station/sound_recorder.h"

#include <QMenu>
#include <QMenuBar>

using namespace station;

namespace {
// Opens a menu as a click on its title does, and closes it again.
void openMenu(QMenu &menu)
{
    // popup() emits aboutToShow and returns at once, where exec() would block the test. Hiding the
    // menu again keeps the open popup from taking the input that follows.
    menu.popup(QPoint(0, 0));
    menu.hide();
}

// Tells whether the title stands in the menu bar. The menu's own isVisible() would tell whether it
// is popped up, which is false again after openMenu.
bool menuShown(const QMenu &menu)
{
    return menu.menuAction()->isVisible();
}

// actions() includes hidden entries, so Specials and Debug are listed even while menuShown gives
// false for them.
QStringList menuTitles(QMenuBar *bar)
{
    QStringList out;
    for (QAction *a : bar->actions())
        out << a->text();
    return out;
}
} // namespace

TEST_F(CaptureWindowTest, TimerTickRefreshesClockAndFrameRateLabels)
{
    EXPECT_EQ(form->Timer1().interval(), 3000);
    EXPECT_TRUE(form->Timer1().isActive());
    EXPECT_EQ(form->Label_PC_Time().text(), QStringLiteral("10:11")); // shown at load
    // The 140 frames of SetUp have already run, yet the rate stays hidden until the first tick.
    EXPECT_TRUE(form->Label_running_FPS().isHidden());

    now = QDateTime(QDate(2020, 1, 8), QTime(16, 42, 3));
    // The slot is called directly, so the test need not wait the real 3000 ms. The time comes from
    // the fixture's `now`: 16:42:03 is shown as "16:42", without the seconds.
    form->Timer1_Timer();
    EXPECT_EQ(form->Label_PC_Time().text(), QStringLiteral("16:42"));
    EXPECT_FALSE(form->Label_running_FPS().isHidden());
    EXPECT_EQ(form->Label_running_FPS().text(), QStringLiteral("50 f/s"));
    EXPECT_EQ(form->Label_running_FPS().palette().color(QPalette::WindowText), QColor(255, 0, 0));
    EXPECT_TRUE(form->Label_tcp_status().text().isEmpty()); // the start link is off

    // Stopping hides and empties the rate label at once, without a tick, and the tick that follows
    // must not bring it back.
    form->item_stop_camera().trigger();
    EXPECT_TRUE(form->Label_running_FPS().isHidden());
    EXPECT_TRUE(form->Label_running_FPS().text().isEmpty());
    EXPECT_FALSE(form->station().camera()->is_Running());
    form->Timer1_Timer();
    EXPECT_TRUE(form->Label_running_FPS().isHidden());

    form->item_restart_camera().trigger();
    EXPECT_TRUE(form->station().camera()->is_Running());
    // The clock is moved by hand for each frame, because the spacing sets the rate: 1000 / 40 ms =
    // 25. The label then turns blue, where 50 was red.
    for (int i = 0; i < 110; ++i) { // two blocks of 50 at 25 frames per second
        clock.advance(40);
        station_test::synthetic(form->station())->step(1);
    }
    form->Timer1_Timer();
    EXPECT_EQ(form->Label_running_FPS().text(), QStringLiteral("25 f/s"));
    EXPECT_EQ(form->Label_running_FPS().palette().color(QPalette::WindowText), QColor(0, 0, 255));
}

TEST_F(CaptureWindowTest, MenusInTheirOrderWithDebugAndSpecialsHiddenInTheBuiltProgram)
{
    EXPECT_EQ(menuTitles(form->menuBar()), (QStringList{QStringLiteral("Form"), QStringLiteral("Settings"),
                                                        QStringLiteral("Diagnostics"), QStringLiteral("Under construction"),
                                                        QStringLiteral("Specials"), QStringLiteral("Help"),
                                                        QStringLiteral("Debug")}));
    QStringList formItems;
    for (QAction *a : form->menu_form().actions())
        formItems << a->text();
    EXPECT_EQ(formItems, (QStringList{QStringLiteral("Video preview"), QStringLiteral("Test Control Box"),
                                      QStringLiteral("View recording"), QStringLiteral("View last Finished heat"),
                                      QStringLiteral("Stop Camera"), QStringLiteral("Restart camera"),
                                      QStringLiteral("Select Video Source"), QStringLiteral("Exit")}));
    EXPECT_EQ(form->item_preview().shortcut(), QKeySequence(Qt::CTRL | Qt::Key_V));
    EXPECT_EQ(form->item_pausecam().shortcut(), QKeySequence(Qt::CTRL | Qt::Key_P));

    // The expectations below hold only with this flag set, so the test stops here if it is not.
    ASSERT_TRUE(globals::g_Compiled);
    EXPECT_FALSE(menuShown(form->menu_debug()));
    EXPECT_FALSE(menuShown(form->menu_specials()));
    openMenu(form->menu_form()); // without Alt: only opened
    EXPECT_FALSE(menuShown(form->menu_debug()));

    // With Alt held, opening Form flips both menus and opening Debug flips Debug alone. Traced as
    // (Debug, Specials): hidden, hidden; after Form shown, shown; after Debug hidden, shown; after
    // Form again shown, hidden.
    platform::keyState().setKeyDown(Qt::Key_Alt, true);
    openMenu(form->menu_form());
    EXPECT_TRUE(menuShown(form->menu_debug()));
    EXPECT_TRUE(menuShown(form->menu_specials()));
    openMenu(form->menu_debug()); // Alt on Debug: Debug alone
    EXPECT_FALSE(menuShown(form->menu_debug()));
    EXPECT_TRUE(menuShown(form->menu_specials()));
    openMenu(form->menu_form());
    EXPECT_TRUE(menuShown(form->menu_debug()));
    EXPECT_FALSE(menuShown(form->menu_specials()));
    // The key state is shared by the whole program, so an Alt left down would still count as held
    // in a later test.
    platform::keyState().clear();
}

TEST_F(CaptureWindowTest, DebugMenuPausesTheCameraAndPlaysRingAndFail)
{
    // The recorder has to exist before the items are triggered, so that the sounds land in its
    // list in the order they were played.
    SoundRecorder sound;
    form->item_ring().trigger();
    form->item_fail().trigger();
    ASSERT_EQ(sound.played.size(), 2u);
    EXPECT_EQ(sound.played[0].wav, form->station().ringSound());
    EXPECT_EQ(sound.played[1].wav, form->station().failSound());
    EXPECT_EQ(form->station().ringSound().size(), 35732); // loaded at load

    form->item_pausecam().trigger();
    EXPECT_TRUE(form->item_pausecam().isChecked());
    EXPECT_TRUE(form->station().camera()->is_Paused());
    form->item_pausecam().trigger();
    EXPECT_FALSE(form->item_pausecam().isChecked());
    EXPECT_FALSE(form->station().camera()->is_Paused());
}

TEST_F(CaptureWindowTest, VideoPreviewIsUncheckedByNewFileUnlessAllowedWhileCapturing)
{
    // The three counters stand in for windows that this test does not open: each link only counts
    // its calls.
    int shown = 0, hidden = 0, sourceWindow = 0;
    links().showPreview = [&] { ++shown; };
    links().hidePreview = [&] { ++hidden; };
    links().showSourceWindow = [&] { ++sourceWindow; };
    form->item_select_source().trigger();
    EXPECT_EQ(sourceWindow, 1);

    EXPECT_EQ(globals::g_Display_Mode, 0);
    form->item_preview().trigger();
    EXPECT_TRUE(form->item_preview().isChecked());
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(globals::g_Display_Mode, LaneModel::Display_Mode_Camera);
    QTest::keyClicks(pc(0).heatId, QStringLiteral("4"));
    QTest::mouseClick(pc(0).newFile, Qt::LeftButton);
    // New file closes the preview through the link and takes the check mark away, as preview while
    // capturing is not yet allowed.
    EXPECT_EQ(hidden, 1);
    EXPECT_FALSE(form->item_preview().isChecked());

    // The preview is switched on again before the permission is given, so the Start press below
    // meets an open preview. `hidden` staying at 1 shows that it was left alone.
    form->item_preview().trigger();
    dialogs.answerMessage(platform::vbOK);
    form->item_allow_preview().trigger();
    EXPECT_TRUE(form->item_allow_preview().isChecked());
    ASSERT_FALSE(dialogs.questions().empty());
    EXPECT_TRUE(dialogs.questions().back().text.startsWith(QStringLiteral("Please be aware that video preview")));
    QTest::mouseClick(pc(0).start, Qt::LeftButton);
    EXPECT_EQ(hidden, 1);
    EXPECT_TRUE(form->item_preview().isChecked());

    form->uncheckVideoPreview(); // the preview window closed itself
    EXPECT_FALSE(form->item_preview().isChecked());
}

TEST_F(CaptureWindowTest, EscAbortsTheActiveStartHeatOnTheNextFrameUnlessAButtonIsHeld)
{
    // The Alt test sets its key by hand; here the key state is to follow the key events sent to
    // the window, so it is installed first.
    platform::keyState().install();
    form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    QTest::keyClicks(pc(0).heatId, QStringLiteral("7"));
    QTest::mouseClick(pc(0).newFile, Qt::LeftButton);
    QTest::mouseClick(pc(0).start, Qt::LeftButton);
    // A start time above 0 marks the heat as started. The same check after the first Esc shows
    // that the heat was not aborted.
    ASSERT_GT(form->station().panel(0).m_Start_PC_Mill, 0);

    // Esc while Capture is held: the mouse button is found first, no question, no abort.
    const auto asked = dialogs.questions().size();
    QTest::mousePress(&form->Command_Capture(), Qt::LeftButton);
    ASSERT_TRUE(form->station().capturing());
    QTest::keyPress(form.get(), Qt::Key_Escape);
    frames(2);
    QTest::keyRelease(form.get(), Qt::Key_Escape);
    QTest::mouseRelease(&form->Command_Capture(), Qt::LeftButton);
    EXPECT_GT(form->station().panel(0).m_Start_PC_Mill, 0);
    EXPECT_EQ(dialogs.questions().size(), asked);

    // Esc alone: the question, then the abort on the next frame.
    dialogs.answerMessage(platform::vbOK);
    // Esc is acted on when a frame arrives, so the press alone asks nothing and one frame is
    // enough to bring the question and the abort.
    QTest::keyPress(form.get(), Qt::Key_Escape);
    frames(1);
    QTest::keyRelease(form.get(), Qt::Key_Escape);
    ASSERT_EQ(dialogs.questions().size(), asked + 1);
    EXPECT_EQ(dialogs.questions().back().text, QStringLiteral("Aborting heat 7 , are you sure?"));
    EXPECT_EQ(dialogs.questions().back().caption, QStringLiteral("Strivela Aborting Heat"));
    EXPECT_EQ(pc(0).heatTime->text(), QStringLiteral("Aborted"));
    EXPECT_EQ(pc(0).startTime->text(), QStringLiteral("Aborted"));
    EXPECT_EQ(textColour(pc(0).fileLabel), QColor(0, 255, 255));
    frames(2); // released: nothing more is asked
    EXPECT_EQ(dialogs.questions().size(), asked + 1);
    platform::keyState().clear();
}

TEST_F(CaptureWindowTest, LoadWaitsHalfASecondLettingEventsRun)
{
    Form_capture_multi_file second;
    bool ran = false;
    // A zero timer fires only when events are processed. The test runs no event loop before the
    // check, so `ran` becomes true only if formLoad lets events through.
    QTimer::singleShot(0, [&] { ran = true; });
    // The wait passes on the manual clock, which the fixture's sleep hook moves by 10 ms per
    // slice: 50 slices make the 500 ms without a real half second.
    const uint32_t before = clock.nowMs();
    second.formLoad();
    EXPECT_GE(platform::elapsedMs(before, clock.nowMs()), 500);
    EXPECT_TRUE(ran);
    EXPECT_EQ(second.station().activeCaptureHeat(), 0);
}

TEST_F(CaptureWindowTest, ShutdownDuringTheLoadWaitStopsAfterTheMenus)
{
    Form_capture_multi_file second;
    // The flag is raised from inside the load, at its wait, where events run. Setting it before
    // the call would test a shutdown that was already under way.
    QTimer::singleShot(0, [] { globals::g_Exiting = true; });
    second.formLoad();
    // Put back before the checks, since the flag is global and outlives this window.
    globals::g_Exiting = false;
    // No panel was chosen, the timer does not run and no sound was loaded, so these steps come
    // after the wait. Debug is hidden already, so the menus come before it.
    EXPECT_EQ(second.station().activeCaptureHeat(), CaptureStation::kNoPanel);
    EXPECT_FALSE(menuShown(second.menu_debug()));
    EXPECT_FALSE(second.Timer1().isActive());
    EXPECT_TRUE(second.station().ringSound().isEmpty());
}

TEST_F(CaptureWindowTest, LoadCaptureFramesStacksThePanels40TwipsApart)
{
    form->Load_Capture_frames();
    // QRect::bottom() is y + height - 1, so the 1 is added to reach the first free pixel: a frame
    // at y 10 with height 100 has bottom 109, and the gap is counted from 110.
    for (int i = 1; i < 3; ++i)
        EXPECT_EQ(pc(i).frame->y(), pc(i - 1).frame->geometry().bottom() + 1 + twips::toPixels(40)) << i;
}

TEST_F(CaptureWindowTest, OneEscapeAsksOnceEvenWhenItsReleaseIsLost)
{
    platform::keyState().install();
    form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    // No heat started: one press, one "Heat not started!", however long the key seems held.
    QTest::keyPress(form.get(), Qt::Key_Escape);
    frames(20); // the release never comes (a menu or box took it)
    EXPECT_EQ(dialogs.questions().size(), 1u);
    ASSERT_FALSE(dialogs.questions().empty());
    EXPECT_EQ(dialogs.questions().back().text, QStringLiteral("Heat not started!"));

    QTest::keyClicks(pc(0).heatId, QStringLiteral("7"));
    QTest::mouseClick(pc(0).newFile, Qt::LeftButton);
    QTest::mouseClick(pc(0).start, Qt::LeftButton);
    ASSERT_GT(form->station().panel(0).m_Start_PC_Mill, 0);
    const auto asked = dialogs.questions().size();
    dialogs.answerMessage(platform::vbCancel);
    // A second press with no release since the first. It must count as a new press and ask once
    // more, although the key still seems held from before.
    QTest::keyPress(form.get(), Qt::Key_Escape, Qt::NoModifier);
    frames(20);
    ASSERT_EQ(dialogs.questions().size(), asked + 1);
    EXPECT_EQ(dialogs.questions().back().text, QStringLiteral("Aborting heat 7 , are you sure?"));
    // Cancel leaves the heat started, and the 20 frames with the key still down do not ask again.
    EXPECT_GT(form->station().panel(0).m_Start_PC_Mill, 0);
    // Esc was not released in this test, so it would otherwise stay down in the shared key state.
    platform::keyState().clear();
}
