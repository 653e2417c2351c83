/*
 * Builds the multi-file capture window and joins it to CaptureStation, which holds the heats, the
 * capture state and the label texts. Clicks, keys and timer ticks are passed to the station, and
 * its callbacks run the show functions, which read its state again and paint it. The constructor
 * makes the widgets and connections, formLoad then reads the settings, opens the control box and
 * starts the timer, and formQueryUnload winds these down. Showing or activating the window goes
 * through Form_Activate, which is guarded against running inside itself. One event filter decides
 * which heat panel a mouse press selects and turns the Capture button into a hold-to-record
 * switch.
 */
#include "station/form_capture_multi_file.h"
#include "station/station_trap.h"

#include "common/control_names.h"
#include "common/error_handler.h"
#include "common/globals.h"
#include "common/kxv_error.h"
#include "common/ini_access.h"
#include "common/text_helpers.h"
#include "common/key_helpers.h"
#include "common/picture_box.h"
#include "common/time_text.h"
#include "common/trace.h"
#include "common/twips.h"
#include "common/window_helpers.h"
#include "common/window_positions.h"
#include "capture/cls_capture_hdmi.h"
#include "platform/control_box.h"
#include "station/capture_window_commands.h"
#include "station/control_box_panel.h"
#include "station/start_link_panel.h"

#include <QAction>
#include <QCloseEvent>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QSignalBlocker>
#include <QMouseEvent>
#include <QResizeEvent>
#include <QPushButton>
#include <QScopeGuard>
#include <QShortcut>
#include <QStyle>
#include <QTime>
#include <QTimer>

using station::CaptureStation;
using station::FileLabelColour;

const QColor Form_capture_multi_file::kActiveColour(255, 192, 128);

namespace {
// The window's stored position is both read and written under this name, so formLoad and
// formQueryUnload must keep using the same text.
const QString kFormName = QStringLiteral("Form_capture_multi_file");

QRect tw(int left, int top, int width, int height)
{
    return QRect(twips::toPixels(left), twips::toPixels(top), twips::toPixels(width), twips::toPixels(height));
}

// The switch has no default, so a compiler that checks enum switches can point out a colour added
// later. Black leaves the switch and shares the final return with any value outside the enum.
QColor labelColour(FileLabelColour c)
{
    switch (c) {
    case FileLabelColour::Red: return QColor(255, 0, 0);
    case FileLabelColour::Cyan: return QColor(0, 255, 255);
    case FileLabelColour::Green: return QColor(0, 128, 0);
    case FileLabelColour::Black: break;
    }
    return QColor(0, 0, 0);
}

// Turning the fill off lets the parent's background show through again. The palette entry is put
// back as well, because child widgets inherit palette colours from their parent and would
// otherwise keep the highlight colour in theirs.
void setBackground(QWidget *w, const QColor &colour, bool active)
{
    w->setAutoFillBackground(active);
    QPalette pal = w->palette();
    pal.setColor(QPalette::Window, active ? colour : w->style()->standardPalette().color(QPalette::Button));
    w->setPalette(pal);
}

void setTextColour(QWidget *w, const QColor &colour)
{
    QPalette pal = w->palette();
    pal.setColor(QPalette::WindowText, colour);
    w->setPalette(pal);
}

QLabel *label(QWidget *parent, const QString &text, const QRect &where, const QString &tip = {}, bool bordered = false)
{
    auto *l = new QLabel(text, parent);
    l->setGeometry(where);
    if (!tip.isEmpty())
        l->setToolTip(tip);
    if (bordered)
        l->setFrameStyle(QFrame::Box | QFrame::Plain);
    return l;
}

QPushButton *button(QWidget *parent, const QString &text, const QRect &where, const QString &tip)
{
    auto *b = new QPushButton(text, parent);
    b->setGeometry(where);
    b->setToolTip(tip);
    return b;
}
} // namespace

// The order of the steps matters. The menus and the station controls must exist before the two
// panel objects and the window commands, which are handed references to them. Nothing here reads
// settings or starts the timer; that waits for formLoad.
Form_capture_multi_file::Form_capture_multi_file()
{
    setObjectName(kFormName);
    setWindowTitle(QStringLiteral("Strivela Capture multi-file"));
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::MSWindowsFixedSizeDialogHint);
    auto *central = new QWidget(this);
    setCentralWidget(central);
    // This height has to be set before the ControlBoxPanel is made, because that object records it
    // as the height without the test panel and places its frame just below it.
    central->setFixedSize(twips::toPixels(12840), twips::toPixels(7250));
    buildStationControls();
    for (int i = 0; i < CaptureStation::kPanels; ++i)
        buildPanel(i);
    buildMenus();
    buildEscapeKey();
    m_controlBoxPanel = new station::ControlBoxPanel(*central, m_controlBox, *m_menu_form, m_item_view_last);
    m_startLinkPanel = new station::StartLinkPanel(*this, m_startLink, *m_Frame_Remote, *m_Label_tcp_status,
                                                   *m_menu_debug, m_menu_specials);
    m_startLink.installLinks();
    // The function passed last puts an ID into the first panel's Heat ID box. The box's
    // textChanged signal then hands it to the station, just as if it had been typed.
    m_commands = new station::CaptureWindowCommands(
        *this, m_station, {*m_menu_form, *m_menu_settings, *m_menu_specials, *m_menu_debug, m_item_view_last},
        [this](const QString &id) { m_panels.at(0).heatId->setText(id); });
    m_startLink.onStatusChanged = [this] { m_station.Update_TCP_Status(); };

    // These callbacks carry at most an index or a number; the show functions fetch the rest from
    // the station. They therefore paint the state at the time of the call, and calling one twice
    // for the same change paints the same thing again.
    m_station.onPanelChanged = [this](int i) { showPanel(i); };
    m_station.onActiveHeatsChanged = [this] { showActiveHeats(); };
    m_station.onCaptureChanged = [this] { showCapture(); };
    m_station.onFrameHandled = [this] { showFrame(); };
    m_station.onHideRequested = [this] { hide(); };
    m_station.onLabelsChanged = [this] { showLabels(); };
    m_station.onMenuChecksChanged = [this] { showMenuChecks(); };
    m_station.onCameraStopped = [this] { Clear_Picture(*m_Picture_HDMI_arm); };
    // Enter or Space then starts the heat just prepared.
    m_station.onFocusStart = [this](int i) { m_panels.at(size_t(i)).start->setFocus(); };
    m_station.onFramesWritten = [this](int32_t frames) { m_Label_num_written->setText(QString::number(frames)); };

    m_Timer1 = new QTimer(this);
    // The timer is only prepared here. formLoad starts it as its last step and formQueryUnload
    // stops it.
    m_Timer1->setInterval(3000);
    connect(m_Timer1, &QTimer::timeout, this, [this] { Timer1_Timer(); });
    nameControls({{m_Text_Event_name, "Text_Event_name"}, {m_Label_PC_Time, "Label_PC_Time"},
                  {m_Picture_HDMI_arm, "Picture_HDMI_arm"}, {m_Label_num_written, "Label_num_written"},
                  {m_Label_running_FPS, "Label_running_FPS"}, {m_Timer1, "Timer1"}, {m_menu_form, "menu_form"},
                  {m_item_preview, "item_preview"}, {m_item_view_last, "item_view_last"},
                  {m_item_allow_preview, "item_allow_preview"}, {m_menu_debug, "menu_debug"}});
}

Form_capture_multi_file::~Form_capture_multi_file() = default;

void Form_capture_multi_file::buildStationControls()
{
    QWidget *c = centralWidget();
    m_Frame_folder = new QGroupBox(QStringLiteral("Capture folder"), c);
    m_Frame_folder->setGeometry(tw(120, 0, 8655, 735));
    m_Lbl_capture_folder = label(m_Frame_folder, {}, tw(120, 300, 8400, 330), QStringLiteral("Where to store captured files"), true);
    m_Frame_event = new QGroupBox(QStringLiteral("Event name"), c);
    m_Frame_event->setGeometry(tw(120, 840, 5775, 855));
    m_Text_Event_name = new QLineEdit(m_Frame_event);
    m_Text_Event_name->setGeometry(tw(120, 300, 5500, 400));
    // Saved when the box loses the focus (Text_Event_name_LostFocus); the folder label is clicked to pick a folder.
    m_Text_Event_name->installEventFilter(this);
    m_Lbl_capture_folder->setObjectName(QStringLiteral("Lbl_capture_folder"));
    m_Lbl_capture_folder->installEventFilter(this);
    auto *pcFrame = new QGroupBox(QStringLiteral("PC time"), c);
    pcFrame->setGeometry(tw(7200, 960, 1500, 700));
    m_Label_PC_Time = label(pcFrame, QStringLiteral("12:37"), tw(120, 300, 1200, 330));
    auto *monitor = new QGroupBox(QStringLiteral("Camera monitor"), c);
    monitor->setGeometry(tw(8880, 120, 1935, 1575));
    m_Picture_HDMI_arm = new PictureBox(monitor);
    m_Picture_HDMI_arm->setGeometry(tw(120, 240, 1695, 1215));
    // This label and the frame rate label are children of the picture box, so they lie on top of
    // the camera picture and their positions count from its corner. Both start hidden; showCapture
    // and showLabels decide when they are seen.
    m_Label_num_written = label(m_Picture_HDMI_arm, {}, tw(60, 60, 1000, 250));
    m_Label_num_written->hide();
    m_Label_running_FPS = label(m_Picture_HDMI_arm, QStringLiteral("50 f/s"), tw(60, 900, 1000, 250));
    m_Label_running_FPS->hide();
    m_Command_Capture = button(c, QStringLiteral("Capture"), tw(11040, 120, 1575, 495), {});
    m_Command_Capture->setObjectName(QStringLiteral("Command_Capture"));
    // Held down: a segment; released: its end. The button's own pressed/released signals follow the
    // pointer in and out of the button, so the mouse button itself is watched.
    m_Command_Capture->installEventFilter(this);
    m_Command_Video_Replay = button(c, QStringLiteral("Video   Replay"), tw(11040, 840, 1572, 732), {});
    connect(m_Command_Video_Replay, &QPushButton::clicked, this, [this] { m_station.Switch_to_Replay(); });
    m_Label_version = label(c, {}, tw(6000, 1440, 800, 240),
                            QStringLiteral("This is the program version number, and it is here to make error reports more relevant"));
    m_Label_version->hide();
    m_Shape_circle = new QLabel(c);
    m_Shape_circle->setObjectName(QStringLiteral("Shape_circle"));
    m_Shape_circle->setGeometry(tw(6240, 1080, 255, 255));
    // A corner radius of half the width turns the square label into a disc. The division is whole:
    // a label 17 pixels wide gets a radius of 8.
    m_Shape_circle->setStyleSheet(QStringLiteral("background-color: red; border-radius: %1px;")
                                      .arg(m_Shape_circle->width() / 2));
    m_Shape_circle->hide();

    // The start link's panel; its status label keeps its text while the link is off.
    m_Frame_Remote = new QGroupBox(QStringLiteral("Remote client"), c);
    m_Frame_Remote->setGeometry(tw(360, 7080, 12132, 2508));
    auto *tcpFrame = new QGroupBox(QStringLiteral("TCP Status"), m_Frame_Remote);
    tcpFrame->setGeometry(tw(120, 240, 3000, 1200));
    label(tcpFrame, QStringLiteral("WinSock status"), tw(120, 300, 1400, 250));
    m_Label_tcp_status = label(tcpFrame, {}, tw(1560, 300, 1300, 250));
    m_Frame_Remote->hide();
}

// The index runs from 0 to kPanels - 1. The table of tops has three entries, so a fourth panel
// needs its own entry here as well as room in the window. The widgets are owned by the panel
// frame, directly or through the "Active" frame, and PanelControls only points to them.
void Form_capture_multi_file::buildPanel(int index)
{
    static const int tops[] = {1700, 3500, 5330};
    const int left = index == 0 ? 144 : 120;
    PanelControls &pc = m_panels.at(size_t(index));
    pc.frame = new QGroupBox(station::panelCaption(index), centralWidget());
    pc.frame->setGeometry(tw(left, tops[index], 12495, 1812));
    QWidget *f = pc.frame;
    pc.captionFileName = label(f, QStringLiteral("File name"), tw(240, 240, 1572, 240));
    pc.fileLabel = label(f, {}, tw(240, 480, 10452, 396), QStringLiteral("The generated file name for this heat"), true);
    pc.captionHeatId = label(f, QStringLiteral("Heat ID"), tw(240, 960, 972, 252));
    pc.heatId = new QLineEdit(f);
    pc.heatId->setGeometry(tw(240, 1200, 2055, 375));
    pc.heatId->setToolTip(QStringLiteral("Enter Heat ID"));
    pc.newFile = button(f, QStringLiteral("New file"), tw(2400, 1200, 1335, 375), QStringLiteral("Initiate a new file for this heat"));
    pc.start = button(f, QStringLiteral("Start"), tw(3840, 1200, 975, 375), QStringLiteral("Manual start for this heat"));
    pc.abort = button(f, QStringLiteral("Abort"), tw(4920, 1200, 975, 375), QStringLiteral("Manual abort for this heat"));
    pc.captionFileSize = label(f, QStringLiteral("File size"), tw(6120, 960, 1332, 252));
    pc.fileSize = label(f, {}, tw(6000, 1200, 1572, 372), QStringLiteral("Indicates captured file size"));
    pc.captionElapsed = label(f, QStringLiteral("Elapsed time"), tw(7560, 960, 1452, 252));
    pc.heatTime = label(f, {}, tw(7680, 1200, 1332, 372), QStringLiteral("Elapsed heat time"));
    pc.captionStartTime = label(f, QStringLiteral("Start time"), tw(9240, 960, 1212, 240));
    pc.startTime = label(f, {}, tw(9120, 1200, 1692, 372), QStringLiteral("Heat start time"));
    for (QLabel *l : {pc.fileSize, pc.heatTime, pc.startTime})
        setTextColour(l, QColor(0, 0, 255));
    pc.activeFrame = new QGroupBox(QStringLiteral("Active"), f);
    pc.activeFrame->setGeometry(tw(10800, 210, 1575, 972));
    pc.startMark = label(pc.activeFrame, QStringLiteral("Start"), tw(240, 240, 1092, 300),
                         QStringLiteral("When red, signifies file active for start pulse"), true);
    pc.captureMark = label(pc.activeFrame, QStringLiteral("Capture"), tw(240, 600, 1092, 300),
                           QStringLiteral("When orange, signifies file is active for video capture"), true);
    pc.startMark->setAlignment(Qt::AlignCenter);
    pc.captureMark->setAlignment(Qt::AlignCenter);
    pc.finish = button(f, QStringLiteral("Finish"), tw(11040, 1200, 1215, 375), QStringLiteral("Indicate this heat finished"));
    const std::pair<QWidget *, const char *> names[] = {{pc.heatId, "Text_Heat_ID"}, {pc.newFile, "Command_newFile"},
                                                        {pc.start, "Command_start"}, {pc.abort, "Command_abort"},
                                                        {pc.finish, "Command_Finish"}, {pc.fileLabel, "Label_filename"},
                                                        {pc.frame, "Frame_capture"}, {pc.fileSize, "Label_file_size"},
                                                        {pc.heatTime, "Label_heat_time"}, {pc.startTime, "Label_start_time"},
                                                        {pc.captionElapsed, "Lbl_elapsed_time"},
                                                        {pc.captionFileSize, "Lbl_file_size"},
                                                        {pc.captionHeatId, "Lbl_heat_ID"},
                                                        {pc.captionStartTime, "Lbl_start_time"}};
    for (const auto &[w, name] : names) {
        // The panel's index is made part of each name, so that the same control can be told apart
        // between panels: the Start button of the second panel is Command_start_1.
        w->setObjectName(QStringLiteral("%1_%2").arg(QLatin1String(name)).arg(index));
        w->setProperty("index", index);
    }

    // The "Active" frame, its Start mark and the "File name" caption do not choose the panel: their
    // presses must not reach the panel frame.
    for (QWidget *w : std::initializer_list<QWidget *>{pc.activeFrame, pc.startMark, pc.captionFileName})
        w->setAttribute(Qt::WA_NoMousePropagation);
    // Pressing the mouse on these makes the panel the active capture heat (the press comes before a click).
    for (QWidget *w : std::initializer_list<QWidget *>{pc.frame, pc.heatId, pc.newFile, pc.start, pc.abort, pc.fileSize,
                                                        pc.heatTime, pc.startTime, pc.captionHeatId, pc.captionFileSize,
                                                        pc.captionElapsed, pc.captionStartTime, pc.fileLabel,
                                                        pc.captureMark, pc.startMark})
        w->installEventFilter(this);

    // textChanged also comes when the program sets the text, not only on typing. The station
    // therefore hears of every change of the box, and showPanel has to avoid setting a text that
    // is already there.
    connect(pc.heatId, &QLineEdit::textChanged, this, [this, index](const QString &t) { m_station.setHeatId(index, t); });
    connect(pc.newFile, &QPushButton::clicked, this, [this, index] { m_station.Command_newFile_Click(index); });
    connect(pc.start, &QPushButton::clicked, this, [this, index] { m_station.Command_start_Click(index); });
    connect(pc.abort, &QPushButton::clicked, this, [this, index] {
        Trace_Items("Command_abort_Click Index = ", index);
        m_station.Handle_Abort(index);
    });
    // Ctrl and Alt are read when the click is handled and passed along as values, so the station
    // works with what was held at that moment.
    connect(pc.finish, &QPushButton::clicked, this,
            [this, index] { m_station.Command_Finish_Click(index, Ctrl_Down(), Alt_Down()); });
}

void Form_capture_multi_file::buildEscapeKey()
{
    // One abort question per press of Escape; a held key repeats nothing, and Escape that closes a
    // menu or a message box never reaches this window.
    auto *escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    escape->setContext(Qt::WindowShortcut);
    escape->setAutoRepeat(false);
    connect(escape, &QShortcut::activated, this, [this] { m_station.Escape_Pressed(); });
}

void Form_capture_multi_file::buildMenus()
{
    m_menu_form = menuBar()->addMenu(QStringLiteral("Form"));
    m_item_preview = m_menu_form->addAction(QStringLiteral("Video preview"));
    m_item_preview->setCheckable(true);
    m_item_preview->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_V));
    connect(m_item_preview, &QAction::triggered, this, [this] { m_station.item_preview_Click(); });
    m_item_view_last = m_menu_form->addAction(QStringLiteral("View last Finished heat"));
    m_item_view_last->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_L));
    connect(m_item_view_last, &QAction::triggered, this, [this] { m_station.View_Last_Finished_Heat(); });
    m_item_stop_camera = m_menu_form->addAction(QStringLiteral("Stop Camera"));
    connect(m_item_stop_camera, &QAction::triggered, this, [this] { m_station.Stop_Camera(); });
    m_item_restart_camera = m_menu_form->addAction(QStringLiteral("Restart camera"));
    connect(m_item_restart_camera, &QAction::triggered, this, [this] {
        Trace_Line(QStringLiteral("item_restart_camera_Click"));
        // A restart takes the same path as an activation of the window, so the guard against
        // nesting and the checks after a successful start apply to it too.
        Form_Activate();
    });
    m_item_select_source = m_menu_form->addAction(QStringLiteral("Select Video Source"));
    connect(m_item_select_source, &QAction::triggered, this, [this] { m_station.Select_Video_Source(); });
    // Alt held while opening "Form" reveals (or hides again) "Debug" and "Specials".
    connect(m_menu_form, &QMenu::aboutToShow, this, [this] { menu_form_Click(); });

    m_menu_settings = menuBar()->addMenu(QStringLiteral("Settings"));
    m_item_allow_preview = m_menu_settings->addAction(QStringLiteral("Allow preview while capturing"));
    m_item_allow_preview->setCheckable(true);
    connect(m_item_allow_preview, &QAction::triggered, this, [this] { m_station.item_allow_preview_Click(); });

    m_menu_specials = menuBar()->addMenu(QStringLiteral("Specials"));
    m_menu_specials->addAction(QStringLiteral("Pause camera")); // no command

    m_menu_debug = menuBar()->addMenu(QStringLiteral("Debug"));
    m_item_ring = m_menu_debug->addAction(QStringLiteral("Ring"));
    connect(m_item_ring, &QAction::triggered, this, [this] { m_station.Do_Ring(); });
    m_item_fail = m_menu_debug->addAction(QStringLiteral("Fail"));
    connect(m_item_fail, &QAction::triggered, this, [this] { m_station.Do_Fail(); });
    m_item_pausecam = m_menu_debug->addAction(QStringLiteral("Pause camera"));
    m_item_pausecam->setCheckable(true);
    m_item_pausecam->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_P));
    // Qt has already flipped the check mark when triggered arrives, so checked is the new state:
    // true asks for a pause, false for its end.
    connect(m_item_pausecam, &QAction::triggered, this, [this](bool checked) { m_station.Pause_Camera(checked); });
    connect(m_menu_debug, &QMenu::aboutToShow, this, [this] { menu_debug_Click(); });
}

// This runs on aboutToShow, before the menu is on the screen, so Alt is read as the user opens it.
// m_hiddenMenus works out which menus may be seen and showHiddenMenus applies the result;
// menu_debug_Click does the same for the "Debug" menu.
void Form_capture_multi_file::menu_form_Click()
{
    m_hiddenMenus.formMenuOpened(Alt_Down());
    showHiddenMenus();
}

void Form_capture_multi_file::menu_debug_Click()
{
    m_hiddenMenus.debugMenuOpened(Alt_Down());
    showHiddenMenus();
}

// A menu's entry in the menu bar is its menuAction, so that is what gets hidden. Calling
// setVisible on the menu itself would open or close it as a popup.
void Form_capture_multi_file::showHiddenMenus()
{
    m_menu_debug->menuAction()->setVisible(m_hiddenMenus.debugVisible);
    m_menu_specials->menuAction()->setVisible(m_hiddenMenus.specialsVisible);
}

// Climbs from the widget through its parents until it meets a panel's frame, so deeper children
// are found too: the Start mark leads to the "Active" frame and then to the panel frame. Returns
// -1 for a widget outside the panels and for null.
int Form_capture_multi_file::panelOf(QObject *widget) const
{
    for (int i = 0; i < CaptureStation::kPanels; ++i) {
        const PanelControls &pc = m_panels.at(size_t(i));
        for (QObject *w = widget; w; w = w->parent())
            if (w == pc.frame)
                return i;
    }
    return -1;
}

// Serves the event name box, the capture folder label, the Capture button and the panel widgets.
// Apart from the Capture button's events, nothing is held back here: a press on a panel's Start
// button first selects that panel, then goes on to the button and becomes its click.
bool Form_capture_multi_file::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_Text_Event_name && event->type() == QEvent::FocusOut) {
        save_Event();
        return QMainWindow::eventFilter(watched, event);
    }
    if (watched == m_Lbl_capture_folder && event->type() == QEvent::MouseButtonRelease) {
        // A release outside the label does not count, so the user can still call off the click by
        // dragging away before letting go.
        if (m_Lbl_capture_folder->rect().contains(static_cast<QMouseEvent *>(event)->position().toPoint()))
            Lbl_capture_folder_Click();
        return QMainWindow::eventFilter(watched, event);
    }
    if (watched == m_Command_Capture)
        return captureButtonEvent(event) || QMainWindow::eventFilter(watched, event);
    if (event->type() == QEvent::MouseButtonPress) {
        // A label that ignores the press passes it to its parent, so the panel frame's own filter
        // may bring the same press here again. It finds the same index, so selecting a panel must
        // stay harmless when repeated.
        const int i = panelOf(watched);
        if (i >= 0) {
            const PanelControls &pc = m_panels.at(size_t(i));
            if (watched == pc.startMark) {
                // Ctrl + click: the start heat alone; a plain click does nothing.
                if (Ctrl_Down() || (static_cast<QMouseEvent *>(event)->modifiers() & Qt::ControlModifier))
                    station::trappedStep(QStringLiteral("Label_active_start_Click of Sub Form_capture_multi_file"),
                                         [&] { m_station.Set_Active_Heat_Start(int16_t(i)); });
            } else if (watched == pc.fileLabel) {
                Label_filename_Click(i);
            } else {
                // The frame, its labels and captions (Label_file_size_MouseDown, Lbl_heat_ID_MouseDown, ...),
                // the Heat ID box and the buttons.
                Frame_capture_MouseDown(i);
            }
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

void Form_capture_multi_file::Frame_capture_MouseDown(int index)
{
    m_station.Set_Active_heat(int16_t(index));
}

void Form_capture_multi_file::Label_filename_Click(int index)
{
    m_station.Set_Active_heat(int16_t(index));
}

// Returns true when the event is used up and must not reach the button. Example: left pressed
// starts the segment; right pressed as well changes nothing, since the button is already held;
// left released still has right in buttons(), so the segment goes on; right released leaves no
// button and ends it.
bool Form_capture_multi_file::captureButtonEvent(QEvent *event)
{
    const auto type = event->type();
    bool down = false;
    if (type == QEvent::MouseButtonPress || type == QEvent::MouseButtonRelease) {
        // Any mouse button records while held; the segment ends when the last one held is let go.
        const auto *mouse = static_cast<QMouseEvent *>(event);
        if (type == QEvent::MouseButtonRelease && mouse->buttons() != Qt::NoButton)
            return true;
        down = type == QEvent::MouseButtonPress;
    } else if (type == QEvent::KeyPress || type == QEvent::KeyRelease) {
        const auto *key = static_cast<QKeyEvent *>(event);
        // The space bar works like the mouse: down starts, up ends. Automatic repeats of a held
        // key are passed over, so one hold makes one segment. Other keys are left to the button.
        if (key->key() != Qt::Key_Space || key->isAutoRepeat())
            return false;
        down = type == QEvent::KeyPress;
    } else {
        return false;
    }
    // Start and end must alternate. A second press while held, or a release with no press before
    // it, matches the stored state and starts or ends nothing.
    if (down == m_captureHeld)
        return false;
    // The state is stored before the station is called, so an event handled during that call
    // already sees the new state and cannot start or end the same segment twice.
    m_captureHeld = down;
    // The press and release are kept from the button, so its sunken look has to be set by hand.
    m_Command_Capture->setDown(down);
    if (down) {
        Trace_Line(QStringLiteral("****Command_Capture_MouseDown"));
        m_station.Handle_Capture_Start(m_station.activeCaptureHeat());
    } else {
        Trace_Line(QStringLiteral("*Command_Capture_MouseUp"));
        m_station.Handle_Capture_End(m_station.activeCaptureHeat());
    }
    // The button does not see the press, so the pointer leaving it cannot end the segment.
    return true;
}

// The handler at the end covers the whole function: a KxvError in any step is reported and the
// steps after it are left out. The timer is started last, so its ticks reach the station only
// after a load that got through.
void Form_capture_multi_file::formLoad()
try {
    Trace_Line(QStringLiteral("*Form_capture_multi_file Form_Load, begin"));
    Do_Sleep(500, true);
    m_hiddenMenus = station::HiddenMenus::atLoad(globals::g_Compiled);
    showHiddenMenus();
    m_Shape_circle->setVisible(!globals::g_Compiled);
    // An exit already under way ends the load here, before the folder is read, the control box is
    // opened or the timer is started.
    if (globals::g_Exiting)
        return;
    // The window's present place, turned into twips, is the starting value. When Get_Form_Pos
    // returns false the window stays where it is. The size is not used, since the window has a
    // fixed one.
    int32_t l = twips::fromPixels(x()), t = twips::fromPixels(y()), w = 0, h = 0;
    if (Get_Form_Pos(kFormName, l, t, w, h, globals::g_Monitor_Count > 1))
        window_positions::placeWindow(*this, {twips::toPixels(l), twips::toPixels(t)});
    m_station.Load_capture_folder();
    // The label is filled from the station, so Load_capture_folder has to come first.
    m_Lbl_capture_folder->setText(m_station.captureFolder());
    globals::g_Lanes_Shown = true;
    globals::g_Goalline_Shown = true;
    Arrange_Frames();
    Load_Event_name();
    m_station.Update_PC_Time();
    m_Label_version->setText(globals::g_Version);
    m_controlBox.Open(platform::makeControlBox(globals::g_INI_Path, globals::g_Data_Folder));
    m_station.Set_Active_heat(0);
    m_station.Load_Sounds();
    setWindowTitle(QStringLiteral("Strivela Capture multi-file ") + globals::g_Version);
    // The panels and the active marks are painted here once more, after the active heat is set, so
    // the window matches the station even where a step above made no callback.
    for (int i = 0; i < CaptureStation::kPanels; ++i)
        showPanel(i);
    showActiveHeats();
    m_Timer1->start();
} catch (const KxvError &e) {
    station::reportFailure(e, QStringLiteral("Form_Load of Form Form_capture_multi_file"));
}

// The open segment is ended while the camera and the file are still there, and the file is closed
// only after the camera has been given up. The unload is never refused: after a KxvError the
// remaining steps are left out, the error is reported and the result is still true.
bool Form_capture_multi_file::formQueryUnload()
try {
    Trace_Line(QStringLiteral("*Form_QueryUnload Form_capture_multi_file, begin"));
    m_station.endOpenSegment();
    Trace_Line(QStringLiteral("*Form_QueryUnload obj_Capture_HDMI = Nothing"));
    m_station.Terminate_obj_Capture_HDMI();
    m_controlBox.Close();
    Trace_Line(QStringLiteral("*Form_QueryUnload obj_Capture_File_Handler = Nothing"));
    m_station.fileHandler().Close_File();
    m_Timer1->stop();
    Store_Form_Pos(kFormName, twips::fromPixels(x()), twips::fromPixels(y()), 0, 0);
    m_startLink.Stop_Winsock_listen();
    Trace_Line(QStringLiteral("*Form_QueryUnload Form_capture_multi_file, end"));
    return true;
} catch (const KxvError &e) {
    station::reportFailure(e, QStringLiteral("Form_QueryUnload of Form Form_capture_multi_file"));
    return true;
}

void Form_capture_multi_file::closeEvent(QCloseEvent *event)
{
    // No "Close": the window is left through the replay or the program's exit.
    event->ignore();
}

void Form_capture_multi_file::resizeEvent(QResizeEvent *event)
{
    QMainWindow::resizeEvent(event);
    Form_Resize();
}

void Form_capture_multi_file::Form_Resize()
{
    station::trappedStep(QStringLiteral("Form_Resize of Sub Form_capture_multi_file"), [] {});
}

void Form_capture_multi_file::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    // Showing runs the activation even where the window system activates nothing (offscreen);
    // the activation that usually follows the show is then not run twice.
    Form_Activate();
    // The clock starts after the activation, not before it. However long the camera start or a
    // question inside it takes, the full 2000 ms remain for recognising the activation that the
    // window system sends afterwards.
    m_shownAt.start();
}

void Form_capture_multi_file::changeEvent(QEvent *event)
{
    QMainWindow::changeEvent(event);
    if (event->type() != QEvent::ActivationChange)
        return;
    // ActivationChange comes both when the window gains and when it loses the activation; only the
    // gain is of interest.
    if (!isActiveWindow())
        return;
    // Every time the window becomes active, also when it was never hidden (back from the replay);
    // the activation the window system sends right after a show has run already.
    const bool followsShow = m_shownAt.isValid() && m_shownAt.elapsed() < 2000;
    // The mark excuses one activation only. Example: shown at 0 ms, activated at 100 ms, which is
    // skipped; the user leaves and is back at 1500 ms, and this time Form_Activate runs because
    // the mark is no longer valid.
    m_shownAt.invalidate();
    if (!followsShow)
        Form_Activate();
}

void Form_capture_multi_file::Form_Activate()
{
    // A question asked inside the activation gives the window back its activation when it closes.
    if (m_inActivation)
        return;
    m_inActivation = true;
    // Clears the flag on every way out. Should Activate throw, the line after it is not reached,
    // and a flag left set would make each later activation return at once.
    const auto activated = qScopeGuard([this] { m_inActivation = false; });
    station::trappedStep(QStringLiteral("Form_Activate of Form Form_capture_multi_file"), [this] {
        const bool started = m_station.Activate();
        // The guard covers Activate alone. It is lifted here, before the checks that follow, so
        // they run with activations allowed again.
        m_inActivation = false;
        // When the station reports no start, the start link, the Replay button and the capture
        // switch are left alone. showCapture still runs, so the frame counter matches the capture
        // state either way.
        if (started) {
            m_startLinkPanel->Check_TCP_Active();
            m_Command_Video_Replay->setVisible(globals::g_Marathon_Mode);
            m_controlBox.Check_Capture_Switch();
        }
        showCapture();
    });
}

void Form_capture_multi_file::Arrange_Frames()
try {
    for (int i = 0; i < CaptureStation::kPanels; ++i) {
        m_panels.at(size_t(i)).frame->setTitle(station::panelCaption(i));
        // The size is brought up to date first, because showPanel paints the text the station
        // holds at that moment.
        m_station.Update_File_Size(i);
        showPanel(i);
    }
} catch (const KxvError &e) {
    station::reportFailure(e, QStringLiteral("Arrange_frames of Form Form_capture_multi_file"));
}

// Stacks the panels by their real heights. The first panel stays where it is, so the loop starts
// at 1, and it must go upwards because each frame is placed by the one moved before it. A frame at
// 100 with a height of 120 has its bottom at 219, so the next goes to 220 plus the gap of 40
// twips.
void Form_capture_multi_file::Load_Capture_frames()
{
    try {
        for (int i = 1; i < CaptureStation::kPanels; ++i) {
            QGroupBox *before = m_panels.at(size_t(i - 1)).frame;
            QGroupBox *frame = m_panels.at(size_t(i)).frame;
            frame->move(frame->x(), before->geometry().bottom() + 1 + twips::toPixels(40));
            frame->show();
        }
    } catch (const KxvError &e) {
        KXV_Error_Handler(e, 10, QStringLiteral("Load_Capture_frames of Sub Form_capture_multi_file"));
    }
}

// The name is cut to a single line and then given to both the box and g_Event_Name, so the two
// agree. NOEVENT is handed to Read_INI as the fallback name.
void Form_capture_multi_file::Load_Event_name()
try {
    const QString name = Single_Line_Text(Read_INI(QStringLiteral("Canoe"), QStringLiteral("event_name"),
                                                   globals::g_INI_Path, QStringLiteral("NOEVENT")));
    m_Text_Event_name->setText(name);
    globals::g_Event_Name = name;
} catch (const KxvError &e) {
    station::reportFailure(e, QStringLiteral("Load_Event_name of Sub Form_capture_multi_file"));
}

void Form_capture_multi_file::Lbl_capture_folder_Click()
{
    if (m_station.Lbl_capture_folder_Click())
        m_Lbl_capture_folder->setText(m_station.captureFolder());
}

void Form_capture_multi_file::save_Event()
try {
    Write_INI(QStringLiteral("Canoe"), QStringLiteral("event_name"), m_Text_Event_name->text(), globals::g_INI_Path);
    // Reading the name back after the write brings the box and g_Event_Name to what the INI file
    // now yields, which may differ from what was typed, for example after the single-line
    // treatment.
    Load_Event_name();
} catch (const KxvError &e) {
    station::reportFailure(e, QStringLiteral("save_event of Form Form_capture_multi_file"));
}

void Form_capture_multi_file::showPanel(int index)
{
    const station::HeatPanel &h = m_station.panel(index);
    PanelControls &pc = m_panels.at(size_t(index));
    pc.fileLabel->setText(h.fileLabel);
    setTextColour(pc.fileLabel, labelColour(h.fileLabelColour));
    // Setting the text would move the cursor to the end while the user types. The comparison also
    // ends the circle from textChanged to the station and back to this function, since the second
    // time round the texts are equal.
    if (pc.heatId->text() != h.heatId)
        pc.heatId->setText(h.heatId);
    pc.fileSize->setText(h.fileSizeText);
    pc.heatTime->setText(h.heatTimeText);
    pc.startTime->setText(h.startTimeText);
    QFont font = pc.start->font();
    font.setItalic(h.startItalic);
    pc.start->setFont(font);
    if (h.finishGreen)
        pc.finish->setStyleSheet(QStringLiteral("background-color: rgb(0, 255, 0);"));
}

// The capture heat and the start heat are separate and may be different panels: with capture at 1
// and start at 0, the second panel gets the active colour and the first one's Start mark is red.
// All panels are gone through each time, so the marks of the earlier choice are cleared as well.
void Form_capture_multi_file::showActiveHeats()
{
    for (int i = 0; i < CaptureStation::kPanels; ++i) {
        PanelControls &pc = m_panels.at(size_t(i));
        const bool capture = i == m_station.activeCaptureHeat();
        for (QWidget *w : std::initializer_list<QWidget *>{pc.frame, pc.captionHeatId, pc.captionFileSize, pc.captionElapsed,
                                                            pc.captionStartTime, pc.captionFileName, pc.activeFrame,
                                                            pc.captureMark})
            setBackground(w, kActiveColour, capture);
        setBackground(pc.startMark, QColor(255, 0, 0), i == m_station.activeStartHeat());
    }
}

void Form_capture_multi_file::showCapture()
{
    m_Label_num_written->setVisible(m_station.capturing());
    // The count is printed at once when the label appears, without waiting for the next frame to
    // reach showFrame.
    if (m_station.capturing())
        m_station.Print_num_Captured();
}

void Form_capture_multi_file::showFrame()
{
    if (m_station.capturing())
        m_station.Print_num_Captured();
    // Without a camera object nothing is drawn and the picture stays as it is. The colour passed
    // along tells capturing from merely watching.
    if (cls_Capture_HDMI *camera = m_station.camera())
        camera->Draw_Running_Arm_2(*m_Picture_HDMI_arm, m_station.capturing() ? 0x0000FF : 0xFF0000);
}

void Form_capture_multi_file::Timer1_Timer()
{
    m_station.Timer1_Timer();
}

void Form_capture_multi_file::showLabels()
{
    const station::StationLabels &l = m_station.labels();
    m_Label_PC_Time->setText(l.pcTime);
    const station::RunningFpsLabel &fps = l.runningFps;
    m_Label_running_FPS->setText(fps.text);
    // Design means no colour of its own: the label then keeps the colour it has.
    if (fps.colour != station::FpsColour::Design)
        setTextColour(m_Label_running_FPS,
                      fps.colour == station::FpsColour::Red ? QColor(255, 0, 0) : QColor(0, 0, 255));
    m_Label_running_FPS->setVisible(fps.visible);
    // repaint draws at once instead of on the next pass of the event loop, so the new rate is seen
    // even if the program is busy right after this.
    m_Label_running_FPS->repaint();
    m_Label_tcp_status->setText(l.tcpStatus);
}

// Qt flips a checkable item at the click, before the station has decided anything. Setting the
// marks from the station corrects that: if a preview is asked for but not granted, the item was
// checked by the click and is unchecked here.
void Form_capture_multi_file::showMenuChecks()
{
    const std::pair<QAction *, bool> checks[] = {{m_item_preview, m_station.videoPreviewChecked()},
                                                 {m_item_allow_preview, m_station.allowPreviewWhileCapturing()},
                                                 {m_item_pausecam, m_station.cameraPaused()}};
    for (const auto &[item, checked] : checks) {
        // The signals are blocked while the mark is set, so a correction made by the program is
        // not announced as a change. The blocker ends with each turn of the loop and restores the
        // item's earlier setting.
        const QSignalBlocker block(item);
        item->setChecked(checked);
    }
}
