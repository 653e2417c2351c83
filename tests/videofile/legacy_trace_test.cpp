// Trace points in the "KXTD" block of DV frames: set, cleared, collected, and written only where the format allows.
#include "common/globals.h"
#include "common/kxv_error.h"
#include "platform/dialogs.h"
#include "tests/support/test_support.h"
#include "tests/videofile/legacy_file_test.h"
#include "videofile/cls_videofile_handler.h"
#include "videofile/kx3_format.h"
#include "legacy/legacy_formats.h"

#include <QFile>
#include <QtEndian>
#include <gtest/gtest.h>

using namespace legacy_fixtures;

namespace {
class LegacyTrace : public LegacyFileTest {
protected:
    void SetUp() override
    {
        LegacyFileTest::SetUp();
        const QByteArray dv = makeDv(dir.path(), 25, 3);
        ASSERT_EQ(dv.size(), 3 * 144000) << "ffmpeg could not make the DV fixture";
        frames = splitFrames(dv, 144000);
    }
    static QByteArray read(const QString &path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    std::vector<QByteArray> frames;
};
} // namespace

TEST_F(LegacyTrace, PointsOfBothFieldsTravelInTheFramesBlock)
{
    const QString path = put(QStringLiteral("trace.kx1"), makeKxv1(frames, 1, 3));
    cls_VideoFile_handler f;
    ASSERT_TRUE(f.Open_File(path));
    ASSERT_TRUE(f.Prepare_Field(3)); // frame 2, field 1
    f.Update_Trace_Data(2, 100, -50);
    ASSERT_TRUE(f.Prepare_Field(4)); // frame 2, field 2
    f.Update_Trace_Data(2, 7, 8);
    EXPECT_EQ(f.Trace_X(2), 7);
    EXPECT_EQ(f.Trace_Y(2), 8);
    f.Close_File();

    const QByteArray bytes = read(path);
    const int64_t at = legacy::kxv1::framePosition(legacy::kxv1::kDataOffset, 2, 1, 1) + 48008;
    const auto *block = reinterpret_cast<const uint8_t *>(bytes.constData()) + at;
    EXPECT_EQ(QByteArray(reinterpret_cast<const char *>(block), 4), QByteArray("KXTD"));
    EXPECT_EQ(kx3::getLe16(block + 4), 87);
    EXPECT_EQ(kx3::getLe16(block + 4 * 2 + 2 + 2), 100); // channel 2, field 1
    EXPECT_EQ(kx3::getLe16(block + 4 * 2 + 4 + 2), 7);   // channel 2, field 2
    EXPECT_EQ(kx3::getLe16(block + 4 * 2 + 2 + 42), -50);
    EXPECT_EQ(kx3::getLe16(block + 4 * 2 + 4 + 42), 8);
    // The other frames are as they were.
    const int64_t first = legacy::kxv1::framePosition(legacy::kxv1::kDataOffset, 1, 1, 1);
    EXPECT_EQ(bytes.mid(first, 144000), frames[0]);

    // Collected per frame; a frame without the block gives no points.
    cls_VideoFile_handler again;
    ASSERT_TRUE(again.Open_File(path));
    // Three frames: all three collected, then refused as fewer than 50 (error 9).
    try {
        again.Read_Trace_Array();
        ADD_FAILURE() << "a file of 3 frames was collected without an error";
    } catch (const KxvError &e) {
        EXPECT_EQ(e.number(), kxv_err::SubscriptOutOfRange);
    }
    int16_t x = 0, y = 0;
    again.Trace_Array_Coords(2, 3, x, y);
    EXPECT_EQ(x, 100);
    EXPECT_EQ(y, -50);
    again.Trace_Array_Coords(2, 4, x, y);
    EXPECT_EQ(x, 7);
    EXPECT_EQ(y, 8);
    again.Trace_Array_Coords(2, 5, x, y);
    EXPECT_EQ(x, 0);
    EXPECT_EQ(y, 0);
    EXPECT_THROW(again.Trace_Array_Coords(2, 7, x, y), KxvError); // no frame 4
    // The record follows the frame on display.
    ASSERT_TRUE(again.Prepare_Field(4));
    EXPECT_EQ(again.Trace_X(2), 7);

    // Cleared: zeros after the first eight bytes, in the file too.
    again.Clear_Trace_Data();
    again.Close_File();
    const QByteArray cleared = read(path).mid(at, 88);
    EXPECT_EQ(cleared.left(4), QByteArray("KXTD"));
    EXPECT_EQ(cleared.mid(8), QByteArray(80, '\0'));
}

TEST_F(LegacyTrace, TraceArrayOfFiftyFramesOrMoreIsCollectedWithoutError)
{
    for (const int count : {49, 50, 51}) {
        const QString path = put(QStringLiteral("trace%1.kx1").arg(count), makeKxv1(frames, 1, count));
        cls_VideoFile_handler f;
        ASSERT_TRUE(f.Open_File(path));
        ASSERT_TRUE(f.Prepare_Field(2 * count)); // the last frame, field 2
        f.Update_Trace_Data(1, 11, 12);
        int16_t x = 0, y = 0;
        if (count < 50) {
            EXPECT_THROW(f.Read_Trace_Array(), KxvError) << count;
        } else {
            EXPECT_NO_THROW(f.Read_Trace_Array()) << count;
        }
        f.Trace_Array_Coords(1, 2 * count, x, y); // filled before the refusal too
        EXPECT_EQ(x, 11) << count;
        EXPECT_EQ(y, 12) << count;
    }
}

TEST_F(LegacyTrace, PlainDvKeepsPointsInMemoryOnlyAndBadChannelsAreRefused)
{
    const QByteArray dv = frames[0] + frames[1];
    const QString path = put(QStringLiteral("plain.dv"), dv);
    cls_VideoFile_handler f;
    ASSERT_TRUE(f.Open_File(path));
    ASSERT_TRUE(f.Prepare_Field(1));
    f.Update_Trace_Data(1, 11, 12);
    EXPECT_EQ(f.Trace_X(1), 11);
    EXPECT_FALSE(f.Rewrite_DV_frame());
    for (int16_t channel : {0, 11})
        EXPECT_THROW(f.Update_Trace_Data(channel, 1, 1), KxvError) << channel;
    f.Close_File();
    EXPECT_EQ(read(path), dv);
}

TEST_F(LegacyTrace, ExtraDataBlockGivesLapCameraAndAComment)
{
    // An "SSCD" block at byte 1000 of frames 1 and 3; frame 2 has none.
    std::vector<QByteArray> marked = frames;
    for (size_t i : {size_t(0), size_t(2)}) {
        QByteArray block(192, '\0');
        block.replace(0, 4, "SSCD");
        qToLittleEndian<qint16>(qint16(i + 4), block.data() + 166);
        qToLittleEndian<qint16>(7, block.data() + 170);
        block.replace(82, 5, "Heat ");
        marked[i].replace(1000, 192, block);
    }
    const QString path = put(QStringLiteral("extra.kx1"), makeKxv1(marked, 1, 3));
    cls_VideoFile_handler f;
    ASSERT_TRUE(f.Open_File(path));
    ASSERT_TRUE(f.Read_Frame(1));
    EXPECT_EQ(f.Lap_Count(), 4);
    EXPECT_EQ(f.Kenn_Camera(), 7);
    EXPECT_EQ(f.Read_Comment(), QStringLiteral("Heat "));
    EXPECT_EQ(f.Percentage(), 33);
    ASSERT_TRUE(f.Read_Frame(2)); // picture data where the block would be: no values
    EXPECT_EQ(f.Lap_Count(), 0);
    EXPECT_TRUE(f.Read_Comment().isEmpty());
    ASSERT_TRUE(f.Read_Frame(3));
    EXPECT_EQ(f.Lap_Count(), 6);
    EXPECT_EQ(f.Percentage(), 100);

    // A comment is cut at 80 characters and written into the frame in the file.
    const QString longText = QString(100, QLatin1Char('k'));
    f.Write_comment(longText);
    f.Close_File();
    cls_VideoFile_handler again;
    ASSERT_TRUE(again.Open_File(path));
    ASSERT_TRUE(again.Read_Frame(3));
    EXPECT_EQ(again.Read_Comment(), longText.left(80));
    EXPECT_EQ(again.Lap_Count(), 6);
    ASSERT_TRUE(again.Read_Frame(2));
    again.Write_comment(QStringLiteral("nowhere")); // no block in this frame: nothing is written
    again.Close_File();
    const QByteArray bytes = read(path);
    EXPECT_EQ(bytes.mid(legacy::kxv1::framePosition(legacy::kxv1::kDataOffset, 2, 1, 1), 144000), frames[1]);
}
