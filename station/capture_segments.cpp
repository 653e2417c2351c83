// Capture segments: while Capture is held, every frame is appended to the active capture heat's
// recording as it arrives; at the end the recording is closed and its header brought up to date.
#include "common/conversions.h"
#include "common/event_log.h"
#include "common/globals.h"
#include "common/key_helpers.h"
#include "common/time_text.h"
#include "common/trace.h"
#include "capture/cls_capture_hdmi.h"
#include "header/cls_xml_header.h"
#include "platform/clock.h"
#include "platform/dialogs.h"
#include "station/capture_station.h"
#include "station/station_links.h"
#include "station/station_trap.h"
#include "videofile/kx3_format.h"

#include <QApplication>
#include <QFileInfo>
#include <QScopeGuard>

#include <cerrno>
#include <cstring>

namespace station {

int32_t CaptureStation::recordingBufferSize()
{
    // Records already in the file fix the size; else the size the heat's start wrote into the header.
    if (m_File.Actual_RGB_Sample_size() > kx3::kRecordOverhead)
        return m_File.Actual_RGB_Sample_size() - kx3::kRecordOverhead;
    try {
        return std::max<int32_t>(0, m_File.RGB_Compressed_buffer_Size());
    } catch (const std::exception &) {
        return 0;
    }
}

void CaptureStation::clampCameraThreshold()
{
    if (!m_Capturing || !m_camera)
        return;
    const int32_t t = m_camera->JPG_Compression_Threshold();
    if (t <= 0 || t > m_Capturing->bufferSize)
        m_camera->setJPG_Compression_Threshold(m_Capturing->bufferSize);
}

void CaptureStation::Handle_Capture_Start(int index)
{
    trappedStep(QStringLiteral("Handle_Capture_Start of Form Frm_capture"), [&] {
        Trace_Line(QStringLiteral("*Handle_Capture_Start, begin"));
        if (m_Capturing) { // the switch and the button together: the recording is opened once
            Trace_Line(QStringLiteral("*Handle_Capture_Start, segment already open, ignored"));
            return;
        }
        if (!validPanel(index))
            return;
        const HeatPanel &h = panel(index);
        if (!h.fileInitiated) {
            QApplication::beep();
            message(QStringLiteral("No file initiated!"));
            return;
        }
        // A stopped camera delivers no frames: a segment now would record nothing.
        if (!globals::g_Capturing || !m_camera || !m_camera->is_Running()) {
            QApplication::beep();
            message(QStringLiteral("Camera not running, capture not started!"));
            return;
        }
        // Frames are not recorded while the replay window is shown: said now, not after the heat.
        if (links().replayVisible && links().replayVisible()) {
            QApplication::beep();
            message(QStringLiteral("Replay window shown, capture not started!"));
            return;
        }
        if (h.m_Start_Local_Mill == 0 && h.m_Start_PC_Mill == 0 && !globals::g_Marathon_Mode) {
            message(QStringLiteral("Heat not started!"));
            return;
        }
        m_Max_JPG_Size = 0;
        m_Min_JPG_Size = 999999;
        const std::optional<Segment> s =
            globals::g_Direct_Write ? Open_File_for_Direct_Append(index) : startBufferedSegment(index);
        if (!s) // said why; no segment starts
            return;
        m_Capturing = *s;
        if (!s->buffered)
            clampCameraThreshold();
        if (m_camera)
            m_camera->setPost_linear(true);
        ++globals::g_Captured_Segments_Count;
        if (onCaptureChanged)
            onCaptureChanged();
        Trace_Line(QStringLiteral("*Handle_Capture_Start, end"));
    });
}

std::optional<CaptureStation::Segment> CaptureStation::Open_File_for_Direct_Append(int index)
{
    std::optional<Segment> opened;
    const bool ran = trappedStep(QStringLiteral("Open_File_for_Direct_Append of Sub Form_capture_multi_file"), [&] {
        m_Frames_Written = 0;
        Print_num_Captured();
        Segment s;
        s.panel = index;
        s.path = panel(index).recordingPath();
        m_File.setFile_name(s.path);
        m_File.Open_RGB_File();
        if (!m_File.File_open()) // the video file object has said why
            return;
        // Opened for reading only: every frame would fail. Refused once, here.
        if (m_File.Read_only()) {
            m_File.Close_File();
            refuseUnwritable(s.path);
            return;
        }
        s.bufferSize = recordingBufferSize();
        if (s.bufferSize <= 0 && m_camera) {
            // A recording without a size yet (never started in this run's sense): fix one now and keep it.
            m_camera->Lock_Max_Direct_Compressed_size();
            s.bufferSize = m_camera->JPG_Compression_Threshold();
            if (s.bufferSize > 0) {
                m_File.Set_JPG_Maxsize(s.bufferSize);
                m_File.Write_KX3_header();
            }
        }
        if (s.bufferSize <= 0) {
            m_File.Close_File();
            message(QStringLiteral("No JPEG buffer size known for this recording, capture not started!"));
            return;
        }
        m_File.Set_JPG_Maxsize(s.bufferSize);
        m_File.Position_at_End();
        opened = s;
    });
    // A recording that failed half way is not left open.
    if (!ran && m_File.File_open())
        m_File.Close_File();
    return opened;
}

void CaptureStation::Handle_Capture_End(int /*index*/)
{
    Trace_Line(QStringLiteral("*Handle_Capture_End, begin"));
    // The segment ends on the recording it was opened on, whichever panel is active now.
    endOpenSegment();
}

void CaptureStation::endOpenSegment()
{
    if (!m_Capturing)
        return;
    const Segment s = *m_Capturing;
    m_Capturing.reset();
    if (s.buffered) {
        endBufferedSegment(s);
        return;
    }
    if (m_File.File_open()) {
        // The frames are in the file already: a header that cannot take the segment's values is
        // reported, and the recording is closed all the same.
        const auto close = qScopeGuard([this] { m_File.Close_File(); });
        trappedStep(QStringLiteral("Handle_Capture_End of Form Frm_capture_multi_file"), [&] {
            m_File.JPG_Sizes(m_Min_JPG_Size, m_Max_JPG_Size);
            m_File.Add_Segment_num();
            if (m_camera) {
                m_File.Add_Reduced_Quality_num(m_camera->Reduced_Quality_Num());
                m_File.setMeasured_fps(int16_t(roundHalfEven(m_camera->Measured_fps())));
            }
            m_File.setLast_Capture_time(QString::number(Local_Mill_Time()));
        });
    }
    // The shared file object keeps the count of the last recording it wrote frames to.
    p(s.panel).segments = recordingSegments(s.path);
    Update_File_Size(s.panel);
    if (onCaptureChanged)
        onCaptureChanged();
    changed(s.panel);
}

void CaptureStation::endSegmentOnWriteFailure()
{
    const int error = m_File.Write_Error();
    const Segment s = *m_Capturing;
    Write_Event_Log(QStringLiteral("Capture segment ended: the recording cannot be written (") +
                    QString::fromLocal8Bit(std::strerror(error)) + QStringLiteral("), file = ") + s.path);
    endOpenSegment();
    p(s.panel).fileSizeText = error == ENOSPC ? QStringLiteral("Disk full!") : QStringLiteral("Write error!");
    changed(s.panel);
}

void CaptureStation::obj_Capture_HDMI_HDMIreceived(const CapturedFrame &frame)
{
    if (!globals::g_Exiting)
        HDMI_event(frame);
}

void CaptureStation::HDMI_event(const CapturedFrame &frame)
{
    // A failure ends the handling of this one frame; the next is handled as usual.
    trappedStep(QStringLiteral("DV_event of Form Form_capture_multi_file"), [&] { handleFrame(frame); });
}

void CaptureStation::handleFrame(const CapturedFrame &frame)
{
    if (globals::g_Exiting || !m_camera)
        return;
    if (onFrameArrived)
        onFrameArrived(frame);
    if (links().replayVisible && links().replayVisible()) {
        if (m_Capturing) {
            Write_Event_Log(QStringLiteral("Capture segment ended: the replay window is shown, file = ") +
                            m_Capturing->path);
            endOpenSegment();
        }
        return;
    }
    if (++m_heatClockCounter > 1) {
        m_heatClockCounter = 0;
        Update_Heat_Times();
    }
    if (m_Capturing && m_Capturing->buffered) {
        m_camera->Store_HDMI_Buffer(frame);
        ++m_Frames_Written;
    } else if (m_Capturing) {
        const int32_t size = frame.jpegSize;
        if (m_File.Append_Compressed_RGB_Frame(frame.captureLocal, int32_t(frame.captureMill), frame.captureDelta,
                                               frame.quality, size, frame.jpegBuffer ? frame.jpegBuffer->data() : nullptr,
                                               m_events.total(frame.events))) {
            if (size > m_Max_JPG_Size)
                m_Max_JPG_Size = size;
            if (size < m_Min_JPG_Size)
                m_Min_JPG_Size = size;
            ++m_Frames_Written;
        } else if (m_File.Write_Error() != 0) {
            endSegmentOnWriteFailure();
        }
    }
    if (onFrameHandled)
        onFrameHandled();
    if (links().previewVisible && links().previewVisible() && links().paintPreview)
        Paint_Preview(frame);
}

void CaptureStation::Paint_Preview(const CapturedFrame &frame)
{
    // Every second call paints.
    if (++m_previewCounter < 2)
        return;
    m_previewCounter = 0;
    trappedStep(QStringLiteral("do_preview of Form Frm_capture"), [&] { links().paintPreview(frame); });
}

void CaptureStation::Print_num_Captured()
{
    if (onFramesWritten)
        onFramesWritten(m_Frames_Written);
}

int32_t CaptureStation::Append_Frames_from_Object(const std::vector<CapturedFrame> &frames,
                                                  const std::function<void(int percent)> &progress)
{
    int32_t appended = 0;
    trappedStep(QStringLiteral("Append_Frames_from_Object of Form Frm_capture_multi_file"), [&] {
        if (m_Capturing || frames.empty() || !validPanel(m_Active_Capture_Heat))
            return;
        const std::optional<Segment> s = Open_File_for_Direct_Append(m_Active_Capture_Heat);
        if (!s)
            return;
        const auto close = qScopeGuard([this] { m_File.Close_File(); });
        const int count = int(frames.size());
        for (int i = 1; i <= count; ++i) {
            const CapturedFrame &f = frames[size_t(i - 1)];
            if (f.jpegSize <= s->bufferSize &&
                m_File.Append_Compressed_RGB_Frame(f.captureLocal, int32_t(f.captureMill), f.captureDelta, f.quality,
                                                   f.jpegSize, f.jpegBuffer ? f.jpegBuffer->data() : nullptr,
                                                   m_events.total(f.events)))
                ++appended;
            else if (m_File.Write_Error() != 0) // reported once; the frames before it stay
                break;
            if (progress)
                progress(int(double(i) / count * 100));
        }
        m_Frames_Written = appended;
    });
    Update_File_Size(m_Active_Capture_Heat);
    return appended;
}

void CaptureStation::Escape_Pressed()
{
    // Acted on once per press, where frames arrive: not while the camera stands or the replay shows.
    if (globals::g_Exiting || !m_camera || !m_camera->is_Running())
        return;
    if (links().replayVisible && links().replayVisible())
        return;
    // A mouse button held (Capture pressed) comes first, as it always did.
    if (Key_Down(1) || Key_Down(2) || Key_Down(4))
        return;
    Trace_Line(QStringLiteral("*Key = 27, abort"));
    Handle_Abort(m_Active_Start_Heat);
}

void CaptureStation::Update_Heat_Times()
{
    trappedStep(QStringLiteral("Update_heat_times of Form Form_capture_multi_file"), [this] { refreshHeatClocks(); });
}

void CaptureStation::refreshHeatClocks()
{
    for (int i = 0; i < kPanels; ++i) {
        HeatPanel &h = p(i);
        if (h.m_Start_Local_Mill <= 0 && h.m_Start_PC_Mill <= 0)
            continue;
        const int32_t elapsed = h.m_Start_PC_Mill >= 1
                                    ? platform::elapsedMs(uint32_t(h.m_Start_PC_Mill), platform::timeGetTime())
                                    : Local_Mill_Time() - h.m_Start_Local_Mill;
        if (!globals::g_Marathon_Mode) {
            h.heatTimeText = Display_Mill_Time(elapsed, false);
            changed(i);
        }
    }
}

int16_t CaptureStation::recordingSegments(const QString &path)
{
    cls_VideoFile_handler file;
    file.setID_string(QStringLiteral("Segments"));
    file.setFile_name(path);
    file.Open_RGB_File();
    if (!file.File_open())
        return 0;
    int16_t segments = 0;
    try {
        segments = file.header().Segments_no();
    } catch (const std::exception &) {
        segments = 0;
    }
    file.Close_File();
    return segments;
}

void CaptureStation::Update_File_Size(int index)
{
    if (!validPanel(index))
        return;
    trappedStep(QStringLiteral("Update_File_size of Form Form_capture_multi_file"), [&] {
        HeatPanel &h = p(index);
        const QString path = h.recordingPath();
        const int64_t bytes = path.isEmpty() ? 0 : QFileInfo(path).size();
        h.fileSizeText = fileSizeText(h.fileLabel, h.segments, bytes);
    });
}

} // namespace station
