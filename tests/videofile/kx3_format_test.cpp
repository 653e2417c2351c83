/*
 * Pins down the byte layout of the KX3 header block and the sample header by building them in
 * memory and checking fixed offsets. Blocks go from buildHeaderBlock to xmlTextOfHeaderBlock, some
 * with bytes changed in between, so that writer and reader are tested both together and apart. No
 * files are touched and the tests share no state.
 */
#include "videofile/kx3_format.h"

#include <gtest/gtest.h>

using namespace kx3;

TEST(Kx3Format, HeaderBlockLayout)
{
    const QString text = QStringLiteral("<KXV_header>strivela</KXV_header>");
    const QByteArray block = buildHeaderBlock(text);
    // 12 bytes before the text, 32000 bytes of text area and the 4-byte end marker make 32016.
    ASSERT_EQ(block.size(), 32016);
    EXPECT_EQ(block.left(4), QByteArray("KXV3"));
    EXPECT_EQ(block.mid(32012, 4), QByteArray("KXVX"));
    const auto *p = reinterpret_cast<const uint8_t *>(block.constData());
    EXPECT_EQ(getLe32(p + 4), 32016);
    EXPECT_EQ(getLe32(p + 8), text.size());
    EXPECT_EQ(block.mid(12, text.size()), text.toLatin1());
    EXPECT_EQ(block.at(12 + text.size()), '\0');
    EXPECT_EQ(xmlTextOfHeaderBlock(block), text);
}

TEST(Kx3Format, TextOfExactly32000CharactersHasNoTerminator)
{
    const QString text(32000, QLatin1Char('a'));
    const QByteArray block = buildHeaderBlock(text);
    EXPECT_EQ(block.mid(12, 32000).count('\0'), 0);
    EXPECT_EQ(xmlTextOfHeaderBlock(block), text);
}

TEST(Kx3Format, TextTooLongLeavesAreaZeroAndReadsEmpty)
{
    const QByteArray block = buildHeaderBlock(QString(32001, QLatin1Char('a')));
    // The length field still records 32001 although no text was stored, so a reader must not take
    // that field as proof of text.
    EXPECT_EQ(storedXmlLength(block), 32001);
    EXPECT_EQ(block.mid(12, 32000), QByteArray(32000, '\0'));
    EXPECT_TRUE(xmlTextOfHeaderBlock(block).isEmpty());
}

TEST(Kx3Format, MarkersAreIgnoredWhenReading)
{
    QByteArray block = buildHeaderBlock(QStringLiteral("<a>x</a>"));
    block.replace(0, 4, "XXXX");
    block.replace(32012, 4, "YYYY");
    EXPECT_EQ(xmlTextOfHeaderBlock(block), QStringLiteral("<a>x</a>"));
}

TEST(Kx3Format, ZeroOrNegativeLengthGivesNoText)
{
    QByteArray block = buildHeaderBlock(QStringLiteral("<a>x</a>"));
    for (int32_t len : {0, -5}) {
        // Overwrites just the length at offset 8; the text itself stays in the block, so the empty
        // result comes from the length.
        putLe32(reinterpret_cast<uint8_t *>(block.data()) + 8, len);
        EXPECT_TRUE(xmlTextOfHeaderBlock(block).isEmpty()) << len;
    }
}

TEST(Kx3Format, SampleHeaderRoundTripAndOffsets)
{
    uint8_t rec[58] = {};
    SampleHeader h;
    h.captureMill = 1000030;
    h.captureDelta = 40;
    h.captureLocal = 36000000;
    h.quality = 80;
    h.jpegLength = 1000;
    h.frameEvents = 7;
    writeSampleHeader(rec, h);
    // The descriptor starts directly after the end marker at 40 to 43; its fields are packed
    // without padding at 44, 46 and 50.
    writeDescriptor(rec + 44, {1, 150000, 1});
    EXPECT_TRUE(hasMarker(rec, "RGBS"));
    EXPECT_TRUE(hasMarker(rec + 40, "RGBE"));
    EXPECT_EQ(getLe32(rec + 8), 1000030);
    EXPECT_EQ(getLe32(rec + 24), 80);
    EXPECT_EQ(getLe32(rec + 32), 1000);
    EXPECT_EQ(getLe32(rec + 36), 7);
    EXPECT_EQ(getLe16(rec + 44), 1);
    EXPECT_EQ(getLe32(rec + 46), 150000);
    EXPECT_EQ(getLe32(rec + 50), 1);
    const SampleHeader back = readSampleHeader(rec);
    EXPECT_EQ(back.captureLocal, 36000000);
    EXPECT_EQ(back.captureDelta, 40);
}
