/*
 * Allocates, fills, measures, scales and paints a 24-bit bitmap held in plain memory. Create sets
 * size and pixels together, and the other members reach the pixels through row(), which counts
 * from the bottom, so members that take a y from the top turn it round first. Painting wraps the
 * same memory in a QImage that sees the picture upside down, and either flips the painter or makes
 * a mirrored copy. Most members test isValid() first, because the size values remain after the
 * pixels are freed.
 */
#include "videofile/cdibsection.h"

#include "common/kxv_error.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QPainter>
#include <QRandomGenerator>
#include <QTime>

#include <cmath>
#include <cstring>
#include <new>

namespace {
// Keeps SizeImage() within its 32-bit result: the limit is 536870912 bytes, whereas 32767 x 32767
// pixels would need 3221127168.
constexpr int64_t kMaxPixelBytes = int64_t(512) * 1024 * 1024;

int32_t roundHalfEven(double v)
{
    return static_cast<int32_t>(std::nearbyint(v)); // default rounding mode: to nearest, ties to even
}

} // namespace

bool cDIBSection::Create(int32_t width, int32_t height)
{
    // The old pixels go first, so a failed call leaves no bitmap at all, though Width() and
    // Height() still give the earlier size.
    ClearUp();
    if (width <= 0 || height <= 0 || width > 32767 || height > 32767)
        return false;
    const int64_t bytes = int64_t(BytesPerScanLine(width)) * height;
    if (bytes > kMaxPixelBytes)
        return false;
    // The closing brackets zero the memory, which makes the picture black, and nothrow turns a
    // lack of memory into false instead of an exception.
    m_Bits_Address.reset(new (std::nothrow) uint8_t[size_t(bytes)]());
    if (!m_Bits_Address)
        return false;
    m_Picture_Width = width;
    m_Picture_Height = height;
    return true;
}

bool cDIBSection::CreateFromPicture(const QImage &picture)
{
    if (picture.isNull() || !Create(picture.width(), picture.height()))
        return false;
    // BGR888 has the byte order of the bitmap, so whole rows can be copied. The picture's top row
    // goes to the highest row number; the padding bytes keep their zeros.
    const QImage bgr = picture.convertToFormat(QImage::Format_BGR888);
    for (int32_t top = 0; top < m_Picture_Height; ++top)
        std::memcpy(row(m_Picture_Height - 1 - top), bgr.constScanLine(top), size_t(m_Picture_Width) * 3);
    return true;
}

void cDIBSection::ClearUp()
{
    m_Bits_Address.reset();
}

void cDIBSection::Fill_with_RGB(int32_t colour)
{
    // Checked before isValid(), so a bad colour throws even when there are no pixels.
    if (colour < 0 || colour >= 0x01000000)
        throw KxvError(kxv_err::Overflow, QStringLiteral("Overflow"));
    if (!isValid())
        return;
    // Blue sits in the high byte: 0x00FF8000 gives blue 255, green 128, red 0. The bottom row is
    // filled pixel by pixel and then copied to the others.
    const uint8_t blue = uint8_t(colour >> 16), green = uint8_t(colour >> 8), red = uint8_t(colour);
    uint8_t *first = row(0);
    for (int32_t x = 0; x < m_Picture_Width; ++x) {
        first[3 * x] = blue;
        first[3 * x + 1] = green;
        first[3 * x + 2] = red;
    }
    for (int32_t r = 1; r < m_Picture_Height; ++r)
        std::memcpy(row(r), first, size_t(m_Picture_Width) * 3);
}

void cDIBSection::RandomiseBits(bool grey)
{
    if (!isValid())
        return;
    // Seeded with the milliseconds of the day, so two calls within the same millisecond produce
    // the same pattern.
    QRandomGenerator gen(quint32(QTime::currentTime().msecsSinceStartOfDay()));
    auto next = [&gen] { return uint8_t(roundHalfEven(gen.generateDouble() * 255.0)); };
    if (grey) {
        for (int32_t r = 0; r < m_Picture_Height; ++r) {
            uint8_t *p = row(r);
            for (int32_t x = 0; x < m_Picture_Width; ++x) {
                const uint8_t v = next();
                p[3 * x] = p[3 * x + 1] = p[3 * x + 2] = v;
            }
        }
    } else {
        // Coloured noise keeps blue at 0 and draws green and red separately, going column by
        // column; changing the loop order would change the picture for a given seed.
        for (int32_t x = 0; x < m_Picture_Width; ++x)
            for (int32_t r = 0; r < m_Picture_Height; ++r) {
                uint8_t *p = row(r) + 3 * x;
                p[0] = 0;
                p[1] = next();
                p[2] = next();
            }
    }
}

// A quick estimate from the first pixel of every fifth row, counted from the bottom: a height of
// 12 uses rows 0, 5 and 10. The value is the mean of blue + green + red, so it runs from 0 to 765.
int16_t cDIBSection::Image_Brightness() const
{
    if (!isValid() || m_Picture_Height == 0)
        return 0;
    int64_t sum = 0, n = 0;
    for (int32_t r = 0; r < m_Picture_Height; r += 5, ++n) {
        const uint8_t *p = row(r);
        sum += p[0] + p[1] + p[2];
    }
    return int16_t(roundHalfEven(double(sum) / double(n)));
}

// Mean distance from Image_Brightness() over the same sample pixels. Sums of 300, 600 and 300 have
// the mean 400 and distances 100, 200 and 100, which gives 133.
int16_t cDIBSection::Image_Contrast() const
{
    if (!isValid() || m_Picture_Height == 0)
        return 0;
    const int32_t mean = Image_Brightness();
    int64_t sum = 0, n = 0;
    for (int32_t r = 0; r < m_Picture_Height; r += 5, ++n) {
        const uint8_t *p = row(r);
        sum += std::abs(mean - (p[0] + p[1] + p[2]));
    }
    return int16_t(roundHalfEven(double(sum) / double(n)));
}

float cDIBSection::Pixel_Luminance(int32_t x, int32_t y) const
{
    if (!isValid() || m_Picture_Height == 0)
        return 0.0f;
    const int16_t x16 = int16_t(x), y16 = int16_t(y);
    const int32_t r = m_Picture_Height - y16 - 1;
    if (x16 < 0 || x16 >= m_Picture_Width || r < 0 || r >= m_Picture_Height)
        throw KxvError(kxv_err::SubscriptOutOfRange, QStringLiteral("Subscript out of range"));
    const uint8_t *p = row(r) + 3 * x16;
    // The bytes lie as blue, green, red. Red 200, green 100 and blue 50 give 60 + 59 + 5.5 =
    // 124.5.
    return float(0.59 * p[1] + 0.3 * p[2] + 0.11 * p[0]);
}

uint32_t cDIBSection::pixel(int32_t x, int32_t y) const
{
    // The outside value cannot be mistaken for a colour, whose top byte is always 0.
    if (!isValid() || x < 0 || y < 0 || x >= m_Picture_Width || y >= m_Picture_Height)
        return 0xFFFFFFFFu;
    const uint8_t *p = row(m_Picture_Height - 1 - y) + 3 * x;
    return uint32_t(p[2]) | (uint32_t(p[1]) << 8) | (uint32_t(p[0]) << 16);
}

bool cDIBSection::setPixel(int32_t x, int32_t y, uint32_t colour)
{
    if (!isValid() || x < 0 || y < 0 || x >= m_Picture_Width || y >= m_Picture_Height)
        return false;
    uint8_t *p = row(m_Picture_Height - 1 - y) + 3 * x;
    p[0] = uint8_t(colour >> 16);
    p[1] = uint8_t(colour >> 8);
    p[2] = uint8_t(colour);
    return true;
}

// The height comes before the width here, the reverse of Create. An unchanged size is copied
// directly, which also serves bitmaps one pixel wide or high; for other sizes Resample_Bilinear
// throws on those.
std::unique_ptr<cDIBSection> cDIBSection::Resample(int32_t newHeight, int32_t newWidth) const
{
    auto out = std::make_unique<cDIBSection>();
    if (!isValid() || !out->Create(newWidth, newHeight))
        return nullptr;
    if (newWidth == m_Picture_Width && newHeight == m_Picture_Height) {
        std::memcpy(out->DIBSectionBitsPtr(), DIBSectionBitsPtr(), size_t(SizeImage()));
        return out;
    }
    Resample_Bilinear(*out);
    return out;
}

bool cDIBSection::SavePicture(const QString &fileName) const
{
    return Write_BMP_File(DIBSectionBitsPtr(), fileName);
}

// The QImage only borrows the memory, so it must be gone before Create, ClearUp or swapPixels is
// called or the bitmap is destroyed.
QImage cDIBSection::view()
{
    return QImage(m_Bits_Address.get(), m_Picture_Width, m_Picture_Height, BytesPerScanLine(), QImage::Format_BGR888);
}

QImage cDIBSection::toImage() const
{
    if (!isValid())
        return {};
    const QImage v(m_Bits_Address.get(), m_Picture_Width, m_Picture_Height, BytesPerScanLine(), QImage::Format_BGR888);
    // Mirroring produces an image with its own memory, so the result may outlive the bitmap.
    return v.mirrored(false, true);
}

void cDIBSection::DIB_DrawDib2(QPainter &painter, const QRect &dest, int16_t srcTop, int16_t srcLeft,
                               int16_t srcWidth, int16_t srcHeight, bool smooth)
{
    if (m_Painting || !isValid())
        return;
    m_Painting = true;
    const int32_t w = srcWidth < 0 ? m_Picture_Width : srcWidth;
    const int32_t h = srcHeight < 0 ? m_Picture_Height : srcHeight;
    const QImage v = view(); // upside down: flip while painting
    painter.save();
    painter.setRenderHint(QPainter::SmoothPixmapTransform, smooth);
    // Moves the origin to the lower edge of dest and lets y run upwards, which turns the
    // upside-down view upright.
    painter.translate(dest.left(), dest.top() + dest.height());
    painter.scale(1.0, -1.0);
    const QRect flippedDest(0, 0, dest.width(), dest.height());
    // The source rectangle has to be counted from the other edge too: in a bitmap 480 high, 100
    // rows from top 10 start at view row 370.
    const QRect src(srcLeft, m_Picture_Height - srcTop - h, w, h);
    painter.drawImage(flippedDest, v, src);
    painter.restore();
    m_Painting = false;
}

// Drawing goes straight into the bitmap's memory through the view. Shifting by the height and
// negating y puts picture row 0 at the last view row, so text comes out upright.
DibPainter::DibPainter(cDIBSection &dib) : m_view(dib.view())
{
    m_painter = std::make_unique<QPainter>(&m_view);
    m_painter->translate(0, dib.Height());
    m_painter->scale(1.0, -1.0);
}

DibPainter::~DibPainter()
{
    // The painter has to finish while m_view, the image it paints on, still exists.
    if (m_painter)
        m_painter->end();
}

QPainter &DibPainter::painter() { return *m_painter; }
