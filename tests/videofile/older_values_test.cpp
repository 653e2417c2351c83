// Older-format values of the video file object: player and base times, AVI frames written
// back, property lines, DV time-code texts, .sdv selections, header access and the benchmarks.
#include "common/kxv_error.h"
#include "common/time_text.h"
#include "header/cls_xml_header.h"
#include "legacy/dv_timecode.h"
#include "tests/videofile/legacy_file_test.h"
#include "videofile/cls_videofile_handler.h"

#include <QFile>
#include <QtEndian>
#include <gtest/gtest.h>

using namespace legacy_fixtures;
using strivela::test::readAll;

namespace {

// Gives each test three PAL DV frames in one run of bytes, 144000 bytes a frame, from which the
// tests build whichever kind of file they need.
class OlderValues : public LegacyFileTest {
protected:
    void SetUp() override
    {
        LegacyFileTest::SetUp();
        plain = makeDv(dir.path(), 25, 3);
        // A fatal failure in SetUp keeps the test body from running, so the tests can cut plain at
        // multiples of 144000 without checking its length again.
        ASSERT_EQ(plain.size(), 3 * 144000) << "ffmpeg could not make the DV fixture";
    }
    QByteArray plain;
};

} // namespace

// The time-stamp text: a KXV file shows its frame time stamp (none is set, so 0);
// an AVI or DV file has no text.
TEST_F(OlderValues, TimestampTextOfAKxvFileIsItsFrameStampAndEmptyElsewhere)
{
    const std::vector<QByteArray> frames{plain.mid(0, 144000), plain.mid(144000, 144000), plain.mid(288000, 144000)};
    // The expected text is formatted by Display_Mill_Time itself, so the KXV cases check which
    // value is shown and not how a time is written.
    const struct { QString name; QByteArray bytes; QString text; } cases[] = {
        {QStringLiteral("heat.kx1"), makeKxv1(frames, 1, 3), Display_Mill_Time(0, false)},
        {QStringLiteral("heat.kx2"), makeKxv1(frames, 1, 3), Display_Mill_Time(0, false)},
        {QStringLiteral("film.avi"), wrapInAvi(dir.path(), plain), QString()},
        {QStringLiteral("film.dv"), plain, QString()},
    };
    for (const auto &c : cases) {
        cls_VideoFile_handler f;
        ASSERT_TRUE(f.Open_File(put(c.name, c.bytes))) << c.name.toStdString();
        ASSERT_TRUE(f.Read_Frame(1, 1)) << c.name.toStdString();
        EXPECT_EQ(f.Timestamp_formatted(), c.text) << c.name.toStdString();
        f.Close_File();
    }
}

TEST_F(OlderValues, PlayerTimesCountFromTheBaseTimeUntilTheFileCloses)
{
    const QString path = put(QStringLiteral("film.avi"), wrapInAvi(dir.path(), plain));
    cls_VideoFile_handler f;
    ASSERT_TRUE(f.Open_File(path));
    ASSERT_TRUE(f.Read_Frame(3, 1));
    EXPECT_EQ(f.Frame_Length(), 144000);
    // At 25 frames per second a frame lasts 40 ms, and frame 1 is at 0, so frame 3 is at 2 * 40 =
    // 80.
    EXPECT_FLOAT_EQ(f.Player_Time(), 80.0F);
    EXPECT_FALSE(f.has_Base_Time());
    // The base becomes the time of the frame held, here 80. Later times are counted from it: frame
    // 3 gives 80 - 80 = 0 and frame 1 gives 0 - 80 = -80.
    f.Set_Base_time(true);
    EXPECT_TRUE(f.has_Base_Time());
    EXPECT_FLOAT_EQ(f.Player_Time(), 0.0F);
    ASSERT_TRUE(f.Read_Frame(1, 1));
    EXPECT_FLOAT_EQ(f.Player_Time(), -80.0F);
    f.Set_Base_time(false);
    EXPECT_FALSE(f.has_Base_Time());
    f.Set_Base_time(true); // the player time of frame 1 is 0: no base time
    EXPECT_FALSE(f.has_Base_Time());
    // Frame 2 is at 40 ms, so a base time can be set again; without one, the checks after
    // Close_File could not show that closing clears it.
    ASSERT_TRUE(f.Read_Frame(2, 1));
    f.Set_Base_time(true);
    f.Close_File();
    EXPECT_FALSE(f.has_Base_Time());
    EXPECT_FLOAT_EQ(f.Player_Time(), 0.0F);
}

TEST_F(OlderValues, AviFrameGoesBackIntoItsChunkAndNowhereElse)
{
    const QByteArray avi = wrapInAvi(dir.path(), plain);
    const QString path = put(QStringLiteral("traced.avi"), avi);
    {
        // The scope ends this handler before the file is read back, so the comparison sees what is
        // on disk after closing.
        cls_VideoFile_handler f;
        ASSERT_TRUE(f.Open_File(path));
        ASSERT_TRUE(f.Prepare_Field(3)); // frame 2, field 1
        f.Update_Trace_Data(4, 321, 123);
        f.Close_File();
    }
    const QByteArray after = readAll(path);
    ASSERT_EQ(after.size(), avi.size());
    // The frame is found by its own bytes in the untouched AVI, which keeps the expected place
    // independent of the index the handler uses.
    const qsizetype frame2 = avi.indexOf(plain.mid(144000, 144000));
    ASSERT_GT(frame2, 0);
    const qsizetype block = frame2 + cls_VideoFile_handler::kTraceBlockAt;
    EXPECT_EQ(after.mid(block, 4), QByteArray("KXTD"));
    // Equal sizes, an equal part before the block and an equal part after it together prove that
    // only the trace block changed.
    EXPECT_EQ(after.left(block), avi.left(block));
    EXPECT_EQ(after.mid(block + cls_VideoFile_handler::kTraceBlockSize),
              avi.mid(block + cls_VideoFile_handler::kTraceBlockSize));
    cls_VideoFile_handler again;
    ASSERT_TRUE(again.Open_File(path));
    ASSERT_TRUE(again.Read_Frame(2, 1));
    // A fresh handler has to fill its record from the stored frame, and the record must match the
    // block in the file byte for byte.
    again.Read_Trace_Data();
    const auto &stored = again.Read_Trace_Record();
    EXPECT_EQ(QByteArray(reinterpret_cast<const char *>(stored.data()), int(stored.size())),
              after.mid(block, cls_VideoFile_handler::kTraceBlockSize));
}

TEST_F(OlderValues, AviPropertyTextHasItsOwnLines)
{
    const QByteArray avi = wrapInAvi(dir.path(), plain);
    const QString path = put(QStringLiteral("props.avi"), avi);
    cls_VideoFile_handler f;
    ASSERT_TRUE(f.Open_File(path));
    const QString text = f.Property_String();
    const QString crlf = QStringLiteral("\r\n");
    // Each line is looked for with a line break on both sides, so "Fps = 25" would not be
    // satisfied by "Fps = 250", and a property on the very first or last line without its break
    // would fail.
    for (const QString &line :
         {QStringLiteral("Num frames = 3"), QStringLiteral("Dimensions w*h = 720 * 576"), QStringLiteral("NTSC: False"),
          QStringLiteral("Fourcc = ") + f.AVI_Info().VideoCodec(), QStringLiteral("Fps = 25"),
          QStringLiteral("kByte/frame =   ") + QString::number(qRound(double(avi.size()) / 3 / 1024)),
          QStringLiteral("Has XML chunk = False")})
        EXPECT_TRUE(text.contains(crlf + line + crlf)) << line.toStdString() << "\n" << text.toStdString();
}

TEST_F(OlderValues, TimeCodeTextHasNineLinesOfTheFrameHeld)
{
    const QString path = put(QStringLiteral("clip.dv"), plain);
    cls_VideoFile_handler f;
    ASSERT_TRUE(f.Open_File(path));
    ASSERT_TRUE(f.Read_Frame(2, 1));
    const QString text = f.Timecode_string();
    // The text begins with a line break, so splitting it gives an empty first part and then the
    // nine lines, ten parts in all.
    const QStringList lines = text.split(QStringLiteral("\r\n"));
    ASSERT_EQ(lines.size(), 10) << text.toStdString();
    EXPECT_TRUE(lines[0].isEmpty());
    // These module functions take no frame argument and answer from state the module holds. They
    // are compared while frame 2 is still the frame last read; reading another frame in between
    // could change the expected values.
    EXPECT_EQ(lines[1], QStringLiteral("Rec. date ") + DV_Timecode_module::DV_Rec_DateTime_Text());
    EXPECT_EQ(lines[2], QStringLiteral("Timecode: ") + DV_Timecode_module::DV_Timecode_Text());
    EXPECT_EQ(lines[9], QStringLiteral("Zoom = ") + DV_Timecode_module::DV_Camera2_Value2());
    EXPECT_EQ(f.DV_data_hours(), DV_Timecode_module::DV_Rec_Hours());
    EXPECT_EQ(f.DV_data_minutes(), DV_Timecode_module::DV_Rec_Minutes());
    EXPECT_EQ(f.Timestamp_string(), QStringLiteral("\r\nDV frame timestamp = 0"));
    EXPECT_EQ(f.Frame_Rate(), 25);
    const QString copy = dir.file(QStringLiteral("frame_copy.dv"));
    // The copy is the bare frame held, here frame 2, which is bytes 144000 to 287999 of the
    // source.
    ASSERT_TRUE(f.xWrite_DV_frame(copy));
    EXPECT_EQ(readAll(copy), plain.mid(144000, 144000));
}

TEST_F(OlderValues, SdvSelectionIsTheRecordsOwnAndIsWrittenBack)
{
    const std::vector<QByteArray> frames = splitFrames(plain, 144000);
    const QString path = put(QStringLiteral("sel.sdv"), makeSdv(frames, 1, 3, 2, false));
    {
        cls_VideoFile_handler f;
        ASSERT_TRUE(f.Open_File(path));
        EXPECT_EQ(f.Selection_start(), 2);
        EXPECT_EQ(f.Selection_end(), 0);
        // The end differs from the stored 0 and from the start 2, so a 3 found later can only come
        // from this call.
        f.setSelection_end(3);
        EXPECT_EQ(f.Selection_end(), 3);
        f.Close_File();
    }
    const QByteArray after = readAll(path);
    // The selection end is a 16-bit little-endian number at byte 40 of the file. Checking the raw
    // bytes as well as a second handler shows that the value was really written and is also read
    // from there.
    EXPECT_EQ(qFromLittleEndian<qint16>(after.constData() + 40), 3);
    cls_VideoFile_handler again;
    ASSERT_TRUE(again.Open_File(path));
    EXPECT_EQ(again.Selection_end(), 3);
}

TEST_F(OlderValues, KxvHeaderAndXmlTextAreReachable)
{
    const std::vector<QByteArray> frames = splitFrames(plain, 144000);
    const QByteArray file = makeKxv1(frames, 1, 3);
    const QString path = put(QStringLiteral("rec.kx1"), file);
    cls_VideoFile_handler f;
    ASSERT_TRUE(f.Open_File(path));
    EXPECT_EQ(QByteArray(reinterpret_cast<const char *>(f.KXV_header_addr()), 20), file.left(20));
    EXPECT_EQ(f.XML_Header_string(), f.header().XML_string());
    EXPECT_EQ(f.Get_DOM_string(), f.XML_Header_string());
    Cls_XML_header other;
    other.Create_Header();
    // The open file was made with one stream, so a count of 2 in its header can only have come
    // from parsing this text.
    other.Streams_no(2);
    f.setXML_Header_string(other.XML_string());
    EXPECT_EQ(f.header().Streams_no(), 2);
    EXPECT_EQ(readAll(path), file) << "setting the text writes nothing";
}

TEST_F(OlderValues, DvOffsetIsTheFirstNonZeroByte)
{
    cls_VideoFile_handler f;
    const QString padded = put(QStringLiteral("padded.dv"), QByteArray(7, '\0') + plain);
    EXPECT_TRUE(f.find_DV_offset(padded));
    EXPECT_EQ(f.DV_Offset(), 7);
    EXPECT_FALSE(f.find_DV_offset(put(QStringLiteral("zeros.dv"), QByteArray(2000, '\0'))));
    // A search that finds only zeros returns false and leaves the offset of the last successful
    // search in place, so callers have to look at the result before using DV_Offset.
    EXPECT_EQ(f.DV_Offset(), 7);
    EXPECT_FALSE(f.find_DV_offset(dir.file(QStringLiteral("missing.dv"))));
}

TEST_F(OlderValues, PrereadReportsRoundedPercentages)
{
    // 3 MiB in 1 MiB blocks: a third, two thirds (66.7 rounds to 67), all.
    const QByteArray dv = makeDv(dir.path(), 25, 22).left(3145728);
    // Twenty-two frames are 3168000 bytes, enough to cut 3145728 from; 21 frames would give
    // 3024000 and fail here. The cut leaves the last frame incomplete.
    ASSERT_EQ(dv.size(), 3145728);
    const QString path = put(QStringLiteral("long.dv"), dv);
    cls_VideoFile_handler f;
    ASSERT_TRUE(f.Open_File(path));
    QList<int> seen;
    f.onPrereadpct = [&](int16_t pct) { seen << pct; };
    f.Preread_File();
    // The -1 after 100 is no percentage but the last call of the run, so a receiver must handle it
    // apart from the others.
    EXPECT_EQ(seen, (QList<int>{33, 67, 100, -1}));
}

TEST_F(OlderValues, BenchmarksDecodeDeinterlaceTurnAndTimeTheFileReads)
{
    cls_VideoFile_handler f;
    // No file is open up to the clock test below. The steps build on each other: the decoded
    // picture feeds the deinterlaced field, and that field feeds the rotated bitmap.
    f.Bench_Prepare();
    EXPECT_EQ(f.Field_Target(1).Width(), 720);
    EXPECT_EQ(f.Field_Target(1).Height(), 576);
    // The counter is read after Bench_Prepare, so decoding done there does not count towards the
    // single one expected.
    const int64_t decodes = f.Decodes();
    f.Benchmark_Decomp_Once();
    EXPECT_EQ(f.Decodes(), decodes + 1);
    f.Benchmark_Deint_Once();
    const cDIBSection &field = f.Field_Target(1);
    // Samples 36 pixels down the middle column. The mask drops the top byte of each pixel, so an
    // all-black picture adds up to 0 even if that byte is set.
    uint64_t sum = 0;
    for (int y = 0; y < field.Height(); y += 16)
        sum += field.pixel(360, y) & 0xFFFFFF;
    EXPECT_GT(sum, 0u) << "the decoded sample frame reached the field";
    f.Benchmark_Rotate_Once();
    // A quarter turn clockwise makes the old height of 576 the new width, so the pixel at (0, 0)
    // lands in the last column, at (575, 0).
    EXPECT_EQ(f.Rotated_Bitmap().Width(), 576);
    EXPECT_EQ(f.Rotated_Bitmap().pixel(575, 0), field.pixel(0, 0)) << "the top left corner turns to the top right";
    for (int n = 0; n < 8; ++n) { // the ones that do nothing stay harmless
        f.benchmark_deint();
        f.Benchmark_Rotate(int16_t(n));
        f.Benchmark_Decomp();
        f.benchmark_mirror();
        f.Benchmark_Draw_to_Picture();
        f.Benchmark_Draw_to_Picture_Once();
        f.Benchmark_Draw_to_DC();
    }
    EXPECT_EQ(f.Bench_rotate(), 0);

    const QString path = put(QStringLiteral("bench.dv"), makeDv(dir.path(), 25, 22));
    ASSERT_TRUE(f.Open_File(path));
    int64_t clock = 1000;
    // Every reading moves this clock on by 50, so the result does not depend on the machine's
    // speed. It does depend on how often the clock is read: one more reading between start and end
    // would change the text.
    f.benchClock = [&] { return clock += 50; };
    f.benchmark_getfile();
    // The whole message list is compared, which also shows that none of the benchmarks before it
    // put up a message.
    EXPECT_EQ(messages(), QStringList{QStringLiteral("Get time = 2.5")});
}
