// The display step of the painter: the field of a frame and the turned picture, made when
// someone asks for them; the picture box is painted straight from the decoded frame.
#include "videofile/frame_painter.h"

#include "common/picture_box.h"
#include "platform/image_lib.h"

#include <QPainter>

#include <cstring>

namespace videofile {

FramePainter::FramePainter()
{
    // The bitmaps are made when first used, at the size the recording needs.
    m_Rotate_Source.setID_string(QStringLiteral("obj_DIB_Rotate_Source"));
    m_Rotate_Target.setID_string(QStringLiteral("obj_DIB_Rotate_Target"));
    for (int i = 0; i < 3; ++i) {
        m_Deint_Target[i].setID_string(QStringLiteral("obj_DIB_Deint_target ") + QString::number(i + 1));
        m_Deint_Source[i].setID_string(QStringLiteral("obj_DIB_Deint_source ") + QString::number(i + 1));
    }
}

void FramePainter::keepForSize(int32_t width, int32_t height)
{
    if (m_Deint_Target[0].Width() != width || m_Deint_Target[0].Height() != height) {
        m_Deint_Target[0].ClearUp();
        m_Deint_Source[0].ClearUp();
    }
    if (m_Rotate_Target.Width() != height || m_Rotate_Target.Height() != width)
        m_Rotate_Target.ClearUp();
    forgetPending();
}

const cDIBSection &FramePainter::framePicture() const
{
    if (completeFrame)
        completeFrame();
    return m_Deint_Source[0];
}

bool FramePainter::sizeFieldForFrame(int32_t width, int32_t height)
{
    const cDIBSection &frame = m_Deint_Source[0];
    cDIBSection &field = m_Deint_Target[0];
    // Made at first use at the frame's size; a frame of another size than the header names is a mismatch.
    const bool first = !field.isValid();
    const bool mismatch = first ? frame.Width() != width || frame.Height() != height
                                : field.Width() != frame.Width() || field.Height() != frame.Height();
    if (first || mismatch)
        field.Create(frame.Width(), frame.Height());
    return mismatch;
}

void FramePainter::fieldPending(int32_t fieldToShow, bool readFailed)
{
    const cDIBSection &frame = m_Deint_Source[0];
    const cDIBSection &field = m_Deint_Target[0];
    m_Field_Stale = false;
    if (frame.SizeImage() != field.SizeImage() || !frame.isValid() || !field.isValid()) {
        if (message)
            message(QStringLiteral(" Draw_RFB_field deinterlaceFrame2 size mismatch!"));
        return;
    }
    // The corrupted-frame picture is shown as it is.
    m_Field_Of_Failed_Read = readFailed;
    m_Prepared_Field = fieldToShow; // the field stays this one when the frame is shown whole later
    m_Field_Stale = true;
    m_Rotate_From_Field = true;
    m_Rotate_Stale = m_Display_Rotated;
}

void FramePainter::showingFrame()
{
    m_Rotate_From_Field = false;
    m_Rotate_Stale = m_Display_Rotated;
}

const cDIBSection &FramePainter::madeField() const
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

const cDIBSection &FramePainter::madeRotated() const
{
    if (!m_Rotate_Stale)
        return m_Rotate_Target;
    m_Rotate_Stale = false;
    const cDIBSection &source = m_Rotate_From_Field ? madeField() : framePicture();
    // Made on demand from const accessors; the painter itself is never const.
    const_cast<FramePainter *>(this)->rotateInto(source, m_Rotate_From_Field
                                                             ? "Draw_Current_Field rotate size mismatch!"
                                                             : "Draw_Current_RGB_frame rotate size mismatch!");
    return m_Rotate_Target;
}

bool FramePainter::rotateInto(const cDIBSection &source, const char *mismatchMessage)
{
    if (!source.isValid())
        return false; // nothing read yet
    if (m_Rotate_Target.Width() != source.Height() || m_Rotate_Target.Height() != source.Width() ||
        !m_Rotate_Target.isValid()) {
        if (!m_Rotate_Target.Create(source.Height(), source.Width())) {
            if (message)
                message(QString::fromLatin1(mismatchMessage));
            return false;
        }
    }
    platform::image_lib::Rotate90(source.DIBSectionBitsPtr(), m_Rotate_Target.DIBSectionBitsPtr(), source.Width(),
                                  source.Height(), 0);
    return true;
}

const cDIBSection &FramePainter::displayed(bool frameView) const
{
    if (m_Display_Rotated)
        return madeRotated();
    return frameView ? framePicture() : madeField();
}

const cDIBSection *FramePainter::shownBitmap(bool frameView, int32_t &fieldLine) const
{
    fieldLine = -1;
    if (frameView)
        return &framePicture();
    if (!m_Field_Stale) // made already, and perhaps marked
        return &m_Deint_Target[0];
    if (!m_Field_Of_Failed_Read)
        fieldLine = m_Prepared_Field == 1 ? 0 : 1;
    return &framePicture();
}

ShownPicture FramePainter::shown(bool frameView) const
{
    int32_t fieldLine = -1;
    const cDIBSection *bitmap = shownBitmap(frameView, fieldLine);
    return bitmap ? ShownPicture(*bitmap, fieldLine, m_Display_Rotated) : ShownPicture();
}

void FramePainter::setShownPixel(bool frameView, int32_t x, int32_t y, uint32_t colour)
{
    // A mark goes into the field's own bitmap (made now), or into the frame in frame view;
    // the turned picture is made again from it.
    cDIBSection &bitmap = const_cast<cDIBSection &>(frameView ? framePicture() : madeField());
    int32_t bx = 0, by = 0;
    if (!ShownPicture(bitmap, -1, m_Display_Rotated).bitmapPoint(x, y, bx, by))
        return;
    bitmap.setPixel(bx, by, colour);
    m_Rotate_Stale = m_Display_Rotated;
}

void FramePainter::paintPicture(const DisplaySource &source, const ShownBitmap &shownBitmap, PictureBox &box)
{
    QImage &canvas = box.image();
    if (canvas.isNull() || m_Scaler.paint(source, canvas))
        return;
    // A canvas of another pixel format: the bitmap shown, through the painter.
    paintBitmap(shownBitmap ? shownBitmap() : (m_Display_Rotated ? madeRotated() : framePicture()), box);
}

void FramePainter::paintBitmap(const cDIBSection &bitmap, PictureBox &box)
{
    QImage &canvas = box.image();
    if (canvas.isNull() || !bitmap.isValid())
        return;
    const DisplaySource whole{bitmap.DIBSectionBitsPtr(), bitmap.Width(), bitmap.Height(), -1, false};
    if (m_Scaler.paint(whole, canvas))
        return;
    QPainter painter(&canvas);
    const_cast<cDIBSection &>(bitmap).DIB_DrawDib2(painter, canvas.rect(), 0, 0, -1, -1);
}

void FramePainter::paintCurrentField(PictureBox &box, const ShownBitmap &shownBitmap)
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
    paintPicture({source.DIBSectionBitsPtr(), source.Width(), source.Height(), fieldLine, m_Display_Rotated}, shownBitmap, box);
}

void FramePainter::paintFrame(const cDIBSection &frame, PictureBox &box)
{
    if (frame.isValid())
        paintPicture({frame.DIBSectionBitsPtr(), frame.Width(), frame.Height(), -1, m_Display_Rotated}, {}, box);
}

} // namespace videofile
