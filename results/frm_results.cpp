/*
 * Loads, positions and unloads the results window and carries out its menu commands. The result
 * data lives with the judging: handlers here ask judge() to change or refill it, and the judging
 * writes the rows back through the window's display methods. The replay window is looked up afresh
 * at each use and may be null, so no pointer to it is kept. formLoad() depends on its order: rows
 * must exist before they are cleared and filled, and the printer choice must be settled before the
 * preview flag is final.
 */
#include "results/frm_results.h"

#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPainter>
#include <QPrinterInfo>
#include <QPushButton>
#include <QRadioButton>
#include <QTextEdit>

#include "common/menu_helpers.h"
#include "common/error_handler.h"
#include "common/error_trap.h"
#include "common/drawing_helpers.h"
#include "common/globals.h"
#include "common/key_helpers.h"
#include "common/kxv_error.h"
#include "common/picture_box.h"
#include "common/print_state.h"
#include "common/printer_target.h"
#include "common/time_text.h"
#include "common/trace.h"
#include "common/twips.h"
#include "common/window_helpers.h"
#include "common/window_positions.h"
#include "platform/dialogs.h"
#include "replay/attach_time.h"
#include "replay/frm_kanot_2.h"
#include "replay/judging_tables.h"
#include "replay/place_helpers.h"
#include "videofile/program_video_file.h"
#include "results/export_drive_kind.h"
#include "results/heat_correction.h"
#include "results/print_commands.h"
#include "results/results_window_look.h"
#include "videofile/cls_videofile_handler.h"

using results_look::sansSerif;

namespace {
const QString kFormName = QStringLiteral("Frm_results");
} // namespace

Frm_results::Frm_results() : m_exporter(globals::g_INI_Path)
{
    setObjectName(kFormName);
    // No close, minimise or maximise: the window closes only when the program ends.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setFont(sansSerif(9.6));
    buildControls();
    buildMenus();
}

Frm_results::~Frm_results() = default;

// ---------------------------------------------------------------- lifecycle

void Frm_results::setResultHeatLetter(const QString &letter)
{
    m_Result_Heat_Letter = letter;
    setProperty("m_Result_Heat_Letter", letter);
}

void Frm_results::formLoad()
{
    Trace_Items("*Frm_results, Form_Load, begin");
    // During shutdown the window stays unfilled: no rows are created and nothing is read from the
    // judging or the export settings.
    if (globals::g_Exiting) {
        Trace_Items("*Frm_results, Form_Load, ending = true");
        return;
    }
    Run_Trapped("Form_Load of Form Frm_results", [this] {
        if (printing::printHooks().checkPrinter)
            printing::printHooks().checkPrinter();
        setWindowTitle(QStringLiteral("Strivela Results"));
        const Frm_kanot_2 *replay = replayWindow();
        // QRect::right() is the last column inside the frame, so + 1 puts the two windows edge to
        // edge: a replay frame from 0 to 799 puts this one at 800. Without a replay window it
        // starts at 0.
        window_positions::placeWindow(*this, {replay ? replay->frameGeometry().right() + 1 : 0, 0});
        resize(twips::toPixels(4435), height());
        // Rows from 1 up are null pointers until this call, so it has to come before the first
        // clear and fill.
        Create_Result_Objects();
        Clear_Results();
        judging::judge().Fill_Results();
        printing::printState().previewFlag = m_Opt_printer[0]->isChecked();
        printing::Handle_Preview();
        // The debug menu appears when g_Compiled is false, or when Ctrl is held down while the
        // window loads.
        m_menu_debug->menuAction()->setVisible(!globals::g_Compiled || Ctrl_Down());
        Load_Export_format();
        Load_Export_Folder();
        showPrinterChoice();
        // With no printer the choice falls back on "Preview": the flag follows it.
        printing::printState().previewFlag = m_Opt_printer[0]->isChecked();
        printing::Handle_Preview();
        m_Picture_preview->resize(twips::toPixels(globals::g_Page_Width), twips::toPixels(globals::g_Page_Height));
        // The message frame starts 50 twips from the left and is 200 narrower than the window,
        // which leaves about 150 at the right. It follows the width set by the resize above.
        const int frameWidth = width() - twips::toPixels(200);
        m_Frm_export_mess->setGeometry(twips::toPixels(50), twips::toPixels(3480), frameWidth, twips::toPixels(3015));
        m_Text_export_mess->setGeometry(twips::toPixels(120), twips::toPixels(240), frameWidth - twips::toPixels(200),
                                        twips::toPixels(1935));
        const int okWidth = twips::toPixels(1695);
        // Half of the width left over goes on either side, which centres the button in the frame.
        m_Cmd_result_export_OK->setGeometry((frameWidth - okWidth) / 2, twips::toPixels(2400), okWidth,
                                            twips::toPixels(375));
        Set_Captions();
    });
    Trace_Items("*Frm_results, Form_Load, end");
}

bool Frm_results::formQueryUnload()
{
    Run_Trapped("Form_QueryUnload of Form Frm_results", [this] {
        Store_Form_Pos(kFormName, twips::fromPixels(x()), twips::fromPixels(y()), 0, 0);
        Trace_Items("*Frm_results,Form_QueryUnload, end ");
    });
    return true;
}

Frm_kanot_2 *Frm_results::replayWindow() const { return WindowRegistry::instance().ifLoaded<Frm_kanot_2>(); }

bool Frm_results::recordingOpen() const { return obj_KX3_Player().File_open(); }

void Frm_results::Set_Captions()
{
    cls_VideoFile_handler &player = obj_KX3_Player();
    const QString name = player.File_open() ? player.Event_name() : globals::g_Event_Name;
    m_lbl_event_name->setText(name);
    m_lbl_event_name->setToolTip(name);
}

// ---------------------------------------------------------------- menus and docking

void Frm_results::item_clear_all_results_Click()
{
    Run_Trapped("item_clear_all_results_Click of Form Frm_results", [this] {
        cls_VideoFile_handler &player = obj_KX3_Player();
        // The checks run before the question, so the user is never asked to confirm a clear that
        // cannot be stored.
        if (!player.File_open()) {
            QApplication::beep();
            return;
        }
        if (player.Read_only()) {
            platform::dialogs().messageBox(kReadOnlyMessage, platform::vbOKOnly, globals::g_App_Title);
            return;
        }
        if (judging::refuseHeaderless(player))
            return;
        // vbDefaultButton2 makes Cancel the default, so a stray Enter clears nothing.
        const int answer = platform::dialogs().messageBox(
            QStringLiteral("This will clear all stored results for this heat, are you sure?"),
            platform::vbOKCancel | platform::vbDefaultButton2, QStringLiteral("Clear results"));
        // 1 is the message box's answer for OK.
        if (answer == 1)
            judging::judge().Clear_All_Results();
        // The redraw is outside the condition above, so it also runs after Cancel.
        if (Frm_kanot_2 *replay = replayWindow())
            replay->Draw_Graphics(true, false);
    });
}

void Frm_results::item_load_results_Click() { judging::judge().Complete_Result_Array(); }

void Frm_results::item_sort_on_lanes_Click()
{
    // The sort changes the order of the heat array, so the rows are cleared and filled only after
    // it.
    judging::Lane_Active_Heat_Array_Sort_on_lanes();
    Display_Compensate_Mill();
    Clear_Results();
    judging::judge().Fill_Results();
}

void Frm_results::item_test_position_Click()
{
    // Only the horizontal position changes; the window keeps its own y, unlike docking, which also
    // takes over the replay window's top.
    if (const Frm_kanot_2 *replay = replayWindow())
        window_positions::placeWindow(*this, {replay->frameGeometry().right() + 1, y()});
}

void Frm_results::Dock_Results(const QWidget &replay, bool docked)
{
    if (globals::g_Marathon_Mode)
        return;
    if (!replay.isVisible()) {
        hide();
        return;
    }
    // A minimised or maximised replay window has no useful edge to dock to, so this window keeps
    // both its place and its visibility.
    if (replay.windowState() & (Qt::WindowMinimized | Qt::WindowMaximized))
        return;
    // An undocked window is still shown, but stays where the user put it.
    show();
    if (docked)
        window_positions::placeWindow(*this, {replay.frameGeometry().right() + 1, replay.frameGeometry().top()});
}
