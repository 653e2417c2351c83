#include "header/cls_xml_header.h"
#include "platform/dialogs.h"
#include "tests/support/test_support.h"
#include "videofile/cls_videofile_handler.h"

#include <QFile>
#include <gtest/gtest.h>

// Damaged recordings: a clear failure, nothing of another frame or recording
// shown in its place, never a crash.
namespace {
struct Damaged {
    const char *file;
    bool opens;
    int frames;     // frames offered after opening
    int badFrame;   // a frame whose read must fail (0: none)
};

const Damaged kCases[] = {
    {"good.kx3", true, 3, 0},
    {"truncated.kx3", true, 2, 3},        // last record cut short: ignored
    {"zeroed_header.kx3", false, 0, 0},   // header block all zero
    {"wrong_marker.kx3", true, 3, 2},     // record 2 lacks "RGBS"
    {"oversize_length.kx3", true, 3, 2},  // record 2 claims a JPEG longer than its buffer
    {"extra_records.kx3", true, 3, 0},    // header counts 1, the file holds 3 complete records
};
} // namespace

TEST(DamagedRecordings, FixturesFailClearly)
{
    platform::ScriptedDialogs dialogs;
    platform::setDialogs(&dialogs);
    for (const Damaged &c : kCases) {
        const QString path = strivela::test::fixturesDir() + QStringLiteral("/videofile/") + QLatin1String(c.file);
        ASSERT_TRUE(QFile::exists(path)) << c.file;
        // Another recording's header must not carry over into a failed open.
        cls_VideoFile_handler f;
        f.setFile_name(strivela::test::fixturesDir() + QStringLiteral("/videofile/good.kx3"));
        f.Open_RGB_File();
        f.Close_File_clean();
        f.setFile_name(path);
        f.Open_RGB_File();
        EXPECT_EQ(f.File_open(), c.opens) << c.file;
        if (!c.opens) {
            EXPECT_FALSE(f.is_Strivela()) << c.file;
            continue;
        }
        EXPECT_EQ(f.num_Frames(), c.frames) << c.file;
        for (int n = 1; n <= 3; ++n) {
            f.Read_RGB_sample(int16_t(n), true);
            const bool shouldFail = n == c.badFrame;
            EXPECT_EQ(videofile::g_Read_Failure, shouldFail) << c.file << " frame " << n;
            if (shouldFail) {
                EXPECT_EQ(f.KX3_Capture_mill(), 0) << c.file; // not the previous frame's time
                EXPECT_FALSE(f.Sample_valid());
                // The corrupted-frame picture: blue.
                EXPECT_EQ(f.Frame_Bitmap().pixel(2, 2), 0xFF0000u) << c.file;
            }
        }
        f.Close_File_clean();
    }
    platform::setDialogs(nullptr);
}
