// Older-format painting: overlay bitmaps, field painters with de-interlacing
// or line doubling, panned and blitted frames, and the AVI text chunk.
#include "videofile/cls_videofile_handler.h"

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

bool sizedAs(cDIBSection &dib, int32_t width, int32_t height)
{
    return (dib.isValid() && dib.Width() == width && dib.Height() == height) || dib.Create(width, height);
}

// A bitmap stretched over another (the whole picture of each).
void stretchInto(const cDIBSection &source, cDIBSection &target)
{
    if (source.Width() == target.Width() && source.Height() == target.Height()) {
        std::memcpy(target.DIBSectionBitsPtr(), source.DIBSectionBitsPtr(), size_t(source.SizeImage()));
        return;
    }
    target.paintInto([&](QPainter &p) {
        source.DIB_PaintPicture(p, 0, 0, target.Width(), target.Height());
    });
}

QSize innerSize(const PictureBox &box)
{
    return QSize(int(std::lround(box.scaleWidth())), int(std::lround(box.scaleHeight())));
}

void paintScaled(const cDIBSection &bitmap, PictureBox &box)
{
    if (box.image().isNull())
        return;
    QPainter p(&box.image());
    const QSize size = innerSize(box);
    bitmap.DIB_PaintPicture(p, 0, 0, size.width(), size.height());
}
} // namespace

bool cls_VideoFile_handler::decodeCurrentInto(cDIBSection &target)
{
    const uint8_t *data = Frame_address();
    int w = 0, h = 0;
    if (!data || !target.isValid() || !m_Dv_Decoder.probe(data, m_Legacy.frameSize, w, h))
        return false;
    cDIBSection &into = (target.Width() == w && target.Height() == h) ? target : m_Decode_Scratch;
    if (!sizedAs(into, w, h))
        return false;
    ++m_Decodes;
    if (!m_Dv_Decoder.decode(data, m_Legacy.frameSize, into.DIBSectionBitsPtr(), w, h, into.BytesPerScanLine(), true))
        return false;
    if (&into != &target)
        stretchInto(into, target);
    return true;
}

void cls_VideoFile_handler::makeOverlayBitmaps(int32_t width, int32_t height)
{
    m_OL_Source.Create(width, height);
    m_OL_Target.Create(width, height);
    m_OL_First_Frame.Create(width, height);
    m_OL_Created = true;
}

void cls_VideoFile_handler::Read_ff()
{
    if (!m_OL_First_Frame.isValid())
        return;
    if (Read_Frame(1, 1))
        decodeCurrentInto(m_OL_First_Frame);
}

void cls_VideoFile_handler::Store_OL_Source()
{
    if (!m_OL_Created) {
        Trace_Items("Store_OL_source create DIB:s");
        makeOverlayBitmaps(m_Width, m_Height);
    }
    Trace_Items("Store_OL_source deinterlaceFrame2");
    const cDIBSection &field = m_Deint_Source[0];
    if (is_DV() && field.isValid() && field.Width() == m_OL_First_Frame.Width() &&
        field.Height() == m_OL_First_Frame.Height()) {
        platform::image_lib::deinterlaceFrame2(field.DIBSectionBitsPtr(), m_OL_First_Frame.DIBSectionBitsPtr(),
                                               int16_t(m_OL_First_Frame.Width()), int16_t(m_OL_First_Frame.Height()),
                                               m_Field_To_Show == 1 ? int16_t(2) : int16_t(1));
        return;
    }
    if (!m_OL_First_Frame.Create(m_Width, m_Height))
        return;
    m_OL_First_Frame.paintInto([&](QPainter &p) { Blit_Frame(p, m_Width, m_Height); });
}

bool cls_VideoFile_handler::Deinterlace_DIBS(cDIBSection &target, const cDIBSection &source)
{
    try {
        if (!source.isValid() || !target.isValid() || source.Width() != target.Width() ||
            source.Height() != target.Height())
            throw KxvError(kxv_err::SubscriptOutOfRange, QStringLiteral("Subscript out of range"));
        std::memcpy(target.DIBSectionBitsPtr(), source.DIBSectionBitsPtr(), size_t(source.SizeImage()));
        const size_t rowBytes = size_t(source.BytesPerScanLine());
        for (int32_t r = m_Field_To_Show == 1 ? 2 : 1; r <= source.Height() - 2; r += 2)
            std::memcpy(target.row(r + 1), source.row(r), rowBytes);
        return true;
    } catch (const KxvError &e) {
        KXV_Error_Handler(e, 0, kLocDeinterlace, m_File_Name);
        return false;
    }
}

void cls_VideoFile_handler::Fill_PBox(PictureBox &box)
{
    box.fillRect(QPointF(0, 0), QPointF(box.scaleWidth(), box.scaleHeight()), Qt::black);
    box.update();
}

void cls_VideoFile_handler::Draw_Panned_frame(int32_t frame, PictureBox &box, int16_t panX, int16_t panY)
{
    if (!Read_Frame(frame, 1) || box.image().isNull())
        return;
    cDIBSection &picture = m_Deint_Source[0];
    if (!sizedAs(picture, m_Width, m_Height) || !decodeCurrentInto(picture))
        return;
    const QSize size = innerSize(box);
    {
        QPainter p(&box.image());
        picture.PaintPicture(p, 0, 0, size.width(), size.height(), panX, panY);
    }
    box.update();
}

void cls_VideoFile_handler::Blit_Frame(QPainter &painter, int32_t width, int32_t height)
{
    cDIBSection &picture = m_Decode_Scratch;
    int w = 0, h = 0;
    const uint8_t *data = Frame_address();
    if (!data || !m_Dv_Decoder.probe(data, m_Legacy.frameSize, w, h) || !sizedAs(picture, w, h) ||
        !decodeCurrentInto(picture))
        return;
    picture.DIB_PaintPicture(painter, 0, 0, width, height);
}

void cls_VideoFile_handler::Draw_field_3(int32_t field, PictureBox &box, bool, int16_t stream, bool rotate)
{
    try {
        if (!File_open() || field == 0)
            return;
        if (stream < 1 || stream > 3)
            throw KxvError(kxv_err::SubscriptOutOfRange, QStringLiteral("Subscript out of range"));
        cDIBSection &source = m_Deint_Source[stream - 1];
        cDIBSection &target = m_Deint_Target[stream - 1];
        if (field == m_Last_Field_Painted && stream == m_Last_Stream_Painted && !rotate) {
            paintScaled(target, box);
            box.update();
            return;
        }
        if (!m_File_Name.isEmpty()) {
            const int32_t frame = (field + 1) / 2;
            m_Older.effFrame = frame;
            m_Field_To_Show = (field % 2 != 0) ? 1 : 2;
            Read_Frame(frame, stream);
            const int32_t height = m_Legacy.ntsc ? 480 : 576;
            if (!sizedAs(target, 720, height) || !sizedAs(source, 720, height))
                return;
            if (m_Decoded_Frame[size_t(stream - 1)] != frame) {
                decodeCurrentInto(source);
                m_Decoded_Frame[size_t(stream - 1)] = frame;
            }
            platform::image_lib::deinterlaceFrame2(source.DIBSectionBitsPtr(), target.DIBSectionBitsPtr(),
                                                   int16_t(target.Width()), int16_t(target.Height()),
                                                   m_Field_To_Show == 1 ? int16_t(2) : int16_t(1));
        }
        if (rotate) {
            if (!rotateInto(target, "Draw_field_3 rotation size mismatch!") || box.image().isNull())
                return;
            const QSize size = innerSize(box);
            const bool single = m_Show_Single_Stream != 0;
            const int32_t width = (m_Legacy.streams == 2 && !single) ? size.width() / 2 : size.width();
            const int32_t x = (stream == 2 && !single) ? width : 0;
            QPainter p(&box.image());
            m_Rotate_Target.DIB_PaintPicture(p, x, 0, width, size.height());
        } else {
            paintScaled(target, box);
        }
        box.update();
        const int32_t base = m_Legacy.baseFrame == 0 ? 1 : m_Legacy.baseFrame;
        m_Effective_Time = float((field - base) * m_Mill_per_Field);
        m_Last_Field_Painted = field;
        m_Last_Stream_Painted = stream;
    } catch (const KxvError &e) {
        KXV_Error_Handler(e, 0, kLocField3, m_File_Name);
    }
}

void cls_VideoFile_handler::Draw_Field(int32_t field, PictureBox &box, bool reversed, int16_t stream)
{
    if (field == 0 || m_Width <= 0 || m_Height <= 0)
        return;
    const auto paintOutput = [&](bool stretched) {
        if (box.image().isNull())
            return;
        QPainter p(&box.image());
        if (stretched) {
            const QSize size = innerSize(box);
            m_Field_Output.DIB_PaintPicture(p, 0, 0, size.width(), size.height());
        } else {
            m_Field_Output.PaintPicture(p, 0, 0, m_Width, m_Height);
        }
    };
    if (field == m_Last_Field_Painted && stream == m_Last_Stream_Painted && m_Field_Output.isValid()) {
        paintOutput(false);
        box.update();
        return;
    }
    if (m_File_Name.isEmpty())
        return;
    m_Field_To_Show = (field % 2 != 0) ? 1 : 2;
    m_Older.effFrame = (field + 1) / 2;
    if (!Read_Frame(m_Older.effFrame, stream) || !sizedAs(m_Field_Work, m_Width, m_Height) ||
        !decodeCurrentInto(m_Field_Work))
        return;
    int32_t shown = m_Field_To_Show;
    if (reversed)
        shown = shown == 1 ? 2 : 1;
    if (!m_Field_Output.isValid() || m_Field_Output.Width() != m_Width || m_Field_Output.Height() != m_Height) {
        if (!m_Field_Output.Create(m_Width, m_Height))
            return;
    }
    // Rows counted from the top: field 1 takes rows 1, 3, 5 ..., field 2 rows 2, 4, 6 ...
    const size_t rowBytes = size_t(m_Field_Work.BytesPerScanLine());
    const auto memRow = [&](int32_t top) { return m_Height - 1 - top; };
    for (int32_t r = shown == 1 ? 1 : 2; r <= m_Height - 1; r += 2) {
        std::memcpy(m_Field_Output.row(memRow(r)), m_Field_Work.row(memRow(r)), rowBytes);
        if (r + 1 <= m_Height - 1)
            std::memcpy(m_Field_Output.row(memRow(r + 1)), m_Field_Work.row(memRow(r)), rowBytes);
    }
    paintOutput(true);
    box.update();
    m_Last_Field_Painted = field;
    m_Last_Stream_Painted = stream;
}

void cls_VideoFile_handler::Store_frame(int32_t frame, const QString &which)
{
    if (!m_OL_Created)
        makeOverlayBitmaps(m_Width, m_Height);
    cDIBSection *target = which == QLatin1String("source")   ? &m_OL_Source
                          : which == QLatin1String("target") ? &m_OL_Target
                                                             : nullptr;
    if (!File_open())
        return;
    Read_Frame(frame == 0 ? 1 : frame, 1);
    if (target)
        decodeCurrentInto(*target);
}

void cls_VideoFile_handler::Restore_target(int32_t frame)
{
    if (!m_OL_Created)
        makeOverlayBitmaps(m_Width, m_Height);
    if (Read_Frame(frame, 1))
        decodeCurrentInto(m_OL_Target);
}

void cls_VideoFile_handler::Reset_Overlay(PictureBox &box)
{
    if (m_Overlay == 0)
        return;
    decodeCurrentInto(m_Overlay == 4 ? m_OL_First_Frame : m_OL_Target);
    paintScaled(m_OL_Target, box);
    box.update();
}

bool cls_VideoFile_handler::Rewrite_Text_Buffer(int16_t frame)
{
    if (m_Read_only) {
        message(QStringLiteral("AVI file is read only"));
        return false;
    }
    const QByteArray &text = m_Legacy.textBuffer;
    if (!File_open() || m_AVI_Index.text.empty() || frame < 1 || size_t(frame) > m_AVI_Index.text.size() ||
        text.isEmpty())
        return false;
    const avi_chunks::IndexEntry &e = m_AVI_Index.text[size_t(frame - 1)];
    const int64_t at = int64_t(e.offset) + m_AVI_Info.MovieOffset() + 8;
    // Never beyond the chunk it came from.
    if (text.size() > e.length || at < 0 || at + text.size() > m_file.size())
        return false;
    return m_file.writeAt(at, text.constData(), text.size());
}

const char *cls_VideoFile_handler::text_adress() const
{
    return m_Legacy.textBuffer.isEmpty() ? nullptr : m_Legacy.textBuffer.constData();
}
