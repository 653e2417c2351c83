// The replay window's menu bar: what each entry of these menus runs, and the hidden menus.
#include "replay/frm_kanot_2.h"

#include "common/globals.h"
#include "common/ini_access.h"
#include "common/menu_helpers.h"
#include "common/picture_box.h"
#include "common/trace.h"
#include "platform/dialogs.h"
#include "platform/key_state.h"
#include "replay/replay_navigation.h"
#include "videofile/program_video_file.h"
#include "videofile/cls_videofile_handler.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QSlider>

// Builds the menu bar of the replay window and handles the commands that close a recording, dock
// the results and show hidden menus. Menus are created first and mostly kept in members, because
// the builders called at the end add entries to them; the ordering step comes last, when the
// entries exist. Handlers run on a click or when a menu is about to open, and reach work outside
// the window through m_hooks, testing that a hook is set before calling it. Checkable entries hold
// their own state, which the handlers read from the action instead of a separate flag.
void Frm_kanot_2::buildMenus()
{
    // Returns the action, so an entry that is checkable or needed later can be stored in a member.
    // Entries added without keys get an empty sequence, which means no shortcut.
    auto add = [this](QMenu *menu, const QString &name, const QString &text, auto handler,
                      const QKeySequence &keys = {}) { return addMenuItem(menu, this, name, text, handler, keys); };
    m_menu_form = menuBar()->addMenu(QStringLiteral("Form"));
    m_menu_form->setObjectName(QStringLiteral("menu_form"));
    connect(m_menu_form, &QMenu::aboutToShow, this, [this] { menu_form_Click(); });
    add(m_menu_form, QStringLiteral("item_open"), QStringLiteral("Open File"), [this] {
        Trace_Items("*FK2 item_open_click");
        Handle_Open_File({});
    }, QKeySequence(Qt::CTRL | Qt::Key_O));
    m_menu_newest = m_menu_form->addMenu(QStringLiteral("Open Newest File"));
    m_menu_newest->setObjectName(QStringLiteral("item_Open_Newest_Root"));
    connect(m_menu_newest, &QMenu::aboutToShow, this, [this] { item_Open_Newest_Root_Click(); });
    // k is captured by value, so each handler keeps its own index: item_Open_Newest_2 calls
    // item_Open_Newest_Click(2).
    for (int k = 0; k < 4; ++k)
        m_item_Open_Newest[size_t(k)] = add(m_menu_newest, QStringLiteral("item_Open_Newest_%1").arg(k),
                                            QStringLiteral("-"), [this, k] { item_Open_Newest_Click(k); });
    add(m_menu_form, QStringLiteral("item_open_last"), QStringLiteral("Open last Finished heat"), [this] {
        Trace_Items("*FK2 item_open_last_Click");
        // Both "N/A" and an empty string stand for no stored capture; without these tests such a
        // value would be passed on as a file name.
        if (globals::g_Last_Captured_File != QLatin1String("N/A") && !globals::g_Last_Captured_File.isEmpty())
            Handle_Open_File(globals::g_Last_Captured_File);
        else
            platform::dialogs().messageBox(QStringLiteral("Sorry, no last capture info stored!"), platform::vbOKOnly);
    }, QKeySequence(Qt::CTRL | Qt::Key_L));
    // The delete command finds this entry by its object name "item_close" and triggers it. Under
    // another name the lookup would give null and the file would be deleted without closing the
    // recording first.
    add(m_menu_form, QStringLiteral("item_close"), QStringLiteral("Close File"), [this] { item_close_Click(); },
        QKeySequence(Qt::CTRL | Qt::Key_F4));
    m_item_zoom = add(m_menu_form, QStringLiteral("item_zoom"), QStringLiteral("Zoom"), [this] { item_Zoom_Click(); },
                      QKeySequence(Qt::CTRL | Qt::Key_Z));
    m_item_zoom->setCheckable(true);
    QMenu *stretch = m_menu_form->addMenu(QStringLiteral("X-Stretch"));
    stretch->setObjectName(QStringLiteral("Menu_x_extension"));
    const std::vector<replay::XStretchItem> &stretches = replay::xStretchItems();
    // The loop follows the size of m_Item_extension, and at() throws std::out_of_range if the
    // caption list is shorter, instead of reading past its end.
    for (int k = 0; k < int(m_Item_extension.size()); ++k) {
        m_Item_extension[size_t(k)] = add(stretch, QStringLiteral("Item_extension_%1").arg(k), stretches.at(size_t(k)).caption,
                                          [this, k] { Item_extension_Click(k); });
        m_Item_extension[size_t(k)]->setCheckable(true);
    }
    m_Item_extension[0]->setChecked(true);
    m_item_play = add(m_menu_form, QStringLiteral("item_play"), QStringLiteral("Play"), [this] { item_play_Click(); },
                      QKeySequence(Qt::CTRL | Qt::Key_P));
    add(m_menu_form, QStringLiteral("item_video_capture"), QStringLiteral("Video Capture"),
        [this] { Command_resume_capture_Click(); }, QKeySequence(Qt::CTRL | Qt::Key_K));
    add(m_menu_form, QStringLiteral("item_exit"), QStringLiteral("Exit"), [this] {
        trapped("item_exit_click of Form Frm_kanot_2", [this] {
            if (m_hooks.exitProgram)
                m_hooks.exitProgram();
        });
    }, QKeySequence(Qt::CTRL | Qt::Key_X));

    QMenu *settings = m_menu_settings = menuBar()->addMenu(QStringLiteral("Settings"));
    settings->setObjectName(QStringLiteral("menu_settings"));
    add(settings, QStringLiteral("item_ange_match"), QStringLiteral("Give event name"), [this] { Enter_Event_name(); });
    // The empty handler is enough: Qt flips the check mark on a click, and the member gives access
    // to the state.
    m_item_use_size = add(settings, QStringLiteral("item_use_size"), QStringLiteral("Use this size/position"), [] {});
    m_item_use_size->setCheckable(true);
    m_item_dock_results = add(settings, QStringLiteral("item_dock_results"), QStringLiteral("Dock Results form"),
                              [this] { item_dock_results_Click(); });
    m_item_dock_results->setCheckable(true);
    add(settings, QStringLiteral("item_select_logo_file"), QStringLiteral("Select Logo file"),
        [this] { item_select_logo_file_Click(); });

    QMenu *diagnostics = menuBar()->addMenu(QStringLiteral("Diagnostics"));
    diagnostics->setObjectName(QStringLiteral("menu_diagnostics"));

    m_menu_under_construction = menuBar()->addMenu(QStringLiteral("Under construction"));
    m_menu_under_construction->setObjectName(QStringLiteral("menu_under_construction"));
    m_item_auto_detect = add(m_menu_under_construction, QStringLiteral("item_auto_detect"),
                             QStringLiteral("Auto detect"), [this] {
                                 // Qt changes the check mark before it reports the click, so
                                 // isChecked is already the new state. New_Graphics runs even when
                                 // no show hook is set.
                                 if (m_hooks.autoDetect.show)
                                     m_hooks.autoDetect.show(m_item_auto_detect->isChecked());
                                 New_Graphics();
                             });
    m_item_auto_detect->setCheckable(true);

    m_menu_extras = menuBar()->addMenu(QStringLiteral("Extras"));
    m_menu_extras->setObjectName(QStringLiteral("menu_extras"));
    m_item_display_sample_data =
        add(m_menu_extras, QStringLiteral("item_display_sample_data"), QStringLiteral("Display sample data"),
            [this] { Slider_play_Scroll(); }); // shown with or without the text at once
    m_item_display_sample_data->setCheckable(true);
    m_item_check_timing = add(m_menu_extras, QStringLiteral("item_check_timing"), QStringLiteral("Check_Timing"), [] {});
    m_item_check_timing->setCheckable(true);
    add(m_menu_extras, QStringLiteral("item_show_frame"), QStringLiteral("Show frame"), [this] {
        trapped("item_show_frame_Click of Form frm_kanot_2", [this] {
            if (obj_KX3_Player().File_open())
                obj_KX3_Player().Draw_Current_RGB_frame(*m_Picture_large);
        });
    });
    add(m_menu_extras, QStringLiteral("item_redraw_field"), QStringLiteral("Redraw_field"),
        [this] { item_redraw_field_Click(); });

    m_menu_debug = menuBar()->addMenu(QStringLiteral("Debug"));
    m_menu_debug->setObjectName(QStringLiteral("menu_debug"));
    m_item_play_from_current =
        add(m_menu_debug, QStringLiteral("item_play_from_current"), QStringLiteral("Play from Current"),
            [this] { item_play_from_current_Click(); });
    m_item_play_from_current->setCheckable(true);
    m_item_auto_for_frame =
        add(m_menu_debug, QStringLiteral("item_auto_for_frame"), QStringLiteral("Test Auto for frame"), [this] {
            // Lanes are set up when the mark is switched on; switching it off runs nothing.
            if (m_item_auto_for_frame->isChecked() && m_hooks.autoDetect.setupLanes)
                m_hooks.autoDetect.setupLanes();
        });
    m_item_auto_for_frame->setCheckable(true);
    add(m_menu_debug, QStringLiteral("item_step_forward"), QStringLiteral("Step forward"),
        [this] { item_step_forward_Click(); });
    add(m_menu_debug, QStringLiteral("item_play_deinterlaced"), QStringLiteral("Play deinterlaced"),
        [this] { item_play_deinterlaced_Click(); });
    add(m_menu_debug, QStringLiteral("item_refresh"), QStringLiteral("Refresh"), [this] { item_refresh_Click(); });
    m_item_disp_xy = add(m_menu_debug, QStringLiteral("item_disp_xy"), QStringLiteral("Display X,Y"), [] {});
    m_item_disp_xy->setCheckable(true);

    // The Diagnostics menu is handed over as an argument because it is not kept in a member here.
    // The Help and Specials menus are not created yet at this call, so that builder cannot add to
    // them.
    buildRecordingToolMenus(diagnostics);

    m_menu_help = menuBar()->addMenu(QStringLiteral("Help"));
    m_menu_help->setObjectName(QStringLiteral("menu_help"));
    connect(m_menu_help, &QMenu::aboutToShow, this, [this] { menu_help_click(); });
    m_menu_specials = menuBar()->addMenu(QStringLiteral("Specials"));
    m_menu_specials->setObjectName(QStringLiteral("menu_specials"));
    add(m_menu_specials, QStringLiteral("item_printer_test"), QStringLiteral("printer test"),
        [this] { item_printer_test_Click(); });
    // The lane pop-up menu of the judging; never in the menu bar.
    m_menu_result = new QMenu(QStringLiteral("Result"), this);
    // The window is the parent and deletes this menu with itself. It has to exist before
    // buildJoinedMenus, which fills it with the lane commands.
    m_menu_result->setObjectName(QStringLiteral("menu_Result"));
    buildFileCommandMenus();
    buildWindowCommandMenus();
    buildJoinedMenus();
    orderMenusAsListed();
}

// Closes the recording first, then empties the results and heat data through the hooks, and last
// renews the caption and the picture, so these are redone after the recording is gone. Also runs
// when the delete command triggers the entry.
void Frm_kanot_2::item_close_Click()
{
    trapped("item_close_click of Form Frm_kanot_2", [this] {
        Close_File();
        if (m_hooks.clearResults)
            m_hooks.clearResults();
        if (m_hooks.clearHeatData)
            m_hooks.clearHeatData();
        Update_Form_Caption();
        m_Picture_large->clear();
        P_Large_refresh();
    });
}

void Frm_kanot_2::showSpecialsMenu() { m_menu_specials->menuAction()->setVisible(true); }

bool Frm_kanot_2::resultsDocked() const { return m_item_dock_results->isChecked(); }


void Frm_kanot_2::menu_form_Click()
{
    // Alt held while "Form" opens switches the hidden "Extras" and "Debug" menus.
    if (!platform::keyState().alt())
        return;
    // Each menu is switched from its own state: two hidden menus both appear, and the next opening
    // with Alt hides them again. If one alone is visible, the two change places.
    for (QMenu *menu : {m_menu_extras, m_menu_debug})
        menu->menuAction()->setVisible(!menu->menuAction()->isVisible());
}

void Frm_kanot_2::item_dock_results_Click()
{
    // The mark has already changed, so the new state is stored, as the text "True" or "False".
    // Form_Resize runs once both the mark and the setting are up to date.
    Write_INI(QStringLiteral("settings"), QStringLiteral("resultsdocked"),
              m_item_dock_results->isChecked() ? QStringLiteral("True") : QStringLiteral("False"), globals::g_INI_Path);
    Form_Resize();
}

void Frm_kanot_2::Dock_Results()
{
    // Either marathon condition ends the call before the hook, whatever the check mark of the
    // docking entry says.
    if (m_marathonRecording || globals::g_Marathon_Mode)
        return;
    if (m_hooks.dockResults)
        m_hooks.dockResults();
}
