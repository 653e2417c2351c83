// Older-format painting: overlay bitmaps, field painters with de-interlacing or line doubling,
// panned and blitted frames, and the AVI text chunk. The object reads; the painter's bitmaps take it.
#include "videofile/cls_videofile_handler.h"

#include "platform/read_only_medium.h"

#include "common/error_handler.h"
#include "common/kxv_error.h"
#include "common/picture_box.h"
#include "common/trace.h"
#include "platform/image_lib.h"

#include <QPainter>
#include <cstring>

namespace {
const QString kLocDeinterlace = QStringLiteral("Deinterlace_DIBS of Class Module cls_AVI_handler");
const QString kLocField3 = QStringLiteral("Draw_field_3 of Class Module cls_AVI_handler");
using videofile::FramePainter;
} // namespace

// Works on whatever frame Read_Frame last loaded, so a caller must read the wanted frame first. A
// false result is treated by the callers as no picture.
bool cls_VideoFile_handler::decodeCurrentInto(cDIBSection &target)
{
    return m_Painter.decodeDvInto(m_Dv_Decoder, Frame_address(), m_Legacy.frameSize, target, m_Decodes);
}

void cls_VideoFile_handler::Read_ff()
{
    // The bitmap has to exist already. Without it the read is skipped too, so the frame now loaded
    // stays current.
    if (!m_Painter.overlayFirstFrame().isValid())
        return;
    if (Read_Frame(1, 1))
        decodeCurrentInto(m_Painter.overlayFirstFrame());
}

// Takes the overlay's first picture from the frame that is already loaded; nothing is read here.
// DV tries a single field first, and the whole frame is blitted for other formats or when that
// attempt fails.
void cls_VideoFile_handler::Store_OL_Source()
{
    if (!m_Painter.overlayCreated()) {
        Trace_Items("Store_OL_source create DIB:s");
        m_Painter.makeOverlayBitmaps(m_Width, m_Height);
    }
    Trace_Items("Store_OL_source deinterlaceFrame2");
    if (is_DV() && m_Painter.storeFirstField(m_Field_To_Show))
        return;
    cDIBSection &first = m_Painter.overlayFirstFrame();
    if (!first.Create(m_Width, m_Height))
        return;
    first.paintInto([&](QPainter &p) { Blit_Frame(p, m_Width, m_Height); });
}

bool cls_VideoFile_handler::Deinterlace_DIBS(cDIBSection &target, const cDIBSection &source)
{
    try {
        // A plain false is turned into a KxvError so that it takes the same reporting path as an
        // error thrown inside; the caller just sees false.
        if (!FramePainter::lineDouble(target, source, m_Field_To_Show))
            throw KxvError(kxv_err::SubscriptOutOfRange, QStringLiteral("Subscript out of range"));
        return true;
    } catch (const KxvError &e) {
        KXV_Error_Handler(e, 0, kLocDeinterlace, m_File_Name);
        return false;
    }
}

void cls_VideoFile_handler::Fill_PBox(PictureBox &box) { FramePainter::fillBox(box); }

void cls_VideoFile_handler::Draw_Panned_frame(int32_t frame, PictureBox &box, int16_t panX, int16_t panY)
{
    if (!Read_Frame(frame, 1) || box.image().isNull())
        return;
    cDIBSection &picture = m_Painter.frame();
    if (!FramePainter::sized(picture, m_Width, m_Height) || !decodeCurrentInto(picture))
        return;
    const QSize size = FramePainter::innerSize(box);
    {
        // The inner scope ends the painter before box.update(), so drawing on the image is
        // finished when the repaint is requested.
        QPainter p(&box.image());
        picture.PaintPicture(p, 0, 0, size.width(), size.height(), panX, panY);
    }
    box.update();
}

void cls_VideoFile_handler::Blit_Frame(QPainter &painter, int32_t width, int32_t height)
{
    cDIBSection &picture = m_Painter.decodeScratch();
    int w = 0, h = 0;
    const uint8_t *data = Frame_address();
    // The order matters: probe fills w and h from the frame data, sized then fits the scratch
    // bitmap to them, and only then is there room to decode. The width and height arguments affect
    // just the final drawing, not the decoding.
    if (!data || !m_Dv_Decoder.probe(data, m_Legacy.frameSize, w, h) || !FramePainter::sized(picture, w, h) ||
        !decodeCurrentInto(picture))
        return;
    picture.DIB_PaintPicture(painter, 0, 0, width, height);
}

// Paints one field, de-interlaced, from a bitmap pair kept per stream: the frame is decoded into
// source and the chosen field is built up in target. The unnamed bool has no effect.
void cls_VideoFile_handler::Draw_field_3(int32_t field, PictureBox &box, bool, int16_t stream, bool rotate)
{
    try {
        if (!File_open() || field == 0)
            return;
        if (stream < 1 || stream > 3)
            throw KxvError(kxv_err::SubscriptOutOfRange, QStringLiteral("Subscript out of range"));
        cDIBSection &source = m_Painter.frame(stream);
        cDIBSection &target = m_Painter.field(stream);
        // The same field of the same stream is still in target, so it is only scaled into the box
        // again. Rotated output goes through the turning step below and cannot use this shortcut.
        if (field == m_Painter.lastFieldPainted && stream == m_Painter.lastStreamPainted && !rotate) {
            FramePainter::paintScaled(target, box);
            box.update();
            return;
        }
        if (!m_File_Name.isEmpty()) {
            // Fields count from 1, two to a frame: field 7 gives (7 + 1) / 2 = 4 and is odd, so it
            // is field 1 of frame 4; field 8 gives 9 / 2 = 4 and is field 2 of the same frame.
            const int32_t frame = (field + 1) / 2;
            m_Older.effFrame = frame;
            m_Field_To_Show = (field % 2 != 0) ? 1 : 2;
            Read_Frame(frame, stream);
            const int32_t height = m_Legacy.ntsc ? 480 : 576;
            if (!FramePainter::sized(target, 720, height) || !FramePainter::sized(source, 720, height))
                return;
            // Each stream remembers the frame number last decoded for it, so stepping from field 7
            // to field 8 reuses the picture of frame 4 and repeats only the de-interlacing. The
            // index is within range because stream was checked above.
            if (m_Painter.decodedFrame[size_t(stream - 1)] != frame) {
                decodeCurrentInto(source);
                m_Painter.decodedFrame[size_t(stream - 1)] = frame;
            }
            // The library call is given the opposite field number: showing field 1 passes 2, and
            // showing field 2 passes 1.
            platform::image_lib::deinterlaceFrame2(source.DIBSectionBitsPtr(), target.DIBSectionBitsPtr(),
                                                   int16_t(target.Width()), int16_t(target.Height()),
                                                   m_Field_To_Show == 1 ? int16_t(2) : int16_t(1));
        }
        if (rotate) {
            if (!m_Painter.rotateInto(target, "Draw_field_3 rotation size mismatch!") ||
                !m_Painter.paintTurnedStream(box, stream, m_Legacy.streams, m_Show_Single_Stream != 0))
                return;
        } else {
            FramePainter::paintScaled(target, box);
        }
        box.update();
        // A base frame of 0 counts as 1. With base 1 and 20 ms per field, field 11 gives (11 - 1)
        // * 20 = 200 ms.
        const int32_t base = m_Legacy.baseFrame == 0 ? 1 : m_Legacy.baseFrame;
        m_Effective_Time = float((field - base) * m_Mill_per_Field);
        // Recorded only after painting, so a return on the way here does not make the next call
        // take the repeat shortcut.
        m_Painter.lastFieldPainted = field;
        m_Painter.lastStreamPainted = stream;
    } catch (const KxvError &e) {
        KXV_Error_Handler(e, 0, kLocField3, m_File_Name);
    }
}

void cls_VideoFile_handler::Draw_Field(int32_t field, PictureBox &box, bool reversed, int16_t stream)
{
    if (field == 0 || m_Width <= 0 || m_Height <= 0)
        return;
    // A repeated field is painted from the finished output bitmap, without reading or decoding,
    // provided that bitmap is valid.
    if (field == m_Painter.lastFieldPainted && stream == m_Painter.lastStreamPainted &&
        m_Painter.fieldOutput().isValid()) {
        m_Painter.paintFieldOutput(box, false, m_Width, m_Height);
        box.update();
        return;
    }
    if (m_File_Name.isEmpty())
        return;
    m_Field_To_Show = (field % 2 != 0) ? 1 : 2;
    m_Older.effFrame = (field + 1) / 2;
    cDIBSection &work = m_Painter.fieldWork();
    if (!Read_Frame(m_Older.effFrame, stream) || !FramePainter::sized(work, m_Width, m_Height) ||
        !decodeCurrentInto(work))
        return;
    // Reversal swaps only the lines that are doubled; m_Field_To_Show keeps the field's own
    // number.
    int32_t shown = m_Field_To_Show;
    if (reversed)
        shown = shown == 1 ? 2 : 1;
    if (!m_Painter.doubleFieldLines(shown, m_Width, m_Height))
        return;
    m_Painter.paintFieldOutput(box, true, m_Width, m_Height);
    box.update();
    m_Painter.lastFieldPainted = field;
    m_Painter.lastStreamPainted = stream;
}

void cls_VideoFile_handler::Store_frame(int32_t frame, const QString &which)
{
    if (!m_Painter.overlayCreated())
        m_Painter.makeOverlayBitmaps(m_Width, m_Height);
    // A name other than "source" or "target" gives a null pointer: the frame is still read and
    // becomes the current one, but nothing is decoded.
    cDIBSection *target = which == QLatin1String("source")   ? &m_Painter.overlaySource()
                          : which == QLatin1String("target") ? &m_Painter.overlayTarget()
                                                             : nullptr;
    if (!File_open())
        return;
    Read_Frame(frame == 0 ? 1 : frame, 1);
    if (target)
        decodeCurrentInto(*target);
}

void cls_VideoFile_handler::Restore_target(int32_t frame)
{
    if (!m_Painter.overlayCreated())
        m_Painter.makeOverlayBitmaps(m_Width, m_Height);
    // The target is decoded into only after a successful read, so a failed read does not put an
    // earlier frame there.
    if (Read_Frame(frame, 1))
        decodeCurrentInto(m_Painter.overlayTarget());
}

void cls_VideoFile_handler::Reset_Overlay(PictureBox &box)
{
    if (m_Painter.overlay() == 0)
        return;
    decodeCurrentInto(m_Painter.overlay() == 4 ? m_Painter.overlayFirstFrame() : m_Painter.overlayTarget());
    FramePainter::paintScaled(m_Painter.overlayTarget(), box);
    box.update();
}

bool cls_VideoFile_handler::Rewrite_Text_Buffer(int16_t frame)
{
    if (platform::onReadOnlyMedium(m_File_Name)) {
        message(QStringLiteral("AVI file is on CD-ROM!"));
        return false;
    }
    if (m_Read_only) {
        message(QStringLiteral("AVI file is read only"));
        return false;
    }
    const QByteArray &text = m_Legacy.textBuffer;
    const videofile::AviFileState &avi = aviOrNone();
    // Frames count from 1 while the index counts from 0. These refusals are silent, unlike the two
    // read-only cases above, which give a message.
    if (!File_open() || avi.index.text.empty() || frame < 1 || size_t(frame) > avi.index.text.size() ||
        text.isEmpty())
        return false;
    const avi_chunks::IndexEntry &e = avi.index.text[size_t(frame - 1)];
    // The entry's offset is relative to MovieOffset(), and 8 skips the chunk's identifier and
    // length. Offset 1000 with a movie offset of 2048 writes at 3056.
    const int64_t at = int64_t(e.dwChunkOffset) + avi.info.MovieOffset() + 8;
    // Never beyond the chunk it came from.
    if (text.size() > e.dwChunkLength || at < 0 || at + text.size() > m_file.size())
        return false;
    // A text shorter than the chunk replaces only its beginning; the chunk keeps its length and
    // the remaining bytes.
    return m_file.writeAt(at, text.constData(), text.size());
}

// The pointer belongs to m_Legacy.textBuffer and must not be kept across a change of that buffer.
// An empty buffer gives null.
const char *cls_VideoFile_handler::text_adress() const
{
    return m_Legacy.textBuffer.isEmpty() ? nullptr : m_Legacy.textBuffer.constData();
}
