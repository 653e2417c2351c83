/*
 * Carries the replay window through construction, loading, showing, activation, resizing and
 * closing, and answers a few clicks. The constructor builds the controls and menus; formLoad then
 * fills them from the settings file and opens a recording named at the start, so it must run after
 * setCommandLine. Show and activation events lead to Form_Activate, which fits the window to the
 * screen and hands the focus back, while size changes and mouse releases lead to Form_Resize.
 * Closing stops the timer, closes the player and stores the position that the next load reads.
 * Most of these steps run inside an error trap.
 */
#include "replay/frm_kanot_2.h"

#include "common/conversions.h"
#include "common/error_handler.h"
#include "common/error_report_window.h"
#include "common/event_log.h"
#include "common/file_folder_helpers.h"
#include "common/file_name_helpers.h"
#include "common/globals.h"
#include "common/text_helpers.h"
#include "common/ini_access.h"
#include "common/mouse_wheel_hook.h"
#include "common/picture_box.h"
#include "common/time_text.h"
#include "common/trace.h"
#include "common/twips.h"
#include "common/window_helpers.h"
#include "common/window_positions.h"
#include "header/cls_xml_header.h"
#include "platform/argument_paths.h"
#include "platform/data_dir.h"
#include "platform/desktop.h"
#include "platform/dialogs.h"
#include "platform/key_state.h"
#include "lanes/lane_drawing.h"
#include "lanes/lane_model.h"
#include "replay/older_recordings.h"
#include "replay/place_helpers.h"
#include "videofile/program_video_file.h"
#include "replay/recording_lanes.h"
#include "common/replay_globals.h"
#include "videofile/cls_videofile_handler.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCoreApplication>
#include <QDateTime>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QSignalBlocker>
#include <QSlider>
#include <QThread>
#include <QTimer>

namespace {
const QString kCanoe = QStringLiteral("Canoe");
const QString kFormName = QStringLiteral("Frm_kanot_2");

// A function-local static is built on first use, so setCommandLine can store a text before the
// window exists.
QString &commandLineOverride()
{
    static QString text;
    return text;
}
// Kept apart from the text so that an empty text passed to setCommandLine still counts as given
// and the program's own arguments are not consulted.
bool &commandLineGiven()
{
    static bool given = false;
    return given;
}

QString iniPath() { return globals::g_INI_Path; }

// The first argument that is not an option: the recording to open.
QString programCommandLine()
{
    if (commandLineGiven())
        return commandLineOverride();
    return platform::firstPlainArgument(platform::programArguments());
}

} // namespace

// Must be called before formLoad, which reads the value once into m_commandLine; a later call does
// not open anything.
void Frm_kanot_2::setCommandLine(const QString &text)
{
    commandLineOverride() = text;
    commandLineGiven() = true;
}

Frm_kanot_2::Frm_kanot_2()
{
    setObjectName(kFormName);
    setWindowFlag(Qt::WindowMaximizeButtonHint, false);
    setWindowFlag(Qt::WindowMinimizeButtonHint, false);
    buildControls();
    buildMenus();
    setAcceptDrops(true); // recordings open by dropping their files on the window
}

// Releases the screen saver even when the window is destroyed without a hide or close before it.
Frm_kanot_2::~Frm_kanot_2() { platform::setScreenSaverInhibited(false); }

// ---------------------------------------------------------------- lifecycle

void Frm_kanot_2::formLoad()
{
    Trace_Items("Frm_kanot2 Form_Load start");
    if (globals::g_Exiting)
        return;
    // An error in one step skips the rest of this block, so the steps that later ones depend on
    // come first.
    trapped("Form_Load of Form frm_kanot_2", [this] {
        const bool built = globals::g_Compiled;
        m_Shape_circle->setVisible(built);
        globals::g_Build_Version = replay::buildVersionText(
            globals::g_Version, built, QFileInfo(QCoreApplication::applicationFilePath()).lastModified());
        // With g_Compiled set, the extras, debug and specials menus all start hidden; the circle
        // shape follows the opposite rule.
        m_menu_extras->menuAction()->setVisible(!built);
        m_Label_Program_version->setText(globals::g_Version);
        m_item_dock_results->setChecked(true);
        globals::g_Image_Size = SizeWH{400, 800};
        laneModel().currentLane = -1;
        endDrag();
        Set_Picture_Size();
        Arrange_Layout(false);
        globals::g_Replay_Load_Tick = Mill_Time();
        Trace_Items("*Frm_Kanot, Form_load_2 start *");
        Trace_Items(QStringLiteral("Strivela ") + globals::g_Version);
        // Exiting is tested again because it may have been set during the steps above. The return
        // leaves only the lambda, but nothing follows it in formLoad.
        if (globals::g_Exiting) {
            Trace_Items("*Frm_Kanot_2, Form_load start ending = true");
            return;
        }
        Update_Form_Caption();
        // The printer and the print preview are set up by the program's start before this window.
        Trace_Items("*before Check_Printer");
        Trace_Items("*after Check_Printer");
        Trace_Items("*after Printers_Num");
        Trace_Items("*before Load Form_RPV_preview");
        Trace_Items("*after Load Form_RPV_preview");
        // Loads the error report window, hidden, early in every run.
        form<KXV_error_form>().KXV_Error_Initialize();
        // Stored positions are in twips and are converted to pixels before the window is placed.
        // Width and height are only received here; the size is not restored from them.
        int32_t left = x(), top = y(), width = 0, height = 0;
        if (Get_Form_Pos(kFormName, left, top, width, height, false))
            window_positions::placeWindow(*this, {twips::toPixels(left), twips::toPixels(top)});
        Get_stored_length();
        // A first run has no goal line in its settings: new heats get this one.
        laneModel().settingsGoalLine = GoalLine{100, 100, 505, 100};
        globals::g_Event_Name = Read_INI(kCanoe, QStringLiteral("event_name"), iniPath(), QStringLiteral("NOEVENT"));
        // Runs after the default goal line is set, so that a goal line found in the settings can
        // replace it.
        laneModel().Load_Lane_Settings(iniPath(), globals::g_Marathon_Mode);
        Update_Form_Caption();
        m_menu_debug->menuAction()->setVisible(!built);
        Trace_Items("*Calling Arrange_Frames");
        m_menu_specials->menuAction()->setVisible(!built);
        if (globals::g_Marathon_Mode)
            Marathon_Options();
        Check_Screen_Height();
        m_commandLine = programCommandLine();
        Trace_Items("*Command_dollar = ", m_commandLine);
        m_frameSizeText.clear();
        m_Lbl_Frame_size->clear();
        m_Label_heatID->clear();
        m_Timer_keyb_event->start();
        // Opening comes after the lane settings, event name and labels are in place, because
        // clearing the labels later would wipe what the recording shows.
        if (!m_commandLine.isEmpty())
            Start_Association(m_commandLine);
        globals::g_Last_Captured_File = Read_INI(kCanoe, QStringLiteral("last_captured_file"), iniPath());
        m_Slider_play->setTickInterval(3);
        m_Slider_play->setTickPosition(QSlider::TicksBelow);
        // The slider starts 1 pixel in and is 4 narrower than its frame: in a frame 300 wide it is
        // 296 wide, leaving 3 pixels free on the right.
        m_Slider_play->setGeometry(1, m_Slider_play->y(), m_Frm_play->width() - 4, 20);
        m_Chk_Show_lanemarks->setText(QStringLiteral("Show lane\nmarkers"));
        Remove_Close_Item(this, false); // the program is left through its Exit command
        Trace_Items("*Frm_kanot, Frm_load end");
    });
}

bool Frm_kanot_2::formQueryUnload()
{
    Trace_Items("*Frm_kanot_2 Form_QueryUnload, begin");
    trapped("Form_QueryUnload of Form frm_kanot_2", [this] {
        // The same flag as stopPlayback() sets, raised before the file is closed so that a running
        // playback is asked to end first.
        m_stopRequested = true;
        m_Timer_keyb_event->stop();
        // The wheel hook is removed only while this window holds it; a hook held by another window
        // stays.
        if (Hooked_Wheel_Window() == this)
            Unhook_Mouse_Wheel();
        obj_KX3_Player().Close_File();
        platform::setScreenSaverInhibited(false);
        Store_Form_Pos(kFormName, twips::fromPixels(x()), twips::fromPixels(y()), twips::fromPixels(width()),
                       twips::fromPixels(height()));
    });
    Trace_Items("*Frm_kanot_2 Form_QueryUnload, end");
    // Closing is never refused, even when a step above failed and was trapped.
    return true;
}

// Activation also reaches Form_Activate through changeEvent, so one showing may run it more than
// once and its steps have to bear repetition.
void Frm_kanot_2::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    // Keep the screen awake while a heat can be replayed.
    platform::setScreenSaverInhibited(true, QStringLiteral("Replaying a heat"));
    Form_Activate();
}

void Frm_kanot_2::hideEvent(QHideEvent *event)
{
    QMainWindow::hideEvent(event);
    platform::setScreenSaverInhibited(false);
}

void Frm_kanot_2::Form_Activate()
{
    if (globals::g_Exiting)
        return;
    trapped("Form_Activate of Form frm_kanot_2", [this] {
        // Zero means the height is not worked out yet, so this happens once and later activations
        // keep the operator's window height. With 1040 free pixels, a 31 pixel frame and a 22
        // pixel menu bar, outer is 1009 and inner 987. The clamp keeps the result within int16_t
        // and above zero, which stays reserved for "not set".
        if (!globals::g_Marathon_Mode && replay::g_Max_Picture_Height == 0) {
            // The title bar and frame count too: the whole window fits the screen's free area.
            const int outer = availableScreenHeight() - windowFrameHeight();
            const int inner = outer - menuBar()->sizeHint().height();
            replay::g_Max_Picture_Height = int16_t(std::clamp(inner, 1, 32767));
            resize(width(), std::max(1, outer));
        }
        fitToScreen();
        keepRecordingPictureSize();
        Set_Focus();
        m_activatedOnce = true;
    });
}

void Frm_kanot_2::Timer_keyb_event_Timer()
{
    trapped("timer_keyb of Form frm_kanot_2", [] { platform::pokeScreenSaver(); });
}

void Frm_kanot_2::resizeEvent(QResizeEvent *event)
{
    QMainWindow::resizeEvent(event);
    // Laying out may itself resize the window; the flag keeps that from starting a second layout
    // inside the first.
    if (!m_layingOut)
        Form_Resize();
}

void Frm_kanot_2::mouseReleaseEvent(QMouseEvent *event)
{
    QMainWindow::mouseReleaseEvent(event);
    Form_MouseUp();
    Form_Click();
}

void Frm_kanot_2::Form_Click() { Set_Focus(); }

namespace {
// Finds the window by object name and dynamic property, without needing its class. Only top-level
// widgets are searched, hidden ones included, and the first match wins; null means none.
QWidget *resultForm(const QString &heatLetter)
{
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->objectName() == QLatin1String("Frm_results") &&
            w->property("m_Result_Heat_Letter").toString() == heatLetter)
            return w;
    return nullptr;
}
} // namespace

bool Frm_kanot_2::Result_Form_Exists(const QString &heatLetter)
{
    bool exists = false; // also after an error
    // Calls Run_Trapped directly because this method is static and trapped() needs an instance.
    Run_Trapped("result_form_exsts of Form Frm_kanot_2", [&] { exists = resultForm(heatLetter) != nullptr; });
    return exists;
}

void Frm_kanot_2::Result_Form_Show(const QString &heatLetter)
{
    Run_Trapped("result_form_show of Form Frm_kanot_2", [&] {
        if (QWidget *w = resultForm(heatLetter)) {
            w->raise();
            w->activateWindow();
        }
    });
}

void Frm_kanot_2::Form_MouseUp() { Form_Resize(); }

void Frm_kanot_2::changeEvent(QEvent *event)
{
    QMainWindow::changeEvent(event);
    // Every activation, not only the show: the slider takes the focus back.
    if (event->type() == QEvent::ActivationChange && isActiveWindow() && isVisible())
        Form_Activate();
    // Minimising raises no resize event of its own.
    if (event->type() == QEvent::WindowStateChange && isMinimized() && !m_layingOut)
        Form_Resize();
}

void Frm_kanot_2::Do_Resize() { Form_Resize(); }

void Frm_kanot_2::Activate_Marathon()
{
    if (!globals::g_Marathon_Mode)
        return;
    // Each hook may be unset and is then skipped. The results window is hidden before the marathon
    // windows appear.
    if (m_hooks.hideResults)
        m_hooks.hideResults();
    if (m_hooks.showMarathonWindows)
        m_hooks.showMarathonWindows();
}

// Goes from the current lane to its place and from there to the field of its finish, then moves
// the slider to that field. The focus returns to the slider whether or not a field was found.
void Frm_kanot_2::Lbl_lane_result_MouseDown()
{
    trapped("Lbl_lane_result_MouseDown of Form Frm_kanot_2", [this] {
        const LaneModel &model = laneModel();
        const int32_t field = judging::Go_to_Goal_field(judging::Find_Place(model.currentLane, model.lanes.Count()));
        // A lane without a finish picture has none to show.
        if (field >= 1)
            setSliderValue(field);
        Set_Focus();
    });
}

// The index selects both the menu entry and its stretch factor, so the two lists must keep the
// same order; valid values are 0 to 2. Unchecking all entries first leaves exactly one checked,
// even when the current one is clicked again.
void Frm_kanot_2::Item_extension_Click(int index)
{
    for (QAction *item : m_Item_extension)
        item->setChecked(false);
    m_Item_extension[size_t(index)]->setChecked(true);
    m_xStretch = replay::xStretchItems().at(size_t(index)).factor;
    Form_Resize();
}

