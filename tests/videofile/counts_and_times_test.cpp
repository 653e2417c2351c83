/*
 * Checks how the recording handler counts frames and fields, turns them into times, treats the
 * header and reports file trouble. A shared fixture supplies a temporary folder, a path and
 * scripted dialogs; tests that need a recording first synthesise one at that path, then open it
 * and drive the handler by field or frame number. Fields count from 1, two to an interlaced frame,
 * and give the frame, the field shown and the time. Tests of header values alone fill a header in
 * memory and need no file.
 */
#include "common/event_log.h"
#include "common/globals.h"
#include "common/picture_box.h"
#include "common/time_text.h"
#include "header/cls_xml_header.h"
#include "platform/dialogs.h"
#include "tests/support/test_support.h"
#include "tests/tools/kx3_synth.h"
#include "videofile/cls_videofile_handler.h"

#include <QLocale>
#include <QFile>
#include <functional>
#include <gtest/gtest.h>

namespace {
class CountsAndTimesTest : public ::testing::Test {
protected:
    // Sets the path but creates no file there. The dialogs are swapped before a test makes its
    // handler, so messages are recorded instead of waiting for a user.
    void SetUp() override
    {
        platform::setDialogs(&dialogs);
        globals::g_Data_Folder = dir.path();
        path = dir.file(QStringLiteral("Heat2_counts.kx3"));
    }
    // The scripted dialogs die with the fixture, so the global pointer must be cleared first.
    void TearDown() override { platform::setDialogs(nullptr); }
    // A failed ASSERT_TRUE leaves this helper only; the calling test is marked failed but runs on.
    void open(cls_VideoFile_handler &f)
    {
        f.setFile_name(path);
        f.Open_RGB_File();
        ASSERT_TRUE(f.File_open());
    }
    strivela::test::TempDataDir dir;
    platform::ScriptedDialogs dialogs;
    QString path;
};
} // namespace

TEST_F(CountsAndTimesTest, SecondsOfTheHeaderFrameCount)
{
    // Frames at 25 a second, rounded to the nearest second: 1262 / 25 = 50.48 gives 50, 1263 / 25
    // = 50.52 gives 51.
    const struct { int16_t frames; int16_t seconds; } cases[] = {{1250, 50}, {1262, 50}, {1263, 51}, {0, 0}};
    for (const auto &c : cases) {
        cls_VideoFile_handler f;
        f.header().Create_Header();
        f.header().Frames_no(c.frames);
        EXPECT_EQ(f.Seconds(), c.seconds) << c.frames;
    }
}

TEST_F(CountsAndTimesTest, MillisecondsPerFrameFollowTheHeaderRate)
{
    // There are two possible durations here, not 1000 / fps: 31 already counts as 20 ms and 30
    // still as 40 ms. A rate of 0 also gives 40.
    const struct { const char *fps; int16_t ms; } cases[] = {{"50", 20}, {"31", 20}, {"30", 40}, {"25", 40}, {"0", 40}};
    for (const auto &c : cases) {
        cls_VideoFile_handler f;
        f.setFile_name(path);
        f.header().rgb(true);
        f.header().Create_Header();
        f.header().RGB_fps(QString::fromLatin1(c.fps));
        EXPECT_EQ(f.mill_per_Frame(), c.ms) << c.fps;
    }
}

TEST_F(CountsAndTimesTest, FieldsFramesAndTimesOfAnInterlacedRecording)
{
    kx3synth::Options o;
    o.frames = 4;
    ASSERT_EQ(kx3synth::makeRecording(path, o), QString());
    cls_VideoFile_handler f;
    open(f);
    EXPECT_EQ(f.num_Frames(), 4);
    EXPECT_EQ(f.Num_fields(), 8);
    // Equals the frame count even for an interlaced recording, unlike Num_fields, which is twice
    // that.
    EXPECT_EQ(f.KX3_Num_fields(), 4);
    PictureBox box;
    box.image() = QImage(320, 240, QImage::Format_RGB32);
    struct Step { int32_t field; int16_t frame; int16_t show; int32_t ms; const char *text; };
    // Field n belongs to frame (n + 1) / 2 and starts at (n - 1) * 20 ms: field 7 is the first
    // field of frame 4 at 120 ms. Field 0 is not refused but lands one field before the start, at
    // -20 ms.
    const Step steps[] = {
        {7, 4, 1, 120, "0.12"}, {2, 1, 2, 20, "0.02"}, {3, 2, 1, 40, "0.04"}, {0, 0, 2, -20, "-0.02"},
    };
    for (const Step &s : steps) {
        f.Draw_RGB_Field(s.field, box);
        EXPECT_EQ(f.KX3_Displayed_Frame(), s.frame) << s.field;
        EXPECT_EQ(f.Field_To_Show(), s.show) << s.field;
        EXPECT_EQ(f.Effective_time(), s.ms) << s.field;
        EXPECT_EQ(f.Formatted_Time(), QString::fromLatin1(s.text)) << s.field;
    }
    f.Draw_RGB_frame(3, box);
    // 99 stands for a whole frame rather than field 1 or 2. Its time counts in frames: (3 - 1) *
    // 40 = 80 ms.
    EXPECT_EQ(f.Field_To_Show(), 99);
    EXPECT_EQ(f.Effective_time(), 80);
    f.Close_File();
    EXPECT_EQ(f.num_Frames(), 0);
    // Closing resets the frame count and the sizes, but the field count and the field shown keep
    // their last values.
    EXPECT_EQ(f.Num_fields(), 8);
    EXPECT_EQ(f.Width(), 0);
    EXPECT_EQ(f.Height(), 0);
    EXPECT_EQ(f.Field_To_Show(), 99);
    f.Close_File(); // closed: nothing happens
    EXPECT_FALSE(f.File_open());
}

TEST_F(CountsAndTimesTest, ProgressiveRecordingHasOneFieldPerFrame)
{
    kx3synth::Options o;
    o.frames = 3;
    o.interlaced = false;
    ASSERT_EQ(kx3synth::makeRecording(path, o), QString());
    cls_VideoFile_handler f;
    open(f);
    EXPECT_EQ(f.Num_fields(), 3);
    EXPECT_EQ(f.KX3_Num_fields(), 3);
    PictureBox box;
    box.image() = QImage(320, 240, QImage::Format_RGB32);
    f.Draw_RGB_frame(3, box);
    EXPECT_EQ(f.Effective_time(), 40); // 20 ms per frame
}

TEST_F(CountsAndTimesTest, TimeStampTextOfAReadingObjectIsZero)
{
    kx3synth::Options o;
    o.frames = 2;
    ASSERT_EQ(kx3synth::makeRecording(path, o), QString());
    cls_VideoFile_handler f;
    open(f);
    EXPECT_EQ(f.Timestamp_formatted(), Display_Mill_Time(0, false));
    // One 40 ms frame after startMill, although the test has asked for no sample itself.
    EXPECT_EQ(f.Timestamp_long(), o.startMill + 40);
}

TEST_F(CountsAndTimesTest, FrameZeroReadsFrameOne)
{
    kx3synth::Options o;
    o.frames = 3;
    ASSERT_EQ(kx3synth::makeRecording(path, o), QString());
    cls_VideoFile_handler f;
    open(f);
    // Makes frame 3 the last one read, so that the request for frame 0 below cannot be met by a
    // frame already held.
    f.Read_RGB_sample(3, false);
    // Later counts are compared with this one, so reads made while opening do not matter.
    const int64_t reads = f.File_reads();
    f.Read_RGB_sample(0, false);
    EXPECT_TRUE(strivela::test::readAll(event_log::path()).contains(("!!! FNum 0->1 File: " + path).toLatin1()));
    EXPECT_EQ(f.Last_Read_Frame(), 1);
    EXPECT_EQ(f.KX3_Capture_mill(), o.startMill);
    EXPECT_EQ(f.File_reads(), reads + 1);
    f.Read_RGB_sample(1, false);
    EXPECT_EQ(f.File_reads(), reads + 1);
    // Frame 1 is held at this point and asking for it by number cost no read, yet asking for frame
    // 0 reads the file again.
    f.Read_RGB_sample(0, false);
    EXPECT_EQ(f.File_reads(), reads + 2);
}

TEST_F(CountsAndTimesTest, TopDelimiterOfTheHeader)
{
    const struct { const char *text; int16_t y; } cases[] = {{"0000", 0}, {"0", 0}, {"212", 212}};
    for (const auto &c : cases) {
        cls_VideoFile_handler f;
        f.header().Create_Header();
        f.header().Hdr_spare1(QString::fromLatin1(c.text));
        f.Read_Top_Delimiter();
        EXPECT_EQ(f.RGB_Topdelim_Y(), c.y) << c.text;
    }
}

TEST_F(CountsAndTimesTest, HeaderWriteStampsTheUpdateDate)
{
    kx3synth::Options o;
    o.frames = 1;
    ASSERT_EQ(kx3synth::makeRecording(path, o), QString());
    cls_VideoFile_handler f;
    f.setFile_name(path);
    f.header().Create_Header();
    // The clock may tick during the write, so the time is taken on both sides and either text is
    // accepted.
    const QString before = General_Now_Text();
    // The handler has a name but no open file here; the write opens it by itself.
    f.Write_XML_Header();
    const QString after = General_Now_Text();
    EXPECT_TRUE(f.File_open()); // a .kx3 header write leaves the file open
    const QString stamped = f.header().Update_Time();
    EXPECT_TRUE(stamped == before || stamped == after) << stamped.toStdString();
}

namespace {
QStringList texts(const platform::ScriptedDialogs &dialogs)
{
    QStringList t;
    for (const auto &q : dialogs.questions())
        t << q.text;
    return t;
}
} // namespace

TEST_F(CountsAndTimesTest, FileProblemsAreShownWithTheirTexts)
{
    // The parent folder does not exist, so creating and opening both fail.
    const QString nowhere = dir.file(QStringLiteral("no_such_folder/Heat9.kx3"));
    struct Case {
        const char *what;
        std::function<void(cls_VideoFile_handler &)> act;
        QString startsWith;
    };
    const Case cases[] = {
        {"create in a missing folder",
         [&](cls_VideoFile_handler &f) {
             f.setFile_name(nowhere);
             f.Create_File();
         },
         QStringLiteral("File error! Check capture folder! \r\n")},
        {"open a missing recording",
         [&](cls_VideoFile_handler &f) {
             f.setFile_name(nowhere);
             f.Open_RGB_File();
         },
         QStringLiteral("Windows error when trying to open file: ") + nowhere + QStringLiteral("\r\nWindows says: ")},
        {"buffer size 0",
         [](cls_VideoFile_handler &f) { f.Set_JPG_Maxsize(0); },
         QStringLiteral("JPG compression problem, please restart program!")},
    };
    for (const Case &c : cases) {
        // Queued before the action runs, because the action itself brings up the message that
        // takes the answer.
        dialogs.answerMessage(1);
        cls_VideoFile_handler f;
        // A known size other than 0, so the check at the end can tell a kept buffer from a changed
        // one.
        f.Set_JPG_Maxsize(20000);
        // The dialogs object is shared by the cases and its list keeps growing, so each case
        // counts from here.
        const int before = int(dialogs.questions().size());
        c.act(f);
        ASSERT_EQ(int(dialogs.questions().size()), before + 1) << c.what;
        EXPECT_TRUE(texts(dialogs).last().startsWith(c.startsWith)) << c.what << ": " << texts(dialogs).last().toStdString();
        EXPECT_FALSE(f.File_open()) << c.what;
        EXPECT_EQ(f.JPG_Maxsize(), 20000) << c.what; // the buffer keeps its size
    }
}

TEST_F(CountsAndTimesTest, HeaderWriteLeavesOnlyARecordingOpen)
{
    kx3synth::Options o;
    o.frames = 1;
    ASSERT_EQ(kx3synth::makeRecording(path, o), QString());
    const QString older = dir.file(QStringLiteral("Heat3_old.kx1"));
    QFile out(older);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(QByteArray(200, '\0'));
    // Writes out buffered bytes and releases the file before the handler uses it.
    out.close();
    const struct { QString name; bool open; } cases[] = {{path, true}, {older, false}};
    for (const auto &c : cases) {
        cls_VideoFile_handler f;
        f.setFile_name(c.name);
        f.header().Create_Header();
        f.Write_XML_Header();
        EXPECT_EQ(f.File_open(), c.open) << c.name.toStdString();
    }
}

// A frame decoded at another size than the recording's header names: the field
// bitmap follows the frame, the mismatch is logged with the file and raised once.
TEST_F(CountsAndTimesTest, FieldBitmapFollowsAFrameOfAnotherSize)
{
    kx3synth::Options o;
    o.frames = 3;
    ASSERT_EQ(kx3synth::makeRecording(path, o), QString());
    {
        // Changes the width in the header to 300 while the stored pictures keep theirs. The file
        // is closed again before the second handler opens it and meets the mismatch.
        cls_VideoFile_handler edit;
        edit.setFile_name(path);
        edit.Open_RGB_File();
        edit.header().RGB_X(300);
        edit.Write_KX3_header();
        edit.Close_File();
    }
    cls_VideoFile_handler f;
    open(f);
    int raised = 0;
    f.onMismatchSize = [&raised] { ++raised; };
    PictureBox box;
    box.image() = QImage(320, 240, QImage::Format_RGB32);
    f.Draw_RGB_Field(1, box);
    EXPECT_TRUE(f.Deint_Size_Mismatch());
    f.Draw_RGB_Field(2, box);
    // The first draw has already fitted the field bitmap to the frame, so the second finds equal
    // sizes and clears the flag; the count of 1 below shows that the callback stays silent too.
    EXPECT_FALSE(f.Deint_Size_Mismatch());
    f.Draw_RGB_Field(3, box);
    EXPECT_EQ(raised, 1);
    EXPECT_EQ(f.Field_Bitmap().Width(), f.Frame_Bitmap().Width());
    EXPECT_TRUE(strivela::test::readAll(event_log::path())
                    .contains(("Deinterlace, size mismatch for file = " + path).toLatin1()));
}

TEST_F(CountsAndTimesTest, FormattedTimeUsesTheRegionalDecimalSign)
{
    kx3synth::Options o;
    o.frames = 4;
    ASSERT_EQ(kx3synth::makeRecording(path, o), QString());
    cls_VideoFile_handler f;
    open(f);
    PictureBox box;
    box.image() = QImage(320, 240, QImage::Format_RGB32);
    f.Draw_RGB_Field(7, box);
    // Holds the default locale of this moment. It is put back before the text is checked, since
    // the default is process-wide and other tests expect "0.12" with a point.
    const QLocale saved;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    const QString text = f.Formatted_Time();
    QLocale::setDefault(saved);
    EXPECT_EQ(text, QStringLiteral("0,12"));
    f.Close_File();
}
