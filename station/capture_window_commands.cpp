/*
 * Fills the capture window's menus and runs the command behind each item, from diagnostics windows
 * to the automatic capture loop. The constructor builds the menus first and then hooks two station
 * callbacks: arriving frames go to the performance window and compression counts to the JPEG debug
 * window, each taking figures while visible. Commands that need the camera ask the station for it
 * at each click, since it may be null. The handlers keep the check marks and the two windows in
 * step, and several commands run through trapped(), which is given the name of the handler.
 */
#include "station/capture_window_commands.h"
#include "station/station_trap.h"

#include "common/conversions.h"
#include "common/error_handler.h"
#include "common/globals.h"
#include "common/ini_access.h"
#include "common/kxv_error.h"
#include "common/sound_helpers.h"
#include "common/time_text.h"
#include "common/trace.h"
#include "common/trace_activation.h"
#include "common/twips.h"
#include "common/window_helpers.h"
#include "capture/capture_diagnostics.h"
#include "capture/cls_capture_hdmi.h"
#include "capture/form_hdmi_performance.h"
#include "capture/form_strivela_hdmi_debug.h"
#include "platform/clock.h"
#include "platform/dialogs.h"
#include "station/auto_capture_loop.h"
#include "station/class_heatstatus_file.h"
#include "station/station_links.h"

#include <QAction>
#include <QApplication>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>

namespace station {
namespace {
const QString kForm = QStringLiteral(" of Form Form_capture_multi_file");

template <class Body> void trapped(const QString &location, Body body)
{
    trappedStep(location, body);
}

QString pixelsText(double twipsValue)
{
    // Whole results go through qint64 because QString::number on a double keeps six significant
    // digits and would turn 1234567 into 1.23457e+06. With 15 twips to the pixel, 19200 prints as
    // 1280 and 100 as 6.66667.
    const double px = twipsValue / twips::PerPixel;
    return px == std::floor(px) ? QString::number(qint64(px)) : QString::number(px);
}
} // namespace

QString minMaxFpsLine(const QString &maxInterval, const QString &minInterval)
{
    // Interval and rate are reciprocal, so the longest interval gives the low rate and comes
    // before the slash.
    const auto low = capture_diagnostics::rateFromInterval(maxInterval);
    const auto high = capture_diagnostics::rateFromInterval(minInterval);
    if (!low || !high)
        return {};
    return QStringLiteral("min max fps: ") + capture_diagnostics::rateText(*low) + QLatin1Char('/') +
           capture_diagnostics::rateText(*high);
}

QString showMySizeText(int widthTwips, int heightTwips, int screenWidthTwips, int screenHeightTwips)
{
    // One constant serves both axes. The window size is divided back to pixels, while the screen
    // size stays in twips.
    const QString perPixel = QString::number(twips::PerPixel);
    return QStringLiteral("My size is: ") + pixelsText(widthTwips) + QLatin1Char('*') + pixelsText(heightTwips) +
           QStringLiteral("\r\nScreen.TwipsPerPixelX = ") + perPixel + QStringLiteral(" Screen.TwipsPerPixelY = ") +
           perPixel + QStringLiteral("\r\nScreen.Width = ") + QString::number(screenWidthTwips) +
           QStringLiteral(" Screen.Height = ") + QString::number(screenHeightTwips);
}

// The window becomes the QObject parent, so Qt deletes this object with it at the latest. The
// callbacks capture this and are set last, when the menu pointers are in place.
CaptureWindowCommands::CaptureWindowCommands(QMainWindow &window, CaptureStation &station, Menus menus,
                                             std::function<void(const QString &)> setHeatIdBox)
    : QObject(&window), m_window(window), m_station(station), m_setHeatIdBox(std::move(setHeatIdBox))
{
    addItems(menus);
    m_station.onFrameArrived = [this](const CapturedFrame &frame) { frameArrived(frame); };
    m_station.onCompressed = [this](const capture_diagnostics::CompressionCounts &counts) { compressed(counts); };
}

CaptureWindowCommands::~CaptureWindowCommands()
{
    // Cleared before the windows go, because a late call would reach jpegWindowLoaded() and build
    // the debug window again.
    m_station.onCompressed = {};
    // Neither window was given a parent, so they are deleted here. The QPointers are null when a
    // window was never made or is already gone, and deleting null does nothing.
    delete m_performance.data();
    delete m_jpegWindow.data();
}

void CaptureWindowCommands::addItems(Menus &m)
{
    // The menu owns the action it creates, and connecting with this as receiver ends the
    // connection when this object dies. The action is returned so that the caller can make it
    // checkable, hide it or name it.
    const auto add = [this](QMenu &menu, const QString &text, void (CaptureWindowCommands::*slot)(),
                            QKeySequence key = {}) {
        QAction *a = menu.addAction(text);
        if (!key.isEmpty())
            a->setShortcut(key);
        if (slot)
            connect(a, &QAction::triggered, this, slot);
        return a;
    };
    // "Form": "View recording" (hidden in the design) before "View last Finished heat", "Exit" last.
    QAction *viewRecording = new QAction(QStringLiteral("View recording"), &m.form);
    connect(viewRecording, &QAction::triggered, this, &CaptureWindowCommands::item_view_recording_Click);
    m.form.insertAction(m.viewLast, viewRecording);
    viewRecording->setVisible(false);
    add(m.form, QStringLiteral("Exit"), &CaptureWindowCommands::item_exit_Click, QKeySequence(Qt::CTRL | Qt::Key_X));

    // "Diagnostics" right after "Settings".
    QMenuBar *bar = m_window.menuBar();
    const QList<QAction *> bars = bar->actions();
    const qsizetype settingsAt = bars.indexOf(m.settings.menuAction());
    // A null action makes insertMenu append, which covers Settings being last as well as not being
    // in the bar. With Form, Settings, Specials the index is 1 and the new menu goes before
    // Specials at 2.
    QAction *afterSettings = settingsAt >= 0 && settingsAt + 1 < bars.size() ? bars.at(settingsAt + 1) : nullptr;
    m_menu_diagnostics = new QMenu(QStringLiteral("Diagnostics"), bar);
    bar->insertMenu(afterSettings, m_menu_diagnostics);
    m_item_HDMI_performance = add(*m_menu_diagnostics, QStringLiteral("HDMI Performance"),
                                  &CaptureWindowCommands::item_HDMI_performance_Click, QKeySequence(Qt::CTRL | Qt::Key_H));
    // Qt flips a checkable action before it emits triggered, so the handler reads the state the
    // user has just asked for.
    m_item_HDMI_performance->setCheckable(true);
    m_item_HDMI_performance->setObjectName(QStringLiteral("item_HDMI_performance"));
    add(*m_menu_diagnostics, QStringLiteral("CPU Usage"), &CaptureWindowCommands::item_cpu_usage_Click)->setVisible(false);
    connect(m_menu_diagnostics->addAction(QStringLiteral("Activate trace")), &QAction::triggered, this,
            [] { Activate_Trace(); });

    // "Specials": the test item and "Pause camera" have no command.
    m.specials.insertAction(m.specials.actions().value(0), new QAction(QStringLiteral("Test"), &m.specials));
    add(m.specials, QStringLiteral("Timing correction"), &CaptureWindowCommands::item_timing_correction_Click)
        ->setObjectName(QStringLiteral("item_timing_correction"));
    add(m.specials, QStringLiteral("MinMaxFps"), &CaptureWindowCommands::item_minmaxfps_Click);

    // "Help" right before "Debug".
    m_menu_help = new QMenu(QStringLiteral("Help"), bar);
    bar->insertMenu(m.debug.menuAction(), m_menu_help);
    add(*m_menu_help, QStringLiteral("About"), &CaptureWindowCommands::item_about_Click);

    QMenu &d = m.debug;
    connect(d.addAction(QStringLiteral("Auto test")), &QAction::triggered, this, [] {
        if (links().showAutotest)
            links().showAutotest();
    });
    add(d, QStringLiteral("Autotest capture"), &CaptureWindowCommands::item_autotest_capture_Click);
    add(d, QStringLiteral("Test_heatstatus"), &CaptureWindowCommands::item_test_heatstatus_Click);
    add(d, QStringLiteral("Update heatstatus"), &CaptureWindowCommands::item_update_heatstatus_Click);
    add(d, QStringLiteral("Measured FPS"), &CaptureWindowCommands::item_measured_fps_Click);
    m_item_direct_compress = add(d, QStringLiteral("Direct Compress"), &CaptureWindowCommands::item_direct_compress_Click,
                                 QKeySequence(Qt::CTRL | Qt::Key_D));
    m_item_direct_compress->setCheckable(true);
    d.addAction(QStringLiteral("Direct write compressed")); // no action
    add(d, QStringLiteral("Direct compress results"), &CaptureWindowCommands::item_direct_compress_results_Click);
    m_item_debug_form = add(d, QStringLiteral("Debug_form"), &CaptureWindowCommands::item_debug_form_Click);
    m_item_debug_form->setCheckable(true);
    add(d, QStringLiteral("Show my size"), &CaptureWindowCommands::item_show_my_size_Click);
    connect(d.addAction(QStringLiteral("Playpop")), &QAction::triggered, this, [] { PlayPOP(false); });
    add(d, QStringLiteral("Show active control"), &CaptureWindowCommands::item_show_active_control_Click);
    // The calls above append behind what the menu already held, so the whole menu is put in order
    // at the end.
    reorderDebugMenu(d);
}

// Ranks each action by the place of its text in the list; Ring gets 2 and so lands between
// Autotest capture at 1 and Fail at 3. A text not in the list gets 16, the list's size, and goes
// to the end, where the stable sort keeps such items in their old order. The match is exact, so
// renaming an item means changing the list too.
void CaptureWindowCommands::reorderDebugMenu(QMenu &debug)
{
    static const QStringList order = {
        QStringLiteral("Auto test"),       QStringLiteral("Autotest capture"),        QStringLiteral("Ring"),
        QStringLiteral("Fail"),            QStringLiteral("Test_heatstatus"),         QStringLiteral("Update heatstatus"),
        QStringLiteral("Start Winsock"),   QStringLiteral("Measured FPS"),            QStringLiteral("Pause camera"),
        QStringLiteral("Direct Compress"), QStringLiteral("Direct write compressed"), QStringLiteral("Direct compress results"),
        QStringLiteral("Debug_form"),      QStringLiteral("Show my size"),            QStringLiteral("Playpop"),
        QStringLiteral("Show active control")};
    QList<QAction *> actions = debug.actions();
    std::stable_sort(actions.begin(), actions.end(), [](QAction *a, QAction *b) {
        const auto rank = [](QAction *x) {
            const qsizetype i = order.indexOf(x->text());
            return i < 0 ? order.size() : i;
        };
        return rank(a) < rank(b);
    });
    // removeAction takes an action out of the menu without deleting it, so the pointers kept in
    // members and the connections stay valid.
    for (QAction *a : actions)
        debug.removeAction(a);
    debug.addActions(actions);
}

// Searches one level below the menu bar and returns the first match, or null. Entries inside
// submenus are not reached.
QAction *CaptureWindowCommands::item(const QString &text) const
{
    for (QAction *top : m_window.menuBar()->actions())
        if (QMenu *menu = top->menu())
            for (QAction *a : menu->actions())
                if (a->text() == text)
                    return a;
    return nullptr;
}

void CaptureWindowCommands::message(const QString &text)
{
    platform::dialogs().messageBox(text, platform::vbOKOnly);
}

// ---------------------------------------------------------------- diagnostics windows

void CaptureWindowCommands::frameArrived(const CapturedFrame &frame)
{
    if (m_performance && m_performance->isVisible())
        m_performance->HDMI_event(int32_t(frame.captureMill), frame.captureDelta);
}

Form_Strivela_HDMI_debug &CaptureWindowCommands::jpegWindowLoaded()
{
    if (!m_jpegWindow)
        m_jpegWindow = new Form_Strivela_HDMI_debug;
    return *m_jpegWindow;
}

void CaptureWindowCommands::compressed(const capture_diagnostics::CompressionCounts &counts)
{
    // The first look at the window loads it (hidden): its version line holds that moment.
    Form_Strivela_HDMI_debug &w = jpegWindowLoaded();
    if (w.isVisible())
        w.showStatistics(capture_diagnostics::jpegStatistics(counts, platform::timeGetTime()));
}

void CaptureWindowCommands::item_debug_form_Click()
{
    Form_Strivela_HDMI_debug &w = jpegWindowLoaded();
    w.setVisible(m_item_debug_form->isChecked());
    Set_Topmost(&w);
}

// Checking the item builds or reuses the window, fills it and shows it. Hide_HDMI_performance()
// merely hides it, so a later check finds the same window, whereas unchecking here deletes it.
void CaptureWindowCommands::item_HDMI_performance_Click()
{
    trapped(QStringLiteral("item_HDMI_performance_Click of Form Form_capture_multi_file"), [this] {
        cls_Capture_HDMI *camera = m_station.camera();
        // The frame time is a divisor further down, so zero counts as no source.
        if (!camera || camera->HDMI_10_mill() == 0) {
            // The click already toggled the check: put it back.
            m_item_HDMI_performance->setChecked(!m_item_HDMI_performance->isChecked());
            message(QStringLiteral("No active HDMI source!"));
            return;
        }
        if (!m_item_HDMI_performance->isChecked()) {
            delete m_performance.data(); // unloaded
            return;
        }
        if (!m_performance) {
            m_performance = new Form_HDMI_performance;
            // A request to hide from within the window comes back here, so that the menu check is
            // dropped along with it.
            m_performance->onHideRequested = [this] { Hide_HDMI_performance(); };
        }
        m_performance->Show_Properties(camera->Current_FriendlyName() + QStringLiteral(" / ") +
                                       camera->Current_PropertyString());
        // frameArrived() feeds a visible window, so the counters are cleared before show().
        m_performance->Reset_Counters();
        m_performance->show();
        const int32_t tenFrames = camera->HDMI_10_mill();
        // The ten-frame time in milliseconds is divided by ten for one frame and then into 1000:
        // 400 gives 40 ms and 25 fps. The cast cuts the fraction, so 167 gives 59.88 and shows 59.
        m_performance->HDMI_Dimensions(camera->HDMI_Sample_Dimensions() + QStringLiteral(", ") +
                                       QString::number(int64_t(1000.0 / (tenFrames / 10.0))) + QStringLiteral(" fps"));
        Fill_MinMax();
        Set_Topmost(m_performance);
    });
}

void CaptureWindowCommands::Hide_HDMI_performance()
try {
    // setChecked does not emit triggered, so item_HDMI_performance_Click() does not run and the
    // window is kept.
    m_item_HDMI_performance->setChecked(false);
    if (m_performance)
        m_performance->hide();
} catch (const KxvError &e) {
    reportFailure(e, QStringLiteral("Hide_HDMI_performance of Sub Form_capture_multi_file"));
}

// Does nothing while the window or the camera is missing. An interval that gives no rate passes an
// empty line instead of failing, unlike item_minmaxfps_Click().
void CaptureWindowCommands::Fill_MinMax()
{
    cls_Capture_HDMI *camera = m_station.camera();
    if (m_performance && camera)
        m_performance->Fill_min_max_fps(minMaxFpsLine(camera->MaxInterval(), camera->MinInterval()));
}

void CaptureWindowCommands::item_minmaxfps_Click()
{
    trapped(QStringLiteral("item_minmaxfps_Click") + kForm, [this] {
        cls_Capture_HDMI *camera = m_station.camera();
        // With no camera an empty text stands in for the interval; it gives no rate, so this case
        // ends in the same error as an unknown interval.
        const auto low = capture_diagnostics::rateFromInterval(camera ? camera->MaxInterval() : QString());
        const auto high = capture_diagnostics::rateFromInterval(camera ? camera->MinInterval() : QString());
        if (!low || !high)
            throw KxvError(11, QStringLiteral("No frame interval known for the selected video format"));
        message(QStringLiteral("min/max fps = ") + capture_diagnostics::rateText(*low) + QLatin1Char(',') +
                capture_diagnostics::rateText(*high));
    });
}

// ---------------------------------------------------------------- settings and tests

void CaptureWindowCommands::item_timing_correction_Click()
{
    trapped(QStringLiteral("item_timing_correction_Click of Form Form_capture_multi_file"), [] {
        const QString reply = platform::dialogs().inputBox(QStringLiteral("Enter new timing correction"),
                                                           QStringLiteral("Strivela timing"),
                                                           QString::number(globals::g_Timing_Correction));
        const int32_t value = cInt32(reply); // an empty reply (Cancel) fails here too; nothing changes
        // The running value is set before the INI is written, so it already applies should the
        // write throw.
        globals::g_Timing_Correction = value;
        Write_INI(QStringLiteral("Settings"), QStringLiteral("timingcorrection"), QString::number(value),
                  globals::g_INI_Path);
    });
}

void CaptureWindowCommands::item_autotest_capture_Click()
{
    if (m_loopRunning) // the loop's own waits let this command through again
        return;
    trapped(QStringLiteral("item_autotest_capture_Click") + kForm, [this] {
        const QString reply = platform::dialogs().inputBox(QStringLiteral("Enter files/segments"),
                                                           QStringLiteral("Specify Loop"), QStringLiteral("2,10"));
        if (reply.isEmpty())
            return; // cancelled
        const LoopCounts counts = parseLoopReply(reply);
        AutoCaptureLoop loop(m_station, {m_setHeatIdBox, [this](const QString &c) { m_window.setWindowTitle(c); },
                                         [](int32_t ms) { Do_Sleep(ms, true); },
                                         [](int16_t lo, int16_t hi) { return Random_Between(lo, hi); }});
        m_loopRunning = true;
        // Clears the flag on every way out of this block, a throw from run() included. Left set,
        // it would make the command return at once for the rest of the object's life.
        struct Done {
            bool &flag;
            ~Done() { flag = false; }
        } done{m_loopRunning};
        loop.run(counts);
    });
}

void CaptureWindowCommands::item_test_heatstatus_Click()
{
    trapped(QStringLiteral("item_test_heatstatus_Click") + kForm, [this] {
        // Made at the first use, which also fixes its path, and then shared by both test commands.
        if (!m_Heat_Status_File)
            m_Heat_Status_File = std::make_unique<Class_Heatstatus_file>();
        m_Heat_Status_File->Write_Test();
    });
}

void CaptureWindowCommands::item_update_heatstatus_Click()
{
    trapped(QStringLiteral("item_update_heatstatus_Click") + kForm, [this] {
        if (!m_Heat_Status_File)
            m_Heat_Status_File = std::make_unique<Class_Heatstatus_file>();
        m_Heat_Status_File->Write_Test_2();
    });
}

// ---------------------------------------------------------------- camera figures

void CaptureWindowCommands::item_measured_fps_Click()
{
    cls_Capture_HDMI *camera = m_station.camera();
    message(QString::number(camera ? camera->Measured_fps() : 0.0f));
}

void CaptureWindowCommands::item_direct_compress_Click()
{
    // The direct capture path in use does not read the flag.
    if (cls_Capture_HDMI *camera = m_station.camera())
        camera->setDirect_Compress(m_item_direct_compress->isChecked());
}

void CaptureWindowCommands::item_direct_compress_results_Click()
{
    cls_Capture_HDMI *camera = m_station.camera();
    message(QStringLiteral("Number Direct Compress = ") + QString::number(camera ? camera->Direct_Compressed_Num() : 0) +
            QStringLiteral("\r\nMax Direct compress size = ") +
            QString::number(camera ? camera->Max_Direct_Compressed_size() : 0));
}

// ---------------------------------------------------------------- small commands

void CaptureWindowCommands::item_show_my_size_Click()
{
    const QScreen *screen = m_window.screen();
    const QSize s = screen ? screen->size() : QSize();
    // frameGeometry() includes the title bar and borders. The sizes are turned into twips because
    // showMySizeText() takes them so and divides the window's back to pixels.
    message(showMySizeText(twips::fromPixels(m_window.frameGeometry().width()),
                           twips::fromPixels(m_window.frameGeometry().height()), twips::fromPixels(s.width()),
                           twips::fromPixels(s.height())));
}

void CaptureWindowCommands::item_show_active_control_Click()
{
    // focusWidget() is the child that last received the focus in this window, even when the window
    // is not active. One without an object name is shown by its class name, and no focus gives an
    // empty message.
    const QWidget *focus = m_window.focusWidget();
    QString name = focus ? focus->objectName() : QString();
    if (focus && name.isEmpty())
        name = QString::fromLatin1(focus->metaObject()->className());
    message(name);
}

void CaptureWindowCommands::item_view_recording_Click()
{
    trapped(QStringLiteral("item_view_recording_Click of Sub Form_capture_multi_file"), [this] {
        // The open segment is ended before the capture is stopped, and the replay opens last,
        // after the capturing flag is down and the DV events are flushed.
        m_station.endOpenSegment();
        m_station.Stop_Capture();
        globals::g_Capturing = false;
        Flush_DV_events();
        if (links().showReplay)
            links().showReplay();
    });
}

void CaptureWindowCommands::item_cpu_usage_Click()
{
    const int32_t load = links().cpuUsage ? links().cpuUsage() : 0;
    message(QStringLiteral("CPU Usage = ") + QString::number(load) + QLatin1Char('%'));
}

void CaptureWindowCommands::item_exit_Click()
{
    if (links().exitProgram)
        links().exitProgram();
    // Reached when exitProgram returns, and also when no such link is set.
    Trace_Line(QStringLiteral("******After calling Strivela_Exit"));
}

void CaptureWindowCommands::item_about_Click()
{
    Trace_Line(QStringLiteral("item_about_Click"));
    if (links().showAbout)
        links().showAbout();
}

} // namespace station
