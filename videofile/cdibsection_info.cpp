// The bitmap information block and the creation call of the bitmap class.
#include "videofile/cdibsection.h"

#include <QtEndian>
#include <cstring>

// Rebuilds the block inside the object on each call, so the pointer lasts as long as the bitmap
// object, but its contents show the size at the latest call.
const uint8_t *cDIBSection::pBitmapInfo() const
{
    uint8_t *b = m_Bitmap_Info;
    std::memset(b, 0, kBitmapInfoBytes);
    qToLittleEndian<qint32>(SizeInfoHeader(), b);
    qToLittleEndian<qint32>(m_Picture_Width, b + 4);
    // A positive height marks the rows as bottom first, matching the memory.
    qToLittleEndian<qint32>(m_Picture_Height, b + 8);
    qToLittleEndian<qint16>(Planes(), b + 12);
    qToLittleEndian<qint16>(BitCount(), b + 14);
    qToLittleEndian<qint32>(Compression(), b + 16);
    qToLittleEndian<qint32>(SizeImage(), b + 20);
    qToLittleEndian<qint32>(XPelsPerMeter(), b + 24);
    qToLittleEndian<qint32>(YPelsPerMeter(), b + 28);
    qToLittleEndian<qint32>(ClrUsed(), b + 32);
    qToLittleEndian<qint32>(ClrImportant(), b + 36);
    return b;
}

bool cDIBSection::CreateDIB(quintptr, int32_t width, int32_t height, quintptr &dib)
{
    const bool made = Create(width, height);
    // After a failed Create there are no pixels, so dib becomes 0.
    dib = hDib();
    return made;
}
