#pragma once
#include <QByteArray>
#include <QString>
#include <cstdint>
#include <cstring>

// Byte layout of a .kx3 recording: a 32016-byte header block holding the XML
// header text, then one fixed-size sample record per frame. Little-endian.
namespace kx3 {

constexpr int32_t kHeaderBlockSize = 32016;
constexpr int32_t kXmlAreaSize = 32000;
constexpr int32_t kXmlAreaOffset = 12;
constexpr int32_t kEndMarkerOffset = 32012;
constexpr int32_t kFirstRecordPos = kHeaderBlockSize + 1; // 1-based position of record 1

constexpr int32_t kSampleHeaderSize = 44;
constexpr int32_t kDescriptorSize = 10;
constexpr int32_t kRecordOverhead = kSampleHeaderSize + kDescriptorSize + 4; // 58
constexpr int32_t kBufferOffset = kSampleHeaderSize + kDescriptorSize;     // 54
constexpr int16_t kMaxFrames = 32767;

inline void putLe16(uint8_t *p, int16_t v)
{
    const uint16_t u = uint16_t(v);
    p[0] = uint8_t(u);
    p[1] = uint8_t(u >> 8);
}
inline void putLe32(uint8_t *p, int32_t v)
{
    const uint32_t u = uint32_t(v);
    p[0] = uint8_t(u);
    p[1] = uint8_t(u >> 8);
    p[2] = uint8_t(u >> 16);
    p[3] = uint8_t(u >> 24);
}
inline int16_t getLe16(const uint8_t *p) { return int16_t(uint16_t(p[0] | (p[1] << 8))); }
inline int32_t getLe32(const uint8_t *p)
{
    return int32_t(uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24));
}
inline bool hasMarker(const uint8_t *p, const char *marker) { return std::memcmp(p, marker, 4) == 0; }

// The header block for an XML text (Windows-1252 bytes). A text longer than
// the area leaves the area zero while the length field keeps its full length.
QByteArray buildHeaderBlock(const QString &xmlText);
// Whether the text fits the XML area as stored (one byte per character).
bool fitsXmlArea(const QString &xmlText);

// The XML text of a header block: the stored length (at most the area),
// cut at the first zero byte. Empty when the stored length is 0 or less.
// The markers and the block length are not checked.
QString xmlTextOfHeaderBlock(const QByteArray &block);
int32_t storedXmlLength(const QByteArray &block);

// The 44-byte sample header, then the buffer descriptor.
struct SampleHeader {
    int16_t headerLength = 0;
    int16_t flag = 0;
    int32_t captureMill = 0;
    int32_t captureDelta = 0;
    int32_t captureLocal = 0;
    int32_t reserved = 0;
    int32_t quality = 0;
    int16_t width = 0;
    int16_t height = 0;
    int32_t jpegLength = 0;
    int32_t frameEvents = 0;
};

struct BufferDescriptor {
    int16_t dimensions = 1;
    int32_t elements = 0;
    int32_t lowerBound = 1;
};

// Writes the sample header (with "RGBS" and "RGBE") at p[0..43].
void writeSampleHeader(uint8_t *p, const SampleHeader &h);
SampleHeader readSampleHeader(const uint8_t *p);
void writeDescriptor(uint8_t *p, const BufferDescriptor &d);
BufferDescriptor readDescriptor(const uint8_t *p);

} // namespace kx3
