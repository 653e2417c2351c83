/*
 * Checks the byte layout of KX3 sample records in both directions. One test appends two compressed
 * frames through a video file object, compares everything behind the header block with a
 * hand-written byte list, and reads the values back with a second object. Writing follows a fixed
 * order: create the file, set the picture size, write the header, set the JPEG buffer size, open,
 * go to the end, append. The other test stays in memory: it damages an encoded record head and
 * tries JPEG lengths around the buffer size.
 */
#include "common/globals.h"
#include "platform/dialogs.h"
#include "tests/support/test_support.h"
#include "videofile/cls_videofile_handler.h"
#include "videofile/sample_record.h"

#include <QFile>
#include <gtest/gtest.h>

#include <vector>

namespace {

// Returns the file's bytes from position from to the end. The position must not lie beyond the end
// of the file, because the iterator built from it would then be invalid.
std::vector<uint8_t> fileBytes(const QString &path, int64_t from)
{
    const QByteArray all = strivela::test::readAll(path);
    return std::vector<uint8_t>(all.begin() + from, all.end());
}

class SampleRecordTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        platform::setDialogs(&dialogs);
        globals::g_Data_Folder = dir.path();
        path = dir.file(QStringLiteral("Heat1_records.kx3"));
    }
    // The dialogs object is a member registered by its address, so the registration is withdrawn
    // before the member is destroyed.
    void TearDown() override { platform::setDialogs(nullptr); }
    strivela::test::TempDataDir dir;
    platform::ScriptedDialogs dialogs;
    QString path;
};

struct Frame {
    int32_t local, mill, delta;
    int16_t quality;
    std::vector<uint8_t> jpeg;
    int32_t events;
};

// Two records of a 16-byte buffer, the second JPEG shorter than the first: every byte of both,
// as a reader of the file format expects them (little-endian fields, markers, zero padding).
TEST_F(SampleRecordTest, AppendedRecordsHaveTheFormatsBytes)
{
    const std::vector<Frame> frames = {
        {36000000, 1000040, 40, 80, {0xA0, 0xA1, 0xA2, 0xA3, 0xA4, 0xA5, 0xA6, 0xA7, 0xA8, 0xA9}, 7},
        {36000040, 1000080, 40, 68, {0xB0, 0xB1, 0xB2}, 8},
    };
    // 1000040 is 0x000F4268 and is therefore stored as 68 42 0F 00. A record has 54 bytes before
    // the JPEG, then the 16-byte buffer and a 4-byte end marker, 74 in all. The JPEG's own length
    // does not change that, so record 2 starts at byte 74.
    const std::vector<uint8_t> expected = {
        // record 1
        'R', 'G', 'B', 'S', 0, 0, 0, 0, 0x68, 0x42, 0x0F, 0x00, 40, 0, 0, 0, 0x00, 0x51, 0x25, 0x02, 0, 0, 0, 0,
        80, 0, 0, 0, 0, 0, 0, 0, 10, 0, 0, 0, 7, 0, 0, 0, 'R', 'G', 'B', 'E', 1, 0, 16, 0, 0, 0, 1, 0, 0, 0,
        0xA0, 0xA1, 0xA2, 0xA3, 0xA4, 0xA5, 0xA6, 0xA7, 0xA8, 0xA9, 0, 0, 0, 0, 0, 0, 'R', 'G', 'B', 'F',
        // record 2: nothing of record 1's JPEG in its padding
        'R', 'G', 'B', 'S', 0, 0, 0, 0, 0x90, 0x42, 0x0F, 0x00, 40, 0, 0, 0, 0x28, 0x51, 0x25, 0x02, 0, 0, 0, 0,
        68, 0, 0, 0, 0, 0, 0, 0, 3, 0, 0, 0, 8, 0, 0, 0, 'R', 'G', 'B', 'E', 1, 0, 16, 0, 0, 0, 1, 0, 0, 0,
        0xB0, 0xB1, 0xB2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 'R', 'G', 'B', 'F'};

    cls_VideoFile_handler f;
    f.setFile_name(path);
    f.Create_File();
    f.setCropped_X(8);
    f.setCropped_Y(8);
    f.Create_KX3_header();
    // Sets the buffer every record reserves. The longest JPEG here has 10 bytes, so both records
    // get padding: 6 bytes in the first and 13 in the second.
    f.Set_JPG_Maxsize(16);
    f.Open_RGB_File();
    f.Position_at_End();
    for (const Frame &fr : frames)
        ASSERT_TRUE(f.Append_Compressed_RGB_Frame(fr.local, fr.mill, fr.delta, fr.quality, int32_t(fr.jpeg.size()),
                                                  fr.jpeg.data(), fr.events));
    f.Close_File();
    EXPECT_EQ(fileBytes(path, kx3::kHeaderBlockSize), expected);

    // And read back through the same record.
    cls_VideoFile_handler r;
    // The reader gets nothing but the file name, so the frame count and all values below have to
    // come from the file.
    r.setFile_name(path);
    r.Open_RGB_File();
    ASSERT_TRUE(r.File_open());
    ASSERT_EQ(r.num_Frames(), int32_t(frames.size()));
    for (size_t i = 0; i < frames.size(); ++i) {
        // Records are numbered from 1, the expected frames from 0.
        r.Read_RGB_sample(int16_t(i + 1), false);
        ASSERT_TRUE(r.Sample_valid()) << i;
        EXPECT_EQ(r.KX3_Capture_local(), frames[i].local) << i;
        EXPECT_EQ(r.KX3_Capture_mill(), frames[i].mill) << i;
        EXPECT_EQ(r.KX3_Capture_Delta(), frames[i].delta) << i;
        EXPECT_EQ(r.KX3_Compression_Quality(), frames[i].quality) << i;
        EXPECT_EQ(r.KX3_JPEG_Size(), int32_t(frames[i].jpeg.size())) << i;
        EXPECT_EQ(r.Capture_HDMI_events(), frames[i].events) << i;
    }
}

// Heads that start no record, and JPEG lengths outside the buffer.
TEST(SampleRecord, HeadsThatStartNoRecord)
{
    kx3::SampleRecord good;
    good.sample.captureMill = 5;
    good.sample.jpegLength = 10;
    good.bufferSize = 100;
    const kx3::SampleRecord::Head head = good.head();
    const auto back = kx3::SampleRecord::fromHead(head.data());
    ASSERT_TRUE(back.has_value());
    // 54 bytes of head, the buffer of 100 and the 4-byte end marker make 158; the JPEG length of
    // 10 plays no part.
    EXPECT_EQ(back->size(), 158);
    EXPECT_EQ(back->sample.captureMill, 5);

    struct Damage {
        const char *what;
        int at;
        uint8_t value;
    };
    for (const Damage &d : {Damage{"marker", 0, 'X'}, Damage{"dimensions", 44, 2}, Damage{"elements zero", 46, 0}}) {
        kx3::SampleRecord::Head bad = head;
        bad[size_t(d.at)] = d.value;
        // The element count fills bytes 46 to 49, so all four are cleared to make it zero.
        if (d.at == 46)
            bad[47] = bad[48] = bad[49] = 0;
        EXPECT_FALSE(kx3::SampleRecord::fromHead(bad.data()).has_value()) << d.what;
    }
    // Tries both limits and the values just outside them: 0 and 100 fit a buffer of 100, while -1
    // and 101 do not. An empty JPEG therefore counts as fitting.
    for (const int32_t length : {-1, 0, 100, 101}) {
        kx3::SampleRecord r = good;
        r.sample.jpegLength = length;
        EXPECT_EQ(r.jpegFits(), length >= 0 && length <= 100) << length;
    }
}

} // namespace
