#include "common/error_handler.h"
#include "common/event_log.h"
#include "common/globals.h"
#include "platform/dialogs.h"
#include "tests/support/test_support.h"
#include "videofile/cls_videofile_handler.h"
#include "videofile/kx3_format.h"

#include <QFileInfo>
#include <gtest/gtest.h>

using strivela::test::readAll;

// The buffered path: frames kept during the capture are compressed until
// they fit the record and appended after it.
namespace {
constexpr int kW = 64;
constexpr int kH = 48;

class BufferedAppendTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        platform::setDialogs(&dialogs);
        globals::g_Data_Folder = dir.path();
        wasCompiled = globals::g_Compiled;
        globals::g_Compiled = false;
        error_handler::setDevelopmentStop([this](const QString &r) { reports << r; });
        path = dir.file(QStringLiteral("Heat2_buffered.kx3"));
        videofile::g_Captured_Frames.Clear();
    }
    void TearDown() override
    {
        videofile::g_Captured_Frames.Clear();
        error_handler::setDevelopmentStop({});
        globals::g_Compiled = wasCompiled;
        platform::setDialogs(nullptr);
    }
    // A new recording on f, its header in the file, ready for a buffered capture.
    void create(cls_VideoFile_handler &f)
    {
        f.setFile_name(path);
        f.Create_File();
        f.setCropped_X(kW);
        f.setCropped_Y(kH);
        f.Create_KX3_header();
    }
    // Frame n: its first pixel's blue value is n, so a fake encoder knows it.
    static void addFrames(int count, bool noisy = false)
    {
        for (int n = 1; n <= count; ++n) {
            auto frame = std::make_unique<CVideobuff_RGB>();
            frame->Capture_Mill = 1000000 + 40 * n;
            frame->Capture_Local = 36000000 + 40 * n;
            frame->Capture_Delta = 40;
            frame->Width = kW;
            frame->Height = kH;
            frame->Pixels.assign(size_t(cDIBSection::BytesPerScanLine(kW)) * kH, uint8_t(90));
            if (noisy)
                for (size_t i = 0; i < frame->Pixels.size(); ++i)
                    frame->Pixels[i] = uint8_t((i * 2654435761u + n * 977u) >> 13);
            frame->Pixels[0] = uint8_t(n);
            videofile::g_Captured_Frames.Add(std::move(frame));
        }
    }
    // An encoder writing `size(frame, quality)` bytes, or failing at size 0.
    static cls_VideoFile_handler::FrameEncoder fakeEncoder(std::function<int32_t(int, int)> size)
    {
        return [size](const cDIBSection &dib, uint8_t *out, int32_t &length, int16_t quality) {
            const int frame = dib.DIBSectionBitsPtr()[0];
            const int32_t n = size(frame, quality);
            if (n <= 0 || n > length)
                return false;
            std::fill(out, out + n, uint8_t(frame));
            length = n;
            return true;
        };
    }
    const uint8_t *record(const QByteArray &file, int n, int32_t recordSize) const
    {
        return reinterpret_cast<const uint8_t *>(file.constData()) + kx3::kHeaderBlockSize +
               size_t(n - 1) * size_t(recordSize);
    }
    strivela::test::TempDataDir dir;
    platform::ScriptedDialogs dialogs;
    QStringList reports;
    QString path;
    bool wasCompiled = false;
};
} // namespace

TEST_F(BufferedAppendTest, BufferSizeIsTheLargestSampleJpegPlusMargin)
{
    struct Case {
        int32_t largest;
        bool intel;
        int32_t expected;
    };
    const Case cases[] = {{38499, true, 43000}, {38500, true, 44000}, {12000, false, 5000}};
    for (const Case &c : cases) {
        cls_VideoFile_handler f;
        create(f);
        if (!c.intel)
            f.setRGB_JPEG_codec(QStringLiteral("Other")); // the object's own codec name stays "Intel"
        addFrames(4);
        // Items 3, 2 and 2 are sampled; item 3 is the largest.
        f.setFrame_Encoder(fakeEncoder([&](int frame, int) { return frame == 3 ? c.largest : 1000; }));
        if (!c.intel)
            f.setFrame_Encoder(fakeEncoder([](int, int) { return 0; }));
        f.Calculate_Compressed_Size(videofile::g_Captured_Frames);
        videofile::g_Captured_Frames.Clear();
        if (c.intel) {
            EXPECT_EQ(f.Rounded_Compressed_Size(), c.expected) << c.largest;
            EXPECT_EQ(f.RGB_Image_size(), c.expected);
        }
        f.Close_File();
    }
}

TEST_F(BufferedAppendTest, QualityIsLoweredUntilTheFrameFits)
{
    cls_VideoFile_handler f;
    create(f);
    f.setInitial_Quality(80);
    addFrames(3);
    // Only item 2 is sampled (items 2, 2, 2): 1000 bytes, so N = 6000.
    f.setFrame_Encoder(fakeEncoder([](int frame, int q) { return frame == 2 || q <= 31 ? 1000 : 9000; }));
    f.Calculate_Compressed_Size(videofile::g_Captured_Frames);
    ASSERT_EQ(f.Rounded_Compressed_Size(), 6000);
    f.Clear_before_compressing_RGB_collection();
    for (int16_t n = 1; n <= 3; ++n)
        EXPECT_TRUE(f.Append_RGB_Frame(n)) << n;
    f.Close_File();

    const int32_t recordSize = 6000 + kx3::kRecordOverhead;
    const QByteArray file = readAll(path);
    ASSERT_EQ(file.size(), kx3::kHeaderBlockSize + 3 * recordSize);
    const int expectedQuality[] = {31, 80, 31}; // 80, 68, 58, 49, 42, 36, 31
    for (int n = 1; n <= 3; ++n) {
        const kx3::SampleHeader s = kx3::readSampleHeader(record(file, n, recordSize));
        EXPECT_EQ(s.quality, expectedQuality[n - 1]) << n;
        EXPECT_EQ(s.jpegLength, 1000);
        EXPECT_EQ(s.captureMill, 1000000 + 40 * n);
        EXPECT_EQ(s.captureLocal, 36000000 + 40 * n);
        EXPECT_EQ(record(file, n, recordSize)[kx3::kBufferOffset], n);
    }
    EXPECT_EQ(f.Reduced_Quality_Count(), 2);
    EXPECT_EQ(f.Lowest_Quality(), 31);
    EXPECT_EQ(f.Largest_Written_JPG(), 1000);

    cls_VideoFile_handler r;
    r.setFile_name(path);
    r.Open_RGB_File();
    EXPECT_EQ(r.num_Frames(), 3);
    EXPECT_EQ(r.Header_RGB_Sample_size(), recordSize);
    EXPECT_EQ(r.Largest_JPG(), 9000); // every attempt counts, also those that did not fit
    EXPECT_EQ(r.Smallest_JPG(), 1000);
    EXPECT_EQ(r.Segments_Num(), 1);
}

TEST_F(BufferedAppendTest, FramesThatCannotBeWrittenAreDroppedNotDuplicated)
{
    // Item 2 never fits, item 3 fails to compress: neither is written, and
    // no record carries their time with another frame's picture.
    cls_VideoFile_handler f;
    create(f);
    addFrames(4);
    f.setFrame_Encoder(fakeEncoder([](int frame, int) {
        if (frame == 2)
            return 50000;
        return frame == 3 ? 0 : 1000;
    }));
    f.Calculate_Compressed_Size(videofile::g_Captured_Frames); // items 3, 2, 2: only item 2 sizes it
    const int32_t n = f.Rounded_Compressed_Size();
    ASSERT_EQ(n, 55000);
    // Now item 2 grows past the buffer at every quality.
    f.setFrame_Encoder(fakeEncoder([](int frame, int) {
        if (frame == 2)
            return 60000;
        return frame == 3 ? 0 : 1000;
    }));
    reports.clear();
    EXPECT_TRUE(f.Append_RGB_Frame(1));
    EXPECT_FALSE(f.Append_RGB_Frame(2));
    EXPECT_FALSE(f.Append_RGB_Frame(3));
    EXPECT_TRUE(f.Append_RGB_Frame(4));
    EXPECT_FALSE(f.Append_RGB_Frame(9)); // no such item
    EXPECT_EQ(f.Dropped_frames(), 3);
    EXPECT_FALSE(reports.isEmpty()); // the failed compressions were reported
    f.Close_File();

    const int32_t recordSize = n + kx3::kRecordOverhead;
    const QByteArray file = readAll(path);
    ASSERT_EQ(file.size(), kx3::kHeaderBlockSize + 2 * recordSize);
    EXPECT_EQ(kx3::readSampleHeader(record(file, 1, recordSize)).captureMill, 1000040);
    EXPECT_EQ(kx3::readSampleHeader(record(file, 2, recordSize)).captureMill, 1000160);
    EXPECT_EQ(record(file, 2, recordSize)[kx3::kBufferOffset], 4);
    // The drop is logged once, not once per frame.
    const QString log = QString::fromLatin1(readAll(event_log::path()));
    EXPECT_EQ(log.count(QStringLiteral("Frame dropped")), 1);
}

TEST_F(BufferedAppendTest, RealFramesRoundTrip)
{
    cls_VideoFile_handler f;
    create(f);
    addFrames(5, true);
    f.Calculate_Compressed_Size(videofile::g_Captured_Frames);
    const int32_t n = f.Rounded_Compressed_Size();
    ASSERT_GT(n, 5000);
    for (int16_t i = 1; i <= 5; ++i)
        f.Append_RGB_Frame(i);
    f.Close_File();
    // A second segment of the same object continues the recording.
    EXPECT_TRUE(f.Append_RGB_Frame(1));
    f.Close_File();

    cls_VideoFile_handler r;
    r.setFile_name(path);
    r.Open_RGB_File();
    ASSERT_TRUE(r.File_open());
    EXPECT_EQ(r.num_Frames(), 6);
    EXPECT_FALSE(r.RGB_Numsamples_error());
    EXPECT_EQ(r.Segments_Num(), 2);
    EXPECT_EQ(QFileInfo(path).size(), kx3::kHeaderBlockSize + 6 * int64_t(n + kx3::kRecordOverhead));
    r.Read_RGB_sample(3, true);
    EXPECT_TRUE(r.Sample_valid());
    EXPECT_EQ(r.KX3_Capture_mill(), 1000120);
    EXPECT_EQ(r.Frame_Bitmap().Width(), kW);
}
