#pragma once
#include <QByteArray>
#include <QString>
#include <cstdint>
#include <optional>

// Byte layouts of the older DV-based recordings: KXV1 (.kx1/.kx2), SDV and
// plain DV. Every field read from a file is checked against the file's
// length and the format's limits before anything uses it.
namespace legacy {

constexpr int32_t kPalFrameBytes = 144000;
constexpr int32_t kNtscFrameBytes = 120000;
constexpr int32_t kMaxStreams = 5;
// Frame counts are 16-bit in every header of this family.
constexpr int32_t kMaxFrames = 32767;

namespace kxv1 {
constexpr int32_t kHeaderBytes = 20;
constexpr int32_t kXmlPos = 20;         // 0-based offset of the XML text
constexpr int32_t kXmlPadding = 100;    // zero bytes after the text
constexpr int64_t kHdrendPos = 99999;   // 0-based offset of "hdrend"
constexpr int32_t kDataOffset = 100005; // 0-based offset of the first frame
// Room for the text: it and its padding must end before "hdrend".
constexpr int32_t kMaxXmlLength = int32_t(kHdrendPos) - kXmlPos - kXmlPadding;

struct Header {
    int32_t dataOffset = 0;
    int32_t reserved1 = 0;
    int32_t xmlLength = 0;
    int32_t reserved2 = 0;
};
QByteArray toBytes(const Header &h);
// The 20 bytes at the start of a file; the identifier is not checked (older writers varied).
Header fromBytes(const uint8_t *bytes);
// Empty when the header's offsets do not fit in a file of this length.
QString validate(const Header &h, int64_t fileLength);
// 0-based position of frame n of stream s (both from 1) with S streams.
int64_t framePosition(int32_t dataOffset, int32_t n, int32_t s, int32_t streams);
// (length - offset) / 144000, a half to the even number.
int32_t calculatedFrames(int64_t fileLength, int32_t dataOffset);
} // namespace kxv1

namespace sdv {
constexpr int32_t kRecordBytes = 21974;
// Places of the fields this program keeps beyond the counts (0-based).
constexpr int32_t kModelFlagAt = 36;
constexpr int32_t kSelectionStartAt = 38;
constexpr int32_t kSelectionEndAt = 40;

struct Record {
    int32_t headerLength = 0;
    int32_t streams = 0;
    int32_t frames = 0;
    int16_t modelFlag = 0;
    int16_t selectionStart = 0;
    int16_t selectionEnd = 0;
};
// A record of kRecordBytes bytes with the identifier "VXDV".
QByteArray newRecord(int32_t streams = 0, int32_t frames = 0);
Record fromBytes(const QByteArray &record);
// Empty when the record's counts and length fit in a file of this length.
QString validate(const Record &r, int64_t fileLength);
// Frame groups wholly present in the file.
int32_t framesPresent(const Record &r, int64_t fileLength);
} // namespace sdv

namespace plain_dv {
constexpr int32_t kOffsetScan = 1001;
// Zero bytes before the first non-zero one among the first 1001; nullopt when all are zero.
std::optional<int32_t> dvOffset(const uint8_t *bytes, int32_t count);
struct Layout {
    int32_t frameBytes = kPalFrameBytes;
    int16_t width = 720;
    int16_t height = 576;
    int32_t msPerFrame = 40;
    int32_t msPerField = 20;
    int16_t fps = 25;
    bool ntsc = false;
};
// From the field rate of the frame header (60: the 525-line system; anything else 625 lines).
Layout layoutForFieldRate(int fieldRate);
} // namespace plain_dv

} // namespace legacy
