// Painting the video file object's picture onto a picture box.
#include "videofile/cls_videofile_handler.h"

#include "common/error_handler.h"
#include "common/picture_box.h"

#include <QPainter>

namespace {
const QString kLocField = QStringLiteral("Draw_RGB_Field of Class Module cls_VideoFile_handler");
} // namespace

void cls_VideoFile_handler::paintPicture(const videofile::DisplaySource &source, bool field, PictureBox &box)
{
    QImage &canvas = box.image();
    if (canvas.isNull() || m_Scaler.paint(source, canvas))
        return;
    // A canvas of another pixel format: the bitmap shown, through the painter.
    paintBitmap(field ? Displayed_Field_Bitmap() : (m_Display_Rotated ? madeRotated() : framePicture()), box);
}

void cls_VideoFile_handler::paintBitmap(const cDIBSection &bitmap, PictureBox &box)
{
    QImage &canvas = box.image();
    if (canvas.isNull() || !bitmap.isValid())
        return;
    const videofile::DisplaySource whole{bitmap.DIBSectionBitsPtr(), bitmap.Width(), bitmap.Height(), -1, false};
    if (m_Scaler.paint(whole, canvas))
        return;
    QPainter painter(&canvas);
    const_cast<cDIBSection &>(bitmap).DIB_DrawDib2(painter, canvas.rect(), 0, 0, -1, -1);
}

void cls_VideoFile_handler::Draw_RGB_Field(int32_t field, PictureBox &box)
{
    try {
        Prepare_Field(field);
        Draw_Current_Field(box);
        box.update();
    } catch (const std::exception &e) {
        report(e, 0, kLocField);
    }
}

void cls_VideoFile_handler::Draw_Current_Field(PictureBox &box)
{
    // The field's lines, the turn and the scale in one pass; from the field bitmap once it
    // exists, as marks may have been set in it.
    const bool fromFrame = m_Field_Stale;
    const cDIBSection &source = fromFrame ? m_Deint_Source[0] : m_Deint_Target[0];
    if (!source.isValid())
        return;
    const int32_t fieldLine = fromFrame && !m_Field_Of_Failed_Read ? (m_Prepared_Field == 1 ? 0 : 1) : -1;
    m_Rotate_From_Field = true;
    m_Rotate_Stale = m_Display_Rotated;
    paintPicture({source.DIBSectionBitsPtr(), source.Width(), source.Height(), fieldLine, m_Display_Rotated}, true,
                 box);
}

void cls_VideoFile_handler::Draw_RGB_frame(int16_t frame, PictureBox &box)
{
    const int32_t start = m_Start_Frame == 0 ? 1 : m_Start_Frame;
    if (isLegacyDv())
        readFramePicture(frame);
    else if (!showReducedFrame(frame, box))
        Read_RGB_sample(frame, true);
    m_Displayed_Frame = frame;
    m_Field_To_Show = 99;
    m_Nothing_Shown = false;
    Draw_Current_RGB_frame(box);
    m_Effective_Time = float((m_Current_Frame - start) * m_Mill_per_Frame);
}

void cls_VideoFile_handler::Draw_Current_RGB_frame(PictureBox &box)
{
    m_Rotate_From_Field = false;
    m_Rotate_Stale = m_Display_Rotated;
    int32_t minWidth = 0, minHeight = 0;
    if (m_Reduced_Only_Frame != 0 && m_Reduced_Frame.isValid() && reducedDecodeFits(box.image(), minWidth, minHeight)
        && m_Reduced_Frame.Width() >= minWidth && m_Reduced_Frame.Height() >= minHeight) {
        const cDIBSection &reduced = m_Reduced_Frame;
        paintPicture({reduced.DIBSectionBitsPtr(), reduced.Width(), reduced.Height(), -1, m_Display_Rotated}, false, box);
        box.update();
        return;
    }
    const cDIBSection &frame = framePicture();
    if (frame.isValid())
        paintPicture({frame.DIBSectionBitsPtr(), frame.Width(), frame.Height(), -1, m_Display_Rotated}, false, box);
    box.update();
}
