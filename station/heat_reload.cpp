// The reload of heats that were started when the program last ended abnormally.
#include "common/kxv_error.h"
#include "common/time_text.h"
#include "common/trace.h"
#include "platform/dialogs.h"
#include "station/active_heats.h"
#include "station/capture_station.h"
#include "station/station_trap.h"
#include "header/cls_xml_header.h"
#include "videofile/kx3_format.h"

#include <QFile>
#include <QFileInfo>

#include <limits>

namespace station {

bool CaptureStation::Check_for_Active_Heats(bool load)
{
    const QString location = QStringLiteral("Check_for_Active_Heats of Function Form_capture_multi_file");
    if (!load) {
        bool any = false;
        trappedStep(location, [&] { any = active_heats::anyStarted(); });
        return any;
    }
    // A panel that cannot be reloaded ends its own reload only.
    for (int i = 0; i < kPanels; ++i)
        if (!trappedStep(location, [&] { reloadPanel(i); }))
            changed(i);
    return false;
}

void CaptureStation::reloadPanel(int i)
{
    const auto heat = active_heats::parseStarted(active_heats::read(i));
    if (!heat)
        return;
    HeatPanel &h = p(i);
    h.fileLabel = heat->path;
    h.fileLabelColour = FileLabelColour::Red;
    h.m_Start_Local_Mill = heat->startLocalMs;
    h.m_Start_PC_Mill = 0;
    h.heatId = heat->heatId;
    h.startTimeText = Display_Mill_Time(heat->startLocalMs, false);
    Set_Active_heat(int16_t(i));
    h.fileInitiated = true;
    // A recording that cannot be opened has been reported once; it is not opened again for its count.
    h.segments = Reset_JPG_maxsize(heat->path, heat->bufferSize) ? recordingSegments(heat->path) : int16_t(0);
    Update_File_Size(i);
    changed(i);
}

bool CaptureStation::Offer_Reload()
{
    if (!Check_for_Active_Heats(false))
        return false;
    const QString crlf = QStringLiteral("\r\n");
    const int answer = platform::dialogs().messageBox(
        QStringLiteral("Strivela has detected one ore more started heats present at shutdown,") + crlf +
            QStringLiteral("possibly following an abnormal shutdown of the program.") + crlf +
            QStringLiteral(" If you want to reload these heats, press OK, otherwise Cancel!"),
        platform::vbOKCancel);
    if (answer == platform::vbOK)
        Check_for_Active_Heats(true);
    else
        Delete_Heat_ini_entries();
    return true;
}

bool CaptureStation::Reset_JPG_maxsize(const QString &path, int32_t size)
{
    bool done = false;
    trappedStep(QStringLiteral("Reset_JPG_maxsize of Sub Form_capture_multi_file"),
                [&] { done = bringReloadedUpToDate(path, size); });
    return done;
}

bool CaptureStation::bringReloadedUpToDate(const QString &path, int32_t size)
{
    // The recording of a heat whose capture ended with the program: its header may lack the frames of
    // the last segment, and its last record may be cut short.
    cls_VideoFile_handler file;
    file.setID_string(QStringLiteral("Reload"));
    file.setFile_name(path);
    file.Open_RGB_File(); // counts the complete records into the header held in memory
    if (!file.File_open())
        return false;
    const int32_t sample = file.Read_RGB_Sample_size();
    int32_t buffer = 0;
    if (file.Actual_RGB_Sample_size() > kx3::kRecordOverhead)
        buffer = file.Actual_RGB_Sample_size() - kx3::kRecordOverhead; // the records already written decide
    if (buffer <= 0) {
        try {
            buffer = file.RGB_Compressed_buffer_Size();
        } catch (const KxvError &) {
            buffer = 0;
        }
    }
    if (buffer <= 0)
        buffer = size;
    if (buffer > 0)
        file.Set_JPG_Maxsize(buffer);
    // Records beyond the header's count are a segment that never ended: it counts as one.
    if (file.Num_Calculated_RGB_frames() > file.Num_Header_RGB_frames()) {
        int16_t segments = 0;
        try {
            segments = file.header().Segments_no();
        } catch (const KxvError &) {
            segments = 0;
        }
        if (segments < std::numeric_limits<int16_t>::max())
            file.header().Segments_no(int16_t(segments + 1));
        Trace_Items("*Reset_JPG_maxsize: unended segment counted, segments = ", segments + 1);
    }
    file.Write_KX3_header();
    file.Close_File();
    if (sample > kx3::kRecordOverhead) {
        const int64_t length = QFileInfo(path).size();
        const int64_t complete = length > kx3::kHeaderBlockSize ? (length - kx3::kHeaderBlockSize) / sample : 0;
        const int64_t keep = kx3::kHeaderBlockSize + complete * sample;
        if (length > keep) {
            Trace_Items("*Reset_JPG_maxsize: partial last record cut off, bytes = ", qint64(length - keep));
            QFile::resize(path, keep);
        }
    }
    return true;
}

void CaptureStation::Delete_Heat_ini_entries()
{
    trappedStep(QStringLiteral("Delete_Heat_ini_entries of Sub Form_capture_multi_file"),
                [] { active_heats::removeAll(); });
}

} // namespace station
