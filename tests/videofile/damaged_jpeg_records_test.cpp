// A record whose JPEG has a damaged table: that frame shows as corrupted, every later frame shows.
#include "platform/dialogs.h"
#include "tests/support/jpeg_damage.h"
#include "tests/support/test_support.h"
#include "tests/tools/kx3_synth.h"
#include "videofile/cls_videofile_handler.h"

#include <gtest/gtest.h>

using strivela::test::JpegTable;

// Runs once for each kind of damaged JPEG table. The fixture owns the dialogs, so they must be
// unhooked before it goes.
class DamagedJpegRecords : public ::testing::TestWithParam<JpegTable> {
protected:
    void SetUp() override { platform::setDialogs(&m_dialogs); }
    void TearDown() override { platform::setDialogs(nullptr); }

    platform::ScriptedDialogs m_dialogs;
    strivela::test::TempDataDir m_dir;
};

TEST_P(DamagedJpegRecords, RecordOneDamagedShowsFramesTwoToN)
{
    kx3synth::Options options;
    options.width = 160;
    options.height = 120;
    options.frames = 6;
    // Supplies the JPEG for record n: record 1 gets the damaged table, the others stay intact, so
    // a later failure can only come from state left by the first.
    options.jpeg = [&](int n) {
        const QByteArray jpeg = kx3synth::jpegOf(kx3synth::framePicture(options, n), options.quality);
        return n == 1 ? strivela::test::damageJpegTable(jpeg, GetParam()) : jpeg;
    };
    const QString path = m_dir.file(QStringLiteral("damaged.kx3"));
    ASSERT_EQ(kx3synth::makeRecording(path, options), QString());

    cls_VideoFile_handler f;
    f.setFile_name(path);
    f.Open_RGB_File();
    ASSERT_TRUE(f.File_open());
    // The damaged record still counts as a frame; the damage shows up when it is decoded.
    ASSERT_EQ(f.num_Frames(), 6);
    // A single answer is enough, as one message is expected for the whole run.
    m_dialogs.answerMessage(platform::vbOK);
    f.Read_RGB_sample(1, true);
    EXPECT_EQ(f.Frame_Bitmap().pixel(2, 2), 0xFF0000u); // the corrupted-frame picture: blue
    for (int16_t n = 2; n <= 6; ++n) {
        f.Read_RGB_sample(n, true);
        // The frame's own picture: red over the top quarter.
        const uint32_t top = f.Frame_Bitmap().pixel(80, 5);
        // Red is the low byte and blue the third, so a leftover blue picture, 0xFF0000, fails both
        // checks. Limits replace exact values because JPEG is lossy.
        EXPECT_GT(top & 0xFF, 200u) << "frame " << n;
        EXPECT_LT((top >> 16) & 0xFF, 60u) << "frame " << n;
    }
    // Only the damaged frame was told.
    ASSERT_EQ(m_dialogs.questions().size(), 1u);
    EXPECT_EQ(m_dialogs.questions()[0].text, QStringLiteral("Failed to read JPG"));
    f.Close_File();
}

INSTANTIATE_TEST_SUITE_P(Tables, DamagedJpegRecords,
                         ::testing::Values(JpegTable::Huffman, JpegTable::Quantisation, JpegTable::FrameHeader),
                         [](const auto &info) {
                             // GoogleTest does not accept spaces in the name of a parameterised
                             // test, so they become underscores.
                             std::string name = strivela::test::jpegTableName(info.param);
                             for (char &c : name)
                                 if (c == ' ')
                                     c = '_';
                             return name;
                         });
