#pragma once
// What the start-up, settings and about windows ask of the program once it is put together
// (the replay window's menu, the benchmark report, the windows that follow the checks). The
// program fills this once at start-up; tests install their own. An empty member does nothing.
#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <optional>

class QWidget;

// The legacy start window's quality option captions in index order, and the step that selects
// option i (which runs that option's own step).
struct QualityOptions {
    std::function<QStringList()> captions{};
    std::function<bool(int index)> isSelected{};
    std::function<void(int index)> select{};
};

struct AppHooks {
    // What the start-up and the exit need of the windows of the floors below (replay window,
    // capture station, marathon windows) and of the program-wide video file object; while one is
    // empty, the start-up runs without it and says so in the trace. The replay window `Frm_kanot_2`:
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

    ReplayWindow replay{};
    CaptureStation captureStation{};
    MarathonWindows marathon{};
    ProgramPlayer programPlayer{};

    // The start-up window the software checks lead to.
    std::function<void()> showStartWindow{};
    // Whether another copy of the program runs; empty = none (main holds the single-instance lock).
    std::function<bool()> previousInstance{};
    // The start-up window's "About" and "JPEG Benchmark" commands.
    std::function<void()> showAbout{};
    std::function<void()> runBenchmark{};
    // Ctrl with the about box's hidden key shows the replay window's "Specials" menu.
    std::function<void()> showSpecialsMenu{};
    // The capture library's build text in the about box; empty = the program's own build.
    std::function<QString()> captureBuildText{};
    // "Close" of the settings window: the start-up window shows the settings again.
    std::function<void()> displaySettings{};
    // A window leaves the screen: the start-up window comes back when no other window is shown.
    std::function<void(const QWidget *leaving)> showIfNoWindowShown{};
    // Loads the saved settings through the settings window (a step of the initialisation).
    std::function<void()> loadSettings{};
    // The initial quality read at start-up selects one of these; empty captions = no such window.
    QualityOptions qualityOptions{};
    // The control-box library's version text; nullopt when the library cannot be loaded.
    // Empty = the simulated box's library (version 2.1.8).
    std::function<std::optional<QString>()> controlBoxLibraryVersion{};
    // Ends the process at once (see shutdown::endNow); empty = flush the output and exit.
    std::function<void(int exitCode)> endNow{};
    // The settings window's reach into the capture station, the live preview and the source
    // selection (see capture_station_link); empty = the stand-ins kept there.
    std::function<void(bool rotate)> setCaptureRotate{};                // Form_capture_multi_file.Set_Capture_Rotate
    std::function<void(int16_t width, int16_t height)> setDisplayCrop{}; // Frm_fullscreen.Set_Display_Crop
    std::function<void()> setObjCaptureCrop{};                          // Form_capture_multi_file.Set_OBJ_Capture_Crop
    std::function<void()> showSelectVideo{};                            // Form_select_Video, shown without waiting
};

const AppHooks &appHooks();
void installAppHooks(AppHooks hooks);
// The installed hooks, for filling or changing some members (the program while it is put
// together, tests).
AppHooks &appHooksToChange();
