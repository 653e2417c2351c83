// Painting and copying members of the bitmap, its bilinear resampling and its BMP writer.
#include "videofile/cdibsection.h"

#include "platform/dialogs.h"

#include "common/kxv_error.h"
#include "common/picture_box.h"

#include <QCoreApplication>
#include <QFile>
#include <QPainter>

#include <cmath>
#include <cstring>

namespace {
int32_t roundHalfEven(double v) { return static_cast<int32_t>(std::nearbyint(v)); }

// Writes the low byte first on any machine: 58 becomes 3A 00 00 00.
void putLe32(uint8_t *p, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        p[i] = uint8_t(v >> (8 * i));
}

// Sizes taken from a box: its scale size, a half going to the even number.
QSize boxSize(const PictureBox &box) { return QSize(roundHalfEven(box.scaleWidth()), roundHalfEven(box.scaleHeight())); }
} // namespace

// Draws from an upright copy of the whole bitmap, made anew on every call even for a small
// rectangle, which matters when painting often.
void cDIBSection::PaintPicture(QPainter &painter, int32_t destLeft, int32_t destTop, int32_t width, int32_t height,
                               int32_t srcLeft, int32_t srcTop, int32_t) const
{
    if (!isValid())
        return;
    const int32_t w = width < 0 ? m_Picture_Width : width;
    const int32_t h = height < 0 ? m_Picture_Height : height;
    const QImage picture = toImage();
    painter.drawImage(QPoint(destLeft, destTop), picture, QRect(srcLeft, srcTop, w, h));
}

void cDIBSection::DIB_PaintPicture(QPainter &painter, int32_t destLeft, int32_t destTop, int32_t width,
                                   int32_t height, int32_t srcLeft, int32_t srcTop, int32_t) const
{
    if (!isValid())
        return;
    const int32_t w = width < 0 ? m_Picture_Width : width;
    const int32_t h = height < 0 ? m_Picture_Height : height;
    try {
        painter.drawImage(QRect(destLeft, destTop, w, h), toImage(),
                          QRect(srcLeft, srcTop, m_Picture_Width, m_Picture_Height));
    } catch (const std::exception &) {
        // The error ends in this message; the caller gets no sign that nothing was painted.
        platform::dialogs().messageBox(QStringLiteral("DIB_paintpicture error"), platform::vbOKOnly);
    }
}

// Paints into the image held by the box, so a box with a null image is left alone. The target is
// the box's scale size, and the proportions of the bitmap are not kept.
void cDIBSection::StretchPicture(PictureBox &box) const
{
    if (!isValid() || box.image().isNull())
        return;
    const QSize size = boxSize(box);
    QPainter painter(&box.image());
    painter.drawImage(QRect(QPoint(0, 0), size), toImage());
}

void cDIBSection::DIB_DrawDib(PictureBox &box) const
{
    if (!isValid() || box.image().isNull())
        return;
    const QSize size = boxSize(box);
    QPainter painter(&box.image());
    painter.drawImage(QPoint(0, 0), toImage(), QRect(QPoint(0, 0), size));
}

// Both bitmaps must already have pixels, as the target is never created or resized here; pixels
// outside the copied part keep their values.
bool cDIBSection::LoadPictureBlt(const cDIBSection &source, int32_t srcLeft, int32_t srcTop, int32_t width,
                                 int32_t height, int32_t)
{
    if (!isValid() || !source.isValid())
        return false;
    const int32_t w = width < 0 ? source.Width() : width;
    const int32_t h = height < 0 ? source.Height() : height;
    // Only the part that lies inside both bitmaps is copied.
    const int32_t left = std::max(srcLeft, 0), top = std::max(srcTop, 0);
    // A negative source position moves the target by the same amount. With srcLeft -10, width 100,
    // a source 80 wide and a target 60 wide, the limits are 90, 80 and 50, so 50 columns land at
    // target columns 10 to 59.
    const int32_t cw = std::min({w - (left - srcLeft), source.Width() - left, m_Picture_Width - (left - srcLeft)});
    const int32_t ch = std::min({h - (top - srcTop), source.Height() - top, m_Picture_Height - (top - srcTop)});
    if (cw <= 0 || ch <= 0)
        return false;
    for (int32_t y = 0; y < ch; ++y) {
        // The y from the top is turned into a row number separately for each bitmap, because their
        // heights may differ.
        const uint8_t *from = source.row(source.Height() - 1 - (top + y)) + 3 * left;
        uint8_t *to = row(m_Picture_Height - 1 - (top - srcTop + y)) + 3 * (left - srcLeft);
        std::memcpy(to, from, size_t(cw) * 3);
    }
    return true;
}

void cDIBSection::Resample_Bilinear(cDIBSection &destination) const
{
    const int32_t dw = destination.Width(), dh = destination.Height();
    // Each result pixel blends two neighbouring columns and two rows, so a source with only one of
    // either cannot be used.
    if (m_Picture_Width < 2 || m_Picture_Height < 2)
        throw KxvError(kxv_err::SubscriptOutOfRange, QStringLiteral("Subscript out of range"));
    // Using the width less 1 keeps the right neighbour inside the row: from 5 to 10 columns the
    // step is 0.4, the last x gives 3.6, and columns 3 and 4 are read. The rows follow the same
    // rule.
    const float xs = float(m_Picture_Width - 1) / float(dw);
    const float ys = float(m_Picture_Height - 1) / float(dh);
    for (int32_t y = 0; y < dh; ++y) {
        const float sy = ys * float(y);
        const int32_t iy = int32_t(std::floor(sy));
        const float fy = sy - float(iy);
        const uint8_t *r0 = row(iy);
        const uint8_t *r1 = row(iy + 1);
        uint8_t *d = destination.row(y);
        for (int32_t x = 0; x < dw; ++x) {
            const float sx = xs * float(x);
            const int32_t ix = int32_t(std::floor(sx));
            const float fx = sx - float(ix);
            for (int c = 0; c < 3; ++c) {
                const double p00 = r0[3 * ix + c], p10 = r0[3 * (ix + 1) + c];
                const double p01 = r1[3 * ix + c], p11 = r1[3 * (ix + 1) + c];
                // The vertical blends are rounded before the horizontal one, which can change the
                // result: halves of 10.5 and 20.5 become 10 and 20 and give 15, where a single
                // rounding of 15.5 would give 16.
                const int32_t left = roundHalfEven((1 - fy) * p00 + fy * p01);
                const int32_t right = roundHalfEven((1 - fy) * p10 + fy * p11);
                const int32_t v = roundHalfEven((1 - fx) * left + fx * right);
                d[3 * x + c] = uint8_t(v < 0 ? 0 : (v > 255 ? 255 : v));
            }
        }
    }
}

bool cDIBSection::Write_Failed(bool succeeded, int64_t requested, int64_t written)
{
    return !succeeded || written != requested;
}

QString cDIBSection::System_Error_Text(int code)
{
    // The empty text lets Write_BMP_File fall back to the message of the file object.
    if (code == 0)
        return {};
    return QString::fromLocal8Bit(std::strerror(code));
}

bool cDIBSection::Write_BMP_File(const uint8_t *pixels, const QString &fileName) const
{
    QFile file(fileName);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        // Saved at once, since later calls may change errno.
        const int code = errno;
        throw KxvError(17, QCoreApplication::applicationName() + QStringLiteral(".cDIBSection: ") +
                               (System_Error_Text(code).isEmpty() ? file.errorString() : System_Error_Text(code)));
    }
    // 14 bytes of file header, 40 of bitmap header and one colour entry of 4 bytes left at zero,
    // so the pixels start at offset 58.
    uint8_t head[58] = {};
    head[0] = 'B';
    head[1] = 'M';
    // Length of the whole file: a picture of 641 x 480 has 923520 pixel bytes and gives 923578.
    putLe32(head + 2, uint32_t(SizeImage() + 58));
    putLe32(head + 10, 58);
    putLe32(head + 14, 40);
    putLe32(head + 18, uint32_t(m_Picture_Width));
    // A positive height means bottom row first in a BMP. Together with the rows padded to 4 bytes
    // this lets the memory be written as it is, in one piece.
    putLe32(head + 22, uint32_t(m_Picture_Height));
    head[26] = 1;  // planes
    head[28] = 24; // bits per pixel
    putLe32(head + 34, uint32_t(SizeImage()));
    int64_t written = file.write(reinterpret_cast<const char *>(head), 58);
    bool failed = Write_Failed(written >= 0, 58, written);
    // The pixels follow only after a complete header; a short write of either part gives false
    // rather than an exception.
    if (!failed && pixels) {
        written = file.write(reinterpret_cast<const char *>(pixels), SizeImage());
        failed = Write_Failed(written >= 0, SizeImage(), written);
    }
    file.close();
    return !failed;
}
