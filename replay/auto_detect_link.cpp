/*
 * Fills the callback tables that connect the boat detection, its settings window and the replay
 * window, which keeps the detection itself free of window code. Installing stores the replay
 * window, then fills the detection's ops and the window's hooks; the settings window's commands
 * wait until settingsWindow() first loads that form. The callbacks fetch the detection, the player
 * and the settings window when they run, not when they are joined. The replay window is held
 * through QPointer, so a callback that outlives it finds null and does nothing or returns a
 * default.
 */
#include "replay/auto_detect_link.h"

#include "common/error_trap.h"
#include "common/key_helpers.h"
#include "common/kxv_error.h"
#include "common/picture_box.h"
#include "common/time_text.h"
#include "replay/attach_time.h"
#include "replay/auto_detect.h"
#include "replay/form_auto_detect.h"
#include "replay/frm_kanot_2.h"
#include "replay/goal_hsl_bars.h"
#include "videofile/program_video_file.h"
#include "videofile/cdibsection.h"
#include "videofile/cls_videofile_handler.h"

#include <QAction>
#include <QApplication>
#include <QPointer>
#include <algorithm>

namespace auto_detect {

namespace {

// The replay window that the settings window's commands act on. The pointer turns null when the
// window is destroyed, so test it at every use.
QPointer<Frm_kanot_2> &replayWindow()
{
    static QPointer<Frm_kanot_2> window;
    return window;
}

// Null while the settings window is not loaded. Queries use this rather than settingsWindow(),
// which would build the form just to answer them.
Form_Auto_detect *loadedSettings() { return WindowRegistry::instance().ifLoaded<Form_Auto_detect>(); }

// The picture shown, field or frame, read in place.
videofile::ShownPicture shownPicture() { return obj_KX3_Player().Shown_Picture(); }

// Empty when no recording is open or when reading the line throws a KxvError; other exceptions
// pass on to the caller.
std::optional<GoalLine> recordingGoalLine()
{
    cls_VideoFile_handler &player = obj_KX3_Player();
    if (!player.File_open())
        return std::nullopt;
    int16_t x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    try {
        player.Get_Goalline(x1, y1, x2, y2);
    } catch (const KxvError &) {
        return std::nullopt; // a damaged header gives no line; the detection then scans nothing
    }
    return GoalLine{x1, y1, x2, y2};
}

// Runs once for each loaded form, from settingsWindow(). The lambdas capture nothing and look up
// the replay window at each call, so the form may outlive it.
void joinCommands(Form_Auto_detect &form)
{
    AutoDetectCommands &c = form.commands;
    c.autoDetect = [](bool resume) { autoDetection().Auto_Detect(resume); };
    // Unlike testAutoLanesCommand below, this leaves m_Auto_Testing as it is, so a hit is not kept
    // from attaching a time.
    c.testAuto = [] {
        autoDetection().Test_Auto_Lanes(true);
        if (Frm_kanot_2 *w = replayWindow())
            w->Set_Focus();
    };
    c.calculate = [] { autoDetection().Calculate_Goal_HSL(); };
    c.setFocus = [] {
        if (Frm_kanot_2 *w = replayWindow())
            w->Set_Focus();
    };
    // Runs the slider handler again, the same call that serves as ops.redrawField, so the changed
    // setting shows on the current field without moving the slider.
    c.drawHslToggled = [] {
        if (Frm_kanot_2 *w = replayWindow()) {
            w->Set_Focus();
            w->Slider_play_Scroll();
        }
    };
    // Without a replay window the answer is (0, 0), which a caller cannot tell from a real
    // position in the corner.
    c.lastMouse = []() -> QPointF {
        if (Frm_kanot_2 *w = replayWindow())
            return QPointF(w->Picture_large_Last_X, w->Picture_large_Last_Y);
        return {};
    };
}

// The settings are read through settingsWindow(), which loads the form if needed, so a test works
// even if the user has not yet opened that window.
void joinDetection(Frm_kanot_2 &window)
{
    AutoDetectOps &ops = autoDetection().ops;
    ops.shownPicture = shownPicture;
    ops.recordingGoalLine = recordingGoalLine;
    ops.levels = [] { return settingsWindow().levels(); };
    ops.setTimesOnHit = [] { return settingsWindow().setTimesOnHit(); };
    ops.haltOnHit = [] { return settingsWindow().haltOnHit(); };
    ops.attachTime = [](int16_t lane) { judging::judge().Attach_Time(lane, 0, false); };
    ops.beepAndWait = [] {
        QApplication::beep();
        Do_Sleep(250, false);
    };
    ops.showCounts = [](const std::vector<Auto_Lane> &bands) { settingsWindow().showCounts(bands); };
    ops.showTrigger = [](bool triggered) { settingsWindow().showTrigger(triggered); };
    ops.showStats = [](const GoalHslStats &stats) { settingsWindow().showStats(stats); };
    // Captured by value, because these ops live in the program-wide detection and can outlast the
    // window.
    QPointer<Frm_kanot_2> w(&window);
    // Every position the replay steps through: a progressive recording at 40 frames per second
    // or less is shown as two fields per frame, twice its count of fields; above 40 frames per
    // second every frame is shown whole, an interlaced one too.
    ops.numFields = [w] {
        // Without a recording or a window there are 0 positions to step through.
        if (!obj_KX3_Player().File_open() || !w)
            return 0;
        return w->sliderMaximum();
    };
    ops.showField = [w](int32_t position) {
        if (w)
            w->setSliderValue(position);
    };
    ops.letEventsThrough = [] { QCoreApplication::processEvents(); };
    ops.stopRequested = [] { return First_Key_Down() > 0; };
    ops.redrawField = [w] {
        if (w)
            w->Slider_play_Scroll();
    };
}

// Hooks that must have the form go through settingsWindow() and may load it; those that only ask
// about its state use loadedSettings() and answer false while it is not loaded.
void joinHooks(Frm_kanot_2 &window)
{
    ReplayHooks::AutoDetect &hooks = window.hooks().autoDetect;
    hooks.show = [](bool on) {
        Form_Auto_detect &form = settingsWindow();
        form.setVisible(on);
        if (on)
            form.raise();
    };
    hooks.visible = [] { return loadedSettings() && loadedSettings()->isVisible(); };
    hooks.drawHslOnVideo = [] { return loadedSettings() && loadedSettings()->drawHslOnVideo(); };
    hooks.checkAllFrames = [] { return loadedSettings() && loadedSettings()->checkAllFrames(); };
    QPointer<Frm_kanot_2> w(&window);
    // Passes on the statistics of the last calculation without computing them anew. The refresh
    // comes after the drawing, which goes into the picture box's image.
    hooks.drawGoalHsl = [w] {
        if (!w)
            return;
        AutoDetection &d = autoDetection();
        Draw_Goal_HSL(w->Picture_large().image(), w->displayScale(), d.Obj_Line, shownPicture(),
                      settingsWindow().levels(), d.goalStats);
        w->P_Large_refresh();
    };
    hooks.testAutoLanes = [](bool allLanes) { autoDetection().Test_Auto_Lanes(allLanes); };
    hooks.testPixelForTrigger = [](uint32_t colour, int, int) { settingsWindow().Test_pixel_for_Trigger(colour, true); };
    // The bands are dropped before the new recording opens, and the line is read only after it has
    // opened, since recordingGoalLine() needs an open file. Swapping the two would leave the line
    // without its source.
    hooks.openingRecording = [] { autoDetection().Forget_Lanes(); };
    hooks.recordingOpened = [] { autoDetection().Initialize_Obj_Line(); };
    hooks.recordingClosed = [] {
        if (Form_Auto_detect *form = loadedSettings(); form && form->isVisible())
            form->Clear_labels();
    };
    // A trial on the shown field: the flag keeps hits from attaching times, and the bands are set
    // up first so that the test runs on the current recording's lanes.
    hooks.testAutoLanesCommand = [] {
        AutoDetection &d = autoDetection();
        d.m_Auto_Testing = true;
        d.Setup_Lanes_Auto_Detect();
        d.Test_Auto_Lanes(true);
        d.m_Auto_Testing = false;
    };
    hooks.setupLanes = [] { autoDetection().Setup_Lanes_Auto_Detect(); };
    hooks.testLine = [w] {
        if (w)
            item_Test_Line_Click(*w);
    };
}

} // namespace

Form_Auto_detect &settingsWindow()
{
    // Must be read before get(), which loads the form: afterwards the form would always count as
    // loaded and its commands would not be joined. A form that was unloaded and loaded again is
    // joined again.
    const bool loaded = loadedSettings() != nullptr;
    Form_Auto_detect &form = WindowRegistry::instance().get<Form_Auto_detect>();
    if (!loaded)
        joinCommands(form);
    return form;
}

void installAutoDetect(Frm_kanot_2 &window)
{
    // Needed by the settings window's commands; the detection's ops and the hooks keep their own
    // pointers to the window.
    replayWindow() = &window;
    joinDetection(window);
    joinHooks(window);
}

void item_Test_Line_Click(Frm_kanot_2 &window)
{
    Run_Trapped("item_Test_Line_Click of Form Frm_kanot_2", [&] {
        cls_VideoFile_handler &player = obj_KX3_Player();
        AutoDetection &d = autoDetection();
        // Takes the line from the open recording again, which also brings the length used below up
        // to date.
        d.Initialize_Obj_Line();
        const int32_t length = int32_t(d.Obj_Line.length);
        // Limits the value before narrowing it to 16 bits, so 40000 becomes 32767 instead of
        // wrapping to -25536.
        auto clamp16 = [](int32_t v) { return int16_t(std::clamp(v, -32768, 32767)); };
        // A length of 25 marks distances 1, 11 and 21; a line of length 0 marks nothing.
        for (int32_t f = 1; f <= length; f += 10)
            player.Let_Field_Pixel(clamp16(d.Obj_Line.X_coord(float(f))), clamp16(d.Obj_Line.Y_coord(float(f))),
                                   0x0000FFFFu);
        // The marks went into the picture's field, so it has to be drawn into the window again
        // before they can be seen.
        player.Draw_Current_Picture(window.Picture_large());
        const videofile::ShownPicture picture = shownPicture();
        for (int32_t f = 1; f <= length; ++f)
            RGB_To_HSL(picture.pixel(d.Obj_Line.X_coord(float(f)), d.Obj_Line.Y_coord(float(f))));
        window.P_Large_refresh();
    });
}

} // namespace auto_detect
