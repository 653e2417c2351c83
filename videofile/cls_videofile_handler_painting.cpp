// The display members of the video file object: each reads what is shown and has the painter paint it.
#include "videofile/cls_videofile_handler.h"

#include "common/error_handler.h"
#include "common/picture_box.h"

namespace {
// A numbered field or frame is first read, then painted by m_Painter, and the box is updated last.
// Draw_RGB_frame also sets the shared display state, in which m_Field_To_Show = 99 stands for
// frame view.
const QString kLocField = QStringLiteral("Draw_RGB_Field of Class Module cls_VideoFile_handler");
} // namespace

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
    m_Painter.paintCurrentField(box, [this]() -> const cDIBSection & { return Displayed_Field_Bitmap(); });
}

void cls_VideoFile_handler::Draw_RGB_frame(int16_t frame, PictureBox &box)
{
    const int32_t start = m_Start_Frame == 0 ? 1 : m_Start_Frame;
    // Legacy DV has its own reader. For other recordings a reduced decode is tried first, and the
    // whole frame is decoded only when showReducedFrame declines.
    if (isLegacyDv())
        readFramePicture(frame);
    else if (!showReducedFrame(frame, box))
        Read_RGB_sample(frame, true);
    m_Displayed_Frame = frame;
    m_Field_To_Show = 99;
    m_Nothing_Shown = false;
    Draw_Current_RGB_frame(box);
    // Time since the start frame: frame 51 with start 1 and 40 ms per frame gives 2000.
    m_Effective_Time = float((m_Current_Frame - start) * m_Mill_per_Frame);
}

void cls_VideoFile_handler::Draw_Current_RGB_frame(PictureBox &box)
{
    m_Painter.showingFrame();
    int32_t minWidth = 0, minHeight = 0;
    const cDIBSection &reduced = m_Painter.reducedFrame();
    // The box may have grown since the reduced decode, so that picture is used only while it is
    // still large enough.
    if (m_Reduced_Only_Frame != 0 && reduced.isValid() && reducedDecodeFits(box.image(), minWidth, minHeight)
        && reduced.Width() >= minWidth && reduced.Height() >= minHeight) {
        m_Painter.paintFrame(reduced, box);
        box.update();
        return;
    }
    m_Painter.paintFrame(m_Painter.framePicture(), box);
    box.update();
}
