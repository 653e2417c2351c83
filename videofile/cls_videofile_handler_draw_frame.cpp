// The older-format frame painter with its modes: bitmaps held in memory, turned, mirrored,
// into a painter of the caller's, and the overlay modes that lay frames over a stored one.
#include "videofile/cls_videofile_handler.h"

#include "common/error_handler.h"
#include "common/kxv_error.h"
#include "common/picture_box.h"
#include "platform/image_lib.h"

#include <QPainter>

namespace {
const QString kLocDrawFrame = QStringLiteral("Draw_frame of Class Module cls_AVI_handler");
const QString kLocRefreshFrame = QStringLiteral("Refresh_frame of Class Module cls_AVI_handler");

bool sized(cDIBSection &dib, int32_t width, int32_t height)
{
    return (dib.isValid() && dib.Width() == width && dib.Height() == height) || dib.Create(width, height);
}
} // namespace

void cls_VideoFile_handler::Draw_Frame(int32_t frame, PictureBox &box, int16_t stream)
{
    Draw_Frame(frame, box, false, stream, nullptr, false);
}

void cls_VideoFile_handler::Draw_Frame(int32_t frame, PictureBox &box, bool mirror, int16_t stream, QPainter *target,
                                       bool rotate)
{
    namespace lib = platform::image_lib;
    try {
        if (!m_Frame_Collection.empty()) {
            if (frame < 1 || size_t(frame) > m_Frame_Collection.size())
                throw KxvError(kxv_err::SubscriptOutOfRange, QStringLiteral("Subscript out of range"));
            paintBitmap(*m_Frame_Collection[size_t(frame - 1)], box);
            box.update();
            return;
        }
        if (!File_open())
            return;
        if (!m_OL_Created)
            makeOverlayBitmaps(int32_t(box.scaleWidth()), int32_t(box.scaleHeight()));
        frame = frame <= 0 ? 1 : frame;
        const bool read = Read_Frame(frame, stream);
        if (rotate) {
            if (!sized(m_Rotate_Source, m_Width, m_Height) || !sized(m_Rotate_Target, m_Height, m_Width))
                return;
            decodeCurrentInto(m_Rotate_Source);
            lib::Rotate90(m_Rotate_Source.DIBSectionBitsPtr(), m_Rotate_Target.DIBSectionBitsPtr(),
                          m_Rotate_Source.Width(), m_Rotate_Source.Height(), 0);
            paintBitmap(m_Rotate_Target, box);
        } else if (m_Flip != 0 || mirror) {
            decodeCurrentInto(m_OL_Target);
            lib::FlipImageRGB24(m_OL_Target.DIBSectionBitsPtr(), m_OL_Target.Width(), m_OL_Target.Height());
            paintBitmap(m_OL_Target, box);
        } else {
            if (m_Overlay <= 0) {
                if (!read || !Decode_DV_frame())
                    drawCorruptedFrame();
                if (target)
                    m_Deint_Source[0].DIB_PaintPicture(*target, 0, 0, m_Width, m_Height);
                else
                    paintBitmap(m_Deint_Source[0], box);
            } else if (frame == 1) {
                decodeCurrentInto(m_OL_Target);
                Read_ff();
                paintBitmap(m_OL_Target, box);
            } else {
                decodeCurrentInto(m_OL_Source);
                const int32_t w = m_OL_Source.Width(), h = m_OL_Source.Height();
                if (m_Overlay == 2 || m_Overlay == 3)
                    lib::LBlend(m_OL_Source.DIBSectionBitsPtr(), m_OL_Target.DIBSectionBitsPtr(), w, h,
                                int16_t(m_Overlay - 1));
                else if (m_Overlay == 4 && m_OL_First_Frame.Width() == w && m_OL_First_Frame.Height() == h)
                    lib::ABlend(m_OL_Source.DIBSectionBitsPtr(), m_OL_Target.DIBSectionBitsPtr(),
                                m_OL_First_Frame.DIBSectionBitsPtr(), int16_t(w), int16_t(h), m_Blend_Faktor);
                paintBitmap(m_OL_Target, box);
            }
            m_Effective_Time = float((m_Legacy.frameInStore - 1) * m_Mill_per_Frame);
        }
        box.update();
    } catch (const KxvError &e) {
        KXV_Error_Handler(e, 0, kLocDrawFrame, m_File_Name);
    }
}

void cls_VideoFile_handler::Refresh_frame(int32_t, PictureBox &box)
{
    try {
        paintBitmap(m_Overlay > 0 ? m_OL_Target : m_Deint_Source[0], box);
        box.update();
    } catch (const KxvError &e) {
        KXV_Error_Handler(e, 0, kLocRefreshFrame, m_File_Name);
    }
}
