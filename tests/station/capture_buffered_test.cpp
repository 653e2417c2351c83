// Buffered capture: with direct writing off, a segment's frames are kept in memory while it is
// open and appended whole, compressed by the video file object, when it ends.
#include "capture/cls_capture_hdmi.h"
#include "common/progress_window.h"
#include "common/window_registry.h"
#include "tests/station/station_fixture.h"
#include "videofile/captured_frames.h"
#include "videofile/kx3_format.h"

#include <QFile>
#include <QFileInfo>

namespace {
// What a fresh handler reads back from a finished recording. The defaults describe a file that
// would not open: no frames, yet allValid still true, so allValid proves something only beside a
// check of the frame count.
struct Read {
    int frames = 0;
    int segments = 0;
    int32_t sampleSize = 0;
    bool allValid = true;
    std::vector<int32_t> mills;
};

Read reopen(const QString &path)
{
    Read r;
    cls_VideoFile_handler f;
    f.setFile_name(path);
    f.Open_RGB_File();
    if (!f.File_open())
        return r;
    r.frames = f.num_Frames();
    r.segments = f.Segments_Num();
    r.sampleSize = f.Read_RGB_Sample_size();
    r.allValid = !f.RGB_samplesize_error() && !f.RGB_Numsamples_error();
    // Frames are numbered from 1, while mills is indexed from 0: frame n has its time in mills[n -
    // 1].
    for (int16_t n = 1; n <= r.frames; ++n) {
        f.Read_RGB_sample(n, true);
        // One bad frame makes allValid false for good. The JPEG size may vary from frame to frame
        // but must leave at least 58 bytes of the common sample size.
        r.allValid = r.allValid && f.Sample_valid() && !videofile::g_Read_Failure &&
                     f.Frame_Bitmap().Width() == f.Width() && f.KX3_JPEG_Size() <= r.sampleSize - 58;
        r.mills.push_back(f.KX3_Capture_mill());
    }
    return r;
}

class BufferedCaptureTest : public StationTest {
protected:
    void SetUp() override
    {
        StationTest::SetUp();
        globals::g_Direct_Write = false;
    }
    void TearDown() override
    {
        // The collection is global, so frames a test leaves in it would otherwise be carried into
        // the next test.
        videofile::Empty_Collection(videofile::g_Captured_Frames);
        StationTest::TearDown();
    }
};
} // namespace

TEST_F(BufferedCaptureTest, SegmentIsKeptWhileOpenAndAppendedWholeAtItsEnd)
{
    newFile(0, QStringLiteral("7"));
    st->Handle_Start_Event(0, false);
    const QString path = st->panel(0).fileLabel;
    // Taken after the start event, so whatever creating and starting the heat wrote is already
    // counted and only frames could change it.
    const int64_t before = QFileInfo(path).size();

    st->Handle_Capture_Start(0);
    ASSERT_TRUE(st->capturing());
    EXPECT_FALSE(st->fileHandler().File_open()); // nothing is opened while frames are kept
    frames(12);
    EXPECT_EQ(st->camera()->Buff_Num(), 12);
    EXPECT_EQ(QFileInfo(path).size(), before);
    st->Handle_Capture_End(0);
    EXPECT_FALSE(st->capturing());
    EXPECT_EQ(st->camera()->Buff_Num(), 0);
    EXPECT_FALSE(st->fileHandler().File_open());
    EXPECT_EQ(form<Frm_progress>().caption(), QStringLiteral("Appending frames"));
    EXPECT_EQ(form<Frm_progress>().percent(), 100);
    EXPECT_FALSE(form<Frm_progress>().isVisible());

    frames(3); // not kept: no segment is open
    EXPECT_EQ(st->camera()->Buff_Num(), 0);
    st->Handle_Capture_Start(0);
    frames(5);
    st->Handle_Capture_End(0);

    const Read r = reopen(path);
    EXPECT_EQ(r.frames, 17);
    EXPECT_EQ(r.segments, 2);
    EXPECT_TRUE(r.allValid);
    EXPECT_GT(r.sampleSize, 58);
    // One header block, then 12 + 5 = 17 samples of equal size: the second append follows the
    // first with nothing between them.
    EXPECT_EQ(QFileInfo(path).size(), kx3::kHeaderBlockSize + 17 * int64_t(r.sampleSize));
    ASSERT_EQ(r.mills.size(), 17u);
    // Stops at index 11, the last frame of the first segment; index 12 is the first frame of the
    // second.
    for (size_t k = 1; k < 12; ++k)
        EXPECT_GT(r.mills[k], r.mills[k - 1]) << k;
    EXPECT_GT(r.mills[12] - r.mills[11], r.mills[1] - r.mills[0]); // the 3 frames between are not there
    EXPECT_TRUE(st->panel(0).fileSizeText.startsWith(QStringLiteral("2/"))) << st->panel(0).fileSizeText.toStdString();
    EXPECT_TRUE(messages().isEmpty()) << messages().join('|').toStdString();
}

TEST_F(BufferedCaptureTest, MissingRecordingKeepsTheFrames)
{
    newFile(0, QStringLiteral("8"));
    st->Handle_Start_Event(0, false);
    const QString path = st->panel(0).fileLabel;
    st->Handle_Capture_Start(0);
    frames(4);
    // Removed while the segment is open, so the loss is first met when the end of the segment
    // tries to append.
    ASSERT_TRUE(QFile::remove(path));
    st->Handle_Capture_End(0);
    // The message is compared letter for letter, spelling included.
    EXPECT_EQ(messages().last(), QStringLiteral("Errror,Handle_Capture_End, can't find output file!"));
    // A failed append must neither drop the four kept frames nor create a new file in place of the
    // lost one.
    EXPECT_EQ(st->camera()->Buff_Num(), 4);
    EXPECT_FALSE(QFileInfo::exists(path));
}
