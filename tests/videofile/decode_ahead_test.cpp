// The frame decoded ahead on another thread is shown only for the very bytes it was decoded
// from: stepping either way shows each frame as a decode of its own record would.
#include "common/globals.h"
#include "platform/dialogs.h"
#include "tests/support/noise_picture.h"
#include "tests/support/test_support.h"
#include "tests/tools/kx3_synth.h"
#include "videofile/cls_videofile_handler.h"
#include "videofile/frame_decode_ahead.h"
#include "videofile/jpeg_codec.h"

#include <QFile>
#include <gtest/gtest.h>

#include <cstring>
#include <map>

namespace {

// The JPEG made exactly `length` bytes long by a comment segment behind its start marker.
QByteArray paddedTo(const QByteArray &jpeg, int length)
{
    // For a JPEG of 5000 bytes padded to 20000, the length field is 14998 (0x3A96) and the segment
    // takes 15000 bytes: two for the marker, two for the length, 14996 of filler.
    const int comment = length - int(jpeg.size()) - 2; // the segment's length field counts itself
    // The length field has 16 bits and can't be below 2. A JPEG that can't be padded this way
    // gives an empty array, which the size checks in the first test catch.
    if (comment < 2 || comment > 0xFFFF)
        return {};
    QByteArray segment("\xFF\xFE", 2);
    segment.append(char(comment >> 8)).append(char(comment & 0xFF)).append(QByteArray(comment - 2, 'c'));
    // A decoder skips comment segments, so the padding changes the bytes but not the picture.
    return jpeg.left(2) + segment + jpeg.mid(2);
}

// A deep copy, so it keeps its value when the bitmap is later overwritten.
QByteArray pixelsOf(const cDIBSection &bitmap)
{
    return QByteArray(reinterpret_cast<const char *>(bitmap.DIBSectionBitsPtr()), bitmap.SizeImage());
}

// The reference picture, decoded directly. EXPECT is used because ASSERT can't stand in a function
// that returns a value.
QByteArray decoded(const QByteArray &jpeg)
{
    cDIBSection bitmap;
    EXPECT_TRUE(mIntelJPEGLibrary::Decode_JPG_to_DIB(bitmap, reinterpret_cast<const uint8_t *>(jpeg.constData()),
                                                     int32_t(jpeg.size())));
    return pixelsOf(bitmap);
}

// One length for all frames, so that size alone can't tell two records apart and one can overwrite
// another in place.
constexpr int kJpegLength = 20000;

QByteArray frameJpeg(int n) { return paddedTo(kx3synth::jpegOf(strivela::test::noisePicture(64, 48, n), 90), kJpegLength); }

TEST(FrameDecodeAhead, HandsOverOnlyThePictureOfTheSameBytes)
{
    const QByteArray seven = frameJpeg(7), other = frameJpeg(8);
    ASSERT_EQ(seven.size(), kJpegLength);
    ASSERT_EQ(other.size(), kJpegLength);
    QByteArray oneByteChanged = seven;
    // Writing detaches the copy, so seven keeps its bytes. Even if the changed byte lies in the
    // padding and the picture is the same, the decode must be refused.
    oneByteChanged[kJpegLength / 2] = char(oneByteChanged[kJpegLength / 2] ^ 1);
    struct Case {
        const char *what;
        int32_t frame;
        QByteArray bytes;
        bool handed;
    };
    for (const Case &c : {Case{"same frame and bytes", 7, seven, true}, Case{"another frame", 6, seven, false},
                          Case{"other bytes", 7, other, false}, Case{"one byte changed", 7, oneByteChanged, false},
                          Case{"shorter", 7, seven.left(kJpegLength - 1), false}}) {
        videofile::FrameDecodeAhead ahead;
        // The JPEG needn't begin at the start of the room: here it fills bytes 10 to 20009.
        constexpr int32_t kOffset = 10;
        uint8_t *room = ahead.room(7, kOffset + kJpegLength, {7, 8});
        ASSERT_NE(room, nullptr);
        std::memcpy(room + kOffset, seven.constData(), size_t(kJpegLength));
        // The bytes must be in place before this call, since the decode may read them from here
        // on.
        ahead.start(kOffset, kJpegLength);
        EXPECT_TRUE(ahead.holds(7));
        EXPECT_FALSE(ahead.holds(8));
        cDIBSection bitmap;
        // A size and colour unlike the decoded 64 by 48 picture, so a refused take that touched
        // the bitmap would show.
        bitmap.Create(3, 2);
        bitmap.Fill_with_RGB(0x123456);
        const QByteArray before = pixelsOf(bitmap);
        // Nothing waits for the decode before this, so the matching case must succeed even if it
        // is still running.
        const bool handed = ahead.take(c.frame, reinterpret_cast<const uint8_t *>(c.bytes.constData()),
                                       int32_t(c.bytes.size()), bitmap);
        EXPECT_EQ(handed, c.handed) << c.what;
        EXPECT_EQ(pixelsOf(bitmap), c.handed ? decoded(seven) : before) << c.what;
        if (handed) { // once only
            EXPECT_FALSE(ahead.take(7, reinterpret_cast<const uint8_t *>(seven.constData()), kJpegLength, bitmap));
        }
    }
}

// Two frames decode at once; a slot holding a frame still wanted is not taken for another.
TEST(FrameDecodeAhead, KeepsTheFramesStillWanted)
{
    videofile::FrameDecodeAhead ahead;
    const QByteArray jpegs[] = {frameJpeg(7), frameJpeg(8)};
    for (int k = 0; k < 2; ++k) {
        // Frame 8 asks while 7 is still listed as wanted, so it has to get a slot of its own.
        uint8_t *room = ahead.room(7 + k, kJpegLength, {7, 8});
        ASSERT_NE(room, nullptr);
        std::memcpy(room, jpegs[k].constData(), size_t(kJpegLength));
        ahead.start(0, kJpegLength);
    }
    EXPECT_EQ(ahead.room(9, kJpegLength, {7, 8}), nullptr); // both decoding or kept
    cDIBSection bitmap;
    ASSERT_TRUE(ahead.take(7, reinterpret_cast<const uint8_t *>(jpegs[0].constData()), kJpegLength, bitmap));
    EXPECT_EQ(pixelsOf(bitmap), decoded(jpegs[0]));
    EXPECT_TRUE(ahead.holds(8));
    EXPECT_NE(ahead.room(9, kJpegLength, {8, 9}), nullptr); // 7's slot, handed over, is free
    EXPECT_TRUE(ahead.holds(8));
    // The room given to frame 9 must not have disturbed the bytes or picture held for 8.
    ASSERT_TRUE(ahead.take(8, reinterpret_cast<const uint8_t *>(jpegs[1].constData()), kJpegLength, bitmap));
    EXPECT_EQ(pixelsOf(bitmap), decoded(jpegs[1]));
}

TEST(FrameDecodeAhead, GuessesTheDirectionOfTheSteps)
{
    videofile::FrameDecodeAhead ahead;
    // The calls build on each other: 9 after 2 counts as forward and gives 10, 8 after 9 turns
    // back and gives 7, and 7 repeated is no step back, so it gives 8.
    EXPECT_EQ(ahead.nextAfter(1), 2);
    EXPECT_EQ(ahead.nextAfter(2), 3);
    EXPECT_EQ(ahead.nextAfter(9), 10);
    EXPECT_EQ(ahead.nextAfter(8), 7);
    EXPECT_EQ(ahead.nextAfter(7), 6);
    EXPECT_EQ(ahead.nextAfter(7), 8);
}

class DecodeAheadTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        platform::setDialogs(&dialogs);
        globals::g_Data_Folder = dir.path();
    }
    // The dialogs are a member of the fixture, so the global pointer is cleared before they are
    // destroyed.
    void TearDown() override { platform::setDialogs(nullptr); }
    // A recording of `frames` frames of noise (JPEGs of frameJpeg), opened in f.
    QString openRecording(const QString &name, int frames, cls_VideoFile_handler &f)
    {
        kx3synth::Options o;
        o.width = 64;
        o.height = 48;
        o.frames = frames;
        // The records carry exactly these bytes, so a test can find a frame in the file or decode
        // it for comparison. Width and height above must match them.
        o.jpeg = [](int n) { return frameJpeg(n); };
        const QString path = dir.file(name);
        EXPECT_EQ(kx3synth::makeRecording(path, o), QString());
        f.setFile_name(path);
        f.Open_RGB_File();
        EXPECT_TRUE(f.File_open());
        return path;
    }
    strivela::test::TempDataDir dir;
    platform::ScriptedDialogs dialogs;
};

TEST_F(DecodeAheadTest, EveryStepShowsTheFrameOfItsOwnRecord)
{
    cls_VideoFile_handler f;
    openRecording(QStringLiteral("steps.kx3"), 6, f);
    ASSERT_TRUE(f.File_open());
    // Runs both ways with turns and jumps: going 4, 3, 1 skips the 2 that the direction suggests,
    // and 2 to 6 skips three frames.
    for (const int n : {1, 2, 3, 4, 5, 6, 5, 4, 3, 1, 2, 6, 5}) {
        f.Read_RGB_sample(int16_t(n), true);
        EXPECT_FALSE(videofile::g_Read_Failure) << n;
        EXPECT_EQ(pixelsOf(f.Frame_Bitmap()), decoded(frameJpeg(n))) << "frame " << n;
    }
}

// Frame 2 is rewritten on the disk, the same length, while it is being decoded ahead.
TEST_F(DecodeAheadTest, ARecordChangedAfterItsDecodeAheadShowsItsNewPicture)
{
    cls_VideoFile_handler f;
    const QString path = openRecording(QStringLiteral("changed.kx3"), 3, f);
    ASSERT_TRUE(f.File_open());
    // Showing frame 1 makes 2 the likely next one, so its old bytes are read before the file
    // changes.
    f.Read_RGB_sample(1, true);
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        const QByteArray all = file.readAll();
        // Gives -1 if the record isn't found, which the next check stops on.
        const qsizetype at = all.indexOf(frameJpeg(2));
        ASSERT_GT(at, 0);
        ASSERT_TRUE(file.seek(at));
        // The equal length leaves every other record at its place. The file closes at the end of
        // this block, so the new bytes are written out before frame 2 is read.
        ASSERT_EQ(file.write(frameJpeg(9)), kJpegLength);
    }
    f.Read_RGB_sample(2, true);
    EXPECT_EQ(pixelsOf(f.Frame_Bitmap()), decoded(frameJpeg(9)));
}

} // namespace
