#pragma once
// What the start-up and the exit need of the windows of the floors below (replay window, capture
// station, live preview, marathon windows) and of the program-wide video file object. The program
// fills these when it is put together (app/main); while one is empty, the start-up runs without it
// and says so in the trace.
#include <QString>
#include <functional>

class QWidget;

namespace later_windows {

// The replay window `Frm_kanot_2`.
struct ReplayWindow {
    // Loads the window hidden; its load step runs once (printer, event name, load tick,
    // recording named on the command line).
    std::function<void()> loadHidden;
    // Shows it modeless.
    std::function<void()> show;
    // Checks the timing menu item; the key `timing` is written by the shell either way.
    std::function<void()> setTimingFrametimestamp;
    std::function<void()> setTimingFramecount;
    // Marathon layout after "Go!".
    std::function<void()> setMarathonStartSize;
    std::function<void()> activateMarathon;
    // The replay window's marathon layout (Marathon_Options).
    std::function<void()> marathonOptions;
    // Makes the boat detection window visible.
    std::function<void()> showAutoDetect;
    // The window itself (owner of the set-time window); nullptr while not loaded.
    std::function<QWidget *()> window;
};

// The capture station `Form_capture_multi_file`.
struct CaptureStation {
    // Makes the capture station window visible.
    std::function<void()> show;
    // Stops and releases the camera object (exit).
    std::function<void()> terminateCamera;
    // Stops the camera object when one exists.
    std::function<void()> stopCapture;
    // True when a video source of the saved name exists.
    std::function<bool()> foundFriendly;
};

// The marathon heat window `Form_Strivela_marathon` and the set-time window `Frm_Strivela_Marathon_settime`.
struct MarathonWindows {
    std::function<void(bool visible)> setHeatWindowVisible;
    // Visible true shows it modeless, owned by owner (may be nullptr).
    std::function<void(bool visible, QWidget *owner)> setSetTimeVisible;
    std::function<bool()> setTimeVisible;
};

// The program-wide video file object that holds the recording open for replay.
struct ProgramPlayer {
    // Creates it when missing and gives it its identification text.
    std::function<void(const QString &id)> setIdString;
};

ReplayWindow &replay();
CaptureStation &captureStation();
MarathonWindows &marathon();
ProgramPlayer &programPlayer();

// Forgets every registration (tests).
void clearAll();

} // namespace later_windows
