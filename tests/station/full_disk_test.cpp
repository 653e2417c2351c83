// The capture station on a capture folder that fills up, and with a crop the camera's picture
// cannot hold: one report or message, nothing lost, nothing half made left behind.
#include "common/error_handler.h"
#include "videofile/kx3_format.h"
#include "platform/raw_file.h"
#include "tests/station/station_fixture.h"
#include "tests/support/header_frames.h"

#include <QDir>
#include <QFileInfo>

using namespace station;

namespace {

using strivela::test::headerFrames;

class FullDiskTest : public StationTest {
protected:
    void SetUp() override
    {
        StationTest::SetUp();
        globals::g_Compiled = true;
        error_handler::setReportSink([this](const QString &what, int number, const QString &where) {
            reports << QString::number(number) + QStringLiteral(", ") + what + QStringLiteral(" | ") + where;
        });
    }
    void TearDown() override
    {
        error_handler::setReportSink({});
        RawFile::setSpaceLimit({});
        StationTest::TearDown();
    }
    // The capture folder's file system is full once a file reaches bytes.
    void fillAt(int64_t bytes)
    {
        RawFile::setSpaceLimit(
            [this, bytes](const QString &path) { return path.startsWith(captureFolder) ? bytes : -1; });
    }
    QStringList recordings() const { return QDir(captureFolder).entryList({QStringLiteral("*.kx3")}, QDir::Files); }

    QStringList reports;
};

} // namespace

TEST_F(FullDiskTest, AFolderThatFillsDuringASegmentEndsItOnceWithEveryFrameWrittenBefore)
{
    newFile(0, QStringLiteral("1"));
    st->Handle_Start_Event(0, false);
    const QString path = st->panel(0).recordingPath();
    st->Handle_Capture_Start(0);
    ASSERT_TRUE(st->capturing());
    frames(5);
    const int64_t written = QFileInfo(path).size();
    const int64_t record = (written - kx3::kHeaderBlockSize) / 5;
    ASSERT_GT(record, kx3::kRecordOverhead);
    // Room for two more records and half of a third.
    fillAt(written + 2 * record + record / 2);
    frames(40);

    EXPECT_EQ(reports, QStringList{"57, Device I/O error: No space left on device | "
                                   "Append_Compressed_RGB_Frame of Class Module cls_VideoFile_handler"});
    EXPECT_TRUE(dialogs.questions().empty());
    EXPECT_FALSE(st->capturing());
    EXPECT_FALSE(st->fileHandler().File_open());
    EXPECT_EQ(st->panel(0).fileSizeText, QStringLiteral("Disk full!"));
    // The half record is taken back; the header counts every whole one.
    EXPECT_EQ(QFileInfo(path).size(), kx3::kHeaderBlockSize + 7 * record);
    EXPECT_EQ(headerFrames(path), 7);

    // The button released later ends nothing more; a new press on the full disk reports once again.
    st->Handle_Capture_End(0);
    st->Handle_Capture_Start(0);
    frames(20);
    st->Handle_Capture_End(0);
    EXPECT_EQ(reports.size(), 2);
    EXPECT_EQ(headerFrames(path), 7);

    // With room again the heat goes on behind its last frame.
    RawFile::setSpaceLimit({});
    st->Handle_Capture_Start(0);
    ASSERT_TRUE(st->capturing());
    frames(4);
    st->Handle_Capture_End(0);
    EXPECT_EQ(headerFrames(path), 11);
    EXPECT_EQ(QFileInfo(path).size(), kx3::kHeaderBlockSize + 11 * record);
    EXPECT_EQ(reports.size(), 2);
}

TEST_F(FullDiskTest, NewFileOnAFullDiskLeavesNoRecordingBehind)
{
    fillAt(0);
    newFile(0, QStringLiteral("1"));
    EXPECT_EQ(reports,
              QStringList{"57, Device I/O error: No space left on device | Cmd_New_file_Click of Form Frm_capture"});
    EXPECT_TRUE(recordings().isEmpty()) << recordings().join('|').toStdString();
    EXPECT_EQ(heatState(st->panel(0)), HeatState::Empty);

    // With room again New file makes the recording.
    RawFile::setSpaceLimit({});
    clock.advance(2500);
    st->Command_newFile_Click(0);
    EXPECT_EQ(heatState(st->panel(0)), HeatState::Initiated);
    EXPECT_EQ(recordings().size(), 1);
    EXPECT_EQ(reports.size(), 1);
}

TEST_F(FullDiskTest, ACropLargerThanTheCameraPictureIsRefusedAtNewFile)
{
    // The crop in camera pixels, the camera turned, and the sizes as the operator sees them.
    struct Case {
        int16_t width, height;
        bool turned;
        const char *crop, *picture;
    } cases[] = {{3000, 3000, true, "3000*3000", "1080*1920"},
                 {1921, 1080, false, "1921*1080", "1920*1080"},
                 {1920, 1081, false, "1920*1081", "1920*1080"},
                 {2000, 800, true, "800*2000", "1080*1920"}};
    int panel = 0;
    for (const Case &c : cases) {
        globals::g_Capture_Crop = {c.width, c.height};
        globals::g_Rotated_Camera = c.turned;
        st->Set_OBJ_Capture_Crop();
        const size_t asked = dialogs.questions().size();
        dialogs.answerMessage(platform::vbOK);
        newFile(panel, QStringLiteral("1"));
        ASSERT_EQ(dialogs.questions().size(), asked + 1);
        EXPECT_EQ(dialogs.questions().back().text,
                  QStringLiteral("The crop %1 is larger than the camera's picture %2!\r\n"
                                 "Choose a smaller crop in the settings (Video Cropping).")
                      .arg(QLatin1String(c.crop), QLatin1String(c.picture)));
        EXPECT_EQ(heatState(st->panel(panel)), HeatState::Empty);
        EXPECT_TRUE(recordings().isEmpty());
        panel = (panel + 1) % CaptureStation::kPanels;
    }
    // The whole picture fits.
    globals::g_Capture_Crop = {1920, 1080};
    globals::g_Rotated_Camera = false;
    st->Set_OBJ_Capture_Crop();
    newFile(panel, QStringLiteral("2"));
    EXPECT_EQ(heatState(st->panel(panel)), HeatState::Initiated);
    EXPECT_TRUE(reports.isEmpty()) << reports.join('|').toStdString();
}
