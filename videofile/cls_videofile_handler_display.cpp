// The display step of the video file object: the frame of a field read, its field handed to
// the painter, which makes the field and turned bitmaps only when someone asks for them.
#include "videofile/cls_videofile_handler.h"

#include "common/event_log.h"
#include "common/kxv_error.h"
#include "common/trace.h"
#include "header/cls_xml_header.h"

#include <cmath>

bool cls_VideoFile_handler::Prepare_Field(int32_t field)
{
    const double frameNumber = std::floor(double(field) / 2.0 + 0.5);
    if (frameNumber > 32767 || frameNumber < -32768)
        throw KxvError(kxv_err::Overflow, QStringLiteral("Overflow"));
    const int16_t frame = int16_t(frameNumber);
    if (isLegacyDv())
        readFramePicture(frame);
    else
        Read_RGB_sample(frame, true);
    const bool readFailed = videofile::g_Read_Failure;
    m_Displayed_Frame = frame;
    m_Field_To_Show = (field % 2 != 0) ? 1 : 2;
    m_Current_Field = field;
    m_Nothing_Shown = false;
    makeFieldFromFrame(readFailed);
    const int32_t start = m_Start_Frame == 0 ? 1 : m_Start_Frame;
    m_Effective_Time = float((field - start) * m_Mill_per_Field);
    return !readFailed;
}

void cls_VideoFile_handler::makeFieldFromFrame(bool readFailed)
{
    m_Deint_Size_Mismatch = m_Painter.sizeFieldForFrame(m_Width, m_Height);
    if (m_Deint_Size_Mismatch) {
        const QString text = QStringLiteral("Deinterlace, size mismatch for file = ") + m_File_Name;
        Trace_Items(text);
        Write_Event_Log(text);
        if (onMismatchSize)
            onMismatchSize();
    }
    m_Painter.fieldPending(m_Field_To_Show, readFailed);
}

bool cls_VideoFile_handler::RGB_interlaced_header() { return header().RGB_interlaced(); }

void cls_VideoFile_handler::Set_RGB_interlaced(bool on) { header().RGB_interlaced(on); }
