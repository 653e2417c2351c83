// The replay window's diagnostics and hidden menus, driven as the operator uses them.
#include "replay_window_fixture.h"

#include "common/ini_access.h"
#include "common/print_state.h"
#include "common/time_text.h"
#include "common/twips.h"
#include "platform/key_state.h"
#include "replay/replay_navigation.h"
#include "replay/sample_data_text.h"

#include <QAction>
#include <QDateTime>
#include <QCheckBox>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QSlider>
#include <QTest>

namespace {
kx3synth::Options upright(int frames = 6)
{
    kx3synth::Options o;
    o.frames = frames;
    return o;
}

QAction *action(const char *name) { return form<Frm_kanot_2>().findChild<QAction *>(QString::fromLatin1(name)); }
QMenu *menu(const char *name) { return form<Frm_kanot_2>().findChild<QMenu *>(QString::fromLatin1(name)); }

// popup() emits aboutToShow, the signal an opening menu gives, and returns without waiting for a
// choice, so the test can hide the menu at once.
void openMenu(QMenu *m)
{
    m->popup(QPoint(0, 0));
    m->hide();
}
} // namespace

// Opens the menu three times: without Alt nothing may change, with Alt both menus flip, and with
// Alt again they flip back. The third opening also leaves the shared window as it was found.
TEST_F(ReplayWindowTest, AltWhileOpeningFormSwitchesExtrasAndDebug)
{
    QMenu *form = menu("menu_form");
    QAction *extras = menu("menu_extras")->menuAction();
    QAction *debug = menu("menu_debug")->menuAction();
    const bool extrasBefore = extras->isVisible();
    const bool debugBefore = debug->isVisible();
    // A key still marked as down by earlier code would make the plain opening look like one with
    // Alt.
    platform::keyState().clear();
    openMenu(form);
    EXPECT_EQ(extras->isVisible(), extrasBefore);
    platform::keyState().setKeyDown(Qt::Key_Alt, true);
    openMenu(form);
    platform::keyState().clear();
    EXPECT_EQ(extras->isVisible(), !extrasBefore);
    EXPECT_EQ(debug->isVisible(), !debugBefore);
    platform::keyState().setKeyDown(Qt::Key_Alt, true);
    openMenu(form);
    platform::keyState().clear();
    EXPECT_EQ(extras->isVisible(), extrasBefore);
    EXPECT_EQ(debug->isVisible(), debugBefore);
    // "Specials" stays as it was: only Ctrl at "Help" shows it.
    EXPECT_EQ(menu("menu_specials")->menuAction()->isVisible(), !globals::g_Compiled);
}

TEST_F(ReplayWindowTest, MenusOfThePictureOptionsExist)
{
    for (const char *name : {"item_check_timing", "item_auto_for_frame", "item_auto_detect", "item_display_sample_data"}) {
        QAction *a = action(name);
        ASSERT_NE(a, nullptr) << name;
        EXPECT_TRUE(a->isCheckable()) << name;
    }
    EXPECT_EQ(action("item_auto_detect")->text(), QStringLiteral("Auto detect"));
    EXPECT_EQ(menu("menu_under_construction")->title(), QStringLiteral("Under construction"));
}

// Compares the same field before, during and after the option is on. The slider counts fields, two
// to a frame, so position 5 is frame (5 + 1) / 2 = 3, field 1, which is what the text lines must
// report.
TEST_F(ReplayWindowTest, DisplaySampleDataDrawsItsTextOverThePicture)
{
    const QString path = record(QStringLiteral("Sample Heat 2.kx3"), upright());
    window().Handle_Open_File(path);
    ASSERT_TRUE(obj_KX3_Player().File_open());
    window().setSliderValue(5);
    // Without the option the top rows show the recording's red band.
    EXPECT_TRUE(near(pixelAt(1, 4), 255, 0, 0));
    action("item_display_sample_data")->trigger();
    window().setSliderValue(5);
    // The text background is drawn on the decoded picture and never passes through JPEG, so the
    // colour must match exactly, unlike the recorded red.
    EXPECT_EQ(pixelAt(1, 4), qRgb(0, 0, 255));
    // Looks for one pure yellow pixel in the top left corner, since smoothed letter edges may have
    // mixed colours. Both loops stop at the first hit.
    bool yellow = false;
    for (int x = 0; x < 120 && !yellow; ++x)
        for (int y = 2; y < 40 && !yellow; ++y)
            yellow = pixelAt(x, y) == qRgb(255, 255, 0);
    EXPECT_TRUE(yellow);
    const QStringList lines = replay::sampleDataLines(replay::sampleDataOf(obj_KX3_Player(), window().fieldMode()));
    EXPECT_TRUE(lines.contains(QStringLiteral("HD Frame  = 3")));
    EXPECT_TRUE(lines.contains(QStringLiteral("HD Field  = 1")));
    EXPECT_TRUE(lines.contains(QStringLiteral("Quality = 80")));
    // The option is a toggle: this second trigger turns it off again for later tests and shows
    // that the text goes away with it.
    action("item_display_sample_data")->trigger();
    window().setSliderValue(5);
    EXPECT_TRUE(near(pixelAt(1, 4), 255, 0, 0));
}

// Needs no window, because the lines are built from plain values. At 25 fps a frame lasts 40 ms.
// The clocks give 1000090 - 1000000 = 90 ms, nearest to 2 frames or 80 ms, hence a rounding of
// -10. The events give 13 - 10 = 3 frames or 120 ms, hence a difference of 90 - 120 = -30.
TEST(SampleDataText, LinesFollowTheTimingCalculation)
{
    replay::SampleDataValues v;
    v.fps = 25;
    v.fieldMode = false;
    v.startEvents = 10;
    v.captureEvents = 13;
    v.startClock = 1000000;
    v.frameClock = 1000090;
    v.displayedField = 2;
    judging::FrameTimingInput in;
    in.measuredFps = 25;
    in.startEvents = 10;
    in.frameEvents = 13;
    in.startClock = 1000000;
    in.frameClock = 1000090;
    v.timings = judging::Calculate_Timings(in, judging::millPerFrameEvent(25));
    const QStringList lines = replay::sampleDataLines(v);
    // The checks below index the list by position, so a wrong line count has to end the test here.
    ASSERT_EQ(lines.size(), 23);
    EXPECT_EQ(lines[3], QStringLiteral("fps = 25 Progressive"));
    EXPECT_EQ(lines[10], QStringLiteral("Elpsd mill = 90  ") + Display_Mill_Time(90, false));
    EXPECT_EQ(lines[11], QStringLiteral("Elpsd mill rounded = 80 / ") + Display_Mill_Time(80, false));
    EXPECT_EQ(lines[12], QStringLiteral("Rounding mill = -10"));
    EXPECT_EQ(lines[14], QStringLiteral("Elapsed HDMI events = 3"));
    EXPECT_EQ(lines[15], QStringLiteral("HDMI events mill = 120 / ") + Display_Mill_Time(120, false));
    EXPECT_EQ(lines[17], QStringLiteral("HDMI events diff = -30"));
    // The second field lies 20 ms after the frame's time stamp.
    EXPECT_EQ(lines[18], QStringLiteral("Elpsd mill frm/field = ") + Display_Mill_Time(110, false));
    // Width and height both count: one pixel less height drops the size from 16 to 12, and a width
    // of 399 gives 10 however tall the picture is.
    EXPECT_EQ(replay::sampleDataFontSize(QSize(800, 700)), 16);
    EXPECT_EQ(replay::sampleDataFontSize(QSize(800, 699)), 12);
    EXPECT_EQ(replay::sampleDataFontSize(QSize(399, 1000)), 10);
}

// The probe may report only while the auto-detect window says it is visible. The first move is
// made with that answer false, the next two with it true, and the variables keep the last report.
TEST_F(ReplayWindowTest, PixelProbeHandsTheColourUnderThePointerToAutoDetect)
{
    const QString path = record(QStringLiteral("Probe Heat 3.kx3"), upright());
    window().Handle_Open_File(path);
    ASSERT_TRUE(obj_KX3_Player().File_open());
    window().setSliderValue(3);
    uint32_t colour = 0;
    int px = -1, py = -1, calls = 0;
    bool visible = false;
    // The lambdas refer to local variables of this test, while the hooks belong to the window that
    // outlives it.
    window().hooks().autoDetect.visible = [&] { return visible; };
    window().hooks().autoDetect.testPixelForTrigger = [&](uint32_t c, int x, int y) {
        colour = c;
        px = x;
        py = y;
        ++calls;
    };
    QTest::mouseMove(&window().Picture_large(), QPoint(160, 20));
    EXPECT_EQ(calls, 0); // the auto-detect window is not shown
    visible = true;
    QTest::mouseMove(&window().Picture_large(), QPoint(161, 20));
    QTest::mouseMove(&window().Picture_large(), QPoint(160, 200));
    // Cleared before the ASSERT, which could leave the test early and keep hooks that point at
    // dead variables.
    window().hooks().autoDetect = {};
    ASSERT_GE(calls, 1);
    EXPECT_EQ(px, 160);
    EXPECT_EQ(py, 200);
    // 0x00BBGGRR: the blue lower part of the picture.
    EXPECT_GT(int((colour >> 16) & 0xFF), 180);
    EXPECT_LT(int(colour & 0xFF), 80);
}

// The arm's outer end lies on an ellipse with half the box's width and height as radii. For 1 /
// 6.28318 = 0.159 radians that is x = 50 + 50 * 0.987, about 99, and y = 30 + 30 * 0.158, about
// 35.
TEST_F(ReplayWindowTest, WaitingArmTurnsFromTheCentre)
{
    PictureBox box;
    box.resize(100, 60);
    QImage canvas(100, 60, QImage::Format_RGB32);
    canvas.fill(Qt::white);
    box.setPicture(canvas);
    window().Draw_waiting_arm(box);
    // First step: angle 1 / 6.28318; the arm runs from (99, 35) to the centre (50, 30).
    const QImage &image = box.image();
    EXPECT_EQ(image.pixel(50, 30), qRgb(0, 0, 255));
    EXPECT_EQ(image.pixel(99, 35), qRgb(0, 0, 255));
    EXPECT_NE(image.pixel(50, 45), qRgb(0, 0, 255));
    EXPECT_NE(image.pixel(10, 10), qRgb(0, 0, 255));
    // A quarter turn points down, not up, because y grows downwards: the outer end is at 30 + 30 =
    // 60.
    const replay::ArmLine quarter = replay::waitingArm(QSize(100, 60), 3.14159265 / 2);
    EXPECT_EQ(quarter.from, QPoint(50, 60));
    EXPECT_EQ(quarter.to, QPoint(50, 30));
}

// Triggers the item twice, so the setting is read back from the INI file in both states and ends
// as docked, the state the test requires at its start.
TEST_F(ReplayWindowTest, DockResultsFormIsStoredAndDocksAgain)
{
    int docks = 0;
    window().hooks().dockResults = [&] { ++docks; };
    QAction *dock = action("item_dock_results");
    ASSERT_TRUE(dock->isChecked());
    dock->trigger();
    EXPECT_FALSE(dock->isChecked());
    EXPECT_EQ(Read_INI(QStringLiteral("settings"), QStringLiteral("resultsdocked"), globals::g_INI_Path),
              QStringLiteral("False"));
    EXPECT_GE(docks, 1);
    dock->trigger();
    EXPECT_EQ(Read_INI(QStringLiteral("settings"), QStringLiteral("resultsdocked"), globals::g_INI_Path),
              QStringLiteral("True"));
    // Marathon mode keeps the results window where it is.
    globals::g_Marathon_Mode = true;
    // The count starts again at zero, so that the docking calls from the triggers above are not
    // taken for one made in marathon mode.
    docks = 0;
    window().Dock_Results();
    globals::g_Marathon_Mode = false;
    // The hook refers to the local counter and must go before the test ends.
    window().hooks().dockResults = nullptr;
    EXPECT_EQ(docks, 0);
}

TEST_F(ReplayWindowTest, MarathonStartSizeFitsTheWindowToItsContents)
{
    // A height of 300 gives the call something to correct.
    window().resize(window().width(), 300);
    window().Set_Marathon_Start_Size();
    const QWidget *controls = window().findChild<QWidget *>(QStringLiteral("Frame_Controls"));
    // QRect::bottom() is the last row inside the rectangle, one less than top plus height, so 1 is
    // added to get a height.
    const int bottom = std::max(window().Picture_large().geometry().bottom(), controls->geometry().bottom()) + 1;
    EXPECT_EQ(window().centralWidget()->height(), bottom);
    // The control column keeps its designed height (9132 twips), which sets the window's height
    // for pictures lower than it.
    EXPECT_EQ(controls->height(), twips::rect(0, 0, 0, 9132).height());
}

// The pixel at x 25 tells the two drawings apart: at double width the bar starts near x 42 and
// leaves it uncovered, while unscaled the bar starts at 21 and covers it.
TEST_F(ReplayWindowTest, RefreshPictureInMagnifierModeLaysTheFieldUnscaled)
{
    const QString path = record(QStringLiteral("Strip Heat 4.kx3"), upright());
    window().Handle_Open_File(path);
    ASSERT_TRUE(obj_KX3_Player().File_open());
    window().Item_extension_Click(2); // 1/2: the picture is twice as wide
    window().setSliderValue(5);       // frame 3: its white bar at x 21 of the recording
    EXPECT_FALSE(near(pixelAt(25, 150), 255, 255, 255));
    action("item_zoom")->trigger();
    ASSERT_TRUE(window().magnifierOn());
    window().setMagnifierPosition(QPointF(0, 0));
    auto *lanes = window().findChild<QCheckBox *>(QStringLiteral("Chk_Show_lanemarks"));
    // Clicking the box makes the window draw its picture again with the magnifier on. The click
    // further down puts the box back.
    QTest::mouseClick(lanes, Qt::LeftButton);
    QCoreApplication::processEvents();
    // The strip shows the recording one to one from the magnifier's corner: the bar at x 21.
    EXPECT_TRUE(near(pixelAt(25, 150), 255, 255, 255));
    // Magnifier, checkbox and picture width are all put back, since the next test gets the same
    // window.
    action("item_zoom")->trigger();
    QTest::mouseClick(lanes, Qt::LeftButton);
    QCoreApplication::processEvents();
    window().Item_extension_Click(0);
}

TEST_F(ReplayWindowTest, SaveLanesStoresEveryMarkerOfASixteenLaneHeat)
{
    const QString path = record(QStringLiteral("sixteen.kx3"), upright(2));
    QList<QPoint> lanes;
    for (int i = 0; i < 16; ++i)
        lanes << QPoint(20 + i, 10 + 12 * i);
    // The markers go into the file before it is opened, because the lane model is filled from the
    // header.
    stampLanes(path, 200, 10, 200, 230, lanes);
    window().Handle_Open_File(path);
    ASSERT_TRUE(obj_KX3_Player().File_open());
    ASSERT_EQ(laneModel().lanes.Count(), 16);

    // Markers 1, 15 and 16 cover both ends of the range, where a loop that starts or stops one too
    // early would show. Marker 1 moves from (20, 10) to (301, 101), so a value left over from the
    // stamped header cannot pass.
    for (int n : {1, 15, 16}) {
        laneModel().lanes.Item(n).Lane_pos_X(300 + n);
        laneModel().lanes.Item(n).Lane_pos_Y(100 + n);
    }
    // Until this call the new positions are only in the lane model. The checks then read the
    // player's header in memory, not the file.
    window().Save_Lanes();
    const Cls_XML_header &header = obj_KX3_Player().header();
    for (int n : {1, 15, 16}) {
        EXPECT_EQ(header.Lane_pos_X(int16_t(n)), 300 + n) << "marker " << n;
        EXPECT_EQ(header.Lane_pos_Y(int16_t(n)), 100 + n) << "marker " << n;
    }
}

// Hiding may happen more than once, as the state change can itself cause a resize, so only a
// minimum is asked for. Docking must not happen at all.
TEST_F(ReplayWindowTest, MinimisingHidesTheResults)
{
    int hides = 0;
    int docks = 0;
    window().hooks().hideResults = [&] { ++hides; };
    window().hooks().dockResults = [&] { ++docks; };
    window().setWindowState(Qt::WindowMinimized);
    window().Do_Resize();
    EXPECT_GE(hides, 1);
    EXPECT_EQ(docks, 0) << "minimised: the results are not docked again";
    // Both hooks are off while the window comes back, so layout runs caused by show() are not
    // counted. The docking counted afterwards then belongs to the resize below.
    window().hooks().hideResults = nullptr;
    window().hooks().dockResults = nullptr;
    window().setWindowState(Qt::WindowNoState);
    window().show();
    // Back from minimised the layout runs again.
    window().hooks().dockResults = [&] { ++docks; };
    window().Do_Resize();
    EXPECT_GE(docks, 1);
    window().hooks().dockResults = nullptr;
}

TEST_F(ReplayWindowTest, OwnPartsVersionTextAndAClickGivesTheSliderTheFocus)
{
    for (const char *name : {"Pict_temp", "Pict_heat_time", "Picture_intro", "Picture_intro_2"}) {
        auto *box = window().findChild<PictureBox *>(QString::fromLatin1(name));
        ASSERT_NE(box, nullptr) << name;
        EXPECT_TRUE(box->isHidden()) << name;
    }
    auto *circle = window().findChild<QLabel *>(QStringLiteral("Shape_circle"));
    ASSERT_NE(circle, nullptr);
    EXPECT_EQ(circle->isHidden(), !globals::g_Compiled);
    EXPECT_TRUE(globals::g_Build_Version.startsWith(globals::g_Version));
    // With true as second argument the text carries the given time; with false the time is left
    // out, so an empty one will do.
    EXPECT_EQ(replay::buildVersionText(QStringLiteral("1.2.3"), true, QDateTime(QDate(2020, 1, 8), QTime(9, 39))),
              QStringLiteral("1.2.3.EXE cd: 2020-01-08 09:39"));
    EXPECT_EQ(replay::buildVersionText(QStringLiteral("1.2.3"), false, {}), QStringLiteral("1.2.3 IDE"));
    // The page footer names the build version text, not the bare version.
    const int printers = globals::g_Printer_Count;
    // The footer is made as if one printer were present, whatever the machine has, and the real
    // count is put back at once.
    globals::g_Printer_Count = 1;
    window().Make_Print_Footer();
    globals::g_Printer_Count = printers;
    EXPECT_TRUE(printing::printState().footerText.contains(QStringLiteral(" /") + globals::g_Build_Version +
                                                           QStringLiteral(" /Computer: ")))
        << printing::printState().footerText.toStdString();

    kx3synth::Options o;
    o.frames = 4;
    const QString path = record(QStringLiteral("click.kx3"), o);
    window().Handle_Open_File(path);
    ASSERT_TRUE(obj_KX3_Player().File_open());
    // The focus is first put on another control, so the last check can pass only if the click
    // moved it. focusWidget() names the window's own focus child and does not need the window to
    // be active.
    window().Cmd_play().setFocus();
    ASSERT_EQ(window().focusWidget(), static_cast<QWidget *>(&window().Cmd_play()));
    QTest::mouseClick(window().centralWidget(), Qt::LeftButton, {}, QPoint(window().centralWidget()->width() - 3, 3));
    EXPECT_EQ(window().focusWidget(), static_cast<QWidget *>(&window().Slider_play()));
}

// A results window is recognised by its object name together with the heat letter in a dynamic
// property, so a bare QWidget can stand for one here.
TEST_F(ReplayWindowTest, ResultFormOfAHeatLetterIsFoundAndBroughtForward)
{
    QWidget results; // a results window as the results subsystem names it
    results.setObjectName(QStringLiteral("Frm_results"));
    results.setProperty("m_Result_Heat_Letter", QStringLiteral("A"));
    EXPECT_TRUE(Frm_kanot_2::Result_Form_Exists(QStringLiteral("A")));
    EXPECT_FALSE(Frm_kanot_2::Result_Form_Exists(QStringLiteral("B")));
    results.show();
    // Showing the results may make them the active window. The replay window is activated first,
    // so that their return to the front comes from Result_Form_Show.
    window().activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window()));
    Frm_kanot_2::Result_Form_Show(QStringLiteral("A"));
    EXPECT_TRUE(QTest::qWaitForWindowActive(&results));
}
