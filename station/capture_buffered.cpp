// Buffered capture (g_Direct_Write off): while a segment is open the camera keeps each frame in
// memory; when it ends the frames are compressed and appended to the recording in one go.
#include "capture/cls_capture_hdmi.h"
#include "common/conversions.h"
#include "common/error_trap.h"
#include "common/globals.h"
#include "common/file_folder_helpers.h"
#include "common/progress_window.h"
#include "common/trace.h"
#include "common/twips.h"
#include "common/window_positions.h"
#include "common/window_registry.h"
#include "header/cls_xml_header.h"
#include "station/capture_station.h"
#include "videofile/captured_frames.h"

#include <QApplication>
#include <QFileInfo>
#include <QWidget>

namespace station {

namespace {
// The progress window stands 500 twips right of and below the capture window's corner.
void showAppendProgress(Frm_progress &progress)
{
    if (const QWidget *owner = QApplication::activeWindow(); owner && owner != &progress)
        window_positions::placeWindow(progress, owner->frameGeometry().topLeft() +
                                                    QPoint(twips::toPixels(500), twips::toPixels(500)));
    progress.setWindowFlag(Qt::WindowStaysOnTopHint, true);
    progress.Set_Caption(QStringLiteral("Appending frames"));
    progress.Set_Percent(0);
    progress.show();
}
} // namespace

CaptureStation::Segment CaptureStation::startBufferedSegment(int index)
{
    // Nothing is opened: the frames wait in memory until the segment ends.
    Segment s;
    s.panel = index;
    s.path = panel(index).recordingPath();
    s.buffered = true;
    videofile::Empty_Collection(videofile::g_Captured_Frames);
    m_Frames_Written = 0;
    Print_num_Captured();
    return s;
}

void CaptureStation::endBufferedSegment(const Segment &s)
{
    if (!FileExists(s.path)) {
        // The kept frames stay in memory.
        message(QStringLiteral("Errror,Handle_Capture_End, can't find output file!"));
        return;
    }
    Frm_progress &progress = form<Frm_progress>();
    showAppendProgress(progress);
    m_Appending = true;
    Trace_Line(QStringLiteral("*m_Appending = True"));
    if (m_camera)
        m_camera->setPost_linear(false);
    m_File.setFile_name(s.path);
    // The recording's own header first: the values set below go into it, not into another's.
    m_File.Open_kx3_for_Append();
    if (m_File.File_open()) {
        // The kept frames have the recording's picture size; compression starts at the set quality.
        m_File.setCropped_X(Read_Or<int32_t>([&] { return int32_t(m_File.header().RGB_X()); }, 0));
        m_File.setCropped_Y(Read_Or<int32_t>([&] { return int32_t(m_File.header().RGB_Y()); }, 0));
        m_File.setInitial_Quality(globals::g_Initial_Quality > 0 ? globals::g_Initial_Quality : int16_t(80));
        m_File.JPG_Sizes(999999, 0); // the compressions below find the sizes
        m_File.Add_Segment_num();
        if (m_camera) {
            m_File.Add_Reduced_Quality_num(m_camera->Reduced_Quality_Num());
            m_File.setMeasured_fps(int16_t(roundHalfEven(m_camera->Measured_fps())));
        }
        if (m_File.Rounded_Compressed_Size() == 0)
            m_File.Calculate_Compressed_Size(videofile::g_Captured_Frames);
        const int32_t count = int32_t(videofile::g_Captured_Frames.size());
        int32_t written = 0;
        for (int32_t i = 1; i <= count; ++i) {
            if (m_File.Append_RGB_Frame(int16_t(std::min(i, 32767))))
                ++written;
            else if (m_File.Write_Error() != 0) // reported once; the frames before it stay
                break;
            progress.Set_Percent(int16_t(roundHalfEven(double(i) * 100.0 / count)));
        }
        m_Frames_Written = written;
        Trace_Items("*Filelen after last append = ", qint64(QFileInfo(s.path).size()));
        m_File.Close_File();
        Trace_Items("*Filelen after close = ", qint64(QFileInfo(s.path).size()));
    }
    videofile::Empty_Collection(videofile::g_Captured_Frames);
    p(s.panel).segments = recordingSegments(s.path);
    Update_File_Size(s.panel);
    progress.hide();
    m_Appending = false;
    Trace_Line(QStringLiteral("*m_Appending = False"));
    if (onCaptureChanged)
        onCaptureChanged();
    changed(s.panel);
}

} // namespace station
