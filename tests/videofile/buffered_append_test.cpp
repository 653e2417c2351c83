// The buffered way of appending: a collection of frames kept in memory is compressed and
// appended at the end of a segment; the recording has the layout of a directly written one.
#include "common/error_handler.h"
#include "common/globals.h"
#include "header/cls_xml_header.h"
#include "platform/dialogs.h"
#include "tests/support/noise_picture.h"
#include "tests/support/test_support.h"
#include "tests/tools/kx3_synth.h"
#include "videofile/captured_frames.h"
#include "videofile/cls_videofile_handler.h"
#include "videofile/kx3_format.h"
#include "videofile/sample_record.h"

#include <QFile>
#include <gtest/gtest.h>

using strivela::test::readAll;

namespace {
constexpr int kWidth = 160;
constexpr int kHeight = 120;

// Runs each test with scripted dialogs, its own data folder and an empty frame collection.
// newRecording and keep prepare the file and the frames that the buffered append works on.
class BufferedAppend : public ::testing::Test {
protected:
    void SetUp() override
    {
        platform::setDialogs(&dialogs);
        globals::g_Data_Folder = dir.path();
        error_handler::setReportSink([this](const QString &d, int, const QString &l) { reports << l + ": " + d; });
        // The collection is global to the process, so it is emptied before and after each test;
        // frames left over would shift the item numbers.
        videofile::Empty_Collection(videofile::g_Captured_Frames);
    }
    void TearDown() override
    {
        videofile::Empty_Collection(videofile::g_Captured_Frames);
        error_handler::setReportSink({});
        platform::setDialogs(nullptr);
    }
    // A new recording as New file makes it: header block only.
    void newRecording(const QString &path)
    {
        cls_VideoFile_handler f;
        f.setFile_name(path);
        f.Create_File();
        ASSERT_TRUE(f.File_open());
        f.setCropped_X(kWidth);
        f.setCropped_Y(kHeight);
        f.setRGB_interlaced(true);
        f.Create_KX3_header();
        // Set here and not on the object that appends later, so a test can tell whose header ended
        // up in the file.
        f.setEvent_name(QStringLiteral("Regatta"));
        f.Close_File();
    }
    // Adds a frame at the end of the collection. The parameter n sets only the stamps, 40 ms
    // apart, so n = 1 gives 1000040; the item number used for appending is the position in the
    // collection, counted from 1.
    static void keep(const QImage &picture, int n)
    {
        auto dib = std::make_shared<cDIBSection>();
        dib->CreateFromPicture(picture);
        videofile::Frame_Object frame;
        frame.Capture_Local = 36000000 + n * 40;
        frame.Capture_Mill = 1000000 + n * 40;
        frame.Capture_Delta = 40;
        // The shared pointer keeps the bitmap alive for as long as the collection holds the frame.
        frame.picture = dib;
        videofile::g_Captured_Frames.push_back(frame);
    }
    strivela::test::TempDataDir dir;
    platform::ScriptedDialogs dialogs;
    QStringList reports;
};

// The pointer is valid only while the array exists and is not changed.
const uint8_t *bytes(const QByteArray &b) { return reinterpret_cast<const uint8_t *>(b.constData()); }

// What every well-formed recording keeps; an empty list when it holds.
QStringList formatFaults(const QString &path)
{
    // Checks the raw bytes as well as what the file object reads. Faults are gathered, so one
    // failing test can list several; only a file that is too short or does not open ends the check
    // early.
    QStringList faults;
    const QByteArray file = readAll(path);
    // Must come first, because the next check reads markers at fixed places inside the header
    // block.
    if (file.size() < kx3::kHeaderBlockSize)
        return {QStringLiteral("shorter than its header block")};
    if (file.left(4) != "KXV3" || file.mid(kx3::kEndMarkerOffset, 4) != "KXVX" || kx3::getLe32(bytes(file) + 4) != 32016)
        faults << QStringLiteral("header block markers");
    cls_VideoFile_handler f;
    f.setFile_name(path);
    f.Open_RGB_File();
    if (!f.File_open())
        return faults << QStringLiteral("does not open");
    const int32_t size = f.header().RGB_Sample_Size();
    const int16_t frames = f.header().G_Frames_no();
    // The file holds the header block and whole records, nothing else: 8 frames of 20058 bytes
    // make 32016 + 160464 = 192480. The 64-bit product keeps long recordings from overflowing.
    if (file.size() != kx3::kHeaderBlockSize + qint64(frames) * size)
        faults << QStringLiteral("length %1 is not 32016 + %2 x %3").arg(file.size()).arg(frames).arg(size);
    for (int r = 0; r < frames; ++r) {
        const uint8_t *p = bytes(file) + kx3::kHeaderBlockSize + qint64(r) * size;
        const std::optional<kx3::SampleRecord> record = kx3::SampleRecord::fromHead(p);
        // The record head is tested for presence first, so the later conditions never dereference
        // an empty optional.
        if (!record || record->size() != size || !record->jpegFits() || record->sample.jpegLength <= 0)
            faults << QStringLiteral("record %1 head").arg(r + 1);
        // One marker sits at a fixed place in the head, the other in the record's last four bytes,
        // so a wrong record size shows up here.
        if (!kx3::hasMarker(p + 40, "RGBE") || !kx3::hasMarker(p + size - 4, "RGBF"))
            faults << QStringLiteral("record %1 markers").arg(r + 1);
        // The file object counts frames from 1, while r counts from 0.
        f.Read_RGB_sample(int16_t(r + 1), true);
        if (videofile::g_Read_Failure || f.Frame_Bitmap().Width() != kWidth || f.Frame_Bitmap().Height() != kHeight)
            faults << QStringLiteral("record %1 does not decode").arg(r + 1);
    }
    return faults;
}
} // namespace

TEST_F(BufferedAppend, CollectionAppendedPassesTheFormatChecksLikeADirectlyWrittenOne)
{
    constexpr int kFrames = 8;
    kx3synth::Options o;
    o.width = kWidth;
    o.height = kHeight;
    o.frames = kFrames;
    // The frame number is the noise seed, so both recordings get the same picture for the same
    // frame.
    o.picture = [](int n) { return strivela::test::noisePicture(kWidth, kHeight, n).scaled(kWidth, kHeight); };
    const QString direct = dir.file(QStringLiteral("direct.kx3"));
    ASSERT_EQ(kx3synth::makeRecording(direct, o), QString());
    EXPECT_EQ(formatFaults(direct).join('|').toStdString(), "");

    const QString buffered = dir.file(QStringLiteral("buffered.kx3"));
    newRecording(buffered);
    for (int n = 1; n <= kFrames; ++n)
        keep(o.picture(n), n);
    cls_VideoFile_handler f; // the capture station's long-lived object
    f.setCropped_X(kWidth);
    f.setCropped_Y(kHeight);
    EXPECT_EQ(f.Compression_DIB().Width(), kWidth);
    f.setFile_name(buffered);
    // No size is known before the collection has been measured, so the value read below must come
    // from that calculation.
    ASSERT_EQ(f.Rounded_Compressed_Size(), 0);
    f.Calculate_Compressed_Size(videofile::g_Captured_Frames);
    const int32_t n = f.Rounded_Compressed_Size();
    // The buffer size N is a multiple of 1000 and here at least 5000.
    EXPECT_EQ(n % 1000, 0);
    EXPECT_GE(n, 5000);
    f.Clear_before_compressing_RGB_collection();
    for (int i = 1; i <= kFrames; ++i)
        EXPECT_TRUE(f.Append_RGB_Frame(int16_t(i))) << i;
    f.Close_File();
    EXPECT_TRUE(reports.isEmpty()) << reports.join('|').toStdString();

    EXPECT_EQ(formatFaults(buffered).join('|').toStdString(), "");
    // Reads the closed file with a new object, so the checks depend on what was stored and not on
    // the state of f.
    cls_VideoFile_handler check;
    check.setFile_name(buffered);
    check.Open_RGB_File();
    ASSERT_TRUE(check.File_open());
    EXPECT_EQ(check.num_Frames(), kFrames);
    // A record is 54 bytes ahead of the JPEG, N bytes of room for it and a 4-byte end marker,
    // which gives N + 58.
    EXPECT_EQ(check.Read_RGB_Sample_size(), n + 58);
    EXPECT_EQ(check.header().RGB_Image_size(), n);
    EXPECT_EQ(check.Event_name(), QStringLiteral("Regatta")); // the file's own header took the size
    EXPECT_EQ(check.header().Segments_no(), 1);
    for (int i = 1; i <= kFrames; ++i) {
        check.Read_RGB_sample(int16_t(i), true);
        EXPECT_EQ(check.KX3_Capture_mill(), 1000000 + i * 40);
        EXPECT_EQ(check.KX3_Capture_local(), 36000000 + i * 40);
        // Each JPEG may be shorter than its room but never longer, since all records have one
        // size.
        EXPECT_LE(check.KX3_JPEG_Size(), n);
    }
    // A second segment of the same object keeps N and appends behind the first.
    videofile::Empty_Collection(videofile::g_Captured_Frames);
    // The stamps use numbers 101 to 103, so this segment begins at 1004040, after the first one's
    // last stamp of 1000320.
    for (int k = 1; k <= 3; ++k)
        keep(o.picture(k), 100 + k);
    // The size is not calculated again. All records of a file must be equally long, so the N of
    // the first segment has to serve this one too.
    f.setFile_name(buffered);
    for (int i = 1; i <= 3; ++i)
        EXPECT_TRUE(f.Append_RGB_Frame(int16_t(i)));
    f.Close_File();
    EXPECT_EQ(f.Rounded_Compressed_Size(), n);
    EXPECT_EQ(formatFaults(buffered).join('|').toStdString(), "");
    // Eleven records in all: with N = 20000 that would be 32016 + 11 * 20058 = 252654 bytes.
    EXPECT_EQ(readAll(buffered).size(), 32016 + (kFrames + 3) * (n + 58));
}

// Frames larger than the buffer sized from three calm ones are written at lower qualities.
TEST_F(BufferedAppend, LargeFramesAreWrittenAtLowerQualityAndCounted)
{
    const QString path = dir.file(QStringLiteral("mixed.kx3"));
    newRecording(path);
    QImage calm(kWidth, kHeight, QImage::Format_RGB888);
    calm.fill(QColor(40, 90, 160));
    // Items 5, 3 and 2 size the buffer (count - 1, count / 2, 2): calm; 1, 4 and 6 are noise.
    for (int i = 1; i <= 6; ++i)
        keep(i == 1 || i == 4 || i == 6 ? strivela::test::noisePicture(kWidth, kHeight, i) : calm, i);
    cls_VideoFile_handler f;
    f.setCropped_X(kWidth);
    f.setCropped_Y(kHeight);
    // The quality each frame is first tried at; the checks below count as reduced whatever ends up
    // under 80.
    f.setInitial_Quality(80);
    f.setFile_name(path);
    f.Calculate_Compressed_Size(videofile::g_Captured_Frames);
    const int32_t n = f.Rounded_Compressed_Size();
    f.Clear_before_compressing_RGB_collection();
    for (int i = 1; i <= 6; ++i)
        EXPECT_TRUE(f.Append_RGB_Frame(int16_t(i))) << i;
    // Exactly the three noise frames need a lower quality; the calm ones fit as they are.
    EXPECT_EQ(f.Reduced_Quality_Count(), 3);
    EXPECT_LT(f.Lowest_Quality(), 80);
    EXPECT_LE(f.Largest_Written_JPG(), n);
    // Called while the file is still open; the reduced count is then checked in the header through
    // a second object.
    f.xWrite_Compression_Statistics();
    f.Close_File();
    EXPECT_TRUE(reports.isEmpty()) << reports.join('|').toStdString();
    EXPECT_EQ(formatFaults(path).join('|').toStdString(), "");
    cls_VideoFile_handler check;
    check.setFile_name(path);
    check.Open_RGB_File();
    EXPECT_EQ(check.header().JPG_Reduced_Qual_num(), 3);
    for (int i = 1; i <= 6; ++i) {
        check.Read_RGB_sample(int16_t(i), false);
        const bool noise = i == 1 || i == 4 || i == 6;
        // Compares two truth values, so it fails both for a noise frame stored at 80 and for a
        // calm one stored lower.
        EXPECT_EQ(check.KX3_Compression_Quality() < 80, noise) << i;
        // No stored quality may lie below the lowest one the writer reported.
        EXPECT_GE(check.KX3_Compression_Quality(), f.Lowest_Quality());
    }
}

// Items the collection does not hold are refused with the routine's location; a single frame
// still sizes its buffer from itself.
TEST_F(BufferedAppend, MissingItemsAreReportedAndNothingIsWrittenForThem)
{
    const QString path = dir.file(QStringLiteral("one.kx3"));
    newRecording(path);
    keep(strivela::test::noisePicture(kWidth, kHeight, 7), 1);
    cls_VideoFile_handler f;
    f.setCropped_X(kWidth);
    f.setCropped_Y(kHeight);
    f.setFile_name(path);
    // With one frame, the items count - 1 = 0, count / 2 = 0 and 2 are all outside the collection,
    // yet no error may be reported.
    f.Calculate_Compressed_Size(videofile::g_Captured_Frames);
    EXPECT_TRUE(reports.isEmpty()) << reports.join('|').toStdString();
    EXPECT_GT(f.Rounded_Compressed_Size(), 5000); // sized from the one frame there is
    EXPECT_TRUE(f.Append_RGB_Frame(1));
    EXPECT_EQ(f.Last_JPG_Length() > 0, true);
    EXPECT_FALSE(f.Append_RGB_Frame(2));
    // Asserted so that the index on the next line is valid; it also shows that one failed append
    // gives one report.
    ASSERT_EQ(reports.size(), 1);
    EXPECT_TRUE(reports[0].startsWith(QStringLiteral("append_RGB_frame of cls_avi_handler: "))) << reports[0].toStdString();
    const int32_t length = f.Last_JPG_Length();
    // Items count from 1, so 0 is refused just like a number past the end.
    EXPECT_FALSE(f.Compress_Frame(0, 80));
    ASSERT_EQ(reports.size(), 2);
    EXPECT_TRUE(reports[1].startsWith(QStringLiteral("Compress_Frame of Class Module Class_RGB_file_handler: ")))
        << reports[1].toStdString();
    EXPECT_EQ(f.Last_JPG_Length(), length); // the last JPEG stays as it was
    f.Close_File();
    EXPECT_EQ(formatFaults(path).join('|').toStdString(), "");
    // Only item 1 left a record: the header block plus one record, with nothing added by the two
    // refused calls.
    EXPECT_EQ(readAll(path).size(), 32016 + (f.Rounded_Compressed_Size() + 58));
}

// A record set up in memory is written whole at the end; the second one measures the record size.
TEST_F(BufferedAppend, RecordSetUpInMemoryIsAppendedAtTheEnd)
{
    const QString path = dir.file(QStringLiteral("setup.kx3"));
    newRecording(path);
    const QByteArray jpeg = kx3synth::jpegOf(strivela::test::noisePicture(kWidth, kHeight, 3), 80);
    cls_VideoFile_handler f;
    f.setFile_name(path);
    // Sets the room for the JPEG to 30000 bytes, so each record on disk takes 30058.
    f.Initialize_RGB_sample(30000);
    // Only fills the record in memory; it reaches the file with the append that follows, so each
    // setup needs its own append.
    ASSERT_TRUE(f.Setup_RGB_sample(36000000, 1000000, bytes(jpeg), int32_t(jpeg.size()), 80, kWidth, kHeight, 1));
    f.Append_RGB_sample(); // opens the file, at its end
    ASSERT_TRUE(f.File_open());
    ASSERT_TRUE(f.Setup_RGB_sample(36000040, 1000040, bytes(jpeg), int32_t(jpeg.size()), 80, kWidth, kHeight, 2));
    f.Append_RGB_sample();
    EXPECT_EQ(f.RGB_frames_appended(), 2);
    f.Close_File();
    const QByteArray file = readAll(path);
    // 32016 + 2 * 30058 = 92132 bytes. The size is asserted because the loop below reads through
    // raw pointers.
    ASSERT_EQ(file.size(), 32016 + 2 * 30058);
    for (int r = 0; r < 2; ++r) {
        // The records lie back to back, so the second starts at 62074.
        const uint8_t *p = bytes(file) + 32016 + r * 30058;
        EXPECT_TRUE(kx3::hasMarker(p, "RGBS"));
        // The capture stamp is stored low byte first at offset 8: 1000000 in the first record,
        // 1000040 in the second.
        EXPECT_EQ(kx3::getLe32(p + 8), 1000000 + 40 * r);
        // The JPEG must be stored unchanged, starting 54 bytes into its record.
        EXPECT_EQ(file.mid(32016 + r * 30058 + 54, jpeg.size()), jpeg);
    }
    cls_VideoFile_handler check;
    check.setFile_name(path);
    check.Open_RGB_File();
    EXPECT_EQ(check.num_Frames(), 2);
    EXPECT_EQ(check.Read_RGB_Sample_size(), 30058);
}
