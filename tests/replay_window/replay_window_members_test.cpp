// The replay window's load presets, its menus' order, its small members and a recording whose
// file name is no text, driven as the operator meets them.
#include "replay_window_fixture.h"

#include "common/error_report_window.h"
#include "common/ini_access.h"
#include "common/time_text.h"
#include "platform/argument_paths.h"
#include "platform/clock.h"
#include "replay/judging_input.h"
#include "replay/time_interval_text.h"

#include <QAction>
#include <QGroupBox>
#include <QMenu>
#include <QTest>

#include <cstdio>
#include <unistd.h>

namespace {
// The entry is found by its object name, so the names used below must match those set on the
// window. findChild gives null for an unknown name, and the callers use the result without a
// check.
QAction *action(const char *name) { return form<Frm_kanot_2>().findChild<QAction *>(QString::fromLatin1(name)); }
QMenu *menu(const char *name) { return form<Frm_kanot_2>().findChild<QMenu *>(QString::fromLatin1(name)); }

// A submenu appears in its parent as an action, so it is listed by the name of the menu behind it.
// An unnamed separator would add an empty string, which means the compared lists also fix where
// separators stand.
QStringList entryNames(const QMenu *m)
{
    QStringList names;
    for (const QAction *a : m->actions())
        names << (a->menu() ? a->menu()->objectName() : a->objectName());
    return names;
}

// Apart from the length these are the default options, which give an interlaced recording: 6
// frames make 12 slider positions, two fields each.
kx3synth::Options sixFrames()
{
    kx3synth::Options o;
    o.frames = 6;
    return o;
}
} // namespace

TEST_F(ReplayWindowTest, DisplaySampleDataShowsAndHidesItsTextAtOnce)
{
    window().Handle_Open_File(record(QStringLiteral("Sample at once.kx3"), sixFrames()));
    ASSERT_TRUE(obj_KX3_Player().File_open());
    window().setSliderValue(5);
    // The picture's own colour is compared with a tolerance, while the text, painted over it, has
    // to hit its blue exactly.
    ASSERT_TRUE(near(pixelAt(1, 4), 255, 0, 0));
    // The slider stays where it is: the click alone shows the text, and takes it away again.
    action("item_display_sample_data")->trigger();
    EXPECT_EQ(pixelAt(1, 4), qRgb(0, 0, 255));
    action("item_display_sample_data")->trigger();
    EXPECT_TRUE(near(pixelAt(1, 4), 255, 0, 0));
    EXPECT_EQ(window().sliderValue(), 5);
}

TEST_F(ReplayWindowTest, LoadingPresetsTheGoalLineOfAFirstRunAndEndsAnyDrag)
{
    // The settings path is global, so it is put back after the loop. Each case gets a file of its
    // own, goal1.ini and goal2.ini, so no goal line of the first run can reach the second.
    const QString savedIni = globals::g_INI_Path;
    const struct {
        // The leading zeros in the stored text must not change the number: 010 is read as ten, not
        // as an octal eight.
        const char *stored; // the settings file's goal line; none when null
        GoalLine expected;
    } cases[] = {
        {nullptr, GoalLine{100, 100, 505, 100}},
        {"010,020,300,040", GoalLine{10, 20, 300, 40}},
    };
    int run = 0;
    for (const auto &c : cases) {
        globals::g_INI_Path = s_data->file(QStringLiteral("goal%1.ini").arg(++run));
        Write_INI(QStringLiteral("Canoe"), QStringLiteral("event_name"), QStringLiteral("NOEVENT"), globals::g_INI_Path);
        // A null case leaves the key out, which makes formLoad fall back on its preset line from
        // 100,100 to 505,100.
        if (c.stored)
            Write_INI(QStringLiteral("Canoe"), Goalline_Key(false), QString::fromLatin1(c.stored), globals::g_INI_Path);
        // Both values are spoilt first, so neither check can pass on what an earlier load left
        // behind. Lane -1 stands for no drag.
        laneModel().settingsGoalLine = GoalLine{};
        judging::g_Dragged_Lane.lane = 4;
        window().formLoad();
        EXPECT_EQ(laneModel().settingsGoalLine, c.expected) << (c.stored ? c.stored : "none");
        EXPECT_EQ(judging::g_Dragged_Lane.lane, -1);
    }
    globals::g_INI_Path = savedIni;
}

TEST_F(ReplayWindowTest, LoadingLoadsTheErrorReportWindowHiddenWithItsFixedTexts)
{
    // Unloaded first, so that the window found afterwards must have been created by formLoad.
    WindowRegistry::instance().unload<KXV_error_form>();
    window().formLoad();
    KXV_error_form *report = WindowRegistry::instance().ifLoaded<KXV_error_form>();
    ASSERT_NE(report, nullptr);
    EXPECT_FALSE(report->isVisible());
    EXPECT_EQ(report->windowTitle(), globals::g_Program_ID + QStringLiteral(" error"));
    EXPECT_EQ(report->findChild<QLabel *>(QStringLiteral("Label1"))->text(), globals::g_Program_ID + QStringLiteral(" error report"));
}

TEST_F(ReplayWindowTest, ReleasingTheMouseOverThePictureEndsTheDrag)
{
    window().Handle_Open_File(record(QStringLiteral("Drag end.kx3"), sixFrames()));
    ASSERT_TRUE(obj_KX3_Player().File_open());
    // The drag is set directly, so the test needs no press on a drawn lane; the release alone has
    // to turn lane 3 into -1.
    judging::g_Dragged_Lane = {3, 50, 60};
    QTest::mouseRelease(&window().Picture_large(), Qt::LeftButton, {}, QPoint(20, 20));
    EXPECT_EQ(judging::g_Dragged_Lane.lane, -1);
}

TEST_F(ReplayWindowTest, SettingsAndSpecialsListTheirEntriesInTheOperatorsOrder)
{
    EXPECT_EQ(entryNames(menu("menu_settings")),
              (QStringList{"item_ange_match", "item_select_logo_file", "item_timing_calculation", "item_use_size",
                           "item_dock_results", "item_lane_line_length", "item_handle_mousewheel"}));
    EXPECT_EQ(entryNames(menu("menu_specials")),
              (QStringList{"item_rename_ini", "item_printer_test", "item_set_lanenums", "item_save_lanes",
                           "itemLocalheatstart", "item_heat_start", "item_set_heat_id", "item_set_event",
                           "item_calibrate", "item_timer_test", "item_set_event_name", "item_Delete_File",
                           "item_disk_perf"}));
    // Only the first three entries are fixed here, and for the debug menu only the two ends, so
    // entries may be added elsewhere in these two menus without touching the test.
    EXPECT_EQ(entryNames(menu("menu_extras")).mid(0, 3),
              (QStringList{"item_display_sample_data", "item_file_properties", "item_check_timing"}));
    EXPECT_EQ(entryNames(menu("menu_debug")).first(), QStringLiteral("item_autotest"));
    EXPECT_EQ(entryNames(menu("menu_debug")).last(), QStringLiteral("item_browse_for_folder"));
}

TEST_F(ReplayWindowTest, RotatedLaysTheControlColumnOutBesideThePictureAgain)
{
    auto *column = window().findChild<QGroupBox *>(QStringLiteral("Frame_Controls"));
    ASSERT_NE(column, nullptr);
    // QRect::right() is the last column inside the picture, so 1 leads to the first column beside
    // it and 10 is the gap. A picture from 0 to 319 puts the column at 330.
    const int left = window().Picture_large().geometry().right() + 1 + 10;
    // The second click shows that the layout also holds when the command is used again. The column
    // is pushed 200 pixels away each time, so it cannot be found in place by chance.
    for (int click = 0; click < 2; ++click) {
        column->move(left + 200, 0);
        action("item_rotated")->trigger();
        EXPECT_EQ(column->x(), left) << "click " << click;
    }
}

TEST_F(ReplayWindowTest, TimeCaptionsAndTheClockHaveTheirOwnNames)
{
    EXPECT_EQ(labelNamed("Label_elapsed_time")->text(), QStringLiteral("Elapsed time"));
    EXPECT_EQ(labelNamed("Label_Delta_time")->text(), QStringLiteral("Delta time"));
    // A clock that moves only by advance lets the two readings of the time agree exactly, and
    // makes the later difference exactly 40. It lives on the stack, so it is taken out again
    // before the test ends.
    platform::ManualClock clock(123456);
    platform::setClock(&clock);
    EXPECT_EQ(window().Run_time(), Mill_Time());
    const int32_t before = window().Run_time();
    clock.advance(40);
    EXPECT_EQ(window().Run_time() - before, 40);
    platform::setClock(nullptr);
}

TEST(TimeIntervalText, KeepsTheSignificantDigitsAcrossItsParts)
{
    // Larger units use up digits first. For 74000 ms and 2 digits the minute takes one, so 14
    // seconds become 10; with 1 digit nothing is left for the seconds. Part seconds round half up,
    // as 1499 and 1500 show. Zero digits give an empty text, and -1 leaves 74000 ms unrounded.
    const struct {
        uint32_t ms;
        int32_t digits;
        const char *text;
    } cases[] = {
        {34000, 3, "34 sec"},          {34000, 2, "34 sec"},        {34000, 1, "30 sec"},
        {74000, 3, "1 min 14 sec"},    {74000, 2, "1 min 10 sec"},  {74000, 1, "1 min"},
        {3723000, 6, "1 hr 2 min 3 sec"}, {3723000, 1, "1 hr"},     {3600000, 3, "1 hr 0 sec"},
        {1499, 3, "1 sec"},            {1500, 3, "2 sec"},          {0, 3, "0 sec"},
        {74000, 0, ""},                {74000, -1, "1 min 14 sec"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(replay::timeIntervalText(c.ms, c.digits), QString::fromLatin1(c.text)) << c.ms << " " << c.digits;
    // The window's own method has to give the same text as the free function.
    EXPECT_EQ(form<Frm_kanot_2>().GetFormattedTime(74000, 2), QStringLiteral("1 min 10 sec"));
}

TEST_F(ReplayWindowTest, ARecordingWhoseFileNameIsNoTextOpensAndIsDeletedItself)
{
    const QString made = record(QStringLiteral("Heat 9 made.kx3"), sixFrames());
    // The byte 0xff occurs in no valid UTF-8 text. The literal is split after it because the 9 is
    // a hex digit too and would otherwise be read as part of the escape.
    const QByteArray native = QFile::encodeName(s_data->path()) + "/Heat\xff" "9.kx3";
    ASSERT_EQ(::rename(QFile::encodeName(made).constData(), native.constData()), 0);
    // The name as text alone reaches nothing.
    ASSERT_FALSE(QFileInfo::exists(QFile::decodeName(native)));

    // The bytes are turned into a path that can be carried as text and still leads to the file.
    window().Start_Association(platform::pathOfNativeName(native));
    ASSERT_TRUE(obj_KX3_Player().File_open());
    EXPECT_EQ(window().sliderMaximum(), 12);
    // In the title the unreadable byte shows as one replacement character, and the rest of the
    // name stays whole.
    EXPECT_TRUE(window().windowTitle().endsWith(QStringLiteral("Heat\uFFFD9.kx3"))) << window().windowTitle().toStdString();
    window().setSliderValue(5);
    EXPECT_EQ(window().Lbl_frameno().text(), QStringLiteral("0005"));

    // "Delete file" deletes the recording itself, not the way to it.
    m_dialogs.addAnswer(QStringLiteral("Yes"));
    action("item_Delete_File")->trigger();
    EXPECT_FALSE(obj_KX3_Player().File_open());
    // The check uses the raw bytes, since a lookup by text would report the file as absent even if
    // it were still there.
    EXPECT_NE(::access(native.constData(), F_OK), 0);
}
