#pragma once
// Damages one table of a JPEG as one flipped byte or a bad sector would: the first marker segment of
// its kind gets an impossible value, so the JPEG's header can no longer be read.
#include <QByteArray>

namespace strivela::test {

enum class JpegTable { Huffman, Quantisation, FrameHeader };

inline const char *jpegTableName(JpegTable table)
{
    switch (table) {
    case JpegTable::Huffman: return "Huffman table";
    case JpegTable::Quantisation: return "quantisation table";
    case JpegTable::FrameHeader: return "frame header";
    }
    return "";
}

// The JPEG with that table damaged; an empty array when the JPEG has no such segment.
inline QByteArray damageJpegTable(QByteArray jpeg, JpegTable table)
{
    // Segment: 0xFF, marker, 16-bit length, contents.
    const char marker = table == JpegTable::Huffman ? char(0xC4) : table == JpegTable::Quantisation ? char(0xDB) : char(0xC0);
    const qsizetype at = jpeg.indexOf(QByteArray("\xFF") + marker);
    if (at < 0 || at + 9 > jpeg.size())
        return {};
    switch (table) {
    case JpegTable::Huffman: // table class and number: number 15 does not exist
    case JpegTable::Quantisation: // precision and number: number 15 does not exist
        jpeg[at + 4] = char(0x0F);
        break;
    case JpegTable::FrameHeader: // picture height 0
        jpeg[at + 5] = 0;
        jpeg[at + 6] = 0;
        break;
    }
    return jpeg;
}

} // namespace strivela::test
