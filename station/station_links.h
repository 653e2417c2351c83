#pragma once
// What the capture station asks of windows that are not part of it: the replay window, the live
// preview, the source selection, the start link, the marathon heat window and the program around
// it. The program fills these when it is put together; an empty member does nothing (or answers
// false or 0).
#include "capture/captured_frame.h"

#include <QString>
#include <functional>

class cls_Capture_HDMI;

namespace station {

struct StationLinks {
    // Replay window `Frm_kanot_2`.
    std::function<bool()> replayVisible;
    // Shows the replay window (and the results window beside it) as the operator's window.
    std::function<void()> showReplay;
    // Opens a recording in the replay window (Handle_Open_File).
    std::function<void(const QString &path)> openInReplay;
    // Opens the last captured recording in the replay window (Open_last_File).
    std::function<void()> openLastInReplay;
    // Marathon mode: show the marathon windows beside the replay.
    std::function<void()> showMarathonWindows;
    // At each activation that started the camera: marathon mode shows the marathon heat window and
    // hides the set-time window; sprint mode hides both.
    std::function<void(bool marathon)> arrangeMarathonWindows;

    // Live preview `Frm_fullscreen`.
    std::function<bool()> previewVisible;
    std::function<void()> hidePreview;
    std::function<void(const CapturedFrame &frame)> paintPreview;
    // "Video preview" checked: create, show, size and place the live preview (do_Preview).
    std::function<void()> showPreview;

    // Source selection: selects the saved source and format on the camera (Set_Source_from_Saved);
    // empty = the camera's first source.
    std::function<bool(cls_Capture_HDMI &)> selectSavedSource;
    // Shows the source window after the saved source was not found, or while none is saved.
    std::function<void()> showSourceWindow;
    // The operator left the source window with Cancel (its m_was_Cancelled).
    std::function<bool()> sourceWindowCancelled;
    // The source window is on the screen.
    std::function<bool()> sourceWindowShown;

    // Start link (TCP): connected, and sending one message (without the closing "%").
    std::function<bool()> startLinkConnected;
    std::function<void(const QString &text)> sendStartLink;
    // "Activate tcp" checked, and the socket's state text for `Label_tcp_status`.
    std::function<bool()> startLinkActive;
    std::function<QString()> startLinkStateText;
    // A report that the "To Start" log keeps once sent (the active-heat report).
    std::function<void(const QString &line)> logSentToStart;

    // Marathon heat window: visible, and its start from the control box's start button.
    std::function<bool()> marathonHeatWindowVisible;
    std::function<void()> startFromBox;
    // The control-box library check of the start-up (Verify_Phidgets), run again from the test panel.
    std::function<bool()> verifyControlBoxLibrary;

    // The capture window's commands: the autotest window (modeless), the about box, the program's
    // exit (Strivela_exit) and the processor load in percent (Read_CPU_Usage).
    std::function<void()> showAutotest;
    std::function<void()> showAbout;
    std::function<void()> exitProgram;
    std::function<int32_t()> cpuUsage;
};

StationLinks &links();
void resetLinks();

} // namespace station
