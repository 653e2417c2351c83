/*
 * Converts the header block, sample header and buffer descriptor of a .kx3 file to and from bytes.
 * Fields go through the little-endian helpers at fixed offsets, so the layout depends on neither
 * struct padding nor the machine's byte order. Each writer and its reader repeat the same offsets
 * and must change together. The sample and descriptor functions take bare pointers: the caller
 * provides 44 or 10 bytes.
 */
#include "videofile/kx3_format.h"

#include "platform/cp1252.h"

namespace kx3 {

QByteArray buildHeaderBlock(const QString &xmlText)
{
    QByteArray block(kHeaderBlockSize, '\0');
    auto *p = reinterpret_cast<uint8_t *>(block.data());
    std::memcpy(p, "KXV3", 4);
    std::memcpy(p + kEndMarkerOffset, "KXVX", 4);
    const QByteArray bytes = platform::toCp1252(xmlText);
    // The copy may fill at most the XML area: 12 + 32000 = 32012, exactly where the end marker
    // starts.
    if (xmlText.size() <= kXmlAreaSize && bytes.size() <= kXmlAreaSize)
        std::memcpy(p + kXmlAreaOffset, bytes.constData(), size_t(bytes.size()));
    putLe32(p + 4, kHeaderBlockSize);
    putLe32(p + 8, int32_t(xmlText.size()));
    return block;
}

bool fitsXmlArea(const QString &xmlText)
{
    return xmlText.size() <= kXmlAreaSize && platform::toCp1252(xmlText).size() <= kXmlAreaSize;
}

int32_t storedXmlLength(const QByteArray &block)
{
    // The length field occupies bytes 8 to 11, so a shorter block has none and counts as empty.
    if (block.size() < kXmlAreaOffset)
        return 0;
    return getLe32(reinterpret_cast<const uint8_t *>(block.constData()) + 8);
}

QString xmlTextOfHeaderBlock(const QByteArray &block)
{
    const int32_t stored = storedXmlLength(block);
    if (stored <= 0 || block.size() < kHeaderBlockSize)
        return {};
    // A stored length of 40000 is cut to 32000; if the area was left zero, the cut at the first
    // zero byte then gives an empty text.
    const int32_t n = stored < kXmlAreaSize ? stored : kXmlAreaSize;
    QByteArray bytes = block.mid(kXmlAreaOffset, n);
    const int zero = bytes.indexOf('\0');
    if (zero >= 0)
        bytes.truncate(zero);
    return platform::fromCp1252(bytes);
}

void writeSampleHeader(uint8_t *p, const SampleHeader &h)
{
    std::memcpy(p, "RGBS", 4);
    putLe16(p + 4, h.headerLength);
    putLe16(p + 6, h.flag);
    putLe32(p + 8, h.captureMill);
    putLe32(p + 12, h.captureDelta);
    putLe32(p + 16, h.captureLocal);
    putLe32(p + 20, h.reserved);
    putLe32(p + 24, h.quality);
    putLe16(p + 28, h.width);
    putLe16(p + 30, h.height);
    putLe32(p + 32, h.jpegLength);
    putLe32(p + 36, h.frameEvents);
    std::memcpy(p + 40, "RGBE", 4);
}

// Skips the markers at 0 and 40 without testing them; hasMarker does that test.
SampleHeader readSampleHeader(const uint8_t *p)
{
    SampleHeader h;
    h.headerLength = getLe16(p + 4);
    h.flag = getLe16(p + 6);
    h.captureMill = getLe32(p + 8);
    h.captureDelta = getLe32(p + 12);
    h.captureLocal = getLe32(p + 16);
    h.reserved = getLe32(p + 20);
    h.quality = getLe32(p + 24);
    h.width = getLe16(p + 28);
    h.height = getLe16(p + 30);
    h.jpegLength = getLe32(p + 32);
    h.frameEvents = getLe32(p + 36);
    return h;
}

// Packed as 2 + 4 + 4 = 10 bytes, so the 32-bit fields lie at the unaligned offsets 2 and 6.
void writeDescriptor(uint8_t *p, const BufferDescriptor &d)
{
    putLe16(p, d.dimensions);
    putLe32(p + 2, d.elements);
    putLe32(p + 6, d.lowerBound);
}

BufferDescriptor readDescriptor(const uint8_t *p)
{
    return {getLe16(p), getLe32(p + 2), getLe32(p + 6)};
}

} // namespace kx3
