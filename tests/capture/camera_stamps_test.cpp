/*
 * Feeds made-up frames to a capture object under a manual clock and checks the counts, gaps and
 * rates it derives from them. The usual path is to start a run, move the clock, push a frame into
 * the source and read the camera's figures. A frame is stamped with the clock reading at its push,
 * so the clock has to move first. The measured rate needs frames 31 and 131 of a run, and the
 * running rate works in blocks of fifty. The arithmetic rules are also tested by themselves,
 * without a camera.
 */
#include "capture/capture_rules.h"
#include "common/error_handler.h"
#include "tests/capture/camera_test_support.h"
#include "tests/capture/heard_frames.h"

namespace {

class CameraStamps : public CameraTest {
protected:
    // One picture of 64 by 48 at three bytes per pixel, 9216 bytes, which agrees with the
    // dimensions the camera reports once it runs.
    QByteArray frame() const { return QByteArray(64 * 48 * 3, char(40)); }
    // n frames, the clock moving stepMs before each.
    void frames(int n, uint32_t stepMs)
    {
        // A step of 0 gives all n frames the same stamp, which the tests below use to place a
        // whole time span before a single frame.
        for (int i = 0; i < n; ++i) {
            clock.advance(stepMs);
            source().push(frame());
        }
    }
};

} // namespace

TEST_F(CameraStamps, EachFrameIsStampedCountedAndAnnounced)
{
    HeardFrames announced(*camera);
    EXPECT_EQ(camera->HDMI_Sample_Dimensions(), QStringLiteral("0*0"));
    camera->Capture_Run();
    EXPECT_TRUE(camera->is_Running());
    EXPECT_EQ(camera->HDMI_Sample_Dimensions(), QStringLiteral("64*48"));
    clock.set(200000);
    source().push(frame());
    EXPECT_EQ(camera->HDMI_events(), 1);
    EXPECT_EQ(camera->last_Capture_mill(), 200000);
    EXPECT_EQ(camera->last_Capture_local(), 10 * 3600 * 1000);
    EXPECT_EQ(camera->last_Capture_delta(), 0); // the whole clock reading: above 10 s
    clock.advance(40);
    source().push(frame());
    EXPECT_EQ(camera->last_Capture_delta(), 40);
    // One millisecond more than 10 s, so the gap counts as 0 and not as 10001.
    clock.advance(10001);
    source().push(frame());
    EXPECT_EQ(camera->last_Capture_delta(), 0);
    EXPECT_EQ(camera->HDMI_events(), 3);
    EXPECT_EQ(announced.count(), 3);
    // A new run counts from 1 again.
    camera->Capture_Run();
    source().push(frame());
    EXPECT_EQ(camera->HDMI_events(), 1);
}

TEST_F(CameraStamps, RunningRateFromBlocksOfFiftyFrames)
{
    struct Case {
        uint32_t blockMs;
        int16_t expected;
    };
    // 2000 ms: 25; 2127: 23.507 -> 24; 2128: 23.496 -> 23 kept out; 953: 52.466 -> 52; 952: 53 kept out.
    const Case cases[] = {{2000, 25}, {2127, 24}, {2128, 24}, {953, 52}, {952, 52}};
    camera->Capture_Run();
    frames(50, 40); // first block measured from the object's start: far below 24
    EXPECT_EQ(camera->Running_Fps(), 0);
    // The rows build on each other: a refused rate leaves the previous one standing. 2128 ms gives
    // 23 and keeps the 24 of the row before, and 952 ms gives 53 and keeps 52.
    for (const Case& c : cases) {
        // With 49 frames at a standing clock and the whole time before the fiftieth, the block
        // lasts exactly blockMs from the end of the previous one.
        frames(49, 0);
        clock.advance(c.blockMs);
        source().push(frame());
        EXPECT_EQ(camera->Running_Fps(), c.expected) << c.blockMs;
    }
    camera->Capture_Run();
    EXPECT_EQ(camera->Running_Fps(), 0);
}

TEST_F(CameraStamps, MeasuredRateBelongsToTheCurrentRunOnly)
{
    camera->Capture_Run();
    frames(30, 40);
    EXPECT_EQ(camera->HDMI_10_mill(), 0); // frame 31 not yet there
    frames(1, 40);
    EXPECT_EQ(camera->HDMI_10_mill(), 400); // frames 21 to 31
    EXPECT_EQ(camera->Measured_fps(), 0.0f);
    frames(99, 40); // frame 31 to 131: 4000 ms
    EXPECT_EQ(camera->HDMI_events(), 130);
    EXPECT_EQ(camera->Measured_fps(), 0.0f);
    frames(1, 40);
    // The 131st frame completes the span: 100 frames in 4000 ms are 25 per second.
    EXPECT_EQ(camera->Measured_fps(), 25.0f);
    // A second run: unknown again until its own frames 31 and 131, never a mix of runs.
    camera->Capture_Run();
    EXPECT_EQ(camera->Measured_fps(), 0.0f);
    EXPECT_EQ(camera->HDMI_10_mill(), 0);
    // Enough for frame 31, giving 10 * 20 = 200 ms, but not for 131. The 71 frames after it bring
    // the run to exactly 131, and 100 frames in 2000 ms give 50.
    frames(60, 20);
    EXPECT_EQ(camera->Measured_fps(), 0.0f);
    EXPECT_EQ(camera->HDMI_10_mill(), 200);
    frames(71, 20);
    EXPECT_EQ(camera->Measured_fps(), 50.0f);
}

TEST_F(CameraStamps, RateOverAZeroOrNegativeSpanIsNegativeOrReported)
{
    QStringList reports;
    error_handler::setReportSink([&](const QString &, int number, const QString &location) {
        reports << QString::number(number) + QLatin1Char(' ') + location;
    });
    camera->Capture_Run();
    frames(31, 40);
    frames(100, 0); // frame 131 stamped as frame 31
    EXPECT_EQ(camera->HDMI_events(), 131);
    // A span of 0 has no rate, so the result is 0 and one error is reported.
    EXPECT_EQ(camera->Measured_fps(), 0.0f);
    EXPECT_EQ(reports, QStringList{QStringLiteral("11 Measured_fps of Class Module cls_Capture_HDMI")});

    // A stamp that went back 4 s between frames 31 and 131.
    reports.clear();
    camera->Capture_Run();
    frames(31, 40);
    // Frames 32 to 130 keep the stamp of frame 31, and the last one is set 4000 ms before it: 100
    // frames over -4000 ms give -25, this time without a report.
    frames(99, 0);
    clock.set(clock.nowMs() - 4000);
    source().push(frame());
    EXPECT_EQ(camera->Measured_fps(), -25.0f);
    EXPECT_TRUE(reports.isEmpty());
    error_handler::setReportSink(nullptr);
}

TEST_F(CameraStamps, ACameraStoppedAndRunAgainOnTheSameSourceKeepsItsRatesUntilItMeasuresNewOnes)
{
    camera->Capture_Run();
    frames(131, 40);
    ASSERT_EQ(camera->Measured_fps(), 25.0f);
    ASSERT_EQ(camera->Running_Fps(), 25);
    // The stop makes the difference: in the tests above a second Capture_Run without one puts the
    // rates back to 0.
    camera->Stop_Capture();
    camera->Capture_Run();
    EXPECT_EQ(camera->HDMI_events(), 0);
    EXPECT_EQ(camera->Measured_fps(), 25.0f);
    EXPECT_EQ(camera->Running_Fps(), 25);
    EXPECT_EQ(camera->HDMI_10_mill(), 0); // the ten-frame time is this run's own
    // Each is replaced by this run's own once it is measured.
    frames(31, 20);
    EXPECT_EQ(camera->HDMI_10_mill(), 200);
    EXPECT_EQ(camera->Measured_fps(), 25.0f);
    frames(100, 20);
    EXPECT_EQ(camera->Measured_fps(), 50.0f);

    // Another rate limit, or another format, measures afresh.
    camera->Stop_Capture();
    camera->library().setFpsLimit(25);
    camera->Capture_Run();
    EXPECT_EQ(camera->Measured_fps(), 0.0f);
    EXPECT_EQ(camera->Running_Fps(), 0);
    // Measures a rate again first, so that the 0 after the format change is a real reset and not
    // left over from the new limit.
    frames(131, 40);
    camera->Stop_Capture();
    source().setFormatForTest(makeFormat(64, 48, 25.0));
    camera->Capture_Run();
    EXPECT_EQ(camera->Measured_fps(), 0.0f);
    EXPECT_EQ(camera->HDMI_10_mill(), 0);
}

TEST_F(CameraStamps, ClockWrapDoesNotBreakDeltasOrRates)
{
    // 256 ms before the wrap. The sixth frame is stamped 0xFFFFFFF0 and the seventh 24; a 32-bit
    // unsigned difference between them still gives 40.
    clock.set(0xFFFFFF00u);
    camera->Capture_Run();
    frames(200, 40); // crosses the wrap of the 32-bit tick
    EXPECT_EQ(camera->last_Capture_delta(), 40);
    EXPECT_EQ(camera->Measured_fps(), 25.0f);
    EXPECT_EQ(camera->HDMI_10_mill(), 400);
    EXPECT_EQ(camera->Running_Fps(), 25);
}

TEST_F(CameraStamps, RunningArmTurnsOncePerHundredFrames)
{
    camera->Capture_Run();
    frames(100, 40);
    // The counter runs from 1 to 100 and not from 0 to 99: frame 100 shows 100, and frame 101
    // starts again at 1.
    EXPECT_EQ(camera->Arm_Counter(), 100.0f);
    frames(1, 40);
    EXPECT_EQ(camera->Arm_Counter(), 1.0f);
}

TEST_F(CameraStamps, PauseStopAndDroppedFrames)
{
    camera->Pause_Capture(); // not running: nothing
    EXPECT_FALSE(camera->is_Paused());
    camera->Capture_Run();
    camera->Pause_Capture();
    EXPECT_TRUE(camera->is_Paused());
    EXPECT_TRUE(camera->is_Running());
    // A pause stops the source but leaves the camera running, so is_Running alone does not tell
    // whether frames arrive.
    EXPECT_FALSE(source().isRunning());
    camera->UnPause_Capture();
    EXPECT_TRUE(source().isRunning());
    camera->Stop_Capture();
    EXPECT_FALSE(camera->is_Running());
    EXPECT_FALSE(source().isRunning());

    // Drops are counted, announced and written to the event log.
    camera->Capture_Run();
    HeardFrames heard(*camera);
    for (int i = 0; i < 3; ++i) // no free buffer: the queue holds the first three undelivered
        ASSERT_NE(source().queue().acquire(), nullptr);
    source().push(frame());
    QCoreApplication::processEvents();
    EXPECT_EQ(camera->Dropped_Frames(), 1u);
    ASSERT_EQ(heard.drops, std::vector<uint64_t>{1});
    EXPECT_TRUE(eventLog().contains(QStringLiteral("frames dropped")));
}

TEST(CaptureRules, NumberRules)
{
    // Half the difference of the two sizes, with an exact half going to the even neighbour: 540.5
    // becomes 540, but 419.5 becomes 420.
    EXPECT_EQ(capture_rules::cropOffset(1920, 1080), 420);
    EXPECT_EQ(capture_rules::cropOffset(1920, 440), 740);
    EXPECT_EQ(capture_rules::cropOffset(1081, 0), 540); // 540.5 -> 540
    EXPECT_EQ(capture_rules::cropOffset(1920 + 1, 1920), 0); // 0.5 -> 0
    EXPECT_EQ(capture_rules::cropOffset(1920, 1081), 420);   // 419.5 -> 420
    EXPECT_EQ(capture_rules::cropOffset(1920, 1083), 418);   // 418.5 -> 418
    EXPECT_EQ(capture_rules::thresholdFromLargest(100000), 120000);
    // A fifth is added and the result rounded: 7 gives 8.4 and so 8, and 9 gives 10.8 and so 11.
    EXPECT_EQ(capture_rules::thresholdFromLargest(7), 8);
    EXPECT_EQ(capture_rules::thresholdFromLargest(9), 11);
    EXPECT_EQ(capture_rules::thresholdFromLargest(0), 0);
    EXPECT_EQ(capture_rules::blockRate(0), 0);
    // 23 and 53 are the nearest values outside the accepted range; the running-rate test shows 24
    // and 52 getting through.
    EXPECT_FALSE(capture_rules::blockRateAccepted(23));
    EXPECT_FALSE(capture_rules::blockRateAccepted(53));
    EXPECT_EQ(capture_rules::rateOver100Frames(0), 0.0f);
    EXPECT_EQ(capture_rules::rateOver100Frames(-4000), -25.0f);
    // 100 frames over -3999 ms are about -25.006, so an exact -25 shows that the rate is rounded.
    EXPECT_EQ(capture_rules::rateOver100Frames(-3999), -25.0f);

    // Applies the reduction until it returns its own argument, so the loop relies on such an end
    // point. Each step is four fifths, rounded: 64 gives 51.2 and so 51. At 2 the result is 1.6,
    // which rounds back to 2 and ends the row.
    auto ladder = [](int16_t q) {
        std::vector<int> steps{q};
        for (int16_t next = capture_rules::reducedQuality(q); next != q; next = capture_rules::reducedQuality(q)) {
            q = next;
            steps.push_back(q);
        }
        return steps;
    };
    EXPECT_EQ(ladder(80), (std::vector<int>{80, 64, 51, 41, 33, 26, 21, 17, 14, 11, 9, 7, 6, 5, 4, 3, 2}));
    EXPECT_EQ(ladder(90), (std::vector<int>{90, 72, 58, 46, 37, 30, 24, 19, 15, 12, 10, 8, 6, 5, 4, 3, 2}));
}

TEST_F(CameraStamps, SourceThatStopsDeliveringIsLoggedNotSilent)
{
    camera->Capture_Run();
    // The failure is raised by emitting the source's signal directly, so no device is needed; the
    // same text must reach both Last_Error and the log, there with a lead-in.
    emit source().sourceFailed(QStringLiteral("/dev/video0: reading stopped: No such device"));
    EXPECT_EQ(camera->Last_Error(), QStringLiteral("/dev/video0: reading stopped: No such device"));
    EXPECT_TRUE(eventLog().contains(
        QStringLiteral("Capture: the source stopped delivering frames: /dev/video0: reading stopped: No such device")));
}
