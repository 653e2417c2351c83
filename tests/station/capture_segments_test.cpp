/*
 * Drives a station through heats and capture segments, then opens the recordings it left on disk
 * and compares them with what was captured. A recording is made and its heat started, after which
 * a capture start and end bracket one segment, and camera frames stepped in between become its
 * records. Most checks read the file back through a fresh handler, so they see what was written
 * and not what the station remembers. The rest look at the panel's texts, the messages shown and
 * the sync calls made on the file.
 */
#include "tests/station/station_fixture.h"
#include "videofile/kx3_format.h"
#include "videofile/recording_sync.h"

#include <QFile>
#include <mutex>
#include <sys/stat.h>

#include <QFileInfo>

using namespace station;

namespace {
// The defaults are also the result for a recording that would not open: 0 frames and allValid
// still true. The frame count is therefore what tells a test expecting records that the open
// failed.
struct Opened {
    int frames = 0;
    int segments = 0;
    int32_t sampleSize = 0;
    bool sizeError = false;
    bool countError = false;
    std::vector<int32_t> events;
    std::vector<int32_t> mills;
    bool allValid = true;
};

// Opens the recording as the replay does and reads every record.
Opened reopen(const QString &path)
{
    Opened o;
    cls_VideoFile_handler f;
    f.setFile_name(path);
    f.Open_RGB_File();
    if (!f.File_open())
        return o;
    o.frames = f.KX3_Num_fields();
    o.segments = f.Segments_Num();
    o.sampleSize = f.Read_RGB_Sample_size();
    o.sizeError = f.RGB_samplesize_error();
    o.countError = f.RGB_Numsamples_error();
    // Records are numbered from 1, while the vectors filled here start at 0: record 11 is
    // events.at(10).
    for (int16_t n = 1; n <= o.frames; ++n) {
        f.Read_RGB_sample(n, true);
        // One bad record makes allValid false for good. The read failure flag is a global, so it
        // is looked at right after each read, before the next one can change it.
        o.allValid = o.allValid && f.Sample_valid() && !videofile::g_Read_Failure;
        o.events.push_back(f.Capture_HDMI_events());
        o.mills.push_back(f.KX3_Capture_mill());
    }
    f.Close_File();
    return o;
}

// The recording opens as the replay opens it: the counts, every record valid, one record size throughout.
Opened expectCleanRecording(const QString &path, int frames, int segments)
{
    const Opened o = reopen(path);
    EXPECT_EQ(o.frames, frames);
    EXPECT_EQ(o.segments, segments);
    EXPECT_FALSE(o.sizeError);
    EXPECT_FALSE(o.countError);
    EXPECT_TRUE(o.allValid);
    // The file must be the header block plus whole records of one size and nothing more, so a
    // half-written record or one of another size shows up here even when the header's counts are
    // right. The product is taken in 64 bits because a recording can outgrow 32.
    EXPECT_EQ(QFileInfo(path).size(), kx3::kHeaderBlockSize + frames * int64_t(o.sampleSize));
    return o;
}
} // namespace

TEST_F(StationTest, WholeHeatSegmentsAreAppendedAndCounted)
{
    newFile(0, QStringLiteral("5"));
    st->Handle_Start_Event(0, false);
    const QString path = st->panel(0).fileLabel;
    // The frame count at the start is the base for the event numbers stored in the records; the
    // first frame after it is startEvents + 1.
    const int32_t startEvents = st->frameEvents();

    st->Handle_Capture_Start(0);
    ASSERT_TRUE(st->capturing());
    frames(10);
    EXPECT_EQ(st->framesWritten(), 10);
    st->Handle_Capture_End(0);
    EXPECT_FALSE(st->capturing());
    frames(4); // not recorded
    st->Handle_Capture_Start(0);
    frames(2); // a short segment counts too
    st->Handle_Capture_End(0);

    const Opened o = expectCleanRecording(path, 12, 2);
    // Twelve is 10 + 2. The 4 frames between the segments passed the camera but not the file, and
    // the size is asserted because the element accesses below depend on it.
    ASSERT_EQ(o.events.size(), 12u);
    EXPECT_EQ(o.events.front(), startEvents + 1);
    // Index 10 is the first record of the second segment: 10 recorded and 4 skipped frames came
    // before it, so it is the 15th since the start.
    EXPECT_EQ(o.events.at(10), startEvents + 15); // the 4 frames between the segments are skipped
    EXPECT_EQ(o.mills.at(1) - o.mills.at(0), 20);
    // The number before the slash is the panel's segment count.
    EXPECT_TRUE(st->panel(0).fileSizeText.startsWith(QStringLiteral("2/")));

    st->Command_Finish_Click(0);
    EXPECT_EQ(heatState(st->panel(0)), HeatState::Finished);
}

TEST_F(StationTest, CaptureStartGuards)
{
    // The guards are met one at a time: no file, then a file whose heat has not started, then the
    // same heat with marathon mode lifting the second guard. Each refused start must leave the
    // station ready for the next attempt.
    st->Handle_Capture_Start(0);
    EXPECT_EQ(messages().last(), QStringLiteral("No file initiated!"));
    newFile(0, QStringLiteral("1"));
    st->Handle_Capture_Start(0);
    EXPECT_EQ(messages().last(), QStringLiteral("Heat not started!"));
    EXPECT_FALSE(st->capturing());
    globals::g_Marathon_Mode = true; // marathon captures an initiated heat
    st->Handle_Capture_Start(0);
    EXPECT_TRUE(st->capturing());
    frames(3);
    st->Handle_Capture_End(0);
    EXPECT_EQ(reopen(st->panel(0).fileLabel).frames, 3);
}

TEST_F(StationTest, SecondCaptureStartIsIgnoredAndTheSegmentEndsOnItsRecording)
{
    newFile(0, QStringLiteral("A"));
    st->Handle_Start_Event(0, false);
    newFile(1, QStringLiteral("B"));
    st->Handle_Start_Event(1, false);
    st->Set_Active_heat(0);
    st->Handle_Capture_Start(0);
    frames(5);
    st->Handle_Capture_Start(0); // the capture switch while the button is held
    st->Set_Active_heat(1);
    st->Handle_Capture_Start(1);
    // Neither the repeated start on panel 0 nor the start on panel 1 may move the open segment; it
    // stays with the panel it began on, even though the active heat has changed.
    EXPECT_EQ(st->capturePanel(), 0);
    frames(5);
    st->Handle_Capture_End(1); // ends the segment of panel A
    EXPECT_FALSE(st->capturing());
    EXPECT_FALSE(st->fileHandler().File_open());
    // Ten is 5 frames before the ignored starts and 5 after them. The 0 for panel B shows that
    // none of the later frames went to the newly active heat.
    EXPECT_EQ(reopen(st->panel(0).fileLabel).frames, 10);
    EXPECT_EQ(reopen(st->panel(1).fileLabel).frames, 0);
}

TEST_F(StationTest, RecordingThatCannotBeOpenedStartsNoSegment)
{
    newFile(0, QStringLiteral("1"));
    st->Handle_Start_Event(0, false);
    const size_t before = dialogs.questions().size();
    // The file goes away after the start, so every guard passes and it is the opening of the
    // recording that fails.
    QFile::remove(st->panel(0).fileLabel);
    st->Handle_Capture_Start(0);
    EXPECT_FALSE(st->capturing());
    // If the station took the segment for open, each of these 20 frames would try to write and
    // could raise its own message.
    frames(20);
    EXPECT_EQ(dialogs.questions().size(), before + 1); // one message, not one per frame
}

TEST_F(StationTest, ThreeSegmentsOfHeatAWhileHeatBStartsKeepEachRecordSize)
{
    newFile(0, QStringLiteral("A"));
    st->Handle_Start_Event(0, false);
    const QString a = st->panel(0).fileLabel;
    newFile(1, QStringLiteral("B"));
    const QString b = st->panel(1).fileLabel;
    st->Set_Active_heat(0);
    // An activation unlocks the camera's threshold; bigger JPEGs from now on, so B's start fixes a larger one.
    globals::g_Initial_Quality = 100;
    st->Set_OBJ_Capture_Crop();
    frames(5);
    // The three segments record 6, 12 and 6 frames, which makes the 24 expected below. The 5
    // frames before them and the 3 after each fall outside a segment and are not recorded.
    for (int seg = 0; seg < 3; ++seg) {
        st->Handle_Capture_Start(0);
        frames(6);
        if (seg == 1) {
            st->Handle_Start_Event(1, false); // heat B starts during A's second segment
            frames(6);
        }
        st->Handle_Capture_End(0);
        frames(3);
    }
    const Opened oa = expectCleanRecording(a, 24, 3);
    // A's record size was fixed before the quality was raised, yet no frame was dropped during its
    // segments.
    EXPECT_EQ(st->fileHandler().Dropped_frames(), 0);
    {
        cls_VideoFile_handler fb;
        fb.setFile_name(b);
        fb.Open_RGB_File();
        // A record is the JPEG buffer plus a fixed overhead, so the overhead is taken off A's
        // record size before it is compared with B's buffer size.
        EXPECT_GT(fb.RGB_Compressed_buffer_Size(), oa.sampleSize - kx3::kRecordOverhead); // B has its own, larger size
        fb.Close_File();
    }

    // B captures with its own record size.
    st->Set_Active_heat(1);
    st->Handle_Capture_Start(1);
    frames(5);
    st->Handle_Capture_End(1);
    expectCleanRecording(b, 5, 1);
    // A again: still its own size.
    st->Set_Active_heat(0);
    st->Handle_Capture_Start(0);
    frames(4);
    st->Handle_Capture_End(0);
    // The 4 new frames and the one new segment add to the 24 and 3 already there. The size must
    // equal the earlier one although B's recording, with its larger records, was open in between.
    EXPECT_EQ(expectCleanRecording(a, 28, 4).sampleSize, oa.sampleSize);
}

TEST_F(StationTest, StartFrameCountStaysValidAcrossCameraRestart)
{
    newFile(0, QStringLiteral("1"));
    st->Handle_Start_Event(0, false);
    const int32_t startEvents = st->frameEvents();
    st->Start_Camera(); // an activation restarts the camera's own count
    // The restart sets the camera's count back to 0, while the station's count must run on, since
    // records are placed relative to the start by it.
    EXPECT_EQ(st->camera()->HDMI_events(), 0);
    frames(3);
    st->Handle_Capture_Start(0);
    frames(2);
    st->Handle_Capture_End(0);
    const Opened o = reopen(st->panel(0).fileLabel);
    ASSERT_EQ(o.frames, 2);
    // Three frames pass unrecorded after the restart, so the first record is the fourth since the
    // start. A count taken straight from the camera would have lost startEvents.
    EXPECT_EQ(o.events.at(0), startEvents + 4);
}

TEST_F(StationTest, SwitchingToReplayEndsTheOpenSegmentFirst)
{
    int shown = 0;
    bool visible = false;
    links().showReplay = [&] {
        ++shown;
        visible = true;
    };
    // Visibility is answered from what showReplay set, so the station finds the replay window
    // shown from the moment it asked for it.
    links().replayVisible = [&] { return visible; };
    newFile(0, QStringLiteral("1"));
    st->Handle_Start_Event(0, false);
    st->Handle_Capture_Start(0);
    frames(7);
    st->Switch_to_Replay();
    EXPECT_EQ(shown, 1);
    EXPECT_FALSE(st->capturing());
    EXPECT_FALSE(st->fileHandler().File_open());
    EXPECT_FALSE(st->camera()->is_Running());
    EXPECT_EQ(reopen(st->panel(0).fileLabel).frames, 7);
}

TEST_F(StationTest, AStartWhileItsRecordingHasASegmentOpenIsKeptWhenTheSegmentEnds)
{
    newFile(0, QStringLiteral("3"));
    st->Handle_Start_Event(0, false);
    st->Handle_Capture_Start(0);
    frames(5);
    // The abort asks for confirmation, so the answer has to be queued before the call.
    dialogs.addAnswer(QStringLiteral("OK"));
    st->Handle_Abort(0); // Esc while Capture is held
    // The clock moves on so that the second start has a time of its own. A header still holding
    // the first start would then differ from the panel's value.
    clock.advance(1000);
    st->Handle_Start_Event(0, false); // started again, the segment still open
    const int32_t local = st->panel(0).m_Start_Local_Mill;
    ASSERT_GT(local, 0);
    frames(5);
    st->Handle_Capture_End(0);

    cls_VideoFile_handler f;
    f.setFile_name(st->panel(0).recordingPath());
    f.Open_RGB_File();
    ASSERT_TRUE(f.File_open());
    EXPECT_EQ(f.Start_local_Mill_Time(1), local);
    EXPECT_GE(f.Start_PC_Mill_time(1), 1);
    // Five frames before the abort and five after the new start: neither event ended the open
    // segment or emptied the file.
    EXPECT_EQ(f.KX3_Num_fields(), 10);
    f.Close_File();
}

TEST_F(StationTest, EachPanelShowsItsOwnRecordingsSegments)
{
    newFile(0, QStringLiteral("1"));
    st->Handle_Start_Event(0, false);
    for (int i = 0; i < 2; ++i) {
        st->Handle_Capture_Start(0);
        frames(3);
        st->Handle_Capture_End(0);
    }
    EXPECT_TRUE(st->panel(0).fileSizeText.startsWith(QStringLiteral("2/")));

    // Heat B: a segment that wrote no frame leaves its recording at 0 segments.
    newFile(1, QStringLiteral("2"));
    st->Handle_Start_Event(1, false);
    st->Handle_Capture_Start(1);
    // Makes sure the segment really opened, so that the 0 below comes from the missing frames and
    // not from a refused start.
    ASSERT_TRUE(st->capturing());
    st->Handle_Capture_End(1);
    EXPECT_TRUE(st->panel(1).fileSizeText.startsWith(QStringLiteral("0/"))) << st->panel(1).fileSizeText.toStdString();
    // B's recording was the last one in use, yet panel A must go on showing its own count.
    EXPECT_TRUE(st->panel(0).fileSizeText.startsWith(QStringLiteral("2/")));
}

TEST_F(StationTest, RecordingIsSyncedEverySecondOfCaptureAtSegmentEndAndAtFinish)
{
    // Every sync names the recording it was asked for, by its file identity.
    std::mutex mutex;
    // Device and inode together identify a file whatever descriptor or path it was reached by,
    // which is all the sync call has to go on.
    std::vector<std::pair<dev_t, ino_t>> synced;
    recording_sync::setSyncCall([&](int fd) {
        struct stat s {};
        ::fstat(fd, &s);
        // The syncs run on a worker while the test reads the list, so both sides take the mutex.
        const std::lock_guard lock(mutex);
        synced.emplace_back(s.st_dev, s.st_ino);
        return 0;
    });
    auto syncs = [&] {
        // The wait must come before the lock. The worker needs the same mutex to finish its sync,
        // so waiting while holding it would never end.
        recording_sync::waitIdle();
        const std::lock_guard lock(mutex);
        return synced;
    };
    newFile(0, QStringLiteral("5"));
    st->Handle_Start_Event(0, false);
    const QString path = st->panel(0).fileLabel;
    struct stat file {};
    ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &file), 0);
    const std::pair<dev_t, ino_t> recording{file.st_dev, file.st_ino};
    // Creating the file and starting the heat may sync too; only what comes after this count
    // belongs to the capture.
    const size_t before = syncs().size();

    st->Handle_Capture_Start(0);
    for (int i = 0; i < 150; ++i) { // 3 seconds at 50 frames a second, the worker keeping up
        frames(1);
        // Waiting after every frame leaves no sync pending when the next one falls due, so each
        // can be counted.
        recording_sync::waitIdle();
    }
    const size_t capturing = syncs().size() - before;
    // The 150 frames span 150 * 20 ms = 3 seconds, so three syncs fall due; a fourth is allowed,
    // depending on where in the second the first one comes.
    EXPECT_GE(capturing, 3u);
    EXPECT_LE(capturing, 4u);
    st->Handle_Capture_End(0);
    // The end of the segment adds exactly one sync, and finishing the heat below adds one more.
    EXPECT_EQ(syncs().size() - before, capturing + 1);
    st->Command_Finish_Click(0);
    const auto all = syncs();
    EXPECT_EQ(all.size() - before, capturing + 2);
    for (size_t i = before; i < all.size(); ++i)
        EXPECT_EQ(all[i], recording) << i;
    // The installed call refers to the mutex and list of this test, so it has to be taken out
    // before they go. The last syncs() call has already waited for the worker.
    recording_sync::setSyncCall({});
}
