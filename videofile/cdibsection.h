#pragma once
#include <QImage>
#include <QRect>
#include <QString>
#include <cstdint>
#include <memory>
#include <utility>

class QPainter;
class PictureBox;

// The program's 24-bit bitmap: blue, green, red per pixel, rows padded to a
// multiple of 4 bytes, bottom picture row first, in memory of its own so that
// decoding, de-interlacing and turning write the pixels directly. Painting
// goes through QPainter with the rows turned upright.
class cDIBSection {
public:
    cDIBSection() = default;
    explicit cDIBSection(const QString &id) : m_ID_string(id) {}
    ~cDIBSection() = default;
    cDIBSection(const cDIBSection &) = delete;
    cDIBSection &operator=(const cDIBSection &) = delete;

    // Capture values kept for the owner.
    int32_t Capture_events() const { return m_Capture_events; }
    void setCapture_events(int32_t v) { m_Capture_events = v; }
    int32_t Capture_Local() const { return m_Capture_Local; }
    void setCapture_Local(int32_t v) { m_Capture_Local = v; }
    int32_t Capture_Mill() const { return m_Capture_Mill; }
    void setCapture_Mill(int32_t v) { m_Capture_Mill = v; }
    void setID_string(const QString &id) { m_ID_string = id; }
    const QString &ID_string() const { return m_ID_string; }

    // Painting needs no context of its own here; the flag is kept for callers.
    bool UseDrawDib() const { return m_Use_DrawDib; }
    void setUseDrawDib(bool on) { m_Use_DrawDib = on; }

    // Frees any earlier bitmap and makes a new one; False for a size of 0 or
    // less, or one too large to hold. Pixels start black.
    bool Create(int32_t width, int32_t height);
    // Makes the bitmap at the picture's size and copies it in.
    bool CreateFromPicture(const QImage &picture);
    // Frees the pixels; the size values stay.
    void ClearUp();
    // Exchanges pixels and size with another bitmap (names and capture values stay).
    void swapPixels(cDIBSection &other) noexcept
    {
        m_Bits_Address.swap(other.m_Bits_Address);
        std::swap(m_Picture_Width, other.m_Picture_Width);
        std::swap(m_Picture_Height, other.m_Picture_Height);
    }

    static int32_t BytesPerScanLine(int32_t width) { return (width * 3 + 3) & ~3; }
    int32_t BytesPerScanLine() const { return BytesPerScanLine(m_Picture_Width); }
    int32_t Width() const { return m_Picture_Width; }
    int32_t Height() const { return m_Picture_Height; }
    int32_t SizeImage() const { return BytesPerScanLine() * m_Picture_Height; }
    int16_t BitCount() const { return 24; }
    int16_t Planes() const { return 1; }
    int32_t SizeInfoHeader() const { return 40; }
    int32_t Compression() const { return 0; }
    bool isValid() const { return m_Bits_Address != nullptr; }

    uint8_t *DIBSectionBitsPtr() { return m_Bits_Address.get(); }
    const uint8_t *DIBSectionBitsPtr() const { return m_Bits_Address.get(); }
    // Row r counted from the bottom of the picture.
    uint8_t *row(int32_t r) { return m_Bits_Address.get() + size_t(r) * size_t(BytesPerScanLine()); }
    const uint8_t *row(int32_t r) const { return m_Bits_Address.get() + size_t(r) * size_t(BytesPerScanLine()); }

    // The bitmap information block (40-byte header and one zero colour entry) of the present
    // size, and the handles of the bitmap: 0 while it has no pixels (cdibsection_info.cpp).
    static constexpr int32_t kBitmapInfoBytes = 44;
    const uint8_t *pBitmapInfo() const;
    const uint8_t *Addr_InfoHeader() const { return pBitmapInfo(); }
    int16_t ClrImportant() const { return 0; }
    int16_t ClrUsed() const { return 0; }
    int32_t XPelsPerMeter() const { return 0; }
    int32_t YPelsPerMeter() const { return 0; }
    quintptr hDC() const { return isValid() ? reinterpret_cast<quintptr>(this) : 0; }
    quintptr hDib() const { return isValid() ? reinterpret_cast<quintptr>(m_Bits_Address.get()) : 0; }
    // Makes the pixels at the size given (the context is not needed here) and gives their handle.
    bool CreateDIB(quintptr dc, int32_t width, int32_t height, quintptr &dib);

    // Colour 0x00BBGGRR; 0x01000000 or more raises error 6.
    void Fill_with_RGB(int32_t colour);
    void RandomiseBits(bool grey);
    int16_t Image_Brightness() const;
    int16_t Image_Contrast() const;
    // 0.59 G + 0.3 R + 0.11 B of pixel (x, y), y = 0 the top row; error 9 outside.
    float Pixel_Luminance(int32_t x, int32_t y) const;
    // Pixel (x, y), y = 0 the top row, as 0x00BBGGRR; 0xFFFFFFFF outside.
    uint32_t pixel(int32_t x, int32_t y) const;
    bool setPixel(int32_t x, int32_t y, uint32_t colour);

    // A copy at another size (bilinear), or nullptr when it cannot be made.
    std::unique_ptr<cDIBSection> Resample(int32_t newHeight, int32_t newWidth) const;

    // Writes a BMP file; error 17 when the file cannot be made, False when a
    // write was incomplete.
    bool SavePicture(const QString &fileName) const;

    // Painting and copying (cdibsection_paint.cpp). Destination and source are
    // in upright picture coordinates; a width or height below 0 stands for the
    // bitmap's own. The raster operation of a copy is always a plain copy here.
    // Copies a source rectangle 1:1 to the destination (no stretching).
    void PaintPicture(QPainter &painter, int32_t destLeft, int32_t destTop, int32_t width, int32_t height,
                      int32_t srcLeft = 0, int32_t srcTop = 0, int32_t rasterOp = 0) const;
    // Stretches the picture from (srcLeft, srcTop) at its creation size over the destination.
    void DIB_PaintPicture(QPainter &painter, int32_t destLeft, int32_t destTop, int32_t width, int32_t height,
                          int32_t srcLeft = 0, int32_t srcTop = 0, int32_t rasterOp = 0) const;
    // The whole bitmap stretched over the box.
    void StretchPicture(PictureBox &box) const;
    // The box-sized top-left part of the bitmap, 1:1 at the box's top left.
    void DIB_DrawDib(PictureBox &box) const;
    // Copies a rectangle of the source into this bitmap at 0, 0; false when nothing was copied.
    bool LoadPictureBlt(const cDIBSection &source, int32_t srcLeft, int32_t srcTop, int32_t width, int32_t height,
                        int32_t rasterOp = 0);
    int32_t Picture_Width() const { return m_Picture_Width; }
    int32_t Picture_Height() const { return m_Picture_Height; }
    // The message text of a system error number.
    static QString System_Error_Text(int code);

    // The pixels as an upright picture (a copy).
    QImage toImage() const;
    // Paints the source rectangle stretched over dest; a second call that
    // arrives while one paints returns at once. Sizes below 0 mean the whole bitmap.
    void DIB_DrawDib2(QPainter &painter, const QRect &dest, int16_t srcTop, int16_t srcLeft, int16_t srcWidth,
                      int16_t srcHeight, bool smooth = false);
    // Runs fn with a painter whose coordinates are the upright picture's
    // (for text and marks drawn into the bitmap).
    template <typename Fn> void paintInto(Fn fn);

private:
    QImage view(); // a top-down view over the pixels (picture upside down)
    void Resample_Bilinear(cDIBSection &destination) const;
    // Writes the BMP file of these pixels; error 17 when the file cannot be made.
    bool Write_BMP_File(const uint8_t *pixels, const QString &fileName) const;
    // True unless the write succeeded and wrote all it was asked to.
    static bool Write_Failed(bool succeeded, int64_t requested, int64_t written);

    std::unique_ptr<uint8_t[]> m_Bits_Address;
    int32_t m_Picture_Width = 0;
    int32_t m_Picture_Height = 0;
    QString m_ID_string;
    int32_t m_Capture_Mill = 0;
    int32_t m_Capture_Local = 0;
    int32_t m_Capture_events = 0;
    bool m_Use_DrawDib = false;
    bool m_Painting = false;
    mutable uint8_t m_Bitmap_Info[kBitmapInfoBytes] = {};

    friend class DibPainter;
};

// A painter on a cDIBSection in upright picture coordinates.
class DibPainter {
public:
    explicit DibPainter(cDIBSection &dib);
    ~DibPainter();
    QPainter &painter();

private:
    QImage m_view;
    std::unique_ptr<QPainter> m_painter;
};

template <typename Fn> void cDIBSection::paintInto(Fn fn)
{
    if (!isValid())
        return;
    DibPainter p(*this);
    fn(p.painter());
}
