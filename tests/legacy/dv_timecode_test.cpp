/*
 * Tests the DV header decoder on hand-built 480-byte headers and then the buffer that holds one
 * frame. DV_Header_Parse keeps its results in the module, and the text and number functions read
 * them from there, so a test parses first and asks afterwards. The helpers start from a header
 * without packs and place single packs by block and position.
 */
#include "legacy/dv_timecode.h"

#include <QLocale>
#include <gtest/gtest.h>
#include <vector>

namespace dv = DV_Timecode_module;

namespace {
// A 480-byte header area with no packs (0xFF pack ids).
std::vector<uint8_t> emptyHeader()
{
    std::vector<uint8_t> h(480, 0xFF);
    h[0] = 0x1F;
    h[1] = 0x07;
    return h;
}

void putVaux(std::vector<uint8_t> &h, int block, int pack, std::initializer_list<uint8_t> bytes)
{
    // Blocks and packs count from 1. Three 80-byte blocks start at 240, each with a 3-byte head
    // before its 5-byte packs, so block 2, pack 3 is at 240 + 80 + 3 + 10 = 333.
    int at = 240 + 80 * (block - 1) + 3 + 5 * (pack - 1);
    for (uint8_t b : bytes)
        h[size_t(at++)] = b;
}

void putSubcode(std::vector<uint8_t> &h, int block, int sync, std::initializer_list<uint8_t> bytes)
{
    // Block 1 starts at 80, and each 8-byte unit has a 3-byte head before the pack, so block 1,
    // sync 2 is at 80 + 3 + 8 + 3 = 94.
    int at = 80 * block + 3 + 8 * (sync - 1) + 3;
    for (uint8_t b : bytes)
        h[size_t(at++)] = b;
}
} // namespace

TEST(DvHeader, NullFrameResetsEverything)
{
    auto h = emptyHeader();
    putVaux(h, 1, 1, {0x60, 0, 0, 0x20, 0});
    dv::DV_Header_Parse(h.data());
    ASSERT_EQ(dv::DV_Field_Rate(), 50);
    dv::DV_Header_Parse(nullptr);
    EXPECT_EQ(dv::DV_Field_Rate(), 0);
    EXPECT_EQ(dv::DV_AE_Mode_Text(), QString());
    EXPECT_EQ(dv::DV_Camera2_Value1(), QStringLiteral("No info"));
    EXPECT_EQ(dv::DV_Camera2_Value2(), QStringLiteral("No info"));
    EXPECT_EQ(dv::DV_Shutter_Text(), QStringLiteral("1/0"));
}

TEST(DvHeader, SourceDateTimeAndCamera)
{
    auto h = emptyHeader();
    putVaux(h, 1, 1, {0x60, 0, 0, 0x00, 0});             // 60 fields
    putVaux(h, 1, 2, {0x61, 0, 0x04, 0, 0});             // wide
    putVaux(h, 2, 3, {0x62, 0, 0x12, 0x06, 0x04});       // 12 June 2004
    putVaux(h, 2, 4, {0x63, 0, 0x05, 0x30, 0x14});       // 14:30:05
    putVaux(h, 3, 1, {0x70, 16, 0x23, (3 << 5) | 4, 0}); // iris n=16, shutter priority, gain 3, preset, sunlight
    putVaux(h, 3, 2, {0x71, 0, 0, 35, 0x30});            // focal 35, zoom 3
    putVaux(h, 3, 3, {0x7F, 0, 0, 44, 1});               // S = 300 -> 1/50
    dv::DV_Header_Parse(h.data());
    EXPECT_EQ(dv::DV_Field_Rate(), 60);
    EXPECT_TRUE(dv::DV_Wide_Screen());
    // Date and time bytes are BCD with the smallest unit first: 0x12 is day 12 and 0x14 is hour
    // 14. The focal length below is plain binary, so 35 stays 35.
    EXPECT_EQ(dv::DV_Rec_DateTime_Text(), QStringLiteral("2004-06-12 14:30:05"));
    EXPECT_EQ(dv::DV_Rec_Hours(), 14);
    EXPECT_EQ(dv::DV_Rec_Minutes(), 30);
    EXPECT_EQ(dv::DV_AE_Mode_Text(), QStringLiteral("Shutter priority"));
    EXPECT_EQ(dv::DV_Gain_Text(), QStringLiteral("3"));
    EXPECT_EQ(dv::DV_Iris_Text(), QStringLiteral("4"));
    EXPECT_EQ(dv::DV_WB_Text(), QStringLiteral("Wb mode = Preset ,Wb = Sunlight"));
    EXPECT_EQ(dv::DV_Camera2_Value1(), QStringLiteral("35"));
    EXPECT_EQ(dv::DV_Camera2_Value2(), QStringLiteral("3"));
    // The low byte 44 and the high byte 1 make S = 256 + 44 = 300.
    EXPECT_EQ(dv::DV_Shutter_Text(), QStringLiteral("1/50"));
}

TEST(DvHeader, EdgeCases)
{
    struct Case {
        uint8_t yearByte;
        int year;
    };
    // The two years stand on either side of the century change: 39 still belongs to 2000, and 40
    // already to 1900.
    for (const Case c : {Case{0x39, 2039}, Case{0x40, 1940}}) {
        auto h = emptyHeader();
        putVaux(h, 1, 1, {0x62, 0, 0x01, 0x01, c.yearByte});
        dv::DV_Header_Parse(h.data());
        EXPECT_TRUE(dv::DV_Rec_DateTime_Text().startsWith(QString::number(c.year))) << c.year;
    }
    // Later 0x70 pack wins; white-balance mode 5 and 7; white balance 7.
    auto h = emptyHeader();
    putVaux(h, 1, 1, {0x70, 20, 0x00, (5 << 5) | 1, 0});
    putVaux(h, 2, 1, {0x70, 20, 0x40, (7 << 5) | 7, 0});
    dv::DV_Header_Parse(h.data());
    EXPECT_EQ(dv::DV_AE_Mode_Text(), QStringLiteral("Manual"));
    EXPECT_EQ(dv::DV_WB_Text(), QStringLiteral("Wb mode = No Information ,Wb = No information"));
    // n = 20 gives 2 to the power 20 / 8, about 5.66, rounded to 5.7 and written with the system's
    // decimal sign.
    EXPECT_EQ(dv::DV_Iris_Text(), QLocale::system().toString(5.7));
    putVaux(h, 2, 1, {0x70, 20, 0x40, (5 << 5) | 1, 0});
    dv::DV_Header_Parse(h.data());
    EXPECT_EQ(dv::DV_WB_Text(), QStringLiteral("Wb mode = Invalid ,Wb = Incandescent lamp"));
    // 0x71 with both values 0xFF leaves them unknown.
    putVaux(h, 3, 1, {0x71, 0, 0, 0xFF, 0xFF});
    dv::DV_Header_Parse(h.data());
    EXPECT_EQ(dv::DV_Camera2_Value1(), QStringLiteral("No info"));
    // No 0x60 pack: field rate 0.
    EXPECT_EQ(dv::DV_Field_Rate(), 0);
}

TEST(DvHeader, ShutterZeroIsUnknownAndParseGoesOn)
{
    auto h = emptyHeader();
    putVaux(h, 1, 1, {0x7F, 0, 0, 0, 0x80}); // S = 0 (bit 7 is not part of it)
    putVaux(h, 1, 2, {0x60, 0, 0, 0x20, 0});
    putSubcode(h, 1, 1, {0x13, 0x04, 0x03, 0x02, 0x01});
    dv::DV_Header_Parse(h.data());
    // S = 0 has no reciprocal, so the shutter stays 0, and the packs after it are still decoded.
    EXPECT_EQ(dv::DV_Shutter(), 0.0f);
    EXPECT_EQ(dv::DV_Field_Rate(), 50);
    // 01:02:03 is 3723 seconds; at 25 frames a second that makes 93075, plus frame 4.
    EXPECT_EQ(dv::DV_Timecode_Frame_Count(), 93079);
}

TEST(DvHeader, TimecodeFirstPackWinsAndRangeCheck)
{
    auto h = emptyHeader();
    putSubcode(h, 1, 2, {0x13, 0x04, 0x03, 0x02, 0x01}); // 01:02:03 frame 4
    putSubcode(h, 1, 3, {0x13, 0x00, 0x00, 0x00, 0x02});
    putSubcode(h, 2, 1, {0x13, 0x00, 0x00, 0x00, 0x03});
    dv::DV_Header_Parse(h.data());
    EXPECT_EQ(dv::DV_Timecode_Text(), QStringLiteral("01:02:03 frame: 4"));
    // 25 frames a second apply here too, though no 0x60 pack gives a field rate.
    EXPECT_EQ(dv::DV_Timecode_Frame_Count(), 93079);
    auto bad = emptyHeader();
    putSubcode(bad, 1, 1, {0x13, 0x00, 0x00, 0x00, 0x25}); // hours 25
    dv::DV_Header_Parse(bad.data());
    EXPECT_EQ(dv::DV_Timecode_Text(), QStringLiteral("No information"));
    EXPECT_EQ(dv::DV_Timecode_Frame_Count(), 0);
}

TEST(DvHeader, ShortInputDecodesOnlyWhatIsThere)
{
    auto h = emptyHeader();
    putVaux(h, 1, 1, {0x60, 0, 0, 0x20, 0});
    putVaux(h, 3, 1, {0x71, 0, 0, 35, 0x30});
    dv::DV_Header_Parse(h.data(), 300);
    // The 0x60 pack at 243 lies within the 300 bytes, while the 0x71 pack at 403 lies beyond them.
    EXPECT_EQ(dv::DV_Field_Rate(), 50);
    EXPECT_EQ(dv::DV_Camera2_Value1(), QStringLiteral("No info"));
}

TEST(DvFrameBuffer, FillAndValid)
{
    CVideobuff b;
    b.FillBuffer();
    EXPECT_FALSE(b.Buffer_valid());
    std::vector<uint8_t> frame(CVideobuff::kFrameBytes, 0);
    frame[0] = 0x1F;
    frame[143999] = 7;
    b.FillData(frame.data());
    EXPECT_TRUE(b.Buffer_valid());
    // Filled with ones so that a zero byte GetData fails to write shows up as a difference.
    std::vector<uint8_t> out(CVideobuff::kFrameBytes, 1);
    b.GetData(out.data());
    EXPECT_EQ(out, frame);
    b.PutTimestamp(42);
    b.model_Frame(7);
    b.setID(3);
    EXPECT_EQ(b.Get_Timestamp(), 42);
    EXPECT_EQ(b.Get_model_frame(), 7);
    EXPECT_EQ(b.ID(), 3);
}
