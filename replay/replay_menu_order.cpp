// The entries of the replay window's menus in the order the operator knows them; entries built
// by other parts of the window join their menu wherever they were added first.
#include "replay/frm_kanot_2.h"

#include <QAction>
#include <QMenu>

namespace {

// A submenu appears in its parent as the action from menuAction(), while its object name is set on
// the QMenu; a plain entry carries the name on the action. "item_timing_calculation" is found
// through the first case.
QString entryName(const QAction *action)
{
    return action->menu() ? action->menu()->objectName() : action->objectName();
}

// The named entries first, in the list's order; any other entry keeps its place after them.
void orderEntries(QMenu *menu, const QStringList &names)
{
    if (!menu)
        return;
    // A copy of the list, as the menu itself is emptied and refilled below.
    const QList<QAction *> before = menu->actions();
    QList<QAction *> ordered;
    // With entries A, B, C and names {C, X, A}, C and A are taken first, X matches nothing and is
    // skipped, and the next loop adds B: C, A, B. The contains test keeps a name listed twice from
    // adding its action twice.
    for (const QString &name : names)
        for (QAction *action : before)
            if (entryName(action) == name && !ordered.contains(action))
                ordered << action;
    for (QAction *action : before)
        if (!ordered.contains(action))
            ordered << action;
    // removeAction takes an action off the menu without deleting it, so its handler, shortcut and
    // check mark survive until addActions puts it back in the new order.
    for (QAction *action : before)
        menu->removeAction(action);
    menu->addActions(ordered);
}

} // namespace

// Must run after the builders have added their entries; one added later would simply stand at the
// end. Names are compared exactly, with upper and lower case, so renaming an entry in its builder
// without changing it here moves it behind the listed ones.
void Frm_kanot_2::orderMenusAsListed()
{
    orderEntries(m_menu_settings, {"item_ange_match", "item_select_logo_file", "item_timing_calculation", "item_use_size",
                                   "item_dock_results", "item_lane_line_length", "item_handle_mousewheel"});
    orderEntries(m_menu_extras, {"item_display_sample_data", "item_file_properties", "item_check_timing", "item_misbehave",
                                 "item_misbehave_uncaptured", "item_take_height", "item_show_frame", "item_redraw_field"});
    // item_rename_ini leads here although buildMenus adds item_printer_test before it.
    orderEntries(m_menu_specials, {"item_rename_ini", "item_printer_test", "item_set_lanenums", "item_save_lanes",
                                   "itemLocalheatstart", "item_heat_start", "item_set_heat_id", "item_set_event",
                                   "item_calibrate", "item_timer_test", "item_set_event_name", "item_Delete_File",
                                   "item_disk_perf"});
    orderEntries(m_menu_debug,
                 {"item_autotest", "item_play_from_current", "item_display_mode", "item_display_time",
                  "item_lanes_visible_false", "item_marathon_options", "item_wheelhook", "item_whellUnhook",
                  "item_induce_crash", "item_activate_trace", "item_do_trace", "item_test_auto_lanes",
                  "item_auto_for_frame", "item_run_auto_detect", "item_setup_auto", "item_computer_model",
                  "item_display_jpeg_bench", "item_display_HSL", "item_Test_Line", "item_Goal_HSL",
                  "item_timing_method", "item_timing_increment_analyze", "item_dump_xml_header", "item_sizes",
                  "item_run_intro", "item_test_trace", "item_rotated", "item_load_new_result",
                  "item_test_direct_write", "item_analyze_file", "item_taskbar", "item_debug_stop",
                  "item_display_positions", "item_test_copy", "item_export_form", "item_test_XML", "item_set_rotated",
                  "item_update_event", "item_play_deinterlaced", "item_assert_false", "item_hide_large_icture",
                  "item_rename_file", "item_large", "item_disp_xy", "item_step_forward", "item_read_lanemarks",
                  "item_clear_ranks", "item_load_ranks", "item_test_array", "item_refresh", "item_fullscreen",
                  "item_save_jpeg", "item_browse_for_folder"});
}
