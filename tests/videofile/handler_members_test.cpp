// File dates, the record to write, record-size measuring and the small members of the video file object.
#include "common/globals.h"
#include "common/kxv_error.h"
#include "platform/dialogs.h"
#include "tests/support/test_support.h"
#include "tests/tools/kx3_synth.h"
#include "videofile/cls_videofile_handler.h"
#include "videofile/kx3_format.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <cstring>
#include <gtest/gtest.h>

namespace {
class HandlerMembersTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        platform::setDialogs(&dialogs);
        globals::g_Data_Folder = dir.path();
    }
    void TearDown() override { platform::setDialogs(nullptr); }
    // Makes a synthetic recording in the test's folder and returns its path. A failure is only
    // noted, because a fatal assertion cannot be used in a function that returns a value; the path
    // comes back either way.
    QString recording(const QString &name, const kx3synth::Options &o)
    {
        const QString path = dir.file(name);
        const QString failure = kx3synth::makeRecording(path, o);
        EXPECT_TRUE(failure.isEmpty()) << failure.toStdString();
        return path;
    }
    strivela::test::TempDataDir dir;
    platform::ScriptedDialogs dialogs;
};
} // namespace

TEST_F(HandlerMembersTest, FileDatesComeFromTheFileAndAMissingFileIsAnError)
{
    kx3synth::Options o;
    o.frames = 2;
    const QString path = recording(QStringLiteral("dates.kx3"), o);
    const QDateTime stamp(QDate(2024, 5, 17), QTime(9, 30, 15));
    {
        // The inner scope closes the file before the handler asks for its dates, so the time set
        // here is already in place.
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_TRUE(f.setFileTime(stamp, QFileDevice::FileModificationTime));
    }
    cls_VideoFile_handler f;
    f.setFile_name(path);
    EXPECT_EQ(f.DateLastModified(), QStringLiteral("2024-05-17 09:30:15"));
    // The test sets no creation time, so it can check only that some text comes back.
    EXPECT_FALSE(f.DateCreated().isEmpty());

    f.setFile_name(dir.file(QStringLiteral("gone.kx3")));
    // Both date readers are run through member pointers against the missing file. The failure
    // inside the loop is non-fatal, so the second reader is still tried when the first gives no
    // error.
    for (auto read : {&cls_VideoFile_handler::DateCreated, &cls_VideoFile_handler::DateLastModified}) {
        try {
            (f.*read)();
            ADD_FAILURE() << "no error for a missing file";
        } catch (const KxvError &e) {
            EXPECT_EQ(e.number(), 53);
        }
    }
}

TEST_F(HandlerMembersTest, RecordToWriteIsFilledOnlyWithinItsBuffer)
{
    cls_VideoFile_handler f;
    f.Initialize_RGB_sample(16);
    // The buffer holds one whole record: the 16 JPEG bytes and the overhead around them.
    ASSERT_EQ(f.RGB_sample().size(), 16u + kx3::kRecordOverhead);
    const uint8_t jpeg[16] = {0xFF, 0xD8, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 0xFF, 0xD9};
    ASSERT_TRUE(f.Setup_RGB_sample(36000000, 1234567, jpeg, 16, 75, 320, 240, 42));
    const uint8_t *rec = f.RGB_sample().data();
    EXPECT_TRUE(kx3::hasMarker(rec, "RGBS"));
    // The end marker sits directly behind the JPEG buffer, so its place depends on the size given
    // to Initialize_RGB_sample and not on the length of the frame.
    EXPECT_TRUE(kx3::hasMarker(rec + kx3::kBufferOffset + 16, "RGBF"));
    const kx3::SampleHeader h = kx3::readSampleHeader(rec);
    EXPECT_EQ(h.headerLength, 44);
    EXPECT_EQ(h.captureLocal, 36000000);
    EXPECT_EQ(h.captureMill, 1234567);
    EXPECT_EQ(h.quality, 75);
    EXPECT_EQ(h.width, 320);
    EXPECT_EQ(h.height, 240);
    EXPECT_EQ(h.jpegLength, 16);
    EXPECT_EQ(h.frameEvents, 42);
    EXPECT_EQ(std::memcmp(rec + kx3::kBufferOffset, jpeg, 16), 0);

    // A frame larger than the buffer is refused and changes nothing.
    const std::vector<uint8_t> large(17, 0x55);
    // 17 bytes are one more than the buffer takes. The call returns false instead of throwing, and
    // the length read next is still 16, from the frame stored before.
    EXPECT_FALSE(f.Setup_RGB_sample(1, 2, large.data(), 17, 50, 10, 10, 0));
    EXPECT_EQ(kx3::readSampleHeader(f.RGB_sample().data()).jpegLength, 16);
    // Zero, a negative size and one byte above the capacity limit are each refused with an error.
    for (int32_t size : {0, -5, cls_VideoFile_handler::kWorkBufferCapacity + 1})
        EXPECT_THROW(f.Initialize_RGB_sample(size), KxvError) << size;
}

TEST_F(HandlerMembersTest, RecordSizeMeasuredFromTheMarkers)
{
    kx3synth::Options o;
    o.frames = 4;
    o.bufferSize = 20000;
    cls_VideoFile_handler f;
    f.setFile_name(recording(QStringLiteral("measure.kx3"), o));
    f.Open_RGB_File();
    ASSERT_TRUE(f.File_open());
    // The measured size is the distance from record to record, overhead included: the 20000-byte
    // buffer plus kRecordOverhead. The four frames are then counted on that basis.
    f.Find_RGB_Sample_Size();
    EXPECT_EQ(f.Actual_RGB_Sample_size(), 20000 + kx3::kRecordOverhead);
    EXPECT_EQ(f.Num_Calculated_RGB_frames(), 4);
    EXPECT_FALSE(f.RGB_samplesize_error());
    EXPECT_EQ(f.RGB_startmill(), f.Start_PC_Mill_time(1));

    // One record only: nothing to measure, nothing claimed.
    o.frames = 1;
    cls_VideoFile_handler one;
    one.setFile_name(recording(QStringLiteral("one.kx3"), o));
    one.Open_RGB_File();
    ASSERT_TRUE(one.File_open());
    // The value after opening is kept for comparison, since the test only demands that measuring
    // leaves it alone. With a single record there is no second marker to measure a distance to.
    const int16_t before = one.Num_Calculated_RGB_frames();
    one.Find_RGB_Sample_Size();
    EXPECT_EQ(one.Num_Calculated_RGB_frames(), before);
    EXPECT_FALSE(one.RGB_samplesize_error());
}

TEST_F(HandlerMembersTest, FieldPixelAndReadAllFrames)
{
    kx3synth::Options o;
    o.frames = 3;
    cls_VideoFile_handler f;
    f.setFile_name(recording(QStringLiteral("pixels.kx3"), o));
    f.Open_RGB_File();
    ASSERT_TRUE(f.File_open());
    f.Read_All_RGB_Frames();
    // Reading all frames leaves the last one, 3, as the current frame, and the field prepared next
    // comes from that same frame.
    EXPECT_EQ(f.Last_Read_Frame(), 3);
    ASSERT_TRUE(f.Prepare_Field(3));
    EXPECT_EQ(f.xField_To_Show(), f.KX3_Displayed_Field());
    f.Set_Field_Pixel(5, 6, 0x00123456);
    // The mask drops the top byte, so only the three colour bytes have to survive the round trip.
    EXPECT_EQ(f.Get_Field_Pixel(5, 6) & 0xFFFFFF, 0x123456u);
    // Addresses are compared: each pair of names must give the same bitmap object, not two with
    // equal content.
    EXPECT_EQ(&f.DEint_HDC(), &f.Field_Bitmap());
    EXPECT_EQ(&f.NonInt_HDC(), &f.Frame_Bitmap());
}

TEST_F(HandlerMembersTest, ChannelNamesAndTextBuffersNeedTheirChunks)
{
    // No file is named or opened here. Reading gives empty text, storing text returns false and
    // writing a channel name does nothing, while the numbers 7 and 6 below raise errors even
    // without a file.
    cls_VideoFile_handler f;
    EXPECT_TRUE(f.Data_Channel_Name(1).isEmpty());
    EXPECT_TRUE(f.Get_Text_buffer(1).isEmpty());
    EXPECT_FALSE(f.Has_Text_Stream());
    EXPECT_FALSE(f.Put_Text_buffer(QByteArray("abc")));
    f.Write_channel_name(1, QStringLiteral("Wind")); // nothing to write to: no error
    EXPECT_THROW(f.Pos_In_File(7), KxvError);
    EXPECT_THROW(f.Force_num_Streams(6), KxvError);
    f.Force_num_Streams(2);
    EXPECT_EQ(f.Num_Video_streams(), 2);
}

TEST_F(HandlerMembersTest, GolfAndDogRaceValuesOfARecordingWithoutThoseBlocks)
{
    kx3synth::Options o;
    o.frames = 2;
    const QString path = recording(QStringLiteral("blocks.kx3"), o);
    cls_VideoFile_handler f;
    f.setFile_name(path);
    f.Open_RGB_File();
    ASSERT_TRUE(f.File_open());
    EXPECT_EQ(f.Kenn_Goal_compensation(), QStringLiteral("0"));
    EXPECT_EQ(f.Kenn_Split_compensation(), QStringLiteral("0"));
    EXPECT_TRUE(f.Player_name().isEmpty());
    EXPECT_EQ(f.Impact_field(), 0);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The bytes are taken before the stores are tried, and the file is closed again so that this
    // handle plays no part in them.
    const QByteArray before = file.readAll();
    file.close();
    // A store into a missing element fails before anything is written.
    try {
        f.setPlayer_name(QStringLiteral("Anna"));
        ADD_FAILURE() << "no error for a missing golf block";
    } catch (const KxvError &e) {
        EXPECT_EQ(e.number(), 91);
    }
    EXPECT_THROW(f.setKenn_event(QStringLiteral("Derby")), KxvError);
    // Closing comes before the comparison, so a header write at close would show up as well. Only
    // the header block is compared.
    f.Close_File();
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll().left(kx3::kHeaderBlockSize), before.left(kx3::kHeaderBlockSize));
}
