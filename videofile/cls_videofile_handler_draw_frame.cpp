// The older-format frame painter with its modes: bitmaps held in memory, turned, mirrored,
// into a painter of the caller's, and the overlay modes that lay frames over a stored one.
// The object reads the frame; the painter's bitmaps take it.
#include "videofile/cls_videofile_handler.h"

#include "common/error_handler.h"
#include "common/kxv_error.h"
#include "common/picture_box.h"
#include "platform/image_lib.h"

#include <QPainter>

namespace {
// Draws one frame into a picture box, from memory when the collection holds bitmaps, otherwise
// from the open file. A file frame is read by Read_Frame, decoded into one of the painter's
// bitmaps, changed as the mode asks and painted. Rotation takes precedence over mirroring, and
// mirroring over the overlay. The overlay keeps its picture in the painter between calls: frame 1
// lays the base, and later frames are blended over it, so frame 1 has to be drawn first. A
// KxvError is handled here and does not reach the caller.
const QString kLocDrawFrame = QStringLiteral("Draw_frame of Class Module cls_AVI_handler");
const QString kLocRefreshFrame = QStringLiteral("Refresh_frame of Class Module cls_AVI_handler");
} // namespace

void cls_VideoFile_handler::Draw_Frame(int32_t frame, PictureBox &box, int16_t stream)
{
    Draw_Frame(frame, box, false, stream, nullptr, false);
}

void cls_VideoFile_handler::Draw_Frame(int32_t frame, PictureBox &box, bool mirror, int16_t stream, QPainter *target,
                                       bool rotate)
{
    namespace lib = platform::image_lib;
    using videofile::FramePainter;
    videofile::FramePainter &P = m_Painter;
    try {
        auto &collection = P.collection();
        if (!collection.empty()) {
            // Frames count from 1. The error thrown here is caught at the end of this method and
            // reported.
            if (frame < 1 || size_t(frame) > collection.size())
                throw KxvError(kxv_err::SubscriptOutOfRange, QStringLiteral("Subscript out of range"));
            P.paintBitmap(*collection[size_t(frame - 1)], box);
            box.update();
            return;
        }
        if (!File_open())
            return;
        // Made when the painter has none yet, with the size the box has at that moment.
        if (!P.overlayCreated())
            P.makeOverlayBitmaps(int32_t(box.scaleWidth()), int32_t(box.scaleHeight()));
        frame = frame <= 0 ? 1 : frame;
        const bool read = Read_Frame(frame, stream);
        if (rotate) {
            cDIBSection &source = P.rotateSource();
            cDIBSection &turned = P.rotateTarget();
            // The turned bitmap needs width and height exchanged. Without matching sizes nothing
            // is painted and the box is not updated.
            if (!FramePainter::sized(source, m_Width, m_Height) || !FramePainter::sized(turned, m_Height, m_Width))
                return;
            decodeCurrentInto(source);
            lib::Rotate90(source.DIBSectionBitsPtr(), turned.DIBSectionBitsPtr(), source.Width(), source.Height(), 0);
            P.paintBitmap(turned, box);
        } else if (P.flip() != 0 || mirror) {
            cDIBSection &mirrored = P.overlayTarget();
            decodeCurrentInto(mirrored);
            // Works in place, so the decoded picture itself is mirrored.
            lib::FlipImageRGB24(mirrored.DIBSectionBitsPtr(), mirrored.Width(), mirrored.Height());
            P.paintBitmap(mirrored, box);
        } else {
            if (P.overlay() <= 0) {
                // A failed read skips the decoding, and a substitute picture is drawn.
                if (!read || !Decode_DV_frame())
                    drawCorruptedFrame();
                if (target)
                    P.frame().DIB_PaintPicture(*target, 0, 0, m_Width, m_Height);
                else
                    P.paintBitmap(P.frame(), box);
            } else if (frame == 1) {
                decodeCurrentInto(P.overlayTarget());
                Read_ff();
                P.paintBitmap(P.overlayTarget(), box);
            } else {
                decodeCurrentInto(P.overlaySource());
                P.blendOverlay(P.overlay());
                P.paintBitmap(P.overlayTarget(), box);
            }
            // Frame 1 is time 0; at 40 ms per frame, frame 26 gives 1000.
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
        // Repaints the bitmap the last drawing left, without reading the file; the frame number is
        // ignored.
        m_Painter.paintBitmap(m_Painter.overlay() > 0 ? m_Painter.overlayTarget() : m_Painter.frame(), box);
        box.update();
    } catch (const KxvError &e) {
        KXV_Error_Handler(e, 0, kLocRefreshFrame, m_File_Name);
    }
}
