/*
 * Checks the arithmetic from a picture's frame events or clock stamps to the elapsed time and its
 * captions. The input goes through Calculate_Timings, which takes the difference from the start,
 * and then through Update_Frame_Time, which adds the field's 20 ms, takes off the video delay and
 * keeps the result for elapsedTime() and later deltas. The timing method is the global
 * g_Timing_Method, so tests that change it hold a MethodGuard.
 */
#include "replay/elapsed_time.h"

#include "common/ini_access.h"
#include "common/kxv_error.h"
#include "tests/support/test_support.h"

#include <gtest/gtest.h>

using namespace judging;

namespace {
// Puts the global timing method back when the test's scope ends, also after a failed ASSERT or an
// exception, so that no later test inherits it.
struct MethodGuard {
    TimingMethod saved = g_Timing_Method;
    ~MethodGuard() { g_Timing_Method = saved; }
};
} // namespace

TEST(ElapsedTime, WorkedExamplesInSprintMode)
{
    MethodGuard guard;
    struct Case {
        const char *name;
        TimingMethod method;
        FrameTimingInput in;
        int32_t elapsed;
        const char *caption;
    };
    // 1451 - 1200 = 251 frame events of 40 ms make 10040; the second field adds 20 and the delay
    // takes 200, which leaves 9860.
    FrameTimingInput count;
    count.measuredFps = 25;
    count.startEvents = 1200;
    count.frameEvents = 1451;
    count.fieldToShow = 2;
    // The clocks differ by 12345 ms, which rounds to 309 * 40 = 12360; less the delay of 200 that
    // is 12160. A first field adds nothing.
    FrameTimingInput stamps;
    stamps.measuredFps = 50;
    stamps.startClock = 1000000;
    stamps.frameClock = 1012345;
    stamps.fieldToShow = 1;
    FrameTimingInput early = stamps;
    early.frameClock = 1000000;
    const Case cases[] = {
        {"frame count, 25 fps, second field", TimingMethod::FrameCount, count, 9860, " 00:09,86"},
        {"time stamps, first field", TimingMethod::FrameTimestamp, stamps, 12160, " 00:12,16"},
        {"a picture at the start is before start plus delay", TimingMethod::FrameTimestamp, early, -200,
         "-00:00,20"},
    };
    for (const Case &c : cases) {
        g_Timing_Method = c.method;
        // A new state for each case, so neither an elapsed time nor a delta reference carries over
        // from the case before.
        ElapsedTimeState state;
        state.videoDelayText = [] { return QStringLiteral("200"); };
        const auto captions = state.Update_Frame_Time(c.in, false);
        EXPECT_EQ(state.elapsedTime(), c.elapsed) << c.name;
        EXPECT_EQ(captions.elapsed, QString::fromLatin1(c.caption)) << c.name;
    }
}

TEST(ElapsedTime, TimestampRawValuesAndRoundingTies)
{
    FrameTimingInput in;
    in.startClock = 1000000;
    in.frameClock = 1012345;
    const FrameTimings t = Calculate_Timings(in, 20);
    EXPECT_EQ(t.clockDifference, 12345);
    EXPECT_EQ(t.timestampTime, 12360);
    EXPECT_EQ(t.rounding, 15);
    // Halfway values go to the even multiple of 40: 60 is 1.5 steps and becomes 2 (80), 100 is 2.5
    // steps and also becomes 2. Plain rounding up would give 120 for 100.
    const std::pair<int32_t, int32_t> ties[] = {{20, 0}, {60, 80}, {100, 80}, {-20, 0}, {-60, -80}, {59, 40}};
    for (auto [diff, expected] : ties)
        EXPECT_EQ(roundTo40(diff), expected) << diff;
}

TEST(ElapsedTime, FrameEventLengthFollowsTheMeasuredRate)
{
    // The length has two values with the switch between 29 and 30, so a measured rate slightly off
    // 25 or 50 still gives 40 or 20.
    EXPECT_EQ(millPerFrameEvent(29), 40);
    EXPECT_EQ(millPerFrameEvent(30), 20);
    EXPECT_EQ(millPerFrameEvent(25), 40);
    EXPECT_EQ(millPerFrameEvent(50), 20);
}

TEST(ElapsedTime, ClockDifferenceAcrossTheTickSignChange)
{
    // The start lies 647 ms below the largest signed tick, so 4000 ms later the counter has turned
    // negative. The difference must be taken modulo 2^32 to stay 4000.
    FrameTimingInput in;
    in.startClock = 2147483000;
    in.frameClock = int32_t(uint32_t(2147483000) + 4000u); // negative as a signed tick
    EXPECT_EQ(Calculate_Timings(in, 20).clockDifference, 4000);
}

TEST(ElapsedTime, FrameCountOverflowIsError6)
{
    // The difference of 4000000000 does not fit in 32 bits even before it is multiplied by 40, and
    // must raise an error instead of wrapping to a plausible time.
    FrameTimingInput in;
    in.startEvents = -2000000000;
    in.frameEvents = 2000000000;
    try {
        Calculate_Timings(in, 40);
        FAIL() << "no error";
    } catch (const KxvError &e) {
        EXPECT_EQ(e.number(), 6);
    }
}

TEST(ElapsedTime, DeltaTextsAndReference)
{
    MethodGuard guard;
    g_Timing_Method = TimingMethod::FrameTimestamp;
    EXPECT_EQ(deltaTimeText(0), QStringLiteral(" 00:00,00"));
    EXPECT_EQ(deltaTimeText(-1), QStringLiteral("---"));

    ElapsedTimeState state;
    FrameTimingInput in;
    in.startClock = 0;
    in.frameClock = 5000;
    state.Update_Frame_Time(in, false);
    // The picture at clock 5000 becomes the reference. The delay is the same in both times and
    // drops out: 4000 gives -1000, shown as dashes, and 6000 gives +1000.
    state.setDeltaReference(state.elapsedTime());
    in.frameClock = 4000; // an earlier picture
    EXPECT_EQ(state.Update_Frame_Time(in, false).delta, QStringLiteral("---"));
    in.frameClock = 6000;
    EXPECT_EQ(state.Update_Frame_Time(in, false).delta, QStringLiteral(" 00:01,00"));
}

TEST(ElapsedTime, VideoDelayThatIsNoNumberIsError13AndKeepsTheTime)
{
    ElapsedTimeState state;
    FrameTimingInput in;
    in.frameClock = 1000;
    state.Update_Frame_Time(in, false);
    // The time of the good update must survive the failed one, so the delay has to be converted
    // before the new elapsed time is stored.
    const int32_t before = state.elapsedTime();
    state.videoDelayText = [] { return QStringLiteral("abc"); };
    in.frameClock = 3000;
    try {
        state.Update_Frame_Time(in, false);
        FAIL() << "no error";
    } catch (const KxvError &e) {
        EXPECT_EQ(e.number(), 13);
    }
    EXPECT_EQ(state.elapsedTime(), before);
}

TEST(ElapsedTime, MarathonShowsTimeOfDayAndFeedsTheSetTimeWindow)
{
    int32_t received = 0;
    QString caption;
    int updates = 0;
    ElapsedTimeState state;
    // Reading this text as a delay would raise error 13, so the test also fails if marathon mode
    // asks for the delay at all.
    state.videoDelayText = [] { return QStringLiteral("not used"); };
    state.marathonFieldShown = [&](const QString &t, int32_t ms) {
        caption = t;
        received = ms;
        ++updates;
    };
    FrameTimingInput in;
    // 36000000 ms is 10:00:00; the second field adds 20 ms, which appears as the hundredths 02 and
    // as 36000020 in the callback.
    in.frameTimeOfDay = 36000000;
    in.fieldToShow = 2;
    in.startClock = 0;
    in.frameClock = 1000;
    const auto captions = state.Update_Frame_Time(in, true);
    EXPECT_EQ(captions.elapsed, QStringLiteral(" 10:00:00,02"));
    EXPECT_EQ(caption, captions.elapsed);
    EXPECT_EQ(received, 36000020);
    EXPECT_EQ(updates, 1);
    EXPECT_EQ(state.elapsedTime(), 1000 + 20); // no video delay in marathon mode
}

TEST(ElapsedTime, TimingSettingIsExactAndWrittenBack)
{
    MethodGuard guard;
    strivela::test::TempDataDir dir;
    const QString ini = dir.file(QStringLiteral("s.ini"));
    // The comparison is case-sensitive. A spelling that is not recognised selects the frame count,
    // and the file is then rewritten to framecount, so it agrees with the method in use.
    const std::pair<const char *, TimingMethod> cases[] = {
        {"frametimestamp", TimingMethod::FrameTimestamp},
        {"FrameTimestamp", TimingMethod::FrameCount},
        {"framecount", TimingMethod::FrameCount},
    };
    for (auto [text, method] : cases) {
        Write_INI(QStringLiteral("settings"), QStringLiteral("timing"), QString::fromLatin1(text), ini);
        Apply_Timing_Setting(ini);
        EXPECT_EQ(g_Timing_Method, method) << text;
        EXPECT_EQ(Read_INI(QStringLiteral("settings"), QStringLiteral("timing"), ini),
                  method == TimingMethod::FrameCount ? QStringLiteral("framecount") : QStringLiteral("frametimestamp"))
            << text;
    }
}
