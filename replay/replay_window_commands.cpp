// The replay window's commands of its settings, window and hidden test menus: window size and
// place, lane line length, header switches, the wheel hook and the information messages.
#include "replay/frm_kanot_2.h"

#include "common/computer_info.h"
#include "common/conversions.h"
#include "common/globals.h"
#include "common/ini_access.h"
#include "common/menu_helpers.h"
#include "common/mouse_wheel_hook.h"
#include "common/picture_box.h"
#include "common/time_text.h"
#include "common/trace.h"
#include "common/trace_activation.h"
#include "common/twips.h"
#include "common/window_helpers.h"
#include "common/window_positions.h"
#include "platform/dialogs.h"
#include "videofile/program_video_file.h"
#include "videofile/cls_videofile_handler.h"

#include <QAction>
#include <QDir>
#include <QGuiApplication>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QSlider>
#include <algorithm>
#include <chrono>
#include <cmath>

namespace {
constexpr int kDivisionByZero = 11;
constexpr int kInvalidCall = 5;

void message(const QString &text) { platform::dialogs().messageBox(text, platform::vbOKOnly); }

// Integer division as the test commands do it: a zero divisor is error 11, never undefined behaviour.
int32_t divide(int32_t a, int32_t b)
{
    if (b == 0)
        throw KxvError(kDivisionByZero, QStringLiteral("Division by zero"));
    return a / b;
}

// Tells the user itself when no recording is open, so callers simply return on false.
bool recordingOpen()
{
    if (obj_KX3_Player().File_open())
        return true;
    message(QStringLiteral("No file open!"));
    return false;
}

// Header commands need a recording that carries a header.
bool recordingWithHeader()
{
    // The open file is tested first: without one the user gets that single message, and the header
    // is not asked for.
    if (!recordingOpen())
        return false;
    if (obj_KX3_Player().Has_XML_header())
        return true;
    message(QStringLiteral("This recording has no header!"));
    return false;
}

int64_t steadyMs()
{
    using namespace std::chrono;
    // The steady clock does not jump when the system time is set. Its starting point is arbitrary,
    // so just differences between values have a meaning.
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}
} // namespace

// Adds the commands to menus that must already exist, as must m_item_use_size, which is merely
// connected here. The object names are more than labels: item_handle_mousewheel_Click finds its
// action again by name, so a renamed item has to be renamed there too.
void Frm_kanot_2::buildWindowCommandMenus()
{
    auto add = [this](QMenu *menu, const QString &name, const QString &text, auto handler,
                      const QKeySequence &keys = {}) { return addMenuItem(menu, this, name, text, handler, keys); };
    // Qt flips the tick of a checkable action before it emits triggered, so the handlers read the
    // new state and not the old one.
    auto check = [&](QMenu *menu, const QString &name, const QString &text, auto handler) {
        QAction *a = add(menu, name, text, handler);
        a->setCheckable(true);
        return a;
    };
    // Stands in as the handler where a menu item does nothing by itself, or gets its real handler
    // connected afterwards.
    auto none = [] {};
    // The menu is looked up by its object name and has to be there before the first item is added.
    QMenu *settings = findChild<QMenu *>(QStringLiteral("menu_settings"));

    // ---- Settings
    connect(m_item_use_size, &QAction::triggered, this, [this] { item_use_size_Click(); });
    add(settings, QStringLiteral("item_lane_line_length"), QStringLiteral("Lane line length"), [] {
        Run_Trapped("item_lane_line_length_Click of Form frm_kanot_2", [] {
            const QString answer = platform::dialogs().inputBox(QStringLiteral("Please give desired Lane line length!"),
                                                                QStringLiteral("Lane line length"),
                                                                QString::number(globals::g_Lane_Line_Length));
            // An empty answer leaves the length in use and the stored one untouched.
            if (answer.isEmpty())
                return;
            // A whole 16-bit number, a fraction rounded half to even; other texts raise 13 or 6.
            globals::g_Lane_Line_Length = cInt16(answer);
            // What is stored is the converted number and not the typed text: an answer read as
            // 12.5 is kept as 12. If the conversion fails, this line is not reached and the old
            // entry remains.
            Write_INI(QStringLiteral("setting"), QStringLiteral("Lanelinelength"),
                      QString::number(globals::g_Lane_Line_Length), globals::g_INI_Path);
        });
    });
    QAction *handleWheel = check(settings, QStringLiteral("item_handle_mousewheel"),
                                 QStringLiteral("Handle Mouse wheel events"), [this] { item_handle_mousewheel_Click(); });
    // The item is hidden from the menu but still exists, so it can be found by name and its tick
    // can be read.
    handleWheel->setVisible(false);

    // ---- Under construction
    add(m_menu_under_construction, QStringLiteral("item_restart"), QStringLiteral("Restart program"),
        [this] { item_restart_Click(); });

    // ---- Extras
    add(m_menu_extras, QStringLiteral("item_misbehave"), QStringLiteral("Misbehave (trapped)"), [] {
        // The divisor works out to 0, so divide throws and the trap around it has a real error to
        // report.
        Run_Trapped("item_misbehave_Click of Form frm_kanot_2", [] { divide(5, 20 - 20); });
    });
    add(m_menu_extras, QStringLiteral("item_misbehave_uncaptured"), QStringLiteral("Misbehave (untrapped)"), [] {
        // No trap of its own: the failure still reaches the error handler, never the process.
        Run_Trapped("item_misbehave_uncaptured_Click of Form frm_kanot_2", [] { divide(5, 20 - 20); });
    });
    add(m_menu_extras, QStringLiteral("item_take_height"), QStringLiteral("Take max Height"),
        [this] { item_take_height_Click(); });

    // ---- Debug
    add(m_menu_debug, QStringLiteral("item_display_mode"), QStringLiteral("Display mode"), [] {
        message(globals::g_Marathon_Mode ? QStringLiteral("Mode = Marathon") : QStringLiteral("Mode = Sprint"));
    });
    add(m_menu_debug, QStringLiteral("item_display_time"), QStringLiteral("Display time"), [] {
        const int32_t mm = Mill_Time();
        // The low 32 bits are kept and read as a signed number, so the value turns negative once
        // the clock has passed 2147483647 milliseconds, about 24.8 days, and wraps around after
        // twice that time.
        const auto tick = int32_t(uint32_t(steadyMs()));
        // Counted in steps of 100 nanoseconds. Divided by 10000 in the message it becomes
        // milliseconds with four decimals.
        const auto counter =
            std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
                .count() / 100;
        message(QStringLiteral("timeGetTime(): ") + QString::number(mm) + QStringLiteral("\r\nDisplay format: ") +
                Display_Mill_Time(mm, false) + QStringLiteral("\r\nGetTickCount&: ") + QString::number(tick) +
                QStringLiteral("\r\nDisplay format: ") + Display_Mill_Time(tick, false) +
                QStringLiteral("\r\nQueryPerformanceCounter: ") + QString::number(double(counter) / 10000.0, 'f', 4));
    });
    add(m_menu_debug, QStringLiteral("item_lanes_visible_false"), QStringLiteral("Lanes Visible false"), [] {
        Run_Trapped("item_lanes_visible_false_Click of Form frm_kanot_2", [] {
            // The helper has already told the user why nothing happens, so there is no message
            // here.
            if (!recordingWithHeader())
                return;
            // The switch is set before the header is written, so that the written header carries
            // it.
            obj_KX3_Player().setLanes_Visible(false);
            obj_KX3_Player().Write_XML_Header();
        });
    });
    add(m_menu_debug, QStringLiteral("item_marathon_options"), QStringLiteral("Marathon_options"),
        [this] { Marathon_Options(); });
    add(m_menu_debug, QStringLiteral("item_wheelhook"), QStringLiteral("WheelHook"), [this] {
        // The callback holds a pointer to this window, so the hook must not outlive it. The next
        // item takes the hook off again.
        Hook_Mouse_Wheel(this, [this](int32_t k, int32_t r, int32_t x, int32_t y) { MouseWheel(k, r, x, y); });
    });
    add(m_menu_debug, QStringLiteral("item_whellUnhook"), QStringLiteral("WheelUnhook"), [] { Unhook_Mouse_Wheel(); });
    add(m_menu_debug, QStringLiteral("item_induce_crash"), QStringLiteral("Induce_crash"), [this] { Induce_crash(); });
    add(m_menu_debug, QStringLiteral("item_activate_trace"), QStringLiteral("Activate trace"), [] { Activate_Trace(); });
    add(m_menu_debug, QStringLiteral("item_do_trace"), QStringLiteral("Do trace"),
        [] { Trace_Items(QStringLiteral("This is a trace!...")); });
    add(m_menu_debug, QStringLiteral("item_run_auto_detect"), QStringLiteral("Auto Detect"), none);
    add(m_menu_debug, QStringLiteral("item_computer_model"), QStringLiteral("Computer_model"), [] {
        message(QStringLiteral("Computer model : ") + computer_info::Get_Manufacturer_Model() + QStringLiteral("\r\nOS_version_WMI : ") +
                computer_info::Get_OS_Caption() + QStringLiteral("\r\nGetManufacturer : ") + computer_info::Get_Manufacturer());
    });
    add(m_menu_debug, QStringLiteral("item_display_jpeg_bench"), QStringLiteral("Display Jpeg Bench"), [] {
        Run_Trapped("item_display_jpeg_bench_Click of Form frm_kanot_2",
                    [] {
                        if (recordingWithHeader())
                            message(obj_KX3_Player().File_comment1());
                    });
    });
    check(m_menu_debug, QStringLiteral("item_display_HSL"), QStringLiteral("Display HSL"), none);
    add(m_menu_debug, QStringLiteral("item_Goal_HSL"), QStringLiteral("Goal_HSL"), none);
    add(m_menu_debug, QStringLiteral("item_dump_xml_header"), QStringLiteral("Dump_XML_header"), [] {
        Run_Trapped("item_dump_xml_header_Click of Form frm_kanot_2", [] {
            if (recordingWithHeader()) // else nothing to dump: no empty file told as a dump
                obj_KX3_Player().Dump_XML_Header({});
        });
    });
    add(m_menu_debug, QStringLiteral("item_sizes"), QStringLiteral("Sizes"), [this] {
        // This is the widget's own size, so the first two lines of the message show the same
        // numbers.
        const QSize inner = m_Picture_large->size();
        const QWidget *central = centralWidget();
        // A window may have no screen; the message then gives 0 as the screen height.
        const QScreen *s = screen();
        const QString nl = QStringLiteral("\r\n");
        message(QStringLiteral("Picture_large.ScaleWidth/Picture_large.ScaleHeight= ") + QString::number(inner.width()) +
                QLatin1Char('/') + QString::number(inner.height()) + nl +
                QStringLiteral("Picture_large.Width/Picture_large.Height= ") + QString::number(m_Picture_large->width()) +
                QLatin1Char('/') + QString::number(m_Picture_large->height()) + nl +
                QStringLiteral("Frm_kanot_2.ScaleHeight= ") + QString::number(central->height()) + nl +
                QStringLiteral("Frm_kanot_2.Scalewidth= ") + QString::number(central->width()) + nl +
                QStringLiteral("Frm_kanot_2.height= ") + QString::number(frameGeometry().height()) + nl +
                QStringLiteral("Frm_kanot_2.Height / Screen.TwipsPerPixelY = ") +
                QString::number(frameGeometry().height()) + nl +
                QStringLiteral("Screen.Height / Screen.TwipsPerPixelY = ") +
                QString::number(s ? s->geometry().height() : 0));
    });
    add(m_menu_debug, QStringLiteral("item_run_intro"), QStringLiteral("Run intro"), [this] { Run_Intro(); });
    add(m_menu_debug, QStringLiteral("item_test_trace"), QStringLiteral("Test tracing"),
        [] { Trace_Line(QStringLiteral("Test a trace ************")); });
    QAction *rotated = check(m_menu_debug, QStringLiteral("item_rotated"), QStringLiteral("Rotated"), none);
    // Connected separately because the handler has to read the tick of the action, which does not
    // exist until check has returned it. The taskbar and full screen items are built the same way.
    connect(rotated, &QAction::triggered, this, [this, rotated] { Arrange_Layout(rotated->isChecked()); });
    // Items without a command of their own share one loop; a new one needs just another pair of
    // name and text.
    for (const auto &[name, text] : {std::pair{"item_load_new_result", "Load new result form"},
                                     std::pair{"item_test_direct_write", "Test Direct write"},
                                     std::pair{"item_analyze_file", "Analyze file"}})
        add(m_menu_debug, QString::fromLatin1(name), QString::fromLatin1(text), none);
    QAction *taskbar = check(m_menu_debug, QStringLiteral("item_taskbar"), QStringLiteral("Taskbar"), none);
    connect(taskbar, &QAction::triggered, this, [taskbar] {
        Run_Trapped("item_taskbar_Click of Form frm_kanot_2", [taskbar] { Taskbar_Visible(taskbar->isChecked()); });
    });
    add(m_menu_debug, QStringLiteral("item_debug_stop"), QStringLiteral("Debug_Stop"), none);
    add(m_menu_debug, QStringLiteral("item_display_positions"), QStringLiteral("Display positions"), [this] {
        // Shown in twips, the unit in which item_use_size_Click stores the position, so the two
        // can be compared directly.
        setWindowTitle(QStringLiteral("me.top: ") + QString::number(twips::fromPixels(y())) +
                       QStringLiteral(" me.left: ") + QString::number(twips::fromPixels(x())));
    });
    add(m_menu_debug, QStringLiteral("item_test_XML"), QStringLiteral("Test XML"), none);
    QMenu *setRotated = m_menu_debug->addMenu(QStringLiteral("Set rotated"));
    setRotated->setObjectName(QStringLiteral("item_set_rotated"));
    // One pass for each of the two entries. The value is captured as a copy, so each entry keeps
    // its own after the loop has ended.
    for (const bool on : {true, false})
        add(setRotated, on ? QStringLiteral("item_rot_true") : QStringLiteral("item_rot_false"),
            on ? QStringLiteral("True") : QStringLiteral("False"), [on] {
                Run_Trapped(on ? "item_rot_true_Click of Form frm_kanot_2" : "item_rot_false_Click of Form frm_kanot_2",
                            [on] {
                                // Unlike the command for the lanes' visibility, this one does not
                                // call Write_XML_Header after the change.
                                if (recordingWithHeader())
                                    obj_KX3_Player().setrotated(on);
                            });
            });
    add(m_menu_debug, QStringLiteral("item_assert_false"), QStringLiteral("Assert False"), none);
    // Switches back and forth: a second click shows the picture again.
    add(m_menu_debug, QStringLiteral("item_hide_large_icture"), QStringLiteral("Hide large_picture"),
        [this] { m_Picture_large->setVisible(!m_Picture_large->isVisible()); });
    add(m_menu_debug, QStringLiteral("item_large"), QStringLiteral("plarge"), [this] {
        const QRect g = m_Picture_large->geometry();
        // The order is top, left, width, height, with the vertical position first.
        message(QString::number(g.y()) + QLatin1Char(',') + QString::number(g.x()) + QLatin1Char(',') +
                QString::number(g.width()) + QLatin1Char(',') + QString::number(g.height()));
    });
    for (const auto &[name, text] : {std::pair{"item_read_lanemarks", "Read lanemarks"},
                                     std::pair{"item_load_ranks", "Load ranks"},
                                     std::pair{"item_test_array", "Test array"}})
        add(m_menu_debug, QString::fromLatin1(name), QString::fromLatin1(text), none);
    QAction *fullscreen = check(m_menu_debug, QStringLiteral("item_fullscreen"), QStringLiteral("Fullscreen"), none);
    connect(fullscreen, &QAction::triggered, this, [this, fullscreen] {
        Run_Trapped("item_fullscreen_Click of Form frm_kanot_2", [this, fullscreen] {
            if (fullscreen->isChecked()) {
                // A hook, if set, takes over the switch to full screen completely; Qt's own way is
                // the fallback.
                if (m_hooks.fullScreen)
                    m_hooks.fullScreen(this);
                else
                    showFullScreen();
            } else {
                showNormal();
                // The window has its normal size back, so the frames are laid out anew for it.
                Arrange_Frames();
            }
        });
    });
    add(m_menu_debug, QStringLiteral("item_save_jpeg"), QStringLiteral("Save JPEG"), none);
    add(m_menu_debug, QStringLiteral("item_browse_for_folder"), QStringLiteral("Browse for folder"), [] {
        // The chosen folder is dropped; the command merely brings up the dialog.
        Run_Trapped("item_browse_for_folder_Click of Form frm_kanot_2",
                    [] { platform::dialogs().chooseFolder(QStringLiteral("Example"), QDir::rootPath()); });
    });

    // ---- Help and Specials
    add(m_menu_help, QStringLiteral("item_about"), QStringLiteral("About"), [this] {
        // The hook is optional; without one the command does nothing.
        if (m_hooks.showAbout)
            m_hooks.showAbout();
    }, QKeySequence(Qt::CTRL | Qt::Key_A));
    add(m_menu_specials, QStringLiteral("item_save_lanes"), QStringLiteral("Save lanes"), none);
    add(m_menu_specials, QStringLiteral("item_timer_test"), QStringLiteral("Timer test"), none);
}

void Frm_kanot_2::item_use_size_Click()
{
    // The tick has already changed when this runs. Removing it writes nothing, so the last stored
    // position stays in the INI file.
    if (!m_item_use_size->isChecked())
        return;
    // The entry holds top, left and height in twips, in this order. The position counts from the
    // outer frame, while the height is that of the inside without title bar and borders.
    Write_INI(QStringLiteral("settings"), QStringLiteral("lastformpos"),
              QString::number(twips::fromPixels(y())) + QLatin1Char(',') + QString::number(twips::fromPixels(x())) +
                  QLatin1Char(',') + QString::number(twips::fromPixels(height())),
              globals::g_INI_Path);
}

void Frm_kanot_2::item_handle_mousewheel_Click()
{
    auto *handleWheel = findChild<QAction *>(QStringLiteral("item_handle_mousewheel"));
    // A missing action is treated like one without a tick: the hook is taken off.
    if (handleWheel && handleWheel->isChecked()) {
        Hook_Mouse_Wheel(this, [this](int32_t k, int32_t r, int32_t x, int32_t y) { MouseWheel(k, r, x, y); });
        message(QStringLiteral("Mousewheel events now handled by Strivela!"));
    } else {
        Unhook_Mouse_Wheel();
        message(QStringLiteral("Mousewheel events now handled by Windows!"));
    }
}

// Moves the window to the top left corner of the monitor it mostly lies on and stretches it to
// that monitor's full height, keeping its width.
void Frm_kanot_2::item_take_height_Click()
{
    const QRect frame = frameGeometry();
    // The primary screen is the answer when the window overlaps no monitor at all.
    QScreen *best = QGuiApplication::primaryScreen();
    int bestArea = 0;
    for (QScreen *s : QGuiApplication::screens()) {
        const QRect common = s->geometry().intersected(frame);
        // An empty overlap has the area 0 and never wins against the starting value. With equal
        // areas the screen listed first is kept.
        if (common.width() * common.height() > bestArea) {
            bestArea = common.width() * common.height();
            best = s;
        }
    }
    // Without any screen there is nothing to measure, and the window stays as it is.
    if (!best)
        return;
    const QRect monitor = best->geometry();
    // Added up by hand because QRect::bottom gives the last row inside, one less: a monitor from 0
    // with a height of 1080 ends at 1080 here and not at 1079.
    const int bottom = monitor.y() + monitor.height();
    // Shown before the window moves, as top, bottom and height: such a monitor gives 0,1080,1080.
    message(QString::number(monitor.y()) + QLatin1Char(',') + QString::number(bottom) + QLatin1Char(',') +
            QString::number(bottom - monitor.y()));
    window_positions::placeWindow(*this, monitor.topLeft());
    // resize sets the height without the title bar and borders, so their share is taken off first.
    // With an outer height of 800 and an inner one of 761, a monitor of 1080 leaves 1041.
    resize(width(), std::max(1, monitor.height() - (frame.height() - height())));
}

void Frm_kanot_2::item_restart_Click()
{
    // Restarting is left to the hook; without one the command does nothing.
    if (m_hooks.restartProgram)
        m_hooks.restartProgram();
}

void Frm_kanot_2::SliderPlay_Focus()
{
    if (m_Slider_play->isVisible())
        m_Slider_play->setFocus();
}

void Frm_kanot_2::Induce_crash()
{
    // The image layer is handed bitmaps whose sizes do not match; it refuses, and the refusal is
    // reported like any failure of the image library. No memory is touched.
    Run_Trapped("Induce_crash of Form frm_kanot_2", [] {
        throw KxvError(kInvalidCall, QStringLiteral("deinterlaceFrame2: source and destination sizes do not match"));
    });
}

// Called by the wheel hook for this window. Only the rotation is used; the keys and the pointer
// position are ignored.
void Frm_kanot_2::MouseWheel(int32_t, int32_t rotation, int32_t, int32_t)
{
    const QWidget *focused = focusWidget();
    // The wheel moves the recording just while the slider has the focus, so other controls can be
    // used without losing the position.
    if (!focused || focused->objectName() != m_Slider_play->objectName())
        return;
    const int32_t value = m_Slider_play->value();
    // The sign alone counts: a negative rotation goes one step forward and a positive one a step
    // back, however large it is. At either end of the slider, and for a rotation of 0, nothing is
    // set.
    if (rotation < 0 && value < m_Slider_play->maximum())
        setSliderValue(value + 1);
    else if (rotation > 0 && value > m_Slider_play->minimum())
        setSliderValue(value - 1);
}
