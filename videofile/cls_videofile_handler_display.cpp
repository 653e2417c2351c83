// The display step of the video file object: the field of a frame and the turned picture.
// The picture box is painted straight from the decoded frame (cls_videofile_handler_painting.cpp);
// the field and turned bitmaps are made only when someone asks for them.
#include "videofile/cls_videofile_handler.h"

#include "common/event_log.h"
#include "common/kxv_error.h"
#include "common/trace.h"
#include "header/cls_xml_header.h"
#include "platform/image_lib.h"

#include <cmath>
#include <cstring>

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
    const cDIBSection &frame = m_Deint_Source[0];
    cDIBSection &field = m_Deint_Target[0];
    m_Deint_Size_Mismatch = false;
    // Made at first use at the frame's size; a frame of another size than the header names is a mismatch.
    const bool first = !field.isValid();
    const bool mismatch = first ? frame.Width() != m_Width || frame.Height() != m_Height
                                : field.Width() != frame.Width() || field.Height() != frame.Height();
    if (first || mismatch)
        field.Create(frame.Width(), frame.Height());
    if (mismatch) {
        m_Deint_Size_Mismatch = true;
        const QString text = QStringLiteral("Deinterlace, size mismatch for file = ") + m_File_Name;
        Trace_Items(text);
        Write_Event_Log(text);
        if (onMismatchSize)
            onMismatchSize();
    }
    m_Field_Stale = false;
    if (frame.SizeImage() != field.SizeImage() || !frame.isValid() || !field.isValid()) {
        message(QStringLiteral(" Draw_RFB_field deinterlaceFrame2 size mismatch!"));
        return;
    }
    // The corrupted-frame picture is shown as it is.
    m_Field_Of_Failed_Read = readFailed;
    m_Prepared_Field = m_Field_To_Show; // the field stays this one when the frame is shown whole later
    m_Field_Stale = true;
    m_Rotate_From_Field = true;
    m_Rotate_Stale = m_Display_Rotated;
}

const cDIBSection &cls_VideoFile_handler::madeField() const
{
    if (!m_Field_Stale)
        return m_Deint_Target[0];
    m_Field_Stale = false;
    const cDIBSection &frame = framePicture();
    cDIBSection &field = m_Deint_Target[0];
    if (frame.SizeImage() != field.SizeImage() || !frame.isValid() || !field.isValid())
        return field;
    if (m_Field_Of_Failed_Read)
        std::memcpy(field.DIBSectionBitsPtr(), frame.DIBSectionBitsPtr(), size_t(frame.SizeImage()));
    else
        platform::image_lib::deinterlaceFrame2(frame.DIBSectionBitsPtr(), field.DIBSectionBitsPtr(),
                                               int16_t(field.Width()), int16_t(field.Height()),
                                               m_Prepared_Field == 1 ? int16_t(2) : int16_t(1));
    return field;
}

const cDIBSection &cls_VideoFile_handler::madeRotated() const
{
    if (!m_Rotate_Stale)
        return m_Rotate_Target;
    m_Rotate_Stale = false;
    const cDIBSection &source = m_Rotate_From_Field ? madeField() : framePicture();
    // Made on demand from const accessors; the object itself is never const.
    const_cast<cls_VideoFile_handler *>(this)->rotateInto(source, m_Rotate_From_Field
                                                                      ? "Draw_Current_Field rotate size mismatch!"
                                                                      : "Draw_Current_RGB_frame rotate size mismatch!");
    return m_Rotate_Target;
}

bool cls_VideoFile_handler::rotateInto(const cDIBSection &source, const char *mismatchMessage)
{
    if (!source.isValid())
        return false; // nothing read yet
    if (m_Rotate_Target.Width() != source.Height() || m_Rotate_Target.Height() != source.Width() ||
        !m_Rotate_Target.isValid()) {
        if (!m_Rotate_Target.Create(source.Height(), source.Width())) {
            message(QString::fromLatin1(mismatchMessage));
            return false;
        }
    }
    platform::image_lib::Rotate90(source.DIBSectionBitsPtr(), m_Rotate_Target.DIBSectionBitsPtr(), source.Width(),
                                  source.Height(), 0);
    return true;
}

bool cls_VideoFile_handler::RGB_interlaced_header() { return header().RGB_interlaced(); }

void cls_VideoFile_handler::Set_RGB_interlaced(bool on) { header().RGB_interlaced(on); }
