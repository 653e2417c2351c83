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
    if (!m_segment || !m_camera)
        return;
    const int32_t t = m_camera->JPG_Compression_Threshold();
    if (t <= 0 || t > m_segment->bufferSize)
        m_camera->setJPG_Compression_Threshold(m_segment->bufferSize);
}

void CaptureStation::Handle_Capture_Start(int index)
{
    Trace_Line(QStringLiteral("*Handle_Capture_Start, begin"));
    if (m_segment) { // the switch and the button together: the recording is opened once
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
    if (h.startLocalMill == 0 && h.startPcMill == 0 && !globals::g_Marathon_Mode) {
        message(QStringLiteral("Heat not started!"));
        return;
    }
    Segment s;
    s.panel = index;
    s.path = h.recordingPath();
    if (!globals::g_Direct_Write) {
        startBufferedSegment(s);
        return;
    }
    m_File.setFile_name(s.path);
    m_File.Open_RGB_File();
    if (!m_File.File_open()) // the video file object has said why; no segment starts
        return;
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
    m_segment = s;
    clampCameraThreshold();
    if (m_camera)
        m_camera->setPost_linear(true);
    ++globals::g_Captured_Segments_Count;
    if (onCaptureChanged)
        onCaptureChanged();
    Trace_Line(QStringLiteral("*Handle_Capture_Start, end"));
}

void CaptureStation::Handle_Capture_End(int /*index*/)
{
    Trace_Line(QStringLiteral("*Handle_Capture_End, begin"));
    // The segment ends on the recording it was opened on, whichever panel is active now.
    endOpenSegment();
}

void CaptureStation::endOpenSegment()
{
    if (!m_segment)
        return;
    const Segment s = *m_segment;
    m_segment.reset();
    if (s.buffered) {
        endBufferedSegment(s);
        return;
    }
    if (m_File.File_open()) {
        m_File.JPG_Sizes(s.minJpg, s.maxJpg);
        m_File.Add_Segment_num();
        if (m_camera) {
            m_File.Add_Reduced_Quality_num(m_camera->Reduced_Quality_Num());
            m_File.setMeasured_fps(int16_t(roundHalfEven(m_camera->Measured_fps())));
        }
        m_File.setLast_Capture_time(QString::number(Local_Mill_Time()));
        m_File.Close_File();
    }
    m_lastFramesWritten = s.framesWritten;
    // The shared file object keeps the count of the last recording it wrote frames to.
    p(s.panel).segments = recordingSegments(s.path);
    Update_File_Size(s.panel);
    if (onCaptureChanged)
        onCaptureChanged();
    changed(s.panel);
}

void CaptureStation::HDMI_event(const CapturedFrame &frame)
{
    if (globals::g_Exiting || !m_camera)
        return;
    if (onFrameArrived)
        onFrameArrived(frame);
    if (links().replayVisible && links().replayVisible()) {
        if (m_segment) {
            Write_Event_Log(QStringLiteral("Capture segment ended: the replay window is shown, file = ") +
                            m_segment->path);
            endOpenSegment();
        }
        return;
    }
    if (++m_heatClockCounter > 1) {
        m_heatClockCounter = 0;
        Update_Heat_Times();
    }
    if (m_segment && m_segment->buffered) {
        m_camera->Store_HDMI_Buffer(frame);
        ++m_segment->framesWritten;
    } else if (m_segment) {
        const int32_t size = frame.jpegSize;
        if (m_File.Append_Compressed_RGB_Frame(frame.captureLocal, int32_t(frame.captureMill), frame.captureDelta,
                                               frame.quality, size, frame.jpegBuffer ? frame.jpegBuffer->data() : nullptr,
                                               m_events.total(frame.events))) {
            m_segment->maxJpg = std::max(m_segment->maxJpg, size);
            m_segment->minJpg = std::min(m_segment->minJpg, size);
            ++m_segment->framesWritten;
        }
    }
    if (onFrameHandled)
        onFrameHandled();
    if (links().previewVisible && links().previewVisible() && links().paintPreview) {
        if (++m_previewCounter >= 2) {
            m_previewCounter = 0;
            trappedStep(QStringLiteral("do_preview of Form Frm_capture"), [&] { links().paintPreview(frame); });
        }
    }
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
    for (int i = 0; i < kPanels; ++i) {
        HeatPanel &h = p(i);
        if (h.startLocalMill <= 0 && h.startPcMill <= 0)
            continue;
        const int32_t elapsed = h.startPcMill >= 1
                                    ? platform::elapsedMs(uint32_t(h.startPcMill), platform::timeGetTime())
                                    : Local_Mill_Time() - h.startLocalMill;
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
    HeatPanel &h = p(index);
    const QString path = h.recordingPath();
    const int64_t bytes = path.isEmpty() ? 0 : QFileInfo(path).size();
    h.fileSizeText = fileSizeText(h.fileLabel, h.segments, bytes);
}

} // namespace station
