// The older formats' bitmaps of the painter: DV frames decoded into them, the overlay
// bitmaps and their blends, fields by line doubling, and pictures stretched over a box.
#include "videofile/frame_painter.h"

#include "common/picture_box.h"
#include "common/trace.h"
#include "platform/image_lib.h"

#include <QPainter>

#include <cmath>
#include <cstring>

namespace videofile {

namespace {
// A bitmap stretched over another (the whole picture of each).
void stretchInto(const cDIBSection &source, cDIBSection &target)
{
    // Bitmaps of one size are copied byte for byte, which leaves out the painter and any
    // resampling. The byte count comes from the source and fits the target because width and
    // height were just compared.
    if (source.Width() == target.Width() && source.Height() == target.Height()) {
        std::memcpy(target.DIBSectionBitsPtr(), source.DIBSectionBitsPtr(), size_t(source.SizeImage()));
        return;
    }
    target.paintInto([&](QPainter &p) { source.DIB_PaintPicture(p, 0, 0, target.Width(), target.Height()); });
}
} // namespace

// Create() runs only when the bitmap is invalid or of another size, so a bitmap that fits keeps
// its old pixels and the caller has to overwrite them. False means that Create() failed.
bool FramePainter::sized(cDIBSection &dib, int32_t width, int32_t height)
{
    return (dib.isValid() && dib.Width() == width && dib.Height() == height) || dib.Create(width, height);
}

// The box's scale size rounded to the nearest whole pixel, so 639.6 becomes 640. The stretched
// paintings of the older formats take their size from here and so agree on the edge.
QSize FramePainter::innerSize(const PictureBox &box)
{
    return QSize(int(std::lround(box.scaleWidth())), int(std::lround(box.scaleHeight())));
}

void FramePainter::paintScaled(const cDIBSection &bitmap, PictureBox &box)
{
    // A painter can't be opened on a null image, so a box without a canvas is left alone. Telling
    // the box to redraw is up to the caller, as update() isn't called here.
    if (box.image().isNull())
        return;
    QPainter p(&box.image());
    const QSize size = innerSize(box);
    bitmap.DIB_PaintPicture(p, 0, 0, size.width(), size.height());
}

bool FramePainter::decodeDvInto(platform::DvDecoder &decoder, const uint8_t *data, int32_t size, cDIBSection &target,
                                int64_t &decodes)
{
    int w = 0, h = 0;
    // The size comes from the data itself through probe(), not from the target. The target has to
    // be valid beforehand because it is never created here.
    if (!data || !target.isValid() || !decoder.probe(data, size, w, h))
        return false;
    // A 720 x 576 frame goes straight into a 720 x 576 target. For a 360 x 288 target it is
    // decoded into the scratch bitmap at full size and stretched afterwards.
    cDIBSection &into = (target.Width() == w && target.Height() == h) ? target : m_Decode_Scratch;
    if (!sized(into, w, h))
        return false;
    // Counted before the decode runs, so a decode that fails counts too, while data refused by
    // probe() doesn't.
    ++decodes;
    if (!decoder.decode(data, size, into.DIBSectionBitsPtr(), w, h, into.BytesPerScanLine(), true))
        return false;
    // The addresses tell whether the scratch bitmap was used. A failed decode has returned by now,
    // so a target of another size then still shows its previous picture.
    if (&into != &target)
        stretchInto(into, target);
    return true;
}

void FramePainter::makeOverlayBitmaps(int32_t width, int32_t height)
{
    // All three get the same size because the blends work on them with a single width and height.
    m_OL_Source.Create(width, height);
    m_OL_Target.Create(width, height);
    m_OL_First_Frame.Create(width, height);
    // forgetOverlay() clears only this flag; the bitmaps and their pixels stay until they are
    // created again.
    m_OL_Created = true;
}

void FramePainter::blendOverlay(int16_t overlay)
{
    namespace lib = platform::image_lib;
    const int32_t w = m_OL_Source.Width(), h = m_OL_Source.Height();
    // Modes 2 and 3 reach LBlend as 1 and 2. Any other value except 4 leaves the target as it was,
    // and so does mode 4 when the first frame has another size.
    if (overlay == 2 || overlay == 3)
        lib::LBlend(m_OL_Source.DIBSectionBitsPtr(), m_OL_Target.DIBSectionBitsPtr(), w, h, int16_t(overlay - 1));
    else if (overlay == 4 && m_OL_First_Frame.Width() == w && m_OL_First_Frame.Height() == h)
        lib::ABlend(m_OL_Source.DIBSectionBitsPtr(), m_OL_Target.DIBSectionBitsPtr(),
                    m_OL_First_Frame.DIBSectionBitsPtr(), int16_t(w), int16_t(h), m_Blend_Faktor);
}

bool FramePainter::storeFirstField(int32_t fieldToShow)
{
    const cDIBSection &field = m_Deint_Source[0];
    if (!field.isValid() || field.Width() != m_OL_First_Frame.Width() ||
        field.Height() != m_OL_First_Frame.Height())
        return false;
    // Field 1 is passed as 2 and any other as 1, the same mapping as in madeField(), so the stored
    // first frame and the field on display are made from the same lines.
    platform::image_lib::deinterlaceFrame2(field.DIBSectionBitsPtr(), m_OL_First_Frame.DIBSectionBitsPtr(),
                                           int16_t(m_OL_First_Frame.Width()), int16_t(m_OL_First_Frame.Height()),
                                           fieldToShow == 1 ? int16_t(2) : int16_t(1));
    return true;
}

bool FramePainter::lineDouble(cDIBSection &target, const cDIBSection &source, int32_t fieldToShow)
{
    if (!source.isValid() || !target.isValid() || source.Width() != target.Width() ||
        source.Height() != target.Height())
        return false;
    std::memcpy(target.DIBSectionBitsPtr(), source.DIBSectionBitsPtr(), size_t(source.SizeImage()));
    const size_t rowBytes = size_t(source.BytesPerScanLine());
    // Row r is copied over row r + 1, and the bound keeps r + 1 inside the bitmap. With 6 rows,
    // field 1 copies 2 to 3 and 4 to 5, the other field 1 to 2 and 3 to 4; the remaining rows stay
    // as the full copy left them.
    for (int32_t r = fieldToShow == 1 ? 2 : 1; r <= source.Height() - 2; r += 2)
        std::memcpy(target.row(r + 1), source.row(r), rowBytes);
    return true;
}

bool FramePainter::doubleFieldLines(int32_t field, int32_t width, int32_t height)
{
    // Only the output is sized here. The work bitmap must already hold a picture of this width and
    // height.
    if (!m_Field_Output.isValid() || m_Field_Output.Width() != width || m_Field_Output.Height() != height) {
        if (!m_Field_Output.Create(width, height))
            return false;
    }
    // Rows counted from the top: field 1 takes rows 1, 3, 5 ..., field 2 rows 2, 4, 6 ...
    const size_t rowBytes = size_t(m_Field_Work.BytesPerScanLine());
    // row() counts from the bottom of the picture: with height 576, top row 0 is row 575 and top
    // row 575 is row 0.
    const auto memRow = [&](int32_t top) { return height - 1 - top; };
    for (int32_t r = field == 1 ? 1 : 2; r <= height - 1; r += 2) {
        std::memcpy(m_Field_Output.row(memRow(r)), m_Field_Work.row(memRow(r)), rowBytes);
        // The field's last row may have no row below it: with height 6, field 1 reaches row 5 and
        // row 6 doesn't exist.
        if (r + 1 <= height - 1)
            std::memcpy(m_Field_Output.row(memRow(r + 1)), m_Field_Work.row(memRow(r)), rowBytes);
    }
    return true;
}

void FramePainter::paintFieldOutput(PictureBox &box, bool stretched, int32_t width, int32_t height)
{
    if (box.image().isNull())
        return;
    QPainter p(&box.image());
    if (stretched) {
        const QSize size = innerSize(box);
        m_Field_Output.DIB_PaintPicture(p, 0, 0, size.width(), size.height());
    } else {
        m_Field_Output.PaintPicture(p, 0, 0, width, height);
    }
}

// Paints m_Rotate_Target as it stands, without going through madeRotated(), so the caller must
// have turned this stream's picture into it first.
bool FramePainter::paintTurnedStream(PictureBox &box, int16_t stream, int16_t streams, bool single)
{
    if (box.image().isNull())
        return false;
    const QSize size = innerSize(box);
    // Two streams share the box in halves: an inner width of 800 gives 400 each, the second
    // starting at x = 400. With single set, either stream gets the whole width.
    const int32_t width = (streams == 2 && !single) ? size.width() / 2 : size.width();
    const int32_t x = (stream == 2 && !single) ? width : 0;
    QPainter p(&box.image());
    m_Rotate_Target.DIB_PaintPicture(p, x, 0, width, size.height());
    return true;
}

void FramePainter::blendField(PictureBox &box)
{
    // Only the older formats fill the overlay bitmaps; a .kx3 recording has none to blend.
    const cDIBSection &field = madeField();
    // The source overlay gives only the size here; the field on display takes its place in the
    // blend.
    const int32_t w = m_OL_Source.Width();
    const int32_t h = m_OL_Source.Height();
    const auto fits = [w, h](const cDIBSection &b) { return b.isValid() && b.Width() == w && b.Height() == h; };
    // ABlend gets one width and height for three buffers, so each must have exactly that size, or
    // it would read or write past the end of one.
    if (w <= 0 || h <= 0 || !fits(field) || !fits(m_OL_Target) || !fits(m_OL_First_Frame)) {
        Trace_Items("*A_Blend: no overlay to blend");
        return;
    }
    platform::image_lib::ABlend(field.DIBSectionBitsPtr(), m_OL_Target.DIBSectionBitsPtr(),
                                m_OL_First_Frame.DIBSectionBitsPtr(), int16_t(w), int16_t(h), m_Blend_Faktor);
    paintBitmap(m_OL_Target, box);
    box.update();
}

void FramePainter::fillBox(PictureBox &box)
{
    box.fillRect(QPointF(0, 0), QPointF(box.scaleWidth(), box.scaleHeight()), Qt::black);
    box.update();
}

} // namespace videofile
