#pragma once
// What the replay window asks of the windows and objects built on top of it (judging, results,
// capture station, marathon). Each is optional: an empty hook does nothing.
#include <QString>
#include <cstdint>
#include <functional>

class Frm_kanot_2;
class QWidget;
namespace judging {
class ResultsDisplay;
}

// The judging's menu commands; the window lists them in its own menus.
enum class JudgingCommand {
    // "Result" pop-up, on the lane right-clicked
    SetTime, Disqualified, DidNotFinish, DidNotStart, SetTimePlus, ClearLane,
    // "Specials" and "Debug"
    HeatStart, LocalHeatStart, SetHeatId, SetEvent, SetEventName, SetLanenums, UpdateEvent,
};

// Judging (attaching finish times) joins the window through this interface.
class ReplayJudging {
public:
    virtual ~ReplayJudging() = default;
    // A recording has opened (not a marathon recording): load the judging tables from it.
    virtual void recordingOpened(Frm_kanot_2 &) {}
    // The recording was closed: clear the tables.
    virtual void recordingClosed(Frm_kanot_2 &) {}
    // Empty the results window's rows and heat label.
    virtual void clearResults(Frm_kanot_2 &) {}
    // A field is displayed: update the elapsed and delta times.
    virtual void fieldDisplayed(Frm_kanot_2 &) {}
    // Set the delta reference from the field shown (after opening).
    virtual void setDeltaReference(Frm_kanot_2 &) {}
    // A key pressed on the slider (virtual-key number, Qt modifiers); true when it was used.
    virtual bool sliderKeyDown(Frm_kanot_2 &, int /*vk*/, Qt::KeyboardModifiers) { return false; }
    // A mouse press on the picture, in picture-box pixels; true when it was used.
    virtual bool pictureMouseDown(Frm_kanot_2 &, Qt::MouseButton, double /*x*/, double /*y*/) { return false; }
    // One of the judging's menu commands.
    virtual void command(Frm_kanot_2 &, JudgingCommand) {}
};

struct ReplayHooks {
    // Results window.
    std::function<void()> clearResults;
    std::function<void()> clearHeatData;
    std::function<void(int32_t startLocalMs)> setOrigStartLocalTime;
    std::function<void(int row)> goToField; // moves the slider to the finish picture of place row + 1
    std::function<void()> hideResults;
    std::function<void()> dockResults;
    // The capture station's "Video Capture".
    std::function<void()> videoCapture;
    // The program's shutdown routine.
    std::function<void()> exitProgram;
    // Registers the .kx3 file type with this program and tells the outcome; true when done.
    std::function<bool()> registerFileAssociation;
    // "About": fills and shows the about box.
    std::function<void()> showAbout;
    // "Restart program": every window unloaded, the start-up window restarts the program.
    std::function<void()> restartProgram;
    // "Fullscreen": the window covers the whole screen.
    std::function<void(QWidget *window)> fullScreen;
    // Set_Captions: the results window's event label shows the event name.
    std::function<void()> setCaptions;
    // Marathon mode: the time-of-day caption and time of day of every displayed field (the
    // marathon set-time window).
    std::function<void(const QString &caption, int32_t localMs)> marathonFieldShown;
    // The results window, where the judging shows the heat's results; nullptr while not loaded.
    std::function<judging::ResultsDisplay *()> resultsDisplay;
    // Marathon mode: the marathon heat window and the set-time window become visible.
    std::function<void()> showMarathonWindows;
    // "Specials": "Calibrate clock" and "Disk performance".
    std::function<void()> calibrateClock;
    std::function<void()> diskPerformance;

    // The boat auto-detect window, when it is built.
    struct AutoDetect {
        std::function<void(bool)> show;                 // the "Auto detect" check mark shows or hides it
        std::function<bool()> visible;
        std::function<bool()> drawHslOnVideo;           // its box "Draw HSL on video"
        std::function<bool()> checkAllFrames;           // its box "Check all frames"
        std::function<void()> drawGoalHsl;              // Draw_Goal_HSL
        std::function<void(bool allLanes)> testAutoLanes; // Test_Auto_Lanes
        // Test_pixel_for_Trigger with show on: the colour (0x00BBGGRR) of recording pixel (x, y).
        std::function<void(uint32_t colour, int x, int y)> testPixelForTrigger;
        std::function<void()> openingRecording; // no lanes prepared: the next test sets up the new ones
        std::function<void()> recordingOpened; // Initialize_Obj_Line
        std::function<void()> recordingClosed; // Clear_labels while the window is visible
        // "Debug": "Test auto lanes", "Setup_auto" (also "Test Auto for frame" checked), "Test_line".
        std::function<void()> testAutoLanesCommand;
        std::function<void()> setupLanes;
        std::function<void()> testLine;
    } autoDetect;

    // The capture station's part in the autotest window's "File Capture".
    struct AutotestStation {
        std::function<void(const QString &)> setHeatId; // Heat ID of panel A
        std::function<void()> autoNew;
        std::function<void()> autoStart;
        std::function<void()> autoCaptureStart;
        std::function<void()> autoCaptureEnd;
        std::function<void()> autoFinish;
    } autotestStation;
};
