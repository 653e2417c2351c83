#include "app/main/program_setup.h"
#include "app/main/results_window_link.h"

#include "app/about_box.h"
#include "app/app_hooks.h"
#include "app/capture_station_link.h"
#include "common/common_hooks.h"
#include "common/error_handler.h"
#include "common/error_trap.h"
#include "common/globals.h"
#include "common/ini_access.h"
#include "common/trace.h"
#include "common/window_registry.h"
#include "app/form_calibrate.h"
#include "app/file_list_routines.h"
#include "app/form_check_software.h"
#include "app/initialization.h"
#include "app/legacy_start_window.h"
#include "app/performance.h"
#include "app/settings_window.h"
#include "app/shell_routines.h"
#include "app/shutdown.h"
#include "app/startup_window.h"
#include "capture/capture_hooks.h"
#include "capture/cls_capture_hdmi.h"
#include "capture/form_select_video.h"
#include "capture/source_selection.h"
#include "marathon/form_strivela_marathon.h"
#include "marathon/frm_strivela_marathon_settime.h"
#include "marathon/marathon_links.h"
#include "marathon/marathon_windows.h"
#include "platform/argument_paths.h"
#include "platform/capture_source.h"
#include "platform/control_box.h"
#include "platform/data_dir.h"
#include "platform/dialogs.h"
#include "replay/attach_time.h"
#include "replay/auto_detect_link.h"
#include "replay/elapsed_time.h"
#include "replay/frm_kanot_2.h"
#include "replay/judging_input.h"
#include "replay/replay_navigation.h"
#include "capture/live_preview_window.h"
#include "videofile/program_video_file.h"
#include "results/frm_results.h"
#include "results/print_commands.h"
#include "replay/form_autotest.h"
#include "station/capture_window_commands.h"
#include "results/recording_print_target.h"
#include "station/form_capture_multi_file.h"
#include "station/station_links.h"
#include "videofile/cls_videofile_handler.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QSlider>
#include <QKeySequence>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPointer>
#include <QTimer>
#include <QTreeWidget>

#include <cstdio>
#include <functional>
#include <memory>
#include <optional>

namespace program_setup {

namespace {

WindowRegistry &registry() { return WindowRegistry::instance(); }

QString plainCaption(QString text) { return text.remove(QLatin1Char('&')); }

// The capture station window; loading it runs its load step (capture folder, event name, panels).
Form_capture_multi_file &stationWindow() { return form<Form_capture_multi_file>(); }

// The station's state when its window is loaded; never loads it (exit, fault).
station::CaptureStation *loadedStation()
{
    Form_capture_multi_file *w = registry().ifLoaded<Form_capture_multi_file>();
    return w ? &w->station() : nullptr;
}

void bringUp(QWidget &window)
{
    window.show();
    window.raise();
    window.activateWindow();
}

// The measurements of the shell that the replay window's "Specials" menu offers; added once, and
// only where the window does not offer them itself.
// Judging, results window, capture station and exit joined to a freshly loaded replay window.
void joinReplay(Frm_kanot_2 &replay)
{
    printing::printHooks().checkPrinter = [] { Check_Printer(); };
    Check_Printer();
    printing::setUpPrinting(replay);
    judging::installJudging(replay);
    connectResultsWindow(replay); // after the judging: the results hooks refill its tables
    auto_detect::installAutoDetect(replay);
    ReplayHooks &hooks = replay.hooks();
    hooks.videoCapture = [] { showCaptureStation(); };
    hooks.exitProgram = [] { Strivela_exit(); };
    hooks.registerFileAssociation = [] { return Associate_File_Extension(); };
    hooks.showMarathonWindows = [] { Show_Marathon_Windows(true); };
    hooks.marathonFieldShown = [](const QString &caption, int32_t timeOfDay) {
        if (auto *setTime = registry().ifLoaded<Frm_Strivela_Marathon_settime>())
            setTime->showFieldTime(caption, timeOfDay);
    };
    hooks.showAbout = [] { Do_about(); };
    hooks.fullScreen = [](QWidget *window) { SetFormFullScreen(window); };
    hooks.restartProgram = [] {
        // The start-up window is loaded first, so the program never runs out of windows (and ends) on the way.
        Form_HDMI_marathon_Startup &startup = form<Form_HDMI_marathon_Startup>();
        for (QWidget *window : registry().windows())
            if (window != &startup)
                registry().unload(window);
        startup.show();
        startup.Restart_program();
    };
    QPointer<Frm_kanot_2> window(&replay);
    hooks.calibrateClock = [window] {
        if (!window)
            return;
        auto *calibrate = window->findChild<Form_calibrate *>();
        if (!calibrate)
            calibrate = new Form_calibrate(window);
        bringUp(*calibrate);
    };
    hooks.diskPerformance = [] {
        const QString speed = Class_disk_mem_perf().DiskPerf();
        if (!speed.isEmpty()) // a failure has been told already
            platform::dialogs().messageBox(speed);
    };
    ReplayHooks::AutotestStation &autotest = hooks.autotestStation;
    autotest.setHeatId = [](const QString &id) { stationWindow().panelControls(0).heatId->setText(id); };
    autotest.autoNew = [] { stationWindow().station().Auto_New(); };
    autotest.autoStart = [] { stationWindow().station().Auto_Start(); };
    autotest.autoCaptureStart = [] { stationWindow().station().Auto_Capture_start(); };
    autotest.autoCaptureEnd = [] { stationWindow().station().Auto_Capture_end(); };
    autotest.autoFinish = [] { stationWindow().station().Auto_finish(); };
}

} // namespace

Frm_kanot_2 &replayWindow()
{
    if (Frm_kanot_2 *loaded = registry().ifLoaded<Frm_kanot_2>())
        return *loaded;
    // The window's own load step would open the named recording before the judging and the
    // results window are joined; it is opened here right after instead.
    const QString recording = platform::firstPlainArgument(platform::programArguments());
    Frm_kanot_2::setCommandLine({});
    Frm_kanot_2 &replay = form<Frm_kanot_2>();
    joinReplay(replay);
    if (!recording.isEmpty() && !globals::g_Exiting)
        replay.Start_Association(recording);
    return replay;
}

void showReplay()
{
    Frm_kanot_2 &replay = replayWindow();
    bringUp(replay);
    // Shown again after the capture station: no resize places the results window then.
    if (!globals::g_Marathon_Mode && replay.hooks().dockResults)
        replay.hooks().dockResults();
}

void showCaptureStation()
{
    Trace_Line(QStringLiteral("item_video_capture_Click"));
    Frm_kanot_2 &replay = replayWindow();
    // The replay window's own "Close File": recording closed, results and heat data emptied.
    replay.closeFileCommand();
    replay.hide();
    if (Frm_results *results = registry().ifLoaded<Frm_results>())
        results->hide();
    bringUp(stationWindow());
}

namespace {

// The visible windows, the active one first.
QList<QWidget *> stepWindows()
{
    QList<QWidget *> windows;
    if (QWidget *active = QApplication::activeWindow())
        windows << active;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->isVisible() && !windows.contains(w))
            windows << w;
    return windows;
}

// The first visible, enabled control of type W with that object name.
template <class W> W *findStepControl(const QString &name)
{
    for (QWidget *window : stepWindows())
        for (W *w : window->findChildren<W *>())
            if (w->isVisible() && w->isEnabled() && w->objectName() == name)
                return w;
    return nullptr;
}

bool stepButtonFits(const QAbstractButton *button, const QString &name)
{
    return button->isVisible() && button->isEnabled() &&
           (button->objectName() == name || plainCaption(button->text()) == name);
}

QAbstractButton *findStepButton(const QString &name)
{
    for (QWidget *window : stepWindows())
        for (QAbstractButton *button : window->findChildren<QAbstractButton *>())
            if (stepButtonFits(button, name))
                return button;
    return nullptr;
}

// Presses the button or menu command named step in the first visible window that has it.
bool pressStep(const QString &step)
{
    for (QWidget *window : stepWindows()) {
        for (QAbstractButton *button : window->findChildren<QAbstractButton *>()) {
            if (stepButtonFits(button, step)) {
                button->click();
                return true;
            }
        }
        for (QAction *action : window->findChildren<QAction *>()) {
            if (action->isEnabled() && (action->objectName() == step || plainCaption(action->text()) == step)) {
                action->trigger();
                return true;
            }
        }
    }
    return false;
}

// "Name=text": the operator clicks into the named box (its window becomes the active one), types
// the text over what is there and leaves the box with Tab, so its lost-focus handling runs.
bool typeStep(const QString &name, const QString &text)
{
    QLineEdit *box = findStepControl<QLineEdit>(name);
    if (!box)
        return false;
    QWidget *window = box->window();
    if (QApplication::activeWindow() != window) {
        window->raise();
        window->activateWindow();
        QApplication::setActiveWindow(window);
    }
    box->setFocus(Qt::MouseFocusReason);
    box->selectAll();
    box->insert(text);
    if (!box->hasFocus())
        return true; // the typing itself moved on
    QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier, QStringLiteral("\t"));
    QCoreApplication::sendEvent(box, &tab);
    if (box->hasFocus()) // nothing else takes the focus
        box->clearFocus();
    return true;
}

// "key:Name=keys": the keys (as a key sequence text, "3" or "End") pressed on the named control.
bool keyStep(const QString &name, const QString &keys)
{
    QWidget *target = findStepControl<QWidget>(name);
    if (!target)
        return false;
    const QKeySequence sequence = QKeySequence::fromString(keys);
    if (sequence.isEmpty())
        return false;
    target->setFocus();
    for (int i = 0; i < sequence.count(); ++i) {
        const QKeyCombination combination = sequence[i];
        const QString text = QKeySequence(combination.key()).toString();
        for (QEvent::Type type : {QEvent::KeyPress, QEvent::KeyRelease}) {
            QKeyEvent event(type, combination.key(), combination.keyboardModifiers(), text.size() == 1 ? text : QString());
            QCoreApplication::sendEvent(target, &event);
        }
    }
    return true;
}

void sendMouse(QWidget &widget, QEvent::Type type, Qt::KeyboardModifiers modifiers = Qt::NoModifier,
               Qt::MouseButton button = Qt::LeftButton)
{
    const QPointF at(widget.width() / 2.0, widget.height() / 2.0);
    QMouseEvent event(type, at, widget.mapToGlobal(at), button,
                      type == QEvent::MouseButtonPress ? button : Qt::NoButton, modifiers);
    QCoreApplication::sendEvent(&widget, &event);
}

// "click:Name" or "click:Name=Ctrl" (keys joined by "+": Ctrl, Shift, Alt): a left click on the
// named control with those keys held; a control taking the focus by a click gets it first, as
// under a real mouse.
bool clickStep(const QString &name, const QString &keys)
{
    Qt::KeyboardModifiers modifiers;
    for (const QString &key : keys.split(QLatin1Char('+'), Qt::SkipEmptyParts)) {
        const QString k = key.trimmed().toLower();
        if (k == QLatin1String("ctrl"))
            modifiers |= Qt::ControlModifier;
        else if (k == QLatin1String("shift"))
            modifiers |= Qt::ShiftModifier;
        else if (k == QLatin1String("alt"))
            modifiers |= Qt::AltModifier;
        else
            return false;
    }
    QWidget *target = findStepControl<QWidget>(name);
    if (!target)
        return false;
    QWidget *window = target->window();
    if (QApplication::activeWindow() != window) {
        window->raise();
        window->activateWindow();
        QApplication::setActiveWindow(window);
    }
    if (target->focusPolicy() & Qt::ClickFocus)
        target->setFocus(Qt::MouseFocusReason);
    QPointer<QWidget> alive(target);
    sendMouse(*target, QEvent::MouseButtonPress, modifiers);
    if (alive)
        sendMouse(*alive, QEvent::MouseButtonRelease, modifiers);
    return true;
}

void runNextStep(QStringList steps, int delayMs = 300);

// "row:Name=n": a click on row n (from 0) of the named list (the video sources and formats).
bool rowStep(const QString &name, int row)
{
    auto *list = findStepControl<QTreeWidget>(name);
    if (!list || row < 0 || row >= list->topLevelItemCount())
        return false;
    QTreeWidgetItem *item = list->topLevelItem(row);
    list->scrollToItem(item);
    const QPoint at = list->visualItemRect(item).center();
    QWidget *viewport = list->viewport();
    for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
        QMouseEvent event(type, QPointF(at), viewport->mapToGlobal(QPointF(at)), Qt::LeftButton,
                          type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(viewport, &event);
    }
    return true;
}

// "hold:Name=ms" or "hold:Name=ms,Right": the mouse button (Left, the default, Right or Middle)
// held down on the named button for ms milliseconds.
bool holdStep(const QString &name, const QString &how, const QStringList &rest)
{
    const QStringList parts = how.split(QLatin1Char(','));
    bool isNumber = false;
    const int ms = parts.first().trimmed().toInt(&isNumber);
    const QString which = parts.size() > 1 ? parts.at(1).trimmed().toLower() : QStringLiteral("left");
    const std::optional<Qt::MouseButton> mouseButton =
        which == QLatin1String("left")     ? std::optional(Qt::LeftButton)
        : which == QLatin1String("right")  ? std::optional(Qt::RightButton)
        : which == QLatin1String("middle") ? std::optional(Qt::MiddleButton)
                                           : std::nullopt;
    if (!isNumber || ms < 0 || parts.size() > 2 || !mouseButton)
        return false;
    QAbstractButton *button = findStepButton(name);
    if (!button)
        return false;
    // The release is armed first: a button that works while it is held (the start correction's
    // triangles) returns from its press only once the release has reached it.
    QTimer::singleShot(ms, qApp, [b = QPointer<QAbstractButton>(button), rest, mouseButton] {
        if (b)
            sendMouse(*b, QEvent::MouseButtonRelease, Qt::NoModifier, *mouseButton);
        runNextStep(rest);
    });
    sendMouse(*button, QEvent::MouseButtonPress, Qt::NoModifier, *mouseButton);
    return true;
}

// "waitfor:name": the steps go on once a file of that name is in the data folder, so a test
// driving the program from outside decides when the operator carries on.
bool waitForFileStep(const QString &name, const QStringList &rest)
{
    if (name.isEmpty() || name.contains(QLatin1Char('/')) || name == QLatin1String("..") || name == QLatin1String("."))
        return false;
    const QString path = QDir(platform::dataDir()).filePath(name);
    if (QFileInfo::exists(path)) {
        runNextStep(rest);
    } else {
        QTimer::singleShot(100, qApp, [name, rest] { waitForFileStep(name, rest); });
    }
    return true;
}

// "mark:name": an empty file of that name is written into the data folder, so a test driving the
// program from outside knows the steps before it are done.
bool markStep(const QString &name)
{
    if (name.isEmpty() || name.contains(QLatin1Char('/')) || name == QLatin1String("..") || name == QLatin1String("."))
        return false;
    QFile file(QDir(platform::dataDir()).filePath(name));
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.close();
    return true;
}

// Runs step; the steps after it follow once it returns, or once it has opened a modal window
// (they then run inside that window's event loop, and may answer it).
void runStepThenGoOn(const std::function<bool()> &step, const QString &text, const QStringList &rest)
{
    auto goneOn = std::make_shared<bool>(false);
    const auto goOn = [goneOn, rest] {
        if (*goneOn)
            return;
        *goneOn = true;
        runNextStep(rest);
    };
    QPointer<QTimer> watch = new QTimer(qApp);
    watch->setInterval(100);
    QObject::connect(watch, &QTimer::timeout, qApp, [watch, goOn] {
        if (QApplication::activeModalWidget()) {
            watch->stop();
            goOn();
        }
    });
    watch->start();
    const bool found = step();
    if (watch)
        watch->deleteLater();
    if (!found)
        std::fprintf(stderr, "strivela: operator step not found: %s\n", qPrintable(text));
    goOn();
}

void runNextStep(QStringList steps, int delayMs)
{
    if (steps.isEmpty())
        return;
    QTimer::singleShot(delayMs, qApp, [steps]() mutable {
        const QString step = steps.takeFirst().trimmed();
        bool found = true;
        if (step.startsWith(QLatin1String("wait:"))) {
            runNextStep(steps, step.mid(5).toInt());
            return;
        }
        if (step.startsWith(QLatin1String("waitfor:"))) {
            if (waitForFileStep(step.mid(8), steps))
                return;
            found = false;
        } else if (step.startsWith(QLatin1String("mark:"))) {
            found = markStep(step.mid(5));
        } else if (step.startsWith(QLatin1String("hold:"))) {
            const QString what = step.mid(5);
            const qsizetype eq = what.lastIndexOf(QLatin1Char('='));
            if (eq > 0 && holdStep(what.left(eq), what.mid(eq + 1), steps))
                return; // the next step follows the release
            found = false;
        } else if (step.startsWith(QLatin1String("click:"))) {
            const QString what = step.mid(6);
            const qsizetype eq = what.indexOf(QLatin1Char('='));
            const QString name = eq > 0 ? what.left(eq) : what;
            const QString keys = eq > 0 ? what.mid(eq + 1) : QString();
            runStepThenGoOn([name, keys] { return !name.isEmpty() && clickStep(name, keys); }, step, steps);
            return;
        } else if (step.startsWith(QLatin1String("row:"))) {
            const QString what = step.mid(4);
            const qsizetype eq = what.indexOf(QLatin1Char('='));
            runStepThenGoOn([what, eq] { return eq > 0 && rowStep(what.left(eq), what.mid(eq + 1).toInt()); }, step, steps);
            return;
        } else if (step.startsWith(QLatin1String("key:"))) {
            const QString what = step.mid(4);
            const qsizetype eq = what.indexOf(QLatin1Char('='));
            runStepThenGoOn([what, eq] { return eq > 0 && keyStep(what.left(eq), what.mid(eq + 1)); }, step, steps);
            return;
        } else if (const qsizetype eq = step.indexOf(QLatin1Char('=')); eq > 0) {
            runStepThenGoOn([step, eq] { return typeStep(step.left(eq), step.mid(eq + 1)); }, step, steps);
            return;
        } else if (!step.isEmpty()) {
            runStepThenGoOn([step] { return pressStep(step); }, step, steps);
            return;
        }
        if (!found)
            std::fprintf(stderr, "strivela: operator step not found: %s\n", qPrintable(step));
        runNextStep(steps);
    });
}

} // namespace

void runOperatorSteps(const QString &steps) { runNextStep(steps.split(QLatin1Char(';'), Qt::SkipEmptyParts)); }

} // namespace program_setup

namespace {

void wireShell()
{
    // A running program holds the single-instance lock already: a second copy never gets this far,
    // so previousInstance stays empty.
    installAppHooks({
        .showStartWindow = [] { form<Form_HDMI_marathon_Startup>().show(); },
        .showAbout = [] { Do_about(); },
        .runBenchmark =
            [] {
                JPEG_bench_to_mess();
                JPEG_BENCH_to_MSGBOX();
            },
        .showSpecialsMenu = [] { program_setup::replayWindow().showSpecialsMenu(); },
        .displaySettings =
            [] {
                if (auto *startup = WindowRegistry::instance().ifLoaded<Form_HDMI_marathon_Startup>())
                    startup->Display_Settings();
            },
        .showIfNoWindowShown = [](const QWidget *leaving) { Form_HDMI_marathon_Startup::Show_If_No_Window_Shown(leaving); },
        .loadSettings = [] { form<Form_Strivela_settings>().Load_Strivela_Settings(); },
        .qualityOptions = Form_Strivela_Full_Startup::qualityOptions(),
        .controlBoxLibraryVersion = [] { return std::optional<QString>(platform::controlBoxLibraryVersion()); },
        .setCaptureRotate = [](bool rotate) { program_setup::stationWindow().station().Set_Capture_Rotate(rotate); },
        .setDisplayCrop = [](int16_t width, int16_t height) { form<Frm_fullscreen>().Set_Display_Crop(width, height); },
        .setObjCaptureCrop = [] { program_setup::stationWindow().station().Set_OBJ_Capture_Crop(); },
        .showSelectVideo = [] { program_setup::bringUp(form<Form_select_Video>()); },
    });
    installCommonHooks({
        .exitProgram = [] { shutdown::endNow(0); },
        .initialise = [] { Strivela_Initialization(); },
    });
}

// What the start-up and the exit ask of the replay window and the program-wide video file object.
void wireReplay()
{
    auto &replay = appHooksToChange().replay;
    if (!replay.loadHidden)
        replay.loadHidden = [] { program_setup::replayWindow(); };
    if (!replay.show)
        replay.show = [] { program_setup::showReplay(); };
    if (!replay.setTimingFrametimestamp)
        replay.setTimingFrametimestamp = [] { judging::Set_Timing_Frametimestamp(globals::g_INI_Path); };
    if (!replay.setTimingFramecount)
        replay.setTimingFramecount = [] { judging::Set_Timing_Framecount(globals::g_INI_Path); };
    if (!replay.setMarathonStartSize)
        replay.setMarathonStartSize = [] { program_setup::replayWindow().Set_Marathon_Start_Size(); };
    if (!replay.activateMarathon)
        replay.activateMarathon = [] {
            if (auto &hide = program_setup::replayWindow().hooks().hideResults)
                hide();
            Show_Marathon_Windows(true);
        };
    if (!replay.marathonOptions)
        replay.marathonOptions = [] { program_setup::replayWindow().Marathon_Options(); };
    if (!replay.showAutoDetect)
        replay.showAutoDetect = [] {
            if (auto &show = program_setup::replayWindow().hooks().autoDetect.show)
                show(true);
        };
    if (!replay.window)
        replay.window = []() -> QWidget * { return WindowRegistry::instance().ifLoaded<Frm_kanot_2>(); };

    // The properties and file timing windows print on the default printer.
    recording_print::printTarget() = printing::recordingPrintTarget();

    auto &player = appHooksToChange().programPlayer;
    if (!player.setIdString)
        player.setIdString = [](const QString &id) { obj_KX3_Player().setID_string(id); };

    // The replay window's times take off the video delay as typed in the settings window.
    judging::judge().elapsed().videoDelayText = [] {
        if (auto *settings = WindowRegistry::instance().ifLoaded<Form_Strivela_settings>())
            return settings->videoDelayText();
        return Read_INI(QStringLiteral("settings"), QStringLiteral("videodelay"), globals::g_INI_Path,
                        QStringLiteral("200"));
    };
}

// The capture station owns the one camera object for the whole run; the settings window, the
// exit and a capture fault reach it here.
void wireCaptureStation()
{
    auto &station = appHooksToChange().captureStation;
    if (!station.show)
        station.show = [] { program_setup::bringUp(program_setup::stationWindow()); };
    if (!station.terminateCamera)
        station.terminateCamera = [] {
            if (station::CaptureStation *st = program_setup::loadedStation()) {
                st->endOpenSegment();
                st->Terminate_obj_Capture_HDMI();
            }
        };
    if (!station.stopCapture)
        station.stopCapture = [] {
            if (station::CaptureStation *st = program_setup::loadedStation())
                st->Stop_Capture();
        };
    if (!station.foundFriendly)
        station.foundFriendly = [] {
            platform::SystemCaptureProvider provider;
            for (const platform::CaptureSourceInfo &source : provider.list())
                if (source.friendlyName == globals::m_saved_Friendly_name)
                    return true;
            return false;
        };

    installCaptureHooks({
        // A capture fault stops the camera; an open segment is closed first so its frames are counted.
        .stopAllCaptures =
            [] {
                if (station::CaptureStation *st = program_setup::loadedStation()) {
                    st->endOpenSegment();
                    st->Stop_Capture();
                }
                globals::g_Capturing = false;
            },
        // The live preview closing itself unchecks the station's "Video preview".
        .uncheckVideoPreview =
            [] {
                if (auto *w = WindowRegistry::instance().ifLoaded<Form_capture_multi_file>())
                    w->uncheckVideoPreview();
            },
        // "Select Done" of the source window: the station selects the new source; a shown station
        // starts its camera on it at once.
        .selectDone =
            [] {
                Read_Saved_Source();
                Form_capture_multi_file &w = program_setup::stationWindow();
                if (w.isVisible())
                    w.Form_Activate();
                else
                    w.station().Set_Source_and_Property();
            },
        // The performance window's "Print Form".
        .printPicture = [](const QImage &picture) { return printing::printPictureAtScreenSize(picture, true); },
    });

    station::StationLinks &links = station::links();
    links.replayVisible = [] {
        const Frm_kanot_2 *replay = WindowRegistry::instance().ifLoaded<Frm_kanot_2>();
        return replay != nullptr && replay->isVisible();
    };
    links.showReplay = [] { program_setup::showReplay(); };
    links.openInReplay = [](const QString &path) { program_setup::replayWindow().Handle_Open_File(path); };
    links.openLastInReplay = [] { program_setup::replayWindow().Open_last_File(); };
    links.showMarathonWindows = [] { Show_Marathon_Windows(true); };
    // Every use of the live preview by the station loads it when it is not loaded, the per-frame
    // look included: after a close the preview's lanes and goal line are the settings file's again.
    links.previewVisible = [] { return !globals::g_Exiting && form<Frm_fullscreen>().isVisible(); };
    links.showPreview = [] { form<Frm_fullscreen>().Show_Preview(); };
    links.hidePreview = [] {
        if (!globals::g_Exiting)
            form<Frm_fullscreen>().Hide_Preview();
    };
    links.paintPreview = [](const CapturedFrame &frame) {
        Frm_fullscreen *preview = WindowRegistry::instance().ifLoaded<Frm_fullscreen>();
        if (preview && preview->isVisible())
            preview->Paint_Frame(frame);
    };
    links.selectSavedSource = [](cls_Capture_HDMI &camera) { return Set_Source_from_Saved(camera); };
    // From the event loop: asked for while the capture window is being shown, the source window would
    // otherwise be mapped first and end up beneath it.
    links.showSourceWindow = [] {
        QTimer::singleShot(0, qApp, [] { program_setup::bringUp(form<Form_select_Video>()); });
    };
    links.sourceWindowCancelled = [] {
        const Form_select_Video *w = WindowRegistry::instance().ifLoaded<Form_select_Video>();
        return w != nullptr && w->m_was_Cancelled;
    };
    links.sourceWindowShown = [] {
        const Form_select_Video *w = WindowRegistry::instance().ifLoaded<Form_select_Video>();
        return w != nullptr && w->isVisible();
    };
    // Marathon mode: the heat window shown, the set-time window hidden; sprint mode: both hidden.
    links.arrangeMarathonWindows = [](bool marathon) {
        auto &windows = appHooksToChange().marathon;
        if (windows.setHeatWindowVisible)
            windows.setHeatWindowVisible(marathon);
        if (windows.setSetTimeVisible)
            windows.setSetTimeVisible(false, nullptr);
    };
    links.showAutotest = [] { program_setup::bringUp(form<Form_Autotest>()); };
    links.showAbout = [] { Do_about(); };
    links.exitProgram = [] { Strivela_exit(); };
    links.cpuUsage = [] { return Read_CPU_Usage(); };
    // The start link fills its own links when the capture window makes it.
    links.verifyControlBoxLibrary = [] { return Verify_Phidgets(); };
    links.marathonHeatWindowVisible = [] {
        const auto *w = WindowRegistry::instance().ifLoaded<Form_Strivela_marathon>();
        return w != nullptr && w->Visible();
    };
    links.startFromBox = [] { form<Form_Strivela_marathon>().Start_From_box(); };
}

// The marathon windows' view of the replay window and the open recording.
void wireMarathon()
{
    marathon::MarathonLinks &m = marathon::links();
    auto replayLoaded = [] { return WindowRegistry::instance().ifLoaded<Frm_kanot_2>(); };
    m.replayVisible = [replayLoaded] { return replayLoaded() != nullptr && replayLoaded()->isVisible(); };
    m.sliderFocus = [replayLoaded] {
        if (Frm_kanot_2 *r = replayLoaded())
            r->Slider_play().setFocus();
    };
    m.redrawField = [replayLoaded] {
        if (Frm_kanot_2 *r = replayLoaded())
            r->Slider_play_Scroll();
    };
    m.showFrame = [](int frame) { program_setup::replayWindow().setSliderValue(frame); };
    m.displayedField = [replayLoaded] {
        const Frm_kanot_2 *r = replayLoaded();
        return r ? std::max<int32_t>(r->displayedField(), 0) : 0;
    };
    m.recordingOpen = [] { return obj_KX3_Player().File_open(); };
    m.recordingPath = [] { return obj_KX3_Player().File_name(); };
    m.openRecording = [](const QString &path) {
        program_setup::replayWindow().Handle_Open_File(path);
        return obj_KX3_Player().File_open();
    };
    auto headerText = [](QString (cls_VideoFile_handler::*read)()) {
        return [read] {
            cls_VideoFile_handler &file = obj_KX3_Player();
            return file.File_open() ? Read_Or<QString>([&] { return (file.*read)(); }, QString()) : QString();
        };
    };
    m.recordingComputerName = headerText(&cls_VideoFile_handler::Computer_name);
    m.recordingEventName = headerText(&cls_VideoFile_handler::Event_name);
    m.showHeatInSetTime = marathon_windows::showHeatInSetTime;
    m.exitProgram = [] { Strivela_exit(); };
    m.endProgram = [] { shutdown::endNow(0); };
    m.marathonRecording = [] {
        cls_VideoFile_handler &file = obj_KX3_Player();
        return file.File_open() && Read_Or<QString>([&] { return file.Marathon_mode(); }, QString()) == QLatin1String("y");
    };
}

} // namespace

void Wire_Program()
{
    wireShell();
    wireReplay();
    wireCaptureStation();

    auto &marathon = appHooksToChange().marathon;
    if (!marathon.setHeatWindowVisible)
        marathon.setHeatWindowVisible = marathon_windows::setHeatWindowVisible;
    if (!marathon.setSetTimeVisible)
        marathon.setSetTimeVisible = marathon_windows::setSetTimeVisible;
    if (!marathon.setTimeVisible)
        marathon.setTimeVisible = marathon_windows::setTimeVisible;
    wireMarathon();
}
