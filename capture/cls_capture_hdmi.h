#pragma once
// The camera object: the program's one connection to the finish-line camera. Every frame
// is stamped (capture clock, time of day, count), its rate measured, the centre cropped,
// compressed to one JPEG (under the threshold fixed at a heat start); then its listener's
// HDMIreceived() takes it as one value. A turned camera's live picture is turned as it is painted.

#include "capture/camera_listener.h"
#include "capture/capture_diagnostics.h"
#include "capture/captured_frame.h"
#include "platform/capture_source.h"
#include "videofile/cdibsection.h"
#include "videofile/display_scaler.h"

#include <QObject>
#include <QString>

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

class PictureBox;

// Stretches a frame's picture over the whole box (the live picture), turned a quarter turn
// clockwise in the same pass for a turned camera.
void Draw_Frame_Picture(PictureBox& box, const cDIBSection& bitmap, bool turned, videofile::DisplayScaler& scaler);

class cls_Capture_HDMI : public QObject, public platform::CaptureFrameSink {
    Q_OBJECT
public:
    // Makes its own capture library object, or uses the one given.
    explicit cls_Capture_HDMI(std::unique_ptr<platform::CaptureLibrary> library = {}, QObject* parent = nullptr);
    ~cls_Capture_HDMI() override;

    platform::CaptureLibrary& library() { return *m_library; }
    // Frames go to this listener from now on; nullptr: to no one.
    void setListener(CameraListener* listener) { m_listener = listener; }

    // ---- state written by the source selection
    QString MaxInterval() const { return m_MaxInterval; }
    QString MinInterval() const { return m_MinInterval; }
    void setMaxInterval(const QString& v) { m_MaxInterval = v; }
    void setMinInterval(const QString& v) { m_MinInterval = v; }
    bool SourcePropFound() const { return m_SourcePropFound; }
    void setSourcePropFound(bool v) { m_SourcePropFound = v; }
    // The failure of selecting the saved source that was last reported (empty: none), so the
    // same saved choice failing again at the next activation is not reported again.
    QString ToldSourceFailure() const { return m_ToldSourceFailure; }
    void setToldSourceFailure(const QString& v) { m_ToldSourceFailure = v; }
    QString Current_FriendlyName() const;
    QString Current_PropertyString() const;

    // ---- kept values
    void setNoEvent(bool) {}
    void setDirect_Compress(bool) {}
    void setID_string(const QString& id) { m_ID_string = id; }
    QString ID_string() const { return m_ID_string; }
    void setPost_linear(bool on);
    // Buffered capture (cls_capture_hdmi_buffer.cpp): while Post_linear is set, keeps the frame in
    // videofile::g_Captured_Frames for appending at the segment's end; Buff_Num counts them.
    void Store_HDMI_Buffer(const CapturedFrame& frame);
    int32_t Buff_Num() const;
    void setMaxFrames(int32_t frames);
    void setDo_log_time(bool on) { m_Do_log_time = on; }
    void SaveGraf() {}
    QString Last_Error() const { return m_LastError; }

    // ---- running
    void Advise();
    void UnAdvise();
    void Capture_Run();
    void Stop_Capture();
    void Pause_Capture();
    void UnPause_Capture();
    bool is_Running() const { return m_is_Running; }
    bool is_Paused() const { return m_paused; }

    // ---- the latest frame (valid until the next frame call)
    int32_t last_Capture_mill() const { return int32_t(m_last_Capture_mill); }
    int32_t last_Capture_local() const { return m_last_Capture_local; }
    int32_t last_Capture_delta() const; // 0 outside 0..10000 ms
    int32_t HDMI_events() const { return m_HDMI_events; }
    // The rates of this run; until it has measured its own, those measured before the camera was
    // last stopped, when it runs again on the same source, format and rate limit; else 0.
    int16_t Running_Fps() const;
    float Measured_fps() const;   // over frames 31 to 131 of a run
    int32_t HDMI_10_mill() const; // frames 21 to 31 of this run; 0 until known
    std::optional<uint32_t> stamp21() const { return m_stamp21; } // capture clock at frame 21 of this run
    QString HDMI_Sample_Dimensions() const; // "1920*1080"; "0*0" before the first frame
    int32_t Frame_Width() const { return m_header.width; }   // 0 before the first frame
    int32_t Frame_Height() const { return m_header.height; }
    // Frames of this run that were not announced (bad frame, failed crop or JPEG),
    // and frames the source dropped because handling fell behind.
    int32_t Unannounced_Frames() const { return m_unannounced; }
    uint64_t Dropped_Frames() const { return m_library->droppedFrames(); }

    // Reads the running format of the source (again): frame width, height and stride.
    // False when the source has none.
    bool Get_VideoHeader();

    // ---- crop, turn and JPEG
    void setCapture_Rotate_RGB(bool on) { m_Capture_Rotate_RGB = on; }
    void setDo_CROP(bool on) { m_Do_CROP = on; }
    void set_HDMI_Crop(int16_t width, int16_t height);
    void Reset_Compression_Counters();
    void Lock_Max_Direct_Compressed_size();
    // Fixes the threshold to a given size (diagnostics and tests); 0 unlocks.
    void setJPG_Compression_Threshold(int32_t bytes) { m_threshold = std::max<int32_t>(0, bytes); }
    // Crops the centre of a top-down frame and compresses it; false when it failed.
    bool Crop_RGB_picture(const uint8_t* frame, int64_t byteSize, int32_t frameWidth, int32_t frameHeight,
                          int32_t frameStride, int32_t cropWidth, int32_t cropHeight);
    bool Compress_RGB();

    int32_t Max_Seen_Compressed_Size() const { return m_Max_Seen_Direct_Compressed_size; }
    int32_t Min_Seen_Compressed_Size() const { return m_minSeen; }
    int32_t JPG_Compression_Threshold() const { return m_threshold; }
    const uint8_t* Last_JPG_addr() const { return m_jpeg->data(); }
    int32_t Last_JPG_Compressed_Size() const { return m_Last_JPG_Compressed_Size; }
    int16_t Last_used_JPG_quality() const { return m_Last_used_JPG_quality; }
    int32_t Direct_Compressed_Num() const { return m_Direct_Compressed_Num; }
    int16_t Reduced_Quality_Num() const { return int16_t(std::min<int32_t>(m_Reduced_Quality_Num, INT16_MAX)); }
    int32_t Max_Direct_Compressed_size() const { return 0; }
    double Compressed_Size_Total() const { return m_sizeTotal; }
    int32_t JPG_Capacity() const { return int32_t(m_jpeg->size()); }
    int32_t Crop_Width() const { return m_cropWidth; }
    int32_t Crop_Height() const { return m_cropHeight; }
    const cDIBSection& Crop_Bitmap() const { return *m_crop; }
    // The turned crop of the latest frame, for a turned camera (turned when first asked for).
    const cDIBSection& Rotated_Bitmap() const;
    float Arm_Counter() const { return m_arm; }
    // The latest frame as one value (what the listener's HDMIreceived takes).
    CapturedFrame Last_Frame() const;
    // The counts behind the JPEG statistics window.
    capture_diagnostics::CompressionCounts Compression_Counts() const;

    // ---- painting (capture station)
    void Draw_Cropped_DIB(PictureBox& box);
    void Draw_Running_Arm_2(PictureBox& box, int32_t colour);

    // The frame call (the library's per-frame event), and its drop and failure events.
    void onRgbFrame(const platform::CaptureFrame& frame) override;
    void onFramesDropped(uint64_t total) override;
    void onSourceFailed(const QString& why) override;

private:
    CameraListener* m_listener = nullptr;
    struct VideoHeader {
        int32_t width = 0;
        int32_t height = 0;
        int32_t stride = 0;
        bool read = false;
    };
    bool frameFits(const platform::CaptureFrame& frame) const;
    bool checkTurnSizes();
    void frameNotAnnounced(const QString& why);
    bool encodeOnce(int16_t quality, int32_t& length);

    std::unique_ptr<platform::CaptureLibrary> m_library;
    uint32_t m_cookie = 0;
    QString m_LastError;
    bool m_is_Running = false;
    bool m_paused = false;
    QString m_ID_string;
    QString m_MaxInterval, m_MinInterval;
    bool m_SourcePropFound = false;
    QString m_ToldSourceFailure;
    int32_t m_MaxFrames = 0;
    bool m_Post_linear = false;
    bool m_Do_log_time = false;

    uint32_t m_last_Capture_mill = 0;
    uint32_t m_previousStamp = 0;
    int32_t m_delta = 0;
    int32_t m_last_Capture_local = 0;
    int32_t m_HDMI_events = 0;
    int32_t m_blockCounter = 0;
    uint32_t m_blockEnd = 0;
    float m_runningRate = 0;
    std::optional<uint32_t> m_stamp21, m_stamp31, m_stamp131; // of this run
    // The rates measured when the camera was last stopped, and the source they belong to.
    struct KeptRates {
        QString source;
        int16_t running = 0;
        float measured = 0;
    };
    std::optional<KeptRates> m_kept;
    QString m_runKey; // the source, format and rate limit this run started on
    QString sourceKey() const;
    float m_arm = 0;
    VideoHeader m_header;
    int32_t m_unannounced = 0;
    uint32_t m_lastFailureLog = 0;
    int32_t m_failuresSinceLog = 0;
    bool m_errorReportedThisRun = false;

    int32_t m_cropWidth = 0, m_cropHeight = 0;
    bool m_Capture_Rotate_RGB = false;
    bool m_Do_CROP = false;
    // Shared with the frame values handed on; written only while no one else holds them.
    std::shared_ptr<cDIBSection> m_crop;
    std::shared_ptr<cDIBSection> m_rotated;
    std::shared_ptr<std::vector<uint8_t>> m_jpeg; // capacity = crop width x height x 3
    mutable bool m_turnPending = false; // the latest crop is not yet in m_rotated
    bool m_turnMismatchTold = false;    // the size mismatch was told for this crop
    videofile::DisplayScaler m_liveScaler; // Draw_Cropped_DIB's
    int32_t m_Last_JPG_Compressed_Size = 0;
    int16_t m_Last_used_JPG_quality = 0;
    int32_t m_threshold = 0;
    int32_t m_Max_Seen_Direct_Compressed_size = 0;
    int32_t m_minSeen = 999999;
    int32_t m_Direct_Compressed_Num = 0;
    int32_t m_Reduced_Quality_Num = 0;
    double m_sizeTotal = 0;
};
