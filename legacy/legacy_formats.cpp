/*
 * Turns the fixed header fields of KXV1 and SDV recordings into structs and back into bytes, and
 * works out where frames lie and how many there are. Integers in the files are little-endian
 * whatever the machine. What fromBytes returns is unchecked: validate has to give an empty text
 * before the offsets and counts are used. For plain DV the layout follows from the field rate
 * alone.
 */
#include "legacy/legacy_formats.h"

#include "common/conversions.h"

#include <QtEndian>
#include <cstring>

namespace legacy {
namespace {

int32_t le32(const uint8_t *p) { return qFromLittleEndian<qint32>(p); }
int16_t le16(const uint8_t *p) { return qFromLittleEndian<qint16>(p); }
void put32(QByteArray &b, int at, int32_t v) { qToLittleEndian<qint32>(v, b.data() + at); }

} // namespace

namespace kxv1 {

QByteArray toBytes(const Header &h)
{
    QByteArray b(kHeaderBytes, '\0');
    std::memcpy(b.data(), "KXV1", 4);
    put32(b, 4, h.dataOffset);
    put32(b, 8, h.reserved1);
    put32(b, 12, h.xmlLength);
    put32(b, 16, h.reserved2);
    return b;
}

Header fromBytes(const uint8_t *p)
{
    Header h;
    h.dataOffset = le32(p + 4);
    h.reserved1 = le32(p + 8);
    h.xmlLength = le32(p + 12);
    h.reserved2 = le32(p + 16);
    return h;
}

QString validate(const Header &h, int64_t fileLength)
{
    // The sum is made in 64 bits, so a huge length cannot wrap round and pass. The upper limit is
    // 99999 - 20 - 100 = 99879 bytes.
    if (h.xmlLength <= 0 || h.xmlLength > kMaxXmlLength || kXmlPos + int64_t(h.xmlLength) > fileLength)
        return QStringLiteral("Invalid XML length %1").arg(h.xmlLength);
    if (h.dataOffset < kXmlPos + h.xmlLength || h.dataOffset > fileLength)
        return QStringLiteral("Invalid data offset %1").arg(h.dataOffset);
    return {};
}

int64_t framePosition(int32_t dataOffset, int32_t n, int32_t s, int32_t streams)
{
    // Frame 1 of every stream comes first, then frame 2 of every stream. With offset 100005 and
    // two streams, frame 2 of stream 1 has two frames before it: 100005 + 2 * 144000 = 388005.
    return int64_t(dataOffset) + int64_t(kPalFrameBytes) * ((int64_t(n) - 1) * streams + (s - 1));
}

int32_t calculatedFrames(int64_t fileLength, int32_t dataOffset)
{
    if (fileLength <= dataOffset)
        return 0;
    return roundHalfEven(double(fileLength - dataOffset) / kPalFrameBytes);
}

} // namespace kxv1

namespace sdv {

QByteArray newRecord(int32_t streams, int32_t frames)
{
    QByteArray b(kRecordBytes, '\0');
    std::memcpy(b.data(), "VXDV", 4);
    put32(b, 4, kRecordBytes);
    put32(b, 28, streams);
    put32(b, 32, frames);
    return b;
}

Record fromBytes(const QByteArray &bytes)
{
    Record r;
    // Too few bytes give an all-zero record, which validate refuses because its header length is
    // below 42.
    if (bytes.size() < kSelectionEndAt + 2)
        return r;
    const auto *p = reinterpret_cast<const uint8_t *>(bytes.constData());
    r.headerLength = le32(p + 4);
    r.streams = le32(p + 28);
    r.frames = le32(p + 32);
    r.modelFlag = le16(p + kModelFlagAt);
    r.selectionStart = le16(p + kSelectionStartAt);
    r.selectionEnd = le16(p + kSelectionEndAt);
    return r;
}

QString validate(const Record &r, int64_t fileLength)
{
    if (r.headerLength < kSelectionEndAt + 2 || r.headerLength > fileLength)
        return QStringLiteral("Invalid header length %1").arg(r.headerLength);
    if (r.streams < 1 || r.streams > kMaxStreams)
        return QStringLiteral("Invalid stream count %1").arg(r.streams);
    if (r.frames < 0)
        return QStringLiteral("Invalid frame count %1").arg(r.frames);
    return {};
}

int32_t framesPresent(const Record &r, int64_t fileLength)
{
    if (r.streams < 1 || fileLength <= r.headerLength)
        return 0;
    // Integer division drops a group cut off at the end: with two streams, 700000 bytes after the
    // header hold 2 groups of 288000.
    const int64_t present = (fileLength - r.headerLength) / (int64_t(r.streams) * kPalFrameBytes);
    return int32_t(std::min<int64_t>({present, int64_t(r.frames), int64_t(kMaxFrames)}));
}

} // namespace sdv

namespace plain_dv {

std::optional<int32_t> dvOffset(const uint8_t *bytes, int32_t count)
{
    const int32_t n = std::min(count, kOffsetScan);
    for (int32_t i = 0; i < n; ++i)
        if (bytes[i] != 0)
            return i;
    return std::nullopt;
}

Layout layoutForFieldRate(int fieldRate)
{
    Layout l;
    if (fieldRate == 60) {
        l.frameBytes = kNtscFrameBytes;
        l.height = 480;
        l.msPerFrame = 33;
        // 16.5 goes to the even number, 16.
        l.msPerField = roundHalfEven(33 / 2.0);
        l.fps = 30;
        l.ntsc = true;
    }
    return l;
}

} // namespace plain_dv
} // namespace legacy
