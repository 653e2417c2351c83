// Appending frames on a file system that fills up: the first failed write is reported once, the
// record written in part is taken back, and the recording keeps every whole frame before it.
#include "common/error_handler.h"
#include "common/globals.h"
#include "platform/dialogs.h"
#include "tests/support/header_frames.h"
#include "tests/support/test_support.h"
#include "videofile/cls_videofile_handler.h"
#include "videofile/kx3_format.h"
#include "platform/raw_file.h"

#include <QFileInfo>
#include <gtest/gtest.h>

#include <cerrno>

namespace {

constexpr int32_t kBuffer = 16;
// A record on disk is the 16-byte JPEG buffer plus the format's fixed overhead, so the sizes
// expected below are the header block plus a number of whole records.
constexpr int64_t kRecord = kBuffer + kx3::kRecordOverhead;

class FullDiskAppendTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        platform::setDialogs(&dialogs);
        globals::g_Data_Folder = dir.path();
        globals::g_Compiled = true;
        error_handler::setReportSink([this](const QString &what, int number, const QString &where) {
            reports << QString::number(number) + QStringLiteral(", ") + what + QStringLiteral(" | ") + where;
        });
        path = dir.file(QStringLiteral("Heat1_full.kx3"));
        file.setFile_name(path);
        file.Create_File();
        file.setCropped_X(8);
        file.setCropped_Y(8);
        file.Create_KX3_header();
    }
    void TearDown() override
    {
        // The space limit and the report sink outlive a single test, and both lambdas hold a
        // pointer to this fixture, so they are cleared before its members are destroyed.
        RawFile::setSpaceLimit({});
        error_handler::setReportSink({});
        platform::setDialogs(nullptr);
    }
    void openForAppend()
    {
        file.Set_JPG_Maxsize(kBuffer);
        file.Open_RGB_File();
        file.Position_at_End();
    }
    bool append(int n)
    {
        // The bytes after the third are zero; n in the third byte makes the frames differ from one
        // another.
        const uint8_t jpeg[kBuffer] = {0xFF, 0xD8, uint8_t(n)};
        return file.Append_Compressed_RGB_Frame(36000000 + 40 * n, 1000000 + 40 * n, 40, 80, kBuffer, jpeg, n);
    }
    int16_t headerFrames() const { return strivela::test::headerFrames(path); }

    // Declared ahead of file, so the handler is destroyed first and its folder still exists at
    // that moment.
    strivela::test::TempDataDir dir;
    platform::ScriptedDialogs dialogs;
    QString path;
    cls_VideoFile_handler file;
    QStringList reports;
};

} // namespace

TEST_F(FullDiskAppendTest, TheFirstFailedWriteIsReportedOnceAndEveryWholeFrameStays)
{
    openForAppend();
    for (int n = 1; n <= 3; ++n)
        ASSERT_TRUE(append(n));
    // Room for a record and a half more.
    const int64_t full = kx3::kHeaderBlockSize + 4 * kRecord + kRecord / 2;
    // Frame 4 still fits, while frame 5 finds room for only half its record. Other paths get -1,
    // so the limit is tied to the recording alone.
    RawFile::setSpaceLimit([this, full](const QString &p) { return p == path ? full : -1; });
    EXPECT_TRUE(append(4));
    EXPECT_FALSE(append(5));
    for (int n = 6; n <= 20; ++n)
        EXPECT_FALSE(append(n));
    // Frames 5 to 20 are 16 failed appends, yet the list holds a single report.
    EXPECT_EQ(reports, QStringList{"57, Device I/O error: No space left on device | "
                                   "Append_Compressed_RGB_Frame of Class Module cls_VideoFile_handler"});
    // The error number stays readable after the failure and goes back to 0 only with Close_File,
    // so it has to be asked for before closing.
    EXPECT_EQ(file.Write_Error(), ENOSPC);
    EXPECT_EQ(QFileInfo(path).size(), kx3::kHeaderBlockSize + 4 * kRecord);
    file.Close_File();
    EXPECT_EQ(file.Write_Error(), 0);
    EXPECT_EQ(headerFrames(), 4);
    EXPECT_TRUE(dialogs.questions().empty());

    // With room again the next opening appends behind the last whole frame.
    RawFile::setSpaceLimit({});
    // The same handler object is used again: neither the earlier failure nor its error state may
    // block the new opening.
    openForAppend();
    EXPECT_TRUE(append(21));
    EXPECT_TRUE(append(22));
    EXPECT_TRUE(append(23));
    file.Close_File();
    EXPECT_EQ(headerFrames(), 7);
    EXPECT_EQ(QFileInfo(path).size(), kx3::kHeaderBlockSize + 7 * kRecord);
    EXPECT_EQ(reports.size(), 1);
}
