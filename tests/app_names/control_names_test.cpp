// Every window's controls carry their own names: each name is found once among the window's
// children, control arrays as "Name_index". The capture window's "Show active control" answers with
// the name of the control that has the focus.
#include "app/about_box.h"
#include "app/form_calibrate.h"
#include "app/initialization.h"
#include "app/legacy_start_window.h"
#include "app/main/program_setup.h"
#include "app/settings_window.h"
#include "app/startup_window.h"
#include "capture/form_hdmi_performance.h"
#include "capture/form_select_video.h"
#include "capture/form_strivela_hdmi_debug.h"
#include "capture/live_preview_window.h"
#include "common/error_report_window.h"
#include "common/globals.h"
#include "common/progress_window.h"
#include "common/window_registry.h"
#include "marathon/form_strivela_marathon.h"
#include "marathon/frm_dualentry.h"
#include "marathon/frm_strivela_marathon_settime.h"
#include "platform/clock.h"
#include "platform/dialogs.h"
#include "replay/form_auto_detect.h"
#include "replay/form_autotest.h"
#include "replay/form_kx3_timing.h"
#include "replay/form_properties.h"
#include "replay/frm_export.h"
#include "replay/frm_kanot_2.h"
#include "results/frm_results.h"
#include "station/form_capture_multi_file.h"
#include "tests/app_startup/program_test_state.h"
#include "tests/support/app_hooks_change.h"
#include "tests/support/test_support.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QRegularExpression>
#include <gtest/gtest.h>
#include <algorithm>
#include <memory>

namespace {

// "Name" stands for itself, "Name(a..b)" for the control array Name_a .. Name_b.
QStringList expanded(const char *table)
{
    // The anchors make the pattern fit a whole entry or nothing: "Option_crop(0..7)" gives
    // Option_crop, 0 and 7, while a plain name has no brackets and does not match. Being static,
    // the expression is built on the first call and reused for the other windows.
    static const QRegularExpression array(QStringLiteral("^(\\w+)\\((\\d+)\\.\\.(\\d+)\\)$"));
    QStringList names;
    // Skipping empty parts keeps a doubled or trailing space in a table from becoming an empty
    // name, which would be compared with all the children that have no object name.
    for (const QString &entry : QString::fromLatin1(table).split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        const QRegularExpressionMatch m = array.match(entry);
        // Whatever does not fit the array form is kept letter for letter. A range typed wrongly,
        // such as "Name(0.2)", is therefore looked up as a name with brackets in it and reported
        // as not found, rather than dropped.
        if (!m.hasMatch()) {
            names << entry;
            continue;
        }
        // Both ends belong to the range: "Option_mode(0..1)" gives Option_mode_0 and
        // Option_mode_1, and "Frame_Crop(0..0)" gives just Frame_Crop_0. With the bounds swapped
        // the loop adds nothing, so that array would go unchecked without a message.
        for (int i = m.captured(2).toInt(); i <= m.captured(3).toInt(); ++i)
            names << m.captured(1) + QLatin1Char('_') + QString::number(i);
    }
    return names;
}

// One line per name that the window does not hold exactly once.
QStringList misnamed(const QWidget &window, const char *table)
{
    // The search goes through all levels and asks for QObject, not QWidget, because the tables
    // also name menu actions and timers. The window itself is not in the list, but a dialog
    // parented to it is, with its controls: the duplicate-entry window lies below the set-time
    // window, so a table name of the latter that is also used in the former would count twice.
    const QList<QObject *> children = window.findChildren<QObject *>();
    QStringList wrong;
    for (const QString &name : expanded(table)) {
        // The comparison is exact and respects case, so an unusual spelling in a table has to
        // equal the object name set on the control.
        const auto found = std::count_if(children.begin(), children.end(),
                                         [&name](const QObject *child) { return child->objectName() == name; });
        // Zero means the control is absent or has another name; two or more means that a lookup by
        // this name could return the wrong object. The check runs one way: a control whose name is
        // not in the table is not reported, so a new control has to be added there to be covered.
        if (found != 1)
            wrong << QStringLiteral("%1 / %2: found %3 times").arg(window.objectName(), name).arg(found);
    }
    return wrong;
}

// Looks one level deep, at the entries directly in each menu of the bar, and does not go into
// submenus. The caption is compared with the action's full text, including any "&" mnemonic. The
// first match wins, and the result is null when there is none, so the caller has to test it before
// use.
QAction *menuItem(const QMainWindow &window, const QString &caption)
{
    for (QAction *bar : window.menuBar()->actions())
        if (bar->menu())
            for (QAction *item : bar->menu()->actions())
                if (item->text() == caption)
                    return item;
    return nullptr;
}

// Gives each test a program wired up from the start, with a temporary data folder, scripted
// dialogs and a manual clock in place of the user's own. The order inside SetUp matters:
// environment and settings file first, then the wiring, then the change to the hooks.
class ControlNamesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Set ahead of the calls that enter the program state and wire the program, so code that
        // reads these variables during either step already finds them.
        qputenv("STRIVELA_CAPTURE", "synthetic");
        qputenv("STRIVELA_SYNTHETIC_MANUAL", "1");
        qputenv("STRIVELA_START_LINK_PORT", "0"); // any free port: runs beside other tests
        // A fixed date and time is handed in, so the state does not depend on the day or hour of
        // the run.
        strivela::test::enterProgramState(m_dir.path(), m_dialogs, m_clock,
                                          QDateTime(QDate(2024, 6, 1), QTime(11, 48, 46)));
        // Opening for writing is enough to create the file. Nothing is written to it, so it exists
        // but holds no settings.
        QFile settings(m_dir.file(globals::kIniFileName)); // not a first start
        // A fatal failure here leaves SetUp at once; GoogleTest then skips the test body but still
        // calls TearDown.
        ASSERT_TRUE(settings.open(QIODevice::WriteOnly));
        // The callback does nothing, so the registry running empty has no effect on the test
        // process.
        WindowRegistry::instance().setOnEmpty([] {});
        initialization::setMissingLibraries({});
        Form_HDMI_marathon_Startup::setAnimate(false);
        // An empty list, so the replay window has no arguments to act on, whatever the test
        // program itself was started with.
        Frm_kanot_2::setCommandLine({});
        Wire_Program();
        // Done after Wire_Program, so that this replacement stands whatever hooks the wiring puts
        // in place. The lambda ignores its argument and returns, so a call through the hook comes
        // back to its caller and the test goes on.
        strivela::test::changeAppHooks([](AppHooks &h) { h.endNow = [](int) {}; });
    }
    void TearDown() override { strivela::test::leaveProgramState(); }

    // GoogleTest makes a new fixture object for each test, so folder, dialogs and clock are not
    // shared between tests. As members they outlive TearDown, which leaves the program state while
    // they still exist.
    strivela::test::TempDataDir m_dir;
    platform::ScriptedDialogs m_dialogs;
    platform::ManualClock m_clock;
};

// Checks the names as they stand once the windows are built; none is shown by the test itself.
TEST_F(ControlNamesTest, EveryWindowHoldsEachOfItsControlNamesOnce)
{
    // Run before the table below takes form<frmAbout>(), so the about box is checked as its menu
    // command leaves it.
    Do_about();
    // These three are plain local objects rather than windows taken from form<>(). They are
    // declared ahead of the table that points to them, so the pointers stay valid for as long as
    // it is used.
    Form_calibrate calibrate;
    Form_HDMI_performance performance;
    Form_Strivela_HDMI_debug jpegStatistics;
    Frm_Strivela_Marathon_settime &setTime = form<Frm_Strivela_Marathon_settime>();
    // Found by type among the children of the set-time window, which owns it, so it must not be
    // deleted here. The null check has to come before the table, because the loop dereferences
    // each window pointer.
    frm_dualentry *duplicate = setTime.findChild<frm_dualentry *>();
    ASSERT_NE(duplicate, nullptr);
    // Adjacent string pieces are joined by the compiler with nothing between them, so a piece that
    // is followed by another must end in a space. Without the one after "Shape_circle Command_Go
    // ", the test would look for "Command_GoFrame_camera_options". Array bounds are those of the
    // names themselves and need not start at 0: Text_heat(1..30) stands for Text_heat_1 to
    // Text_heat_30.
    const std::pair<const QWidget *, const char *> windows[] = {
        {&form<Form_HDMI_marathon_Startup>(),
         "Picture1 Picture_Blend Frame_save_params Label_saved_params Command_Change_Params Command_Go"},
        {&form<Form_Strivela_settings>(), "Option_crop(0..7) Option_mode(0..1) Option_quality(0..3)"},
        {&form<Form_Strivela_Full_Startup>(),
         "Label1 Label_HDMI_test Frame_capture_options Option_capture_type(1..2) Shape_circle Command_Go "
         "Frame_camera_options Frame_Crop(0..0) Option_crop(0..5) Command_custom Label_ROTATED Frame_initial_quality "
         "Option_quality(0..3) menu_form item_select_source item_exit menu_diagnostics item_JPG_bench menu_help "
         "item_about menu_debug item_new_settings item_new_startup item_marathon item_marathon_register "
         "item_auto_detect item_kanot2 item_diskperf item_diskperfappdata item_kx3_header_test"},
        {&form<frmAbout>(),
         "Picture_company Picture_product Lbldescription Frame_version Lblversion Lbl_filedate Lbldisclaimer "
         "Frame_technical Lbl_fourcc Lbl_vexacap Label_ControlBox Lbl_VexaGraphics Label_phidget_version Lbl_IP "
         "Label_userapp Command_OK Menu_Form item_print menu_debug item_date_formats Menu_sources item_video_sources "
         "item_audio_sources"},
        {&form<Frm_progress>(), "Text_caption ProgressBar1"},
        {&form<KXV_error_form>(),
         "Label1 err_lbl ProgressBar1 Frame_Comments Text_error_comments Frame_PC_techs Lbll_PC_info Label_PC_info "
         "Lbl_Windows_Version Label_Windows_Version Cmd_print_error Cmd_save_log Cmd_mailto Cmd_continue "
         "Command_copy_clipboard Cmd_exit"},
        {&calibrate, "Cmd_start Cmd_end Cmd_get Timer1 Lbl_cycles_per_second Lbl_CycleCount"},
        {&form<Frm_kanot_2>(),
         "Picture_large Pict_lane_result Picture_Controlbox Frame_Controls Label_Program_version frm_File_data "
         "Lbl_Frame_size Lbl_filesize Shape_circle Frm_options Chk_Show_lanemarks Chk_Flip_Lanemarks Chk_reverse_lanes "
         "Chk_Show_Goalline Chk_invert_goalline Frm_time Lbl_heatID Label_heatID lbl_starttime Label_start_time "
         "Label_elapsed_time lbl_elapsed_time Label_Delta_time Lbl_delta_time Label_video_field Lbl_frameno Frm_play "
         "Slider_play Cmd_play Command_resume_capture Label_mismatch Picture_logo Pict_temp Pict_heat_time "
         "Picture_intro Picture_intro_2 Timer_keyb_event menu_Result item_set_time item_set_disq "
         "item_set_did_not_finish item_set_did_not_start item_set_time_plus item_clear_lane item_heat_start "
         "itemLocalheatstart item_set_heat_id item_set_event item_set_event_name item_set_lanenums item_update_event "
         "item_clear_ranks item_open item_Open_Newest_Root item_Open_Newest(0..3) item_open_last item_close item_zoom "
         "Menu_x_extension Item_extension(0..2) item_play item_video_capture item_exit item_ange_match "
         "item_select_logo_file item_use_size item_lane_line_length item_handle_mousewheel item_timing_analyze "
         "item_auto_detect item_restart item_file_properties item_misbehave item_misbehave_uncaptured "
         "item_take_height item_show_frame item_redraw_field item_autotest item_play_from_current item_display_mode "
         "item_display_time item_lanes_visible_false item_marathon_options item_wheelhook item_whellUnhook "
         "item_induce_crash item_activate_trace item_do_trace item_test_auto_lanes item_run_auto_detect "
         "item_setup_auto item_computer_model item_display_jpeg_bench item_display_HSL item_Test_Line item_Goal_HSL "
         "item_timing_method item_timing_increment_analyze item_timing_calculation item_timing_framecount "
         "item_timing_frametimestamp item_display_sample_data item_auto_for_frame item_check_timing "
         "item_dock_results item_dump_xml_header item_sizes item_run_intro item_test_trace item_rotated "
         "item_load_new_result item_test_direct_write item_analyze_file item_taskbar item_debug_stop "
         "item_display_positions item_test_copy item_export_form item_test_XML item_set_rotated item_rot_true "
         "item_rot_false item_play_deinterlaced item_assert_false item_hide_large_icture item_rename_file item_large "
         "item_disp_xy item_step_forward item_read_lanemarks item_load_ranks item_test_array item_refresh "
         "item_fullscreen item_save_jpeg item_browse_for_folder item_about item_rename_ini item_printer_test "
         "item_save_lanes item_calibrate item_timer_test item_Delete_File item_disk_perf"},
        {&form<Form_Auto_detect>(),
         "Frame_Basic_Auto Check_set_times_auto Check_halt_on_hit Command_start_Auto Command_Continue_Auto "
         "Frame_Triggers Label5 Label_HUE Label_SAT Label_LUM Label_hue_min UpDown_hue_min Label_hue_max UpDownHue_max "
         "Label_Sat_min UpDown_sat Label_lum_min UpDown_lum_min Label_lum_max UpDownLum_max Check_use(0..2) "
         "Shape_Trigger_Circle Frame_lane_triggers Label_lane_nums Label_Left_hits(0..9) Label_lane_trigger(0..9) "
         "Label_Right_hits(0..9) Command_test_auto Check_all Frame1 Label_min(0..2) Label_max(0..2) Label_avg(0..2) "
         "Command_calculate Check_draw_HSL Picture_HSL Shape_color Frame_hsl Picture_test Label_XY Label_hsl(0..2) "
         "menu_form item_show_debug_info Menu_DEBUG ITEM_HSL90 item_hsl240 item_line item_draw_hsl"},
        {&form<Frm_export>(), "Label1 Lbl_inpoint Label2 Lbl_outpoint Cmd_export"},
        {&form<Form_properties>(), "Label_FileName Text_properties Command_OK Command_Print"},
        {&form<Form_KX3_Timing>(),
         "Frame_filedata Label_filename Label_File_info Frame_writing_computer Label_CPU_info Label_bitness "
         "Label_Capture_iNFO Label_timing_diff Picture_timing Label_printdata Picture2 Command_Clipboard Command_Print "
         "Command_HIde_Form"},
        {&form<Form_Autotest>(),
         "Label_read_folder Command_Play_all Command_abort Shape_circle_abort Frame_loop Option_loop(0..1) Label1 "
         "Label_Files_played Label_total_files_played Text_Skip_files Check_report Command_File_capture "
         "Command_play_forever Text_result"},
        {&form<Frm_results>(),
         "lbl_event_name LBL_XID Lbl_heat lbl_result_header Lbl_result_rank(0..11) Lbl_result_lane(0..11) "
         "Lbl_result_time(0..11) Lbl_result_delta_time(0..11) Frm_printer Opt_printer(0..1) Frm_time_select Frm_export "
         "Frm_export_mess Frm_create_time Lbl_capture_time Picture_preview Pict_temp Lbl_time Frm_orig_time "
         "Lbl_hms(0..3) Frm_correction Lbl_hms_correction(0..3) Lbl_Minus Cmd_time(0..1) Frm_Corrected_time "
         "Lbl_hms_corrected(0..3) Frm_export_format Opt_exp_format(1..2) Frm_export_folder Label Pict_export_folder "
         "Label1 Pict_remote Cmd_export Label_test Text_export_mess Cmd_result_export_OK item_printer_test"},
        {&form<Frm_fullscreen>(),
         "Picture_preview Frame_form_options Frm_Lane_Options Chk_Show_lanemarks Chk_Flip_Lanemarks Check_top_delim "
         "Chk_rotate Frm_lanes Lbl_num_lanes UpDown_Lanes Frame_ln_start Option_first_lane(0..1) "
         "Frame_Goalline_options Chk_Show_Goalline Frame_Cmd_buttons Cmd_save_options Command_close Command_menu "
         "menu_form item_full_preview item_reset_positions item_reset_goal_line item_close menu_debug item_sizes "
         "item_picture_sizes"},
        {&form<Form_select_Video>(),
         "ListView_prop Label_selected_friendly Label_video_source Label_property_num Label_property_string "
         "Check_limit_fps Command_enum2 Command_select_done Command_Cancel"},
        {&performance,
         "Picture_Scale Picture_Delta_Scroll Frame_performance Label_Frames_received Label_frames_Calculated "
         "Label_frames_lost Lbl_PC_info Label_Windows_version Label_prop Label_HDMI_dimensions Label_min_max_fps "
         "Timer_delta"},
        {&jpegStatistics,
         "Label_version Label_max_dircomp_size Label_min_dircomp_size Label_Average_JPG_size Label_num_direct_comp "
         "Label_fps"},
        {&form<Form_capture_multi_file>(),
         "Lbl_capture_folder Text_Event_name Label_PC_Time Picture_HDMI_arm Label_num_written Label_running_FPS "
         "Timer1 Command_Capture Frame_capture(0..2) Text_Heat_ID(0..2) Command_newFile(0..2) Command_start(0..2) "
         "Command_abort(0..2) Command_Finish(0..2) Label_filename(0..2) Label_file_size(0..2) Label_heat_time(0..2) "
         "Label_start_time(0..2) Lbl_elapsed_time(0..2) Lbl_file_size(0..2) Lbl_heat_ID(0..2) Lbl_start_time(0..2) "
         "Frame_Control_box Command_phidget Picture_LED Label_attached Label_remote Shape_on(0..1) Shape_off(0..1) "
         "Shape_Button(0..0) Frame_Remote Label_tcp_status Label_local_ip Text_from_client Text_To_Client Text_to_send "
         "Command_send menu_form item_preview item_view_last item_allow_preview item_HDMI_performance "
         "item_timing_correction item_tcp item_start_winsock menu_debug"},
        {&form<Form_Strivela_marathon>(),
         "Text_racename Label_PC_time Shape_circle Cmd_start Cmd_stop Frame_Strivela_data Label_fodf "
         "Label_fodf_status Label_lastmodified Frame_classes Label_heats UpDown1 Timer1 Text_heat(1..30) "
         "Text_heat_name(1..30) Text_start(1..30) Text_competitor(1..30) Label_marathon_item(1..30)"},
        {&setTime,
         "Lbl_heatID Lbl_heatname Label_starttime Label_heattime Label_elapsed Text_kanoe_num Label_num_competitors "
         "Command_XML Command_find_heat Command_close"},
        {duplicate, "Override CancelButton Command_show_old Command_show_current"},
    };
    // Results of all the windows are gathered before anything is judged, so one run lists the
    // wrong names of every window instead of stopping at the first. A window without faults adds
    // an empty list.
    QStringList wrong;
    for (const auto &[window, names] : windows)
        wrong << misnamed(*window, names);
    EXPECT_TRUE(wrong.isEmpty()) << wrong.size() << " names not held once:\n"
                                 << wrong.join(QLatin1Char('\n')).toStdString();
}

// Puts the focus on a known box, triggers the menu command and compares the message recorded by
// the scripted dialogs with the box's name.
TEST_F(ControlNamesTest, ShowActiveControlAnswersWithTheFocusedControlsName)
{
    Form_capture_multi_file &capture = form<Form_capture_multi_file>();
    // The window is shown and made active, and the pending events are handled, before the focus is
    // moved. Telling Qt directly which window is active avoids depending on a window manager to do
    // it.
    capture.show();
    QApplication::setActiveWindow(&capture);
    QCoreApplication::processEvents();
    QAction *showActive = menuItem(capture, QStringLiteral("Show active control"));
    ASSERT_NE(showActive, nullptr);
    // Found by the window's own members, so an unnamed box shows in the answer.
    const std::pair<QLineEdit *, QString> boxes[] = {{&capture.Text_Event_name(), QStringLiteral("Text_Event_name")},
                                                     {capture.panelControls(1).heatId, QStringLiteral("Text_Heat_ID_1")}};
    // One box stands alone and the other belongs to a control array, with index 1 in its name. Two
    // rounds with different answers also show that the command follows the focus and does not
    // repeat a fixed name.
    for (const auto &[box, name] : boxes) {
        box->setFocus(Qt::MouseFocusReason);
        // A disabled box would refuse the focus, and the command would then name some other
        // control; stopping here tells that case apart from a wrong name. QWidget::focusWidget
        // gives the window's own focus child, whether or not the window is active.
        ASSERT_EQ(capture.focusWidget(), box) << name.toStdString();
        // The answer has to be in place before the trigger, since the message is asked for while
        // the command runs.
        m_dialogs.answerMessage(platform::vbOK);
        showActive->trigger();
        // Taking back() of an empty container is undefined, hence the fatal check. It alone does
        // not prove that the second round asked anything, but the comparison does: a message left
        // from the first round would read Text_Event_name and not Text_Heat_ID_1.
        ASSERT_FALSE(m_dialogs.questions().empty());
        // Compared as std::string so that a failure prints both names as readable text.
        EXPECT_EQ(m_dialogs.questions().back().text.toStdString(), name.toStdString());
    }
}

} // namespace
