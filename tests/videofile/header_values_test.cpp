/*
 * Checks the values a recording keeps in its XML header through the video file object: defaults
 * without a file, ranges and errors, which calls reach the disk, the properties text, file locking
 * and the record size check. Most tests make a synthetic recording at one path, open it, change or
 * read values and compare the result with the object or with the bytes of the file. The fixture
 * provides a folder, scripted dialogs and a helper that turns a raised error into its number.
 * Setting a value and writing the header are separate steps for some members, so the order of set,
 * write, close and read matters.
 */
#include "common/globals.h"
#include "common/kxv_error.h"
#include "header/cls_xml_header.h"
#include "platform/dialogs.h"
#include "tests/support/test_support.h"
#include "tests/tools/kx3_synth.h"
#include "videofile/cls_videofile_handler.h"

#include <QFile>
#include <QLocale>
#include <fcntl.h>
#include <functional>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <unistd.h>

using strivela::test::readAll;

namespace {
class HeaderValuesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        platform::setDialogs(&dialogs);
        globals::g_Data_Folder = dir.path();
        // The properties text contains decimal numbers such as "0.1 MB"; the C locale fixes the
        // decimal point whatever the machine is set to.
        QLocale::setDefault(QLocale::c());
        path = dir.file(QStringLiteral("Heat3_values.kx3"));
    }
    void TearDown() override { platform::setDialogs(nullptr); }
    // A recording with frames, open on f.
    void openRecording(cls_VideoFile_handler &f, const kx3synth::Options &o = {})
    {
        ASSERT_EQ(kx3synth::makeRecording(path, o), QString());
        f.setFile_name(path);
        f.Open_RGB_File();
        ASSERT_TRUE(f.File_open());
    }
    // Runs fn and gives the number of the KxvError it raises, or 0 when it raises none. Other
    // exception types pass through and fail the test.
    int errorOf(const std::function<void()> &fn)
    {
        try {
            fn();
        } catch (const KxvError &e) {
            return e.number();
        }
        return 0;
    }
    strivela::test::TempDataDir dir;
    platform::ScriptedDialogs dialogs;
    QString path;
};
} // namespace

TEST_F(HeaderValuesTest, FreshObjectGivesTheDefaults)
{
    cls_VideoFile_handler f;
    EXPECT_EQ(f.Event_name(), QStringLiteral("Unknown"));
    EXPECT_EQ(f.Computer_name(), QStringLiteral("Unknown computer name"));
    EXPECT_EQ(f.Capture_Info(), QStringLiteral("Unknown Capture Info!"));
    EXPECT_TRUE(f.Lanes_Visible());
    EXPECT_EQ(f.Marathon_mode(), QStringLiteral("n"));
    EXPECT_EQ(f.SpecApp(), QStringLiteral("None"));
    EXPECT_EQ(f.comment(1), QString());
    EXPECT_FALSE(f.is_Strivela());
    EXPECT_EQ(f.Start_local_Mill_Time(1), 0); // no file name
    EXPECT_EQ(f.Heat_time(1, 3), 0);
    EXPECT_EQ(f.Start_HDMI_events(1), 0);
    EXPECT_EQ(f.Capture_source(), QString());
    // Most members answer with a default when there is no header to read, but these two raise an
    // error, so callers need an open recording first.
    EXPECT_EQ(errorOf([&] { f.Show_goalline(); }), kxv_err::ObjectNotSet);
    EXPECT_EQ(errorOf([&] { f.Creation_date(); }), kxv_err::ObjectNotSet);
    EXPECT_FALSE(f.setrotated(true));
}

TEST_F(HeaderValuesTest, HeatLaneAndGoalValues)
{
    cls_VideoFile_handler f;
    openRecording(f);
    // A lone space reads back as empty, yet the trailing space of "A 1 " is kept: blank text
    // counts as no ID, and other text is not trimmed.
    f.setHeat_ID(1, QStringLiteral(" "));
    EXPECT_EQ(f.Heat_ID(1), QString());
    f.setHeat_ID(1, QStringLiteral("A 1 "));
    EXPECT_EQ(f.Heat_ID(1), QStringLiteral("A 1 "));
    EXPECT_EQ(errorOf([&] { f.Heat_result(2, 3); }), kxv_err::ObjectNotSet);
    // Lane 16 is the last one accepted; 17 has no place to be stored and raises the same error as
    // heat 2 above.
    EXPECT_EQ(errorOf([&] { f.File_Lane_Pos(17, 1, 2); }), kxv_err::ObjectNotSet);
    f.File_Lane_Pos(16, 31, 42); // a 16-lane heat's last marker
    EXPECT_EQ(f.LaneX(16), 31);
    EXPECT_EQ(f.LaneY(16), 42);
    // 40000 is above 32767, the largest 16-bit value. Storing it passes and the error comes only
    // on reading LaneX; the Y value of the same lane stays readable.
    f.File_Lane_Pos(3, 40000, 12);
    EXPECT_EQ(errorOf([&] { f.LaneX(3); }), kxv_err::Overflow);
    EXPECT_EQ(f.LaneY(3), 12);
    f.Set_Goal_Line(10, 20, 30, 40);
    int16_t x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    f.Get_Goalline(x1, y1, x2, y2);
    EXPECT_EQ((std::vector<int>{x1, y1, x2, y2}), (std::vector<int>{10, 20, 30, 40}));
    f.setHeat_time(1, 3, 52340);
    f.setHeat_Clicktime(1, 3, 1000100);
    f.setHeat_Goalfield(1, 3, 77);
    // Heat_result and Heat_time give the same stored value, while click time and goal field are
    // kept apart from it.
    EXPECT_EQ(f.Heat_result(1, 3), 52340);
    EXPECT_EQ(f.Heat_time(1, 3), 52340);
    EXPECT_EQ(f.Heat_Clicktime(1, 3), 1000100);
    EXPECT_EQ(f.Heat_Goalfield(1, 3), 77);
    f.setStart_Lane_Zero(true);
    EXPECT_EQ(f.Start_lane(), 0);
    EXPECT_TRUE(f.Start_Lane_Zero());
    f.setStart_Lane_Zero(false);
    EXPECT_EQ(f.Start_lane(), 1);
    f.setShow_goalline(true);
    EXPECT_TRUE(f.Show_goalline());
}

// Separates members that write to the file at once from those that change only the object. Several
// pairs store similar values and differ just in this, such as Fix_Goal_Line and Set_Goal_Line, or
// Update_Heat_ID and setHeat_ID.
TEST_F(HeaderValuesTest, OnlyTheWritingMembersChangeTheFile)
{
    struct Case {
        const char *name;
        std::function<void(cls_VideoFile_handler &)> change;
        bool writes;
    };
    const Case cases[] = {
        {"Clear_Multi_Start", [](cls_VideoFile_handler &f) { f.Clear_Multi_Start(1); }, true},
        {"Set_Multi_Start", [](cls_VideoFile_handler &f) { f.Set_Multi_Start(1); }, true},
        {"Fix_Goal_Line", [](cls_VideoFile_handler &f) { f.Fix_Goal_Line(1, 2, 3, 4); }, true},
        {"Lanes_locked", [](cls_VideoFile_handler &f) { f.setLanes_locked(true); }, true},
        {"Update_Heat_ID", [](cls_VideoFile_handler &f) { f.Update_Heat_ID(1, QStringLiteral("F2")); }, true},
        {"Event_name", [](cls_VideoFile_handler &f) { f.setEvent_name(QStringLiteral("Regatta")); }, true},
        {"Heat_Start_Correction", [](cls_VideoFile_handler &f) { f.setHeat_Start_Correction(1, 120); }, true},
        {"Clear_Heats", [](cls_VideoFile_handler &f) { f.Clear_Heats(); }, false},
        {"Capture_Info", [](cls_VideoFile_handler &f) { f.setCapture_Info(QStringLiteral("cam")); }, false},
        {"Set_Goal_Line", [](cls_VideoFile_handler &f) { f.Set_Goal_Line(1, 2, 3, 4); }, false},
        {"Heat_ID", [](cls_VideoFile_handler &f) { f.setHeat_ID(1, QStringLiteral("F2")); }, false},
    };
    for (const Case &c : cases) {
        cls_VideoFile_handler f;
        openRecording(f);
        // Start times are set and written first, so the clearing calls have something to remove
        // and the bytes taken next already match the object's header.
        f.setStart_local_mill(1, 5000);
        f.setStart_PC_mill(1, 6000);
        f.Write_XML_Header();
        const QByteArray before = readAll(path);
        c.change(f);
        // Compared while the recording is still open, so a change that would reach the disk only
        // at closing does not count as a write.
        EXPECT_EQ(readAll(path) != before, c.writes) << c.name;
        f.Close_File_clean();
    }
    cls_VideoFile_handler f;
    openRecording(f);
    f.setStart_local_mill(1, 5000);
    f.setStart_PC_mill(1, 6000);
    f.Clear_Heats();
    // Clear_Heats resets the local start to 0 but leaves the 6000 of the capture clock; only
    // Clear_Multi_Start removes that one, as the second handler sees after reopening.
    EXPECT_EQ(f.Start_local_Mill_Time(1), 0);
    EXPECT_EQ(f.Start_PC_Mill_time(1), 6000); // capture-clock starts stay
    f.Clear_Multi_Start(1);
    cls_VideoFile_handler r;
    f.Close_File_clean();
    r.setFile_name(path);
    r.Open_RGB_File();
    EXPECT_EQ(r.Start_PC_Mill_time(1), 0);
}

TEST_F(HeaderValuesTest, PropertiesText)
{
    // 10 frames of 12,000-byte records: 152,016 bytes.
    kx3synth::Options o;
    o.width = 320;
    o.height = 880;
    o.frames = 10;
    // 58 bytes of overhead make each record 12,000 bytes. Ten of them are 120,000, which leaves
    // 32,016 for the header block in the file size checked below.
    o.bufferSize = 12000 - 58;
    o.quality = 40;
    cls_VideoFile_handler f;
    EXPECT_EQ(f.KX3_Properties(), QString()); // no file name
    openRecording(f, o);
    // The expected lines rest on this length, so the test stops here if the synthetic recording
    // has another size.
    ASSERT_EQ(QFile(path).size(), 152016);
    const QString text = f.KX3_Properties();
    // 22 line breaks separate 23 lines, so the text has none after the last line, the empty
    // comment.
    EXPECT_EQ(text.count(QStringLiteral("\r\n")), 22);
    const QStringList lines = text.split(QStringLiteral("\r\n"));
    ASSERT_EQ(lines.size(), 23);
    EXPECT_EQ(lines[0], QStringLiteral("File size: 0.1 MB"));
    // 152,016 / 10 / 1024 is 14.8, shown as 14. The header is part of this average; a 12,000-byte
    // record alone would give 11.
    EXPECT_EQ(lines[1], QStringLiteral("Average frame size : 14 kB"));
    EXPECT_EQ(lines[2], QStringLiteral("Read RGB sample size  : 12000"));
    EXPECT_EQ(lines[3], QStringLiteral("Average compression ratio : 1%"));
    EXPECT_EQ(lines[4], QStringLiteral("Frames : 10"));
    EXPECT_EQ(lines[6], QStringLiteral("Rotated : False"));
    EXPECT_EQ(lines[8], QStringLiteral("Dimensions : 320*880"));
    EXPECT_EQ(lines[9], QStringLiteral("Fourcc : IJL"));
    EXPECT_EQ(lines[10], QStringLiteral("Codec : Intel"));
    EXPECT_EQ(lines[17], QStringLiteral("Interlaced : True"));
    EXPECT_EQ(lines[20], QStringLiteral("Capture .exe name : ") + f.header().Exe_Name());
    EXPECT_EQ(lines[22], QStringLiteral("Comment : "));
    f.Close_File_clean();

    // Line 1 follows the file length: whole megabytes without decimals, ties to even.
    const struct {
        qint64 length;
        const char *line;
    } sizes[] = {{20971520, "File size: 20 MB"}, {1153434, "File size: 1.1 MB"}, {1310720, "File size: 1.2 MB"}};
    // The recording is closed by now, and the text still follows the length on disk. 1,310,720
    // bytes are exactly 1.25 MB and become 1.2, since a tie goes to the even digit.
    for (const auto &s : sizes) {
        QFile file(path);
        ASSERT_TRUE(file.resize(s.length));
        EXPECT_EQ(f.KX3_Properties().section(QStringLiteral("\r\n"), 0, 0), QLatin1String(s.line)) << s.length;
    }
}

TEST_F(HeaderValuesTest, PropertiesOfATurnedRecording)
{
    kx3synth::Options o;
    o.width = 320;
    o.height = 880;
    o.rotated = true;
    cls_VideoFile_handler f;
    openRecording(f, o);
    const QStringList lines = f.KX3_Properties().split(QStringLiteral("\r\n"));
    ASSERT_EQ(lines.size(), 23);
    EXPECT_EQ(lines[6], QStringLiteral("Rotated : True"));
    // The stored size is still 320 by 880; only the text swaps the sides and adds the word.
    EXPECT_EQ(lines[8], QStringLiteral("Dimensions : 880*320 Rotated"));
}

TEST_F(HeaderValuesTest, FileInUse)
{
    EXPECT_EQ(cls_VideoFile_handler::IsFileInUse(dir.file(QStringLiteral("none.kx3"))), -999);
    ASSERT_EQ(kx3synth::makeRecording(path, {}), QString());
    EXPECT_EQ(cls_VideoFile_handler::IsFileInUse(path), 0);
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY);
    ASSERT_GE(fd, 0);
    // An flock lock belongs to the opened file, not to the process, so a second opening within
    // this same test meets it. Closing the descriptor releases it, and the last check gives 0
    // again.
    ASSERT_EQ(::flock(fd, LOCK_EX), 0);
    EXPECT_EQ(cls_VideoFile_handler::IsFileInUse(path), -1);
    ::close(fd);
    EXPECT_EQ(cls_VideoFile_handler::IsFileInUse(path), 0);
}

TEST_F(HeaderValuesTest, AnalyzeSampleLength)
{
    ASSERT_EQ(kx3synth::makeRecording(path, {}), QString());
    cls_VideoFile_handler f;
    // The handler has no file name yet: the check works on the path it is given, and it stays
    // silent when header and records agree.
    f.Analyze_Sample_Length(path);
    EXPECT_TRUE(dialogs.questions().empty());
    f.setFile_name(path);
    f.Open_RGB_File();
    // A wrong record size is put in the header and must be written and the file closed before the
    // check can find it there.
    f.header().L_RGB_Sample_Size(12345);
    f.Write_XML_Header();
    f.Close_File_clean();
    f.Analyze_Sample_Length(path);
    ASSERT_EQ(dialogs.questions().size(), 1);
    EXPECT_EQ(dialogs.questions().front().text, QStringLiteral("sample size missmatch!"));

    kx3synth::Options empty;
    empty.frames = 0;
    const QString bare = dir.file(QStringLiteral("bare.kx3"));
    ASSERT_EQ(kx3synth::makeRecording(bare, empty), QString());
    // Without a single record there is nothing to measure, and this ends in an error instead of a
    // message.
    EXPECT_EQ(errorOf([&] { f.Analyze_Sample_Length(bare); }), kxv_err::SubscriptOutOfRange);
}
