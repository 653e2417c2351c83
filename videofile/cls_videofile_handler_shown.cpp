// The picture the display showed last, read and marked in place through the painter: the
// field's lines straight from the decoded frame, the whole frame in frame view, each through
// the turn when turned.
#include "videofile/cls_videofile_handler.h"

namespace {
const cDIBSection &noPicture()
{
    static const cDIBSection none;
    return none;
}
} // namespace

videofile::ShownPicture cls_VideoFile_handler::Shown_Picture() const
{
    if (m_Nothing_Shown || !File_open())
        return {};
    return m_Painter.shown(m_Field_To_Show == 99);
}

const cDIBSection &cls_VideoFile_handler::Displayed_Field_Bitmap() const
{
    if (m_Nothing_Shown || !File_open())
        return noPicture();
    return m_Painter.displayed(m_Field_To_Show == 99);
}

uint32_t cls_VideoFile_handler::Get_Field_Pixel(int16_t x, int16_t y) const { return Shown_Picture().pixel(x, y); }

void cls_VideoFile_handler::Let_Field_Pixel(int16_t x, int16_t y, uint32_t colour) { Set_Field_Pixel(x, y, colour); }

void cls_VideoFile_handler::Draw_Current_Picture(PictureBox &box)
{
    if (m_Nothing_Shown || !File_open())
        return;
    if (m_Field_To_Show == 99)
        Draw_Current_RGB_frame(box);
    else
        Draw_Current_Field(box);
}
