#pragma once
// The capture station without its window: three heat panels, the heat lifecycle (New file, Start,
// Abort, Finish, reload after an abnormal end), capture segments appended frame by frame into the
// active capture heat's recording, and the camera object. The window `Form_capture_multi_file`
// shows this state and passes the operator's commands in; tests drive it directly.
#include "station/frame_event_counter.h"
#include "station/heat_panel_state.h"
#include "station/station_labels.h"
#include "capture/camera_listener.h"
#include "capture/captured_frame.h"
#include "videofile/cls_videofile_handler.h"

#include <QByteArray>
#include <QObject>
#include <QString>

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class cls_Capture_HDMI;

namespace station {

class CaptureStation : private CameraListener {
public:
    static constexpr int kPanels = 3;
    static constexpr int16_t kNoPanel = 9;
    // New file clicks closer together than this are ignored.
    static constexpr int32_t kNewFilePeriodMs = 2000;
    // Finish makes a recording above this size the last captured file.
    static constexpr int64_t kLastFileMinBytes = 1048576;

    CaptureStation();
    ~CaptureStation();
    CaptureStation(const CaptureStation &) = delete;
    CaptureStation &operator=(const CaptureStation &) = delete;

    // ---- camera (obj_Capture_HDMI)
    cls_Capture_HDMI *camera() const { return m_camera.get(); }
    // Takes a camera object made elsewhere (tests; the start-up's stand-in).
    void setCamera(std::unique_ptr<cls_Capture_HDMI> camera);
    void Set_Capture_Rotate(bool rotate) { m_Capture_Rotate = rotate; }
    // Creates the camera when there is none, gives it the rotation and g_Capture_Crop; unlocks its threshold.
    void Set_OBJ_Capture_Crop();
    // Selects the saved source (through the source-selection link) and applies the crop; false when not found.
    bool Set_Source_and_Property();
    // Starts the camera; its frame count restarts, the station's own count runs on.
    void Start_Camera();
    void Stop_Capture();
    void Terminate_obj_Capture_HDMI();
    // A new camera object in place of the old one (no crop, source or name given), started at once;
    // every error ignored. No command reaches it: "Restart camera" runs the activation instead.
    void Restart_Camera();
    // Frames since the station first started the camera (the count written with each frame and each start).
    int32_t frameEvents() const;

    // ---- panels
    const HeatPanel &panel(int index) const { return m_panels.at(size_t(index)); }
    void setHeatId(int index, const QString &text);
    int16_t activeCaptureHeat() const { return m_Active_Capture_Heat; }
    int16_t activeStartHeat() const { return m_Active_Start_Heat; }
    // Makes the panel the active capture and start heat; nothing when it already is the capture heat.
    void Set_Active_heat(int16_t index);
    void Set_Active_Heat_Start(int16_t index);
    QString captureFolder() const { return m_captureFolder; }
    void setCaptureFolder(const QString &folder) { m_captureFolder = folder; }
    // [Canoe] save_folder1; "NoFolder" when not set.
    void Load_capture_folder();
    // The operator picks the capture folder (a click on the folder label): stored in [Canoe] save_folder1
    // and shown; a cancelled pick changes nothing (false).
    bool Lbl_capture_folder_Click();

    // ---- heat lifecycle
    void Command_newFile_Click(int index);
    void Handle_Start_Event(int index, bool remote);
    // The Start button (and Auto_Start, the capture test loop): a local start, traced as the button's.
    void Command_start_Click(int index);
    // Asks the operator first; only the start link's own abort (fromLink) goes ahead without asking.
    void Handle_Abort(int index, bool fromLink = false);
    // ctrl: open the finished recording in the replay window; alt: empty the panel afterwards.
    void Command_Finish_Click(int index, bool ctrl = false, bool alt = false);
    void Clear_Heat(int index);
    bool Check_for_Active_Heats(bool load);
    // The reload question of the first activations (false when nothing was offered).
    bool Offer_Reload();
    // Brings a reloaded recording up to date: every complete record counted into its header, a partial
    // last record cut off, the JPEG buffer size kept in its header. False when it could not be opened.
    bool Reset_JPG_maxsize(const QString &path, int32_t size);
    void Delete_Heat_ini_entries();
    void Auto_New() { Command_newFile_Click(0); }
    void Auto_Start() { Command_start_Click(0); }
    void Auto_finish() { Command_Finish_Click(0); }

    // ---- capture segments
    void Handle_Capture_Start(int index);
    void Handle_Capture_End(int index);
    void Auto_Capture_start() { Handle_Capture_Start(m_Active_Capture_Heat); }
    void Auto_Capture_end() { Handle_Capture_End(m_Active_Capture_Heat); }
    bool capturing() const { return m_Capturing.has_value(); }
    // The panel whose recording the open segment writes; -1 when none is open.
    int capturePanel() const { return m_Capturing ? m_Capturing->panel : -1; }
    // Frames appended in the current (or the last) segment.
    int32_t framesWritten() const { return m_Frames_Written; }
    // Ends an open segment on its own recording (switch to replay, exit, a fault).
    void endOpenSegment();
    // A frame could not be written (a full disk): the segment ends with the frames written before,
    // and the panel's file size says why.
    void endSegmentOnWriteFailure();
    // The per-frame work (the camera's HDMIreceived): the frame appended to an open segment, the
    // live preview painted from it. A failure ends the handling of that one frame.
    void HDMI_event(const CapturedFrame &frame);
    // The camera's frames, while the program is not ending.
    void obj_Capture_HDMI_HDMIreceived(const CapturedFrame &frame);
    void HDMIreceived(const CapturedFrame &frame) override;
    // The live preview, painted on every second call.
    void Paint_Preview(const CapturedFrame &frame);
    // Shows the frames written in the segment (onFramesWritten).
    void Print_num_Captured();
    // Appends kept (already compressed) frames to the active capture heat's recording and closes it;
    // progress gets the percentage done after each frame. The frames appended; none while a segment
    // is open. Nothing calls it.
    int32_t Append_Frames_from_Object(const std::vector<CapturedFrame> &frames,
                                      const std::function<void(int percent)> &progress = {});
    bool watchesCompression() const override { return bool(onCompressed); }
    void compressed(const capture_diagnostics::CompressionCounts &counts) override { onCompressed(counts); }
    // Escape pressed in the capture window: the active start heat's abort (it asks first).
    void Escape_Pressed();
    void Update_Heat_Times();
    void Update_File_Size(int index);
    // The segment count kept in a recording's own header (0 when it cannot be read).
    static int16_t recordingSegments(const QString &path);

    // ---- switching to the replay
    void Switch_to_Replay();
    void View_Last_Finished_Heat();

    // ---- camera and preview commands of the window's menus
    // "Stop Camera": an open segment ended, the camera stopped, the frame-rate label emptied and hidden.
    void Stop_Camera();
    // "Pause camera" of the Debug menu: checked pauses the camera's frame delivery, unchecked resumes it.
    void Pause_Camera(bool paused);
    bool cameraPaused() const { return m_cameraPaused; }
    // "Select Video Source": the source window.
    void Select_Video_Source();
    // True when a source with the saved friendly name exists (no format is set).
    bool Found_Friendly();
    // "Video preview": toggles its check; checked shows the live preview, unchecked hides it.
    void item_preview_Click();
    // Shows the live preview (created, sized and placed by the link), display mode 1.
    void do_Preview();
    bool videoPreviewChecked() const { return m_videoPreviewChecked; }
    // The live preview window closed itself.
    void setVideoPreviewChecked(bool checked);
    // "Allow preview while capturing": toggles its check; a warning when it becomes checked.
    void item_allow_preview_Click();
    bool allowPreviewWhileCapturing() const { return m_allowPreview; }
    // New file and heat start: hides the live preview and unchecks "Video preview" unless allowed.
    void Hide_Video_preview();

    // ---- sounds
    // The ring and fail sounds, made once (while still empty).
    void Load_Sounds();
    const QByteArray &ringSound() const { return m_Ring_Sound; }
    const QByteArray &failSound() const { return m_Fail_Sound; }
    void Do_Ring();
    void Do_Fail();

    // ---- the 3-second timer
    void Timer1_Timer();
    void Update_PC_Time();
    void Update_Running_Fps();
    void Update_TCP_Status();
    const StationLabels &labels() const { return m_labels; }

    // ---- activation of the window (after the one-time initialisation)
    // True when it got through to the camera start (the steps after it then ran too).
    bool Activate();
    bool activated() const { return m_Activated; }

    cls_VideoFile_handler &fileHandler() { return m_File; }

    // ---- what the window listens to
    std::function<void(int panel)> onPanelChanged;
    std::function<void()> onActiveHeatsChanged;
    std::function<void()> onCaptureChanged;  // a segment opened or closed
    std::function<void()> onFrameHandled;    // after each handled frame (arm, frames written)
    std::function<void(const CapturedFrame &)> onFrameArrived; // every frame, before the replay check (performance window)
    std::function<void(const capture_diagnostics::CompressionCounts &)> onCompressed; // after every compression (JPEG statistics)
    std::function<void()> onHideRequested;   // the window should hide (switch to replay)
    std::function<void()> onLabelsChanged;   // clock, frame rate or start-link status
    std::function<void()> onMenuChecksChanged;
    std::function<void()> onCameraStopped;   // "Stop Camera": clear the camera monitor
    std::function<void(int panel)> onFocusStart; // New file made the recording: the Start button takes the focus
    std::function<void(int32_t frames)> onFramesWritten; // the frames-written label

private:
    // The open capture segment: its panel, its recording and that recording's JPEG buffer size.
    struct Segment {
        int panel = 0;
        QString path;
        int32_t bufferSize = 0;
        bool buffered = false; // g_Direct_Write off: frames kept until the end (capture_buffered.cpp)
    };
    // The segment of a buffered capture (g_Direct_Write off): nothing is opened until its end.
    Segment startBufferedSegment(int index);
    void endBufferedSegment(const Segment &s);
    bool m_Appending = false;

    HeatPanel &p(int index) { return m_panels.at(size_t(index)); }
    // Opens the panel's recording at its end for the segment; nothing when it cannot be appended to.
    std::optional<Segment> Open_File_for_Direct_Append(int index);
    void handleFrame(const CapturedFrame &frame);
    void refreshHeatClocks();
    // A recording that can be read but not written: the operator is told once.
    void refuseUnwritable(const QString &path);
    bool validPanel(int index) const { return index >= 0 && index < kPanels; }
    void changed(int index);
    // The commands' steps; their public callers trap what they throw.
    void newFile(int index);
    void startHeat(int index, bool remote, bool &entryWritten);
    void abortHeat(int index, bool fromLink);
    void finishHeat(int index, bool ctrl, bool alt);
    void reloadPanel(int index);
    bool bringReloadedUpToDate(const QString &path, int32_t size);
    void message(const QString &text);
    void sendStartLink(const QString &text);
    void Send_Active_Heat_Message();
    void writeNewHeader(int index, const QString &path);
    // What the operator is told when the crop does not fit the camera's picture; empty when it fits.
    QString cropLargerThanPicture() const;
    int32_t recordingBufferSize();
    void clampCameraThreshold();
    void connectCamera();
    // No source chosen yet: the source window, so that the camera can start.
    void offerSourceWindow();
    void Start_Capture();
    void stopAllCaptures();
    void labelsChanged();
    void menuChecksChanged();

    std::unique_ptr<cls_Capture_HDMI> m_camera;
    bool m_Capture_Rotate = false;
    cls_VideoFile_handler m_File; // obj_Capture_File_Handler
    std::array<HeatPanel, kPanels> m_panels;
    int16_t m_Active_Capture_Heat = kNoPanel;
    int16_t m_Active_Start_Heat = 0;
    QString m_captureFolder;
    std::optional<uint32_t> m_Last_New_File_Mill;
    std::optional<Segment> m_Capturing; // set while a segment is open
    // The JPEG size range and the frame count of the current segment.
    int32_t m_Max_JPG_Size = 0;
    int32_t m_Min_JPG_Size = 999999;
    int32_t m_Frames_Written = 0;
    int32_t m_heatClockCounter = 0;
    int32_t m_previewCounter = 0;
    FrameEventCounter m_events;
    bool m_Activated = false;
    bool m_cameraPaused = false;
    bool m_videoPreviewChecked = false;
    bool m_allowPreview = false;
    QByteArray m_Ring_Sound;
    QByteArray m_Fail_Sound;
    StationLabels m_labels;
};

} // namespace station
