/*
 * Checks the time formatting, rounding, waiting and random-number helpers with time under the
 * test's control. A fixed date source supplies the wall-clock texts, and a manual clock drives
 * uptime and Do_Sleep. That clock moves only when a test sets or advances it, so each waiting test
 * must move it from a slice hook or a timer, or the wait would not end. Start values near the
 * 32-bit sign change and wrap show that elapsed time is computed correctly there.
 */
#include "common/kxv_error.h"
#include "common/time_text.h"
#include "platform/clock.h"

#include <QCoreApplication>
#include <QLocale>
#include <QRegularExpression>
#include <QTimer>
#include <gtest/gtest.h>

#include <set>

namespace {

// One duration in milliseconds with its two texts: plain keeps a sign column and two-digit
// minutes, while compact drops the blank and leading zeros.
struct MillTimeCase {
    int32_t ms;
    const char *plain;
    const char *compact;
};

class DisplayMillTime : public ::testing::TestWithParam<MillTimeCase> {};

TEST_P(DisplayMillTime, PlainAndCompactForms)
{
    const MillTimeCase c = GetParam();
    EXPECT_EQ(Display_Mill_Time(c.ms, false), QString::fromLatin1(c.plain)) << c.ms;
    EXPECT_EQ(Display_Mill_Time(c.ms, true), QString::fromLatin1(c.compact)) << c.ms;
}

// Hundredths round with ties to even: 125 ms is 12.5 and gives 12, while 135 ms is 13.5 and gives
// 14. Rounding carries upward, so 59996 ms becomes a full minute. Whole days are dropped, so 25
// hours show as 1:00:00,00, and -4 ms keeps its minus sign although it rounds to zero.
INSTANTIATE_TEST_SUITE_P(TimeTexts, DisplayMillTime,
                         ::testing::Values(MillTimeCase{0, " 00:00,00", "0,00"},
                                           MillTimeCase{65430, " 01:05,43", "1:05,43"},
                                           MillTimeCase{-5430, "-00:05,43", "-5,43"},
                                           MillTimeCase{3723000, " 1:02:03,00", "1:02:03,00"},
                                           MillTimeCase{90000000, " 1:00:00,00", "1:00:00,00"},
                                           MillTimeCase{125, " 00:00,12", "0,12"},
                                           MillTimeCase{135, " 00:00,14", "0,14"},
                                           MillTimeCase{59996, " 01:00,00", "1:00,00"},
                                           MillTimeCase{-4, "-00:00,00", "-0,00"},
                                           MillTimeCase{86399995, " 00:00,00", "0,00"}, // rounds up to a whole day
                                           MillTimeCase{600000, " 10:00,00", "10:00,00"},
                                           // no absolute value in 32 bits: still a text, no error
                                           MillTimeCase{INT32_MIN, "-20:31:23,65", "-20:31:23,65"}));

// The value is divided by the step, rounded and multiplied back. 60 / 40 is 1.5 and goes to 2,
// giving 80; 100 / 40 is 2.5 and also goes to 2, giving 80 again.
TEST(RoundToStep, StepFortyTiesGoToEven)
{
    const struct {
        int32_t value;
        int32_t expected;
    } cases[] = {{60, 80}, {100, 80}, {20, 0}, {-60, -80}, {140, 160}, {39, 40}, {0, 0}};
    for (const auto &c : cases)
        EXPECT_EQ(Round_To_Step(c.value, 40), c.expected) << c.value;
}

TEST(RoundToStep, ZeroStepAndOverflowRaiseErrors)
{
    try {
        Round_To_Step(100, 0);
        FAIL() << "no error";
    } catch (const KxvError &e) {
        EXPECT_EQ(e.number(), 11);
    }
    try {
        // 2147483647 / 1000 rounds up to 2147484, and times 1000 that is 2147484000, just above
        // the 32-bit maximum. The error must come from the multiplied result, as both inputs are
        // valid.
        Round_To_Step(INT32_MAX, 1000);
        FAIL() << "no error";
    } catch (const KxvError &e) {
        EXPECT_EQ(e.number(), kxv_err::Overflow);
    }
}

class FixedNow : public ::testing::Test {
protected:
    void SetUp() override
    {
        time_text::setDateTimeSource([] { return QDateTime(QDate(2026, 3, 7), QTime(14, 5, 9, 321)); });
    }
    void TearDown() override { time_text::setDateTimeSource({}); }
};

TEST_F(FixedNow, DateAndTimeTexts)
{
    EXPECT_EQ(Now_Text(), QStringLiteral("2026-03-07 14:05:09"));
    EXPECT_EQ(Date_Text(), QStringLiteral("2026-03-07"));
    EXPECT_EQ(Time_Text(), QStringLiteral("14:05:09"));
    // The 321 ms count only here; the three texts above cut off at whole seconds.
    EXPECT_EQ(Local_Mill_Time(), 14 * 3600000 + 5 * 60000 + 9 * 1000 + 321);
}

TEST_F(FixedNow, GeneralDateTimeFollowsTheRegionAndKeepsSeconds)
{
    const QLocale saved;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    EXPECT_EQ(General_Now_Text(), QStringLiteral("07.03.26 14:05:09"));
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    // Only the time is compared, so the test leaves the date order and the AM/PM spacing open. The
    // seconds matter because the usual short US time format has none.
    EXPECT_TRUE(General_Now_Text().contains(QStringLiteral("2:05:09"))) << General_Now_Text().toStdString();
    QLocale::setDefault(saved);
}

class ManualClockTest : public ::testing::Test {
protected:
    void SetUp() override { platform::setClock(&m_clock); }
    void TearDown() override
    {
        platform::setClock(nullptr);
        // The hook captures a test's local variables by reference, so it must not outlive the
        // test.
        time_text::setSleepSliceHook({});
    }
    platform::ManualClock m_clock;
};

TEST_F(ManualClockTest, UptimeShowsWholeDaysInFront)
{
    // Below one day the plain form appears, leading blank included; from one day on, the day count
    // comes first and the compact form follows.
    m_clock.set(65430);
    EXPECT_EQ(Uptime_Text(), QStringLiteral(" 01:05,43"));
    m_clock.set(2u * 86400000u + 3723000u);
    EXPECT_EQ(Uptime_Text(), QStringLiteral("2 d 1:02:03,00"));
    m_clock.set(0x80000000u); // past the sign change: 24 days, not a negative time
    EXPECT_EQ(Uptime_Text(), QStringLiteral("24 d 20:31:23,65"));
}

TEST_F(ManualClockTest, MillTimeIsTheClockReadAsSigned)
{
    m_clock.set(0xFFFFFFFFu);
    EXPECT_EQ(Mill_Time(), -1);
}

// Start points of a 100 ms wait: before the sign change, across it, and across the wrap.
class DoSleepAcrossClockEdges : public ManualClockTest, public ::testing::WithParamInterface<uint32_t> {};

TEST_P(DoSleepAcrossClockEdges, EndsAfterTheRequestedTimeWithoutEvents)
{
    const uint32_t start = GetParam();
    m_clock.set(start);
    int slices = 0;
    // Without events the hook is the only thing that moves the clock. Ten slices of 10 ms make
    // exactly 100 ms, so an extra or missing slice shows up in the count.
    time_text::setSleepSliceHook([&] {
        ++slices;
        m_clock.advance(10);
    });
    Do_Sleep(100, false);
    // Unsigned subtraction stays right across the wrap: from 0xFFFFFFFF - 50 the clock ends at 49,
    // and the difference is still 100.
    EXPECT_EQ(m_clock.nowMs() - start, 100u);
    EXPECT_EQ(slices, 10);
}

TEST_P(DoSleepAcrossClockEdges, EndsAfterTheRequestedTimeWithEventsRunning)
{
    const uint32_t start = GetParam();
    m_clock.set(start);
    // A timer that only events can fire moves the clock: the wait must let them run.
    QTimer ticker;
    QObject::connect(&ticker, &QTimer::timeout, [&] { m_clock.advance(7); });
    // A zero interval fires on each pass of the event loop. At 7 ms a tick, 15 ticks give 105, the
    // first value past 100; the upper bound of 128 allows a few more ticks in the final slice.
    ticker.start(0);
    Do_Sleep(100, true);
    const uint32_t waited = m_clock.nowMs() - start;
    EXPECT_GE(waited, 100u);
    EXPECT_LT(waited, 100u + 7u * 4u); // within a slice or so of the requested time
}

// The last two starts lie 50 ms before an edge, so each 100 ms wait crosses it about half way.
INSTANTIATE_TEST_SUITE_P(ClockEdges, DoSleepAcrossClockEdges,
                         ::testing::Values(1000u, 0x7FFFFFFFu - 50u, 0xFFFFFFFFu - 50u));

TEST_F(ManualClockTest, ZeroOrNegativeWaitReturnsAtOnce)
{
    int slices = 0;
    time_text::setSleepSliceHook([&] { ++slices; });
    // Returning at once matters here, since nothing in this test would move the clock.
    Do_Sleep(0, true);
    Do_Sleep(-5, false);
    EXPECT_EQ(slices, 0);
}

TEST_F(ManualClockTest, WaitWithoutEventsRunsNoHandler)
{
    bool fired = false;
    QTimer::singleShot(0, [&] { fired = true; });
    time_text::setSleepSliceHook([&] { m_clock.advance(10); });
    Do_Sleep(50, false);
    EXPECT_FALSE(fired);
    // Running the events afterwards shows that the timer was pending all along, so its silence
    // during the wait came from Do_Sleep.
    QCoreApplication::processEvents();
    EXPECT_TRUE(fired);
}

TEST(Random, DrawsCoverExactlyTheRange)
{
    // Both ends belong to the range: 3 and 10 for Random_Between, 1 and 5 for Random_Int. With
    // 10000 draws over at most 8 values, an evenly spread generator will practically never miss
    // one, so comparing whole sets catches both gaps and values out of range.
    std::set<int> between, ints;
    for (int i = 0; i < 10000; ++i) {
        between.insert(Random_Between(3, 10));
        ints.insert(Random_Int(5));
    }
    EXPECT_EQ(between, (std::set<int>{3, 4, 5, 6, 7, 8, 9, 10}));
    EXPECT_EQ(ints, (std::set<int>{1, 2, 3, 4, 5}));
}

} // namespace
