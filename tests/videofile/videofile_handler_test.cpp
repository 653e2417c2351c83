/*
 * Takes cls_VideoFile_handler through the life of a recording: creating, appending, closing,
 * reopening, reading, drawing and renaming. Typically kx3synth writes a recording at the fixture's
 * path, a handler works on it, and the result is checked in the raw bytes or through a second
 * handler that knows only what is on disk. Sizes and offsets rest on one layout: a header block of
 * 32016 bytes, then records of equal length, each the buffer size plus 58. Tests that append to a
 * recording set the largest JPEG size, open the file and move to its end first. Messages go to
 * scripted dialogs, whose texts are then compared.
 */
#include "header/cls_xml_header.h"
#include "common/error_handler.h"
#include "common/globals.h"
#include "common/picture_box.h"
#include "platform/dialogs.h"
#include "tests/support/file_override.h"
#include "tests/support/test_support.h"
#include "tests/tools/kx3_synth.h"
#include "videofile/cls_videofile_handler.h"
#include "videofile/kx3_format.h"

#include <QFile>
#include <gtest/gtest.h>

using strivela::test::readAll;

namespace {
class VideoFileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        platform::setDialogs(&dialogs);
        globals::g_Data_Folder = dir.path(); // the event log goes there
        // Only the name is chosen here. No file exists until a test creates or synthesizes one.
        path = dir.file(QStringLiteral("Heat1_test.kx3"));
    }
    // The dialogs are a member of the fixture, so the global pointer is cleared before they are
    // destroyed.
    void TearDown() override { platform::setDialogs(nullptr); }
    QStringList messages() const
    {
        QStringList texts;
        for (const auto &q : dialogs.questions())
            texts << q.text;
        return texts;
    }
    strivela::test::TempDataDir dir;
    platform::ScriptedDialogs dialogs;
    QString path;
};

// A view into the array, not a copy: it is valid only while the array lives unchanged.
const uint8_t *bytes(const QByteArray &b) { return reinterpret_cast<const uint8_t *>(b.constData()); }

using strivela::test::WithoutFileOverride;
} // namespace

TEST_F(VideoFileTest, NewRecordingIsTheHeaderBlockAlone)
{
    cls_VideoFile_handler f;
    f.setFile_name(path);
    f.Create_File();
    ASSERT_TRUE(f.File_open());
    // The crop position is set before the header is created because it is written into it: 440
    // comes back below as RGB_X.
    f.setCropped_X(440);
    f.setCropped_Y(1080);
    f.Create_KX3_header();
    // Creating the header also closes the file, so a caller that wants to append must open it
    // again.
    EXPECT_FALSE(f.File_open());
    const QByteArray file = readAll(path);
    ASSERT_EQ(file.size(), 32016);
    EXPECT_EQ(file.left(4), QByteArray("KXV3"));
    // The stored size counts the whole block, both markers included. The closing marker fills its
    // last four bytes, 32012 to 32015.
    EXPECT_EQ(kx3::getLe32(bytes(file) + 4), 32016);
    EXPECT_EQ(file.mid(32012, 4), QByteArray("KXVX"));
    const QString text = kx3::xmlTextOfHeaderBlock(file);
    // The block is of fixed size, so the length of the XML text is stored separately at offset 8
    // and tells where the text ends.
    EXPECT_EQ(kx3::getLe32(bytes(file) + 8), text.size());
    EXPECT_TRUE(text.contains(QStringLiteral("<RGB_fps>0</RGB_fps>")));
    EXPECT_TRUE(text.contains(QStringLiteral("<RGB_preview_on>False</RGB_preview_on>")));
    EXPECT_TRUE(text.contains(QStringLiteral("<RGB_fourcc>IJL</RGB_fourcc>")));
    EXPECT_TRUE(text.contains(QStringLiteral("<RGB_JPEG_Codec>Intel</RGB_JPEG_Codec>")));
    EXPECT_TRUE(text.contains(QStringLiteral("<RGB_X>440</RGB_X>")));
}

TEST_F(VideoFileTest, AppendedRecordsFollowTheLayout)
{
    kx3synth::Options o;
    o.frames = 3;
    o.bufferSize = 20000;
    ASSERT_EQ(kx3synth::makeRecording(path, o), QString());
    const QByteArray file = readAll(path);
    ASSERT_EQ(file.size(), 32016 + 3 * 20058);
    for (int n = 0; n < 3; ++n) {
        // Records follow each other without gaps: the third (n = 2) starts at 32016 + 2 * 20058 =
        // 72132.
        const uint8_t *r = bytes(file) + 32016 + n * 20058;
        EXPECT_TRUE(kx3::hasMarker(r, "RGBS"));
        EXPECT_EQ(kx3::getLe16(r + 4), 0);
        EXPECT_EQ(kx3::getLe32(r + 8), o.startMill + n * 40);
        EXPECT_EQ(kx3::getLe32(r + 16), o.startLocal + n * 40);
        EXPECT_EQ(kx3::getLe32(r + 24), 80);
        EXPECT_EQ(kx3::getLe16(r + 28), 0);
        // The JPEG's real length varies with the picture and may be anything from 1 up to the
        // buffer size. The record's length does not depend on it.
        const int32_t j = kx3::getLe32(r + 32);
        EXPECT_GT(j, 0);
        EXPECT_LE(j, 20000);
        EXPECT_EQ(kx3::getLe32(r + 36), n + 1);
        EXPECT_TRUE(kx3::hasMarker(r + 40, "RGBE"));
        // Read in little-endian order these ten bytes are a 2-byte 1, a 4-byte 20000 (20 4E 00 00)
        // and a 4-byte 1: one dimension, the number of elements and the value that follows.
        EXPECT_EQ(QByteArray(reinterpret_cast<const char *>(r + 44), 10).toHex(), QByteArray("0100204e000001000000"));
        // FF D8 is the start of every JPEG stream, so the picture begins directly after the
        // descriptor.
        EXPECT_EQ(r[54], 0xFF);
        EXPECT_EQ(r[55], 0xD8);
        // The end marker comes after the full buffer and not after the JPEG's last byte. This
        // keeps all records equally long, so that a record can be found by multiplication.
        EXPECT_TRUE(kx3::hasMarker(r + 54 + 20000, "RGBF"));
    }
}

TEST_F(VideoFileTest, RoundTripThroughCloseAndReopen)
{
    kx3synth::Options o;
    o.frames = 7;
    o.segments = 2;
    o.fps = 50;
    ASSERT_EQ(kx3synth::makeRecording(path, o), QString());
    cls_VideoFile_handler f;
    f.setFile_name(path);
    f.Open_RGB_File();
    ASSERT_TRUE(f.File_open());
    EXPECT_EQ(f.num_Frames(), 7);
    EXPECT_EQ(f.Num_Header_RGB_frames(), 7);
    EXPECT_FALSE(f.RGB_Numsamples_error());
    EXPECT_EQ(f.Read_RGB_Sample_size(), o.bufferSize + 58);
    EXPECT_EQ(f.header().Segments_no(), 2);
    // Each frame counts as two fields, so 7 frames give 14. The 20 ms below come from the frame
    // rate, 1000 / 50, while the synthesized records are still stamped 40 ms apart.
    EXPECT_EQ(f.Num_fields(), 14);
    EXPECT_EQ(f.mill_per_Frame(), 20);
    EXPECT_EQ(f.Width(), 320);
    // After open the last record is the last sample read.
    EXPECT_EQ(f.KX3_Capture_mill(), o.startMill + 6 * 40);
    f.Read_RGB_sample(3, false);
    EXPECT_FALSE(videofile::g_Read_Failure);
    EXPECT_EQ(f.KX3_Capture_mill(), o.startMill + 80);
    EXPECT_EQ(f.Capture_HDMI_events(), 3);
    // This address counts from 1, hence 32017 for the first record. Record 3 lies two whole
    // records further on.
    EXPECT_EQ(f.RGB_video_adress(3), 32017 + 2 * int64_t(o.bufferSize + 58));
    EXPECT_EQ(f.Frame_Time(), 1000080 - 10);
    f.Close_File();
    // Closing forgets the frame count but keeps the name, so the same object can open the
    // recording again without being told which one.
    EXPECT_EQ(f.num_Frames(), 0);
    EXPECT_EQ(f.File_name(), path);
    EXPECT_EQ(readAll(path).size(), 32016 + 7 * (o.bufferSize + 58));
}

TEST_F(VideoFileTest, FieldsShareOneReadAndDecode)
{
    kx3synth::Options o;
    o.frames = 3;
    ASSERT_EQ(kx3synth::makeRecording(path, o), QString());
    cls_VideoFile_handler f;
    f.setFile_name(path);
    f.Open_RGB_File();
    ASSERT_TRUE(f.File_open());
    PictureBox box;
    box.resize(320, 240);
    box.image() = QImage(320, 240, QImage::Format_RGB32);
    // Opening has already read from the file, so the test counts from here and not from zero.
    const int64_t reads = f.File_reads();
    f.Draw_RGB_Field(1, box);
    EXPECT_EQ(f.Field_To_Show(), 1);
    EXPECT_EQ(f.File_reads(), reads + 1);
    EXPECT_EQ(f.Decodes(), 1);
    f.Draw_RGB_Field(2, box);
    EXPECT_EQ(f.Field_To_Show(), 2);
    EXPECT_EQ(f.File_reads(), reads + 1); // second field: no read, no decode
    EXPECT_EQ(f.Decodes(), 1);
    // Fields 5 and 6 belong to frame 3. It was recorded two steps of 40 ms after the first, which
    // gives the 80 ms and the text 0.08.
    f.Draw_RGB_Field(5, box);
    EXPECT_EQ(f.KX3_Displayed_Frame(), 3);
    EXPECT_EQ(f.Effective_time(), 80);
    EXPECT_EQ(f.Formatted_Time(), QStringLiteral("0.08"));
    // The picture is upright: red on top, blue below.
    const QColor top = box.image().pixelColor(160, 10), bottom = box.image().pixelColor(20, 230);
    // JPEG is lossy, so the colours are compared with wide limits and not with exact values.
    EXPECT_GT(top.red(), 200);
    EXPECT_LT(top.blue(), 60);
    EXPECT_GT(bottom.blue(), 200);
    f.Draw_RGB_frame(2, box);
    // Drawing a whole frame sets the field number to 99, which sets it apart from the fields 1 and
    // 2.
    EXPECT_EQ(f.Field_To_Show(), 99);
    EXPECT_EQ(f.Effective_time(), 40);
}

TEST_F(VideoFileTest, TurnedRecordingIsShownTurned)
{
    kx3synth::Options o;
    o.width = 240;
    o.height = 320;
    o.frames = 2;
    o.rotated = true;
    ASSERT_EQ(kx3synth::makeRecording(path, o), QString());
    cls_VideoFile_handler f;
    f.setFile_name(path);
    f.Open_RGB_File();
    ASSERT_TRUE(f.Display_Rotated());
    // Prepare_Field makes the field current, and Draw_Current_Field takes no number of its own, so
    // the order of the two matters.
    ASSERT_TRUE(f.Prepare_Field(1));
    PictureBox box;
    box.image() = QImage(320, 240, QImage::Format_RGB32);
    f.Draw_Current_Field(box);
    const cDIBSection &shown = f.Displayed_Field_Bitmap();
    EXPECT_EQ(shown.Width(), 320);
    EXPECT_EQ(shown.Height(), 240);
    // The red top band of the recorded picture is on the right after a clockwise turn.
    EXPECT_GT(shown.pixel(310, 120) & 0xFF, 200u);
    // In these pixel values red is the low byte and blue the third, hence the shift. The blue
    // bottom of the recorded picture must have moved to the left edge.
    EXPECT_GT((shown.pixel(10, 120) >> 16) & 0xFF, 200u);
}

TEST_F(VideoFileTest, OpenFileDispatchBySuffix)
{
    struct Case { QString name; QByteArray content; QString message; };
    // A case without content creates no file, and one without a message must be refused silently.
    // The 200-byte files are long enough to get past the length check that the 99-byte file fails,
    // so their suffix decides.
    const Case cases[] = {
        {QStringLiteral("missing.kx3"), {}, {}},
        {QStringLiteral("short.kx3"), QByteArray(99, 'x'), QStringLiteral("Corrupt file, (Invalid file length)")},
        {QStringLiteral("a.txt"), QByteArray(200, 'x'), QStringLiteral("cls_AVI_handler can't open this file type! ")},
        {QStringLiteral("b.KX4"), QByteArray(200, 'x'), QStringLiteral("cls_AVI_handler can't open this file type! ")},
        {QStringLiteral("c.kx1"), QByteArray(200, 'x'), {}},
    };
    for (const Case &c : cases) {
        dialogs.answerMessage(1);
        const QString p = dir.file(c.name);
        if (!c.content.isEmpty()) {
            QFile out(p);
            ASSERT_TRUE(out.open(QIODevice::WriteOnly));
            out.write(c.content);
        }
        cls_VideoFile_handler f;
        const int before = int(dialogs.questions().size());
        EXPECT_FALSE(f.Open_File(p)) << c.name.toStdString();
        EXPECT_FALSE(f.File_open());
        if (c.message.isEmpty()) {
            EXPECT_EQ(int(dialogs.questions().size()), before) << c.name.toStdString();
        } else {
            // This must stop the test when it fails, because back() on an empty list would be
            // undefined.
            ASSERT_GT(int(dialogs.questions().size()), before) << c.name.toStdString();
            EXPECT_TRUE(dialogs.questions().back().text.startsWith(c.message)) << c.name.toStdString();
        }
    }
}

TEST_F(VideoFileTest, RenameRefusesAnExistingName)
{
    kx3synth::Options o;
    o.frames = 1;
    ASSERT_EQ(kx3synth::makeRecording(path, o), QString());
    // An empty file is enough to occupy the name. The temporary QFile closes it again at the end
    // of the statement.
    QFile(dir.file(QStringLiteral("other.kx3"))).open(QIODevice::WriteOnly);
    dialogs.answerMessage(1);
    cls_VideoFile_handler f;
    ASSERT_TRUE(f.Open_File(path));
    EXPECT_FALSE(f.rename_file(QStringLiteral("other.kx3")));
    EXPECT_EQ(messages().last(), QStringLiteral("New file already exists!"));
    EXPECT_TRUE(f.rename_file(QStringLiteral("renamed.kx3")));
    EXPECT_TRUE(QFile::exists(dir.file(QStringLiteral("renamed.kx3"))));
    // The handler still has the recording open after the rename, so callers need not reopen it.
    EXPECT_TRUE(f.File_open());
}

// Every segment counts in its own recording, however short (mended: one or two
// frames were left out and later added to whichever recording came next).
TEST_F(VideoFileTest, ShortSegmentsAreCountedInTheirRecording)
{
    kx3synth::Options o;
    o.frames = 3;
    o.segments = 3; // three segments of one frame
    ASSERT_EQ(kx3synth::makeRecording(path, o), QString());
    cls_VideoFile_handler f;
    f.setFile_name(path);
    f.Open_RGB_File();
    EXPECT_EQ(f.Num_Header_RGB_frames(), 3);
    // The count in the header and the records found in the file must agree. A segment left out of
    // the count would set this error.
    EXPECT_FALSE(f.RGB_Numsamples_error());
    EXPECT_EQ(f.header().Segments_no(), 3);
    EXPECT_EQ(f.header().RGB_Sample_Size(), o.bufferSize + 58);
}

TEST_F(VideoFileTest, AppendedCounterIsResetByOpen)
{
    kx3synth::Options o;
    o.frames = 2;
    const QString other = dir.file(QStringLiteral("other.kx3"));
    ASSERT_EQ(kx3synth::makeRecording(path, o), QString());
    ASSERT_EQ(kx3synth::makeRecording(other, o), QString());
    cls_VideoFile_handler f;
    f.Set_JPG_Maxsize(o.bufferSize);
    f.setFile_name(path);
    f.Open_RGB_File();
    f.Position_at_End();
    const QByteArray jpeg = kx3synth::jpegOf(kx3synth::framePicture(o, 9), 80);
    ASSERT_TRUE(f.Append_Compressed_RGB_Frame(1, 2, 3, 80, int32_t(jpeg.size()), bytes(jpeg), 9));
    // This leaves one appended frame that no header has taken in. If the open below did not reset
    // the counter, closing the other recording would add it there and its header would claim 3
    // frames instead of 2.
    f.Close_File_clean(); // closed without a header update
    f.setFile_name(other);
    f.Open_RGB_File();
    EXPECT_EQ(f.RGB_frames_appended(), 0);
    // The ordinary close is the one that could bring a leftover count into the header, so it has
    // to run before the check.
    f.Close_File();
    cls_VideoFile_handler check;
    check.setFile_name(other);
    check.Open_RGB_File();
    EXPECT_EQ(check.Num_Header_RGB_frames(), 2);
}

TEST_F(VideoFileTest, OversizeJpegIsDroppedAndCounted)
{
    kx3synth::Options o;
    o.frames = 1;
    o.bufferSize = 5000;
    ASSERT_EQ(kx3synth::makeRecording(path, o), QString());
    const qint64 before = readAll(path).size();
    cls_VideoFile_handler f;
    f.Set_JPG_Maxsize(5000);
    f.setFile_name(path);
    f.Open_RGB_File();
    f.Position_at_End();
    // The content is no JPEG at all, which does not matter: the length alone decides, and both
    // 6000 against a limit of 5000 and a negative length are refused.
    const QByteArray big(6000, '\x55');
    EXPECT_FALSE(f.Append_Compressed_RGB_Frame(1, 2, 3, 80, 6000, bytes(big), 1));
    EXPECT_FALSE(f.Append_Compressed_RGB_Frame(1, 2, 3, 80, -1, bytes(big), 1));
    EXPECT_EQ(f.Dropped_frames(), 2);
    f.Close_File();
    // Nothing of a refused frame may reach the file, not even the start of a record, and the close
    // must not add anything either.
    EXPECT_EQ(readAll(path).size(), before);
}

// Frames arrive in quick succession, so a message for each would bury the operator. The first
// failure speaks, the next two only return false, and Add_Segment_num allows one more message.
TEST_F(VideoFileTest, NoOpenRecordingIsReportedOncePerSegment)
{
    cls_VideoFile_handler f;
    f.Set_JPG_Maxsize(1000);
    const QByteArray jpeg(10, 'x');
    for (int i = 0; i < 3; ++i) {
        dialogs.answerMessage(1);
        EXPECT_FALSE(f.Append_Compressed_RGB_Frame(1, 2, 3, 80, 10, bytes(jpeg), 1));
    }
    EXPECT_EQ(messages().size(), 1);
    EXPECT_EQ(messages().first(),
              QStringLiteral("*m_File_Num = 0,Append_Compressed_RGB_Frame , please notify developer!"));
    f.Add_Segment_num();
    f.Append_Compressed_RGB_Frame(1, 2, 3, 80, 10, bytes(jpeg), 1);
    EXPECT_EQ(messages().size(), 2);
}

TEST_F(VideoFileTest, AppendingStopsAtTheFrameLimitAndStillCloses)
{
    cls_VideoFile_handler f;
    f.setFile_name(path);
    f.Create_File();
    f.setCropped_X(8);
    f.setCropped_Y(8);
    f.Create_KX3_header();
    // A buffer of one byte keeps each record at 59 bytes, so even the full recording stays below 2
    // MB.
    f.Set_JPG_Maxsize(1);
    f.Open_RGB_File();
    f.Position_at_End();
    const uint8_t one = 0;
    int written = 0;
    dialogs.answerMessage(1);
    // Frame numbers are 16-bit signed, so 32767 is the last one possible. Of the 32770 attempts
    // the final three must be refused, with a single message between them.
    for (int i = 0; i < 32770; ++i)
        written += f.Append_Compressed_RGB_Frame(i, i, 0, 80, 1, &one, i) ? 1 : 0;
    EXPECT_EQ(written, 32767);
    EXPECT_EQ(messages().size(), 1) << messages().join(QLatin1Char('|')).toStdString();
    f.Close_File();
    EXPECT_FALSE(f.File_open());
    cls_VideoFile_handler check;
    check.setFile_name(path);
    check.Open_RGB_File();
    // The header has to be brought up to date even after refused frames, and at exactly the
    // highest number it can still be read back without turning negative.
    EXPECT_EQ(check.Num_Header_RGB_frames(), 32767);
    EXPECT_EQ(check.num_Frames(), 32767);
}

TEST_F(VideoFileTest, CloseCountsTheRecordsTheFileHoldsNotTheHeadersPromise)
{
    kx3synth::Options o;
    o.frames = 6;
    ASSERT_EQ(kx3synth::makeRecording(path, o), QString());
    const int record = o.bufferSize + 58;
    // Cuts the file after its third record without touching the header, as if the end of the
    // recording had been lost.
    ASSERT_TRUE(QFile::resize(path, 32016 + 3 * record)); // the header still claims 6
    cls_VideoFile_handler f;
    // The same buffer size as in the synthesized records, so that the appended ones have equal
    // length and the file stays evenly divided.
    f.Set_JPG_Maxsize(o.bufferSize);
    f.setFile_name(path);
    f.Open_RGB_File();
    ASSERT_TRUE(f.File_open());
    EXPECT_EQ(f.num_Frames(), 3);
    f.Position_at_End();
    for (int n = 4; n <= 6; ++n) {
        const QByteArray jpeg = kx3synth::jpegOf(kx3synth::framePicture(o, n), 80);
        ASSERT_TRUE(f.Append_Compressed_RGB_Frame(n, n, 0, 80, int32_t(jpeg.size()), bytes(jpeg), n));
    }
    f.Close_File();
    ASSERT_EQ(readAll(path).size(), 32016 + 6 * record);
    cls_VideoFile_handler check;
    check.setFile_name(path);
    check.Open_RGB_File();
    // Three records kept and three added make 6. Adding to the header's old claim would have given
    // 9.
    EXPECT_EQ(check.Num_Header_RGB_frames(), 6);
    EXPECT_FALSE(check.RGB_Numsamples_error());
}

TEST_F(VideoFileTest, ReadOnlyRecordingOpensForReadingOnly)
{
    kx3synth::Options o;
    o.frames = 4;
    ASSERT_EQ(kx3synth::makeRecording(path, o), QString());
    ASSERT_TRUE(QFile::setPermissions(path, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
    WithoutFileOverride asOrdinaryUser; // root would write it anyway
    // If writing still succeeds, the read-only path cannot be reached, so the test is skipped and
    // not passed or failed.
    if (QFile file(path); file.open(QIODevice::ReadWrite))
        GTEST_SKIP() << "this user may write any file";
    const QByteArray before = readAll(path);
    {
        cls_VideoFile_handler f;
        ASSERT_TRUE(f.Open_File(path));
        ASSERT_TRUE(f.File_open());
        EXPECT_TRUE(f.Read_only());
        EXPECT_EQ(f.num_Frames(), 4);
        f.Read_RGB_sample(2, false);
        EXPECT_FALSE(videofile::g_Read_Failure);
        EXPECT_EQ(f.Capture_HDMI_events(), 2);
        // Closing normally updates the header. Here it has to leave that out and do so without a
        // message, which the checks after the block confirm.
        f.Close_File();
    }
    EXPECT_TRUE(messages().isEmpty()) << messages().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(readAll(path), before);
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
}

TEST_F(VideoFileTest, HeaderThatWouldNotFitIsRefusedAndTheStoredOneKept)
{
    kx3synth::Options o;
    o.frames = 4;
    ASSERT_EQ(kx3synth::makeRecording(path, o), QString());
    QStringList reports;
    error_handler::setReportSink([&](const QString &text, int, const QString &) { reports << text; });
    {
        // An operator's text is bounded: 5400 "&" would be 27000 characters escaped.
        cls_VideoFile_handler f;
        ASSERT_TRUE(f.Open_File(path));
        f.setEvent_name(QString(5400, QLatin1Char('&')));
        f.Write_XML_Header();
        f.Close_File();
    }
    EXPECT_TRUE(reports.isEmpty());
    {
        cls_VideoFile_handler f;
        ASSERT_TRUE(f.Open_File(path));
        EXPECT_EQ(f.num_Frames(), 4);
        // The name comes back cut to the limit and with its "&" characters intact, so the cut
        // applies to the typed text and not to the longer escaped form, where it could split an
        // entity.
        EXPECT_EQ(f.header().Event_name(), QString(Cls_XML_header::kMaxTypedText, QLatin1Char('&')));
        f.Close_File();
    }
    // Taken after the first, accepted write, so it is this header that the refused one below must
    // leave in place.
    const QByteArray stored = readAll(path);
    {
        // A text no operator types: the write is refused and reported.
        cls_VideoFile_handler f;
        ASSERT_TRUE(f.Open_File(path));
        // 33000 characters are more than the whole block of 32016 bytes, so this text cannot fit
        // even without escaping.
        f.setFile_comment1(QString(33000, QLatin1Char('x')));
        f.Write_XML_Header();
        f.Close_File();
    }
    // Write_XML_Header and the close after it together may produce only one report.
    ASSERT_EQ(reports.size(), 1);
    EXPECT_TRUE(reports[0].contains(QStringLiteral("Header too long"))) << reports[0].toStdString();
    error_handler::setReportSink({});
    EXPECT_EQ(readAll(path), stored);
    cls_VideoFile_handler f;
    ASSERT_TRUE(f.Open_File(path));
    EXPECT_EQ(f.num_Frames(), 4);
}

TEST_F(VideoFileTest, OneDamagedBufferSizeDoesNotHideGoodFrames)
{
    kx3synth::Options o;
    o.frames = 10;
    ASSERT_EQ(kx3synth::makeRecording(path, o), QString());
    {
        // Record 1's buffer size becomes 10: records of 68 bytes would not line up.
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        uint8_t elements[4];
        kx3::putLe32(elements, 10);
        // The element count follows the 2-byte dimension count of the descriptor, so it lies at
        // 32016 + 44 + 2 = 32062.
        ASSERT_TRUE(file.seek(kx3::kHeaderBlockSize + kx3::kSampleHeaderSize + 2));
        ASSERT_EQ(file.write(reinterpret_cast<const char *>(elements), 4), 4);
    }
    cls_VideoFile_handler f;
    f.setFile_name(path);
    f.Open_RGB_File();
    ASSERT_TRUE(f.File_open());
    EXPECT_EQ(f.num_Frames(), 10);
    // The length has to come from the undamaged records. With 68 bytes the second record would be
    // looked for inside the first one's picture.
    EXPECT_EQ(f.Read_RGB_Sample_size(), o.bufferSize + 58);
    // Starts at 2 because record 1 is the damaged one. The event number shows that each read
    // landed on its own record.
    for (int16_t n = 2; n <= 10; ++n) {
        f.Read_RGB_sample(n, false);
        EXPECT_FALSE(videofile::g_Read_Failure) << n;
        EXPECT_EQ(f.Capture_HDMI_events(), n) << n;
    }
    f.Close_File();
}
