// The picture the display showed last, read and marked in place: the field's lines straight
// from the decoded frame, the whole frame in frame view, each through the turn when turned.
#include "videofile/cls_videofile_handler.h"

namespace {
const cDIBSection &noPicture()
{
    static const cDIBSection none;
    return none;
}
} // namespace

const cDIBSection *cls_VideoFile_handler::shownBitmap(int32_t &fieldLine) const
{
    fieldLine = -1;
    if (m_Nothing_Shown || !File_open())
        return nullptr;
    if (m_Field_To_Show == 99)
        return &framePicture();
    if (!m_Field_Stale) // made already, and perhaps marked
        return &m_Deint_Target[0];
    if (!m_Field_Of_Failed_Read)
        fieldLine = m_Prepared_Field == 1 ? 0 : 1;
    return &framePicture();
}

videofile::ShownPicture cls_VideoFile_handler::Shown_Picture() const
{
    int32_t fieldLine = -1;
    const cDIBSection *bitmap = shownBitmap(fieldLine);
    return bitmap ? videofile::ShownPicture(*bitmap, fieldLine, m_Display_Rotated) : videofile::ShownPicture();
}

const cDIBSection &cls_VideoFile_handler::Displayed_Field_Bitmap() const
{
    if (m_Nothing_Shown || !File_open())
        return noPicture();
    if (m_Display_Rotated)
        return madeRotated();
    return m_Field_To_Show == 99 ? framePicture() : madeField();
}

uint32_t cls_VideoFile_handler::Get_Field_Pixel(int16_t x, int16_t y) const { return Shown_Picture().pixel(x, y); }

void cls_VideoFile_handler::Let_Field_Pixel(int16_t x, int16_t y, uint32_t colour) { setShownPixel(x, y, colour); }

void cls_VideoFile_handler::setShownPixel(int32_t x, int32_t y, uint32_t colour)
{
    if (m_Nothing_Shown || !File_open())
        return;
    // A mark goes into the field's own bitmap (made now), or into the frame in frame view;
    // the turned picture is made again from it.
    cDIBSection &bitmap = const_cast<cDIBSection &>(m_Field_To_Show == 99 ? framePicture() : madeField());
    int32_t bx = 0, by = 0;
    if (!videofile::ShownPicture(bitmap, -1, m_Display_Rotated).bitmapPoint(x, y, bx, by))
        return;
    bitmap.setPixel(bx, by, colour);
    m_Rotate_Stale = m_Display_Rotated;
}

void cls_VideoFile_handler::Draw_Current_Picture(PictureBox &box)
{
    if (m_Nothing_Shown || !File_open())
        return;
    if (m_Field_To_Show == 99)
        Draw_Current_RGB_frame(box);
    else
        Draw_Current_Field(box);
}
