/*
 * Checks the header arithmetic, parsing and bounds checks of three legacy video layouts with
 * numbers worked out by hand. Kxv1 headers and sdv records are built in memory and read back, then
 * validated against file lengths given as plain integers, so no video file is opened. A validator
 * answers with a text, and an empty text means accepted.
 */
#include "legacy/legacy_formats.h"

#include <gtest/gtest.h>
#include <vector>

using namespace legacy;

TEST(Kxv1Layout, PositionsAndCounts)
{
    // Frame 3 of stream 2 of a two-stream file: byte 820006 counted from 1.
    EXPECT_EQ(kxv1::framePosition(100005, 3, 2, 2) + 1, 820006);
    // A frame takes 144000 bytes, so 216000 / 144000 gives 1.5 here and 72000 / 144000 gives 0.5
    // below.
    EXPECT_EQ(kxv1::calculatedFrames(100005 + 216000, 100005), 2); // 1.5 to the even 2
    EXPECT_EQ(kxv1::calculatedFrames(100005 + 72000, 100005), 0);  // 0.5 to the even 0
    // A file shorter than its data offset counts as zero frames, not as a negative number.
    EXPECT_EQ(kxv1::calculatedFrames(50, 100005), 0);
    // Four different values, so two fields swapped between writer and reader would show.
    kxv1::Header h{100005, 7, 1234, 9};
    const QByteArray b = kxv1::toBytes(h);
    ASSERT_EQ(b.size(), 20);
    EXPECT_EQ(b.left(4), QByteArray("KXV1"));
    const kxv1::Header back = kxv1::fromBytes(reinterpret_cast<const uint8_t *>(b.constData()));
    EXPECT_EQ(back.dataOffset, 100005);
    EXPECT_EQ(back.reserved1, 7);
    EXPECT_EQ(back.xmlLength, 1234);
    EXPECT_EQ(back.reserved2, 9);
}

TEST(Kxv1Layout, HeaderFieldsBoundedByFile)
{
    struct Case {
        kxv1::Header h;
        int64_t length;
        bool ok;
    };
    // The accepted row is the tightest one: the file ends exactly at the data offset and holds no
    // frame.
    const Case cases[] = {
        {{100005, 0, 500, 0}, 100005, true},
        {{100005, 0, 0, 0}, 200000, false},                       // no text
        {{100005, 0, -5, 0}, 200000, false},                      // negative length
        {{100005, 0, kxv1::kMaxXmlLength + 1, 0}, 300000, false}, // text over "hdrend"
        {{100005, 0, 500, 0}, 400, false},                        // text past the end
        {{300000, 0, 500, 0}, 200000, false},                     // offset past the end
        {{100, 0, 500, 0}, 200000, false},                        // frames inside the text
    };
    for (const Case &c : cases)
        EXPECT_EQ(kxv1::validate(c.h, c.length).isEmpty(), c.ok) << c.h.xmlLength << " " << c.h.dataOffset;
}

TEST(SdvRecord, FieldsAndBounds)
{
    QByteArray r = sdv::newRecord(2, 10);
    ASSERT_EQ(r.size(), sdv::kRecordBytes);
    EXPECT_EQ(r.left(4), QByteArray("VXDV"));
    sdv::Record rec = sdv::fromBytes(r);
    EXPECT_EQ(rec.headerLength, sdv::kRecordBytes);
    EXPECT_EQ(rec.streams, 2);
    EXPECT_EQ(rec.frames, 10);
    const int64_t full = sdv::kRecordBytes + int64_t(10) * 2 * kPalFrameBytes;
    EXPECT_TRUE(sdv::validate(rec, full).isEmpty());
    EXPECT_EQ(sdv::framesPresent(rec, full), 10);
    EXPECT_EQ(sdv::framesPresent(rec, full - 1), 9); // last group cut short
    rec.streams = 6;
    EXPECT_FALSE(sdv::validate(rec, full).isEmpty());
    // Restored, so that the next refusal can come from the header length alone.
    rec.streams = 2;
    rec.headerLength = int32_t(full + 1);
    EXPECT_FALSE(sdv::validate(rec, full).isEmpty());
}

TEST(PlainDv, OffsetAndLayout)
{
    std::vector<uint8_t> bytes(2000, 0);
    EXPECT_FALSE(plain_dv::dvOffset(bytes.data(), 2000).has_value()); // all zero: no DV, no overrun
    bytes[120] = 0x1F;
    EXPECT_EQ(plain_dv::dvOffset(bytes.data(), 2000).value(), 120);
    // The length passed bounds the search: byte 120 lies beyond 100 although the buffer holds it.
    EXPECT_FALSE(plain_dv::dvOffset(bytes.data(), 100).has_value());
    const plain_dv::Layout ntsc = plain_dv::layoutForFieldRate(60);
    EXPECT_EQ(ntsc.frameBytes, 120000);
    EXPECT_EQ(ntsc.height, 480);
    // 1000 / 60 is 16.67, cut to 16.
    EXPECT_EQ(ntsc.msPerField, 16);
    EXPECT_TRUE(ntsc.ntsc);
    const plain_dv::Layout pal = plain_dv::layoutForFieldRate(0);
    EXPECT_EQ(pal.frameBytes, 144000);
    EXPECT_EQ(pal.msPerFrame, 40);
    EXPECT_FALSE(pal.ntsc);
}
