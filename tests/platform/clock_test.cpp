/*
 * Checks millisecond ticks held in 32 bits, which wrap. Differences come out signed, so order
 * survives the wrap. Then a manual clock takes the place of the program's clock, and a steady
 * clock is read with and without an offset.
 */
#include "platform/clock.h"

#include <gtest/gtest.h>

using platform::elapsedMs;

TEST(Clock, DifferencesAcrossSignChangeAndWrap)
{
    struct Case {
        uint32_t from, to;
        int32_t elapsed;
    };
    const Case cases[] = {
        {100, 350, 250},
        {350, 100, -250},
        {0x7FFFFFF0u, 0x80000010u, 32},  // sign change after 24.8 days
        {0xFFFFFFF0u, 0x00000010u, 32},  // wrap after 49.7 days
        {0x00000010u, 0xFFFFFFF0u, -32},
        {0x7FFFFFFFu, 0x80000000u, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.from << " -> " << c.to);
        EXPECT_EQ(elapsedMs(c.from, c.to), c.elapsed);
    }
    // The first argument is the present tick: 5 lies 6 ms after 0xFFFFFFFF across the wrap, while
    // 0xFFFFFFFE is still 4 ms short of 2.
    EXPECT_TRUE(platform::tickReached(0x00000005u, 0xFFFFFFFFu));
    EXPECT_FALSE(platform::tickReached(0xFFFFFFFEu, 0x00000002u));
}

TEST(Clock, ManualClockReplacesTheProgramClock)
{
    platform::ManualClock manual(0x7FFFFF00u);
    platform::setClock(&manual);
    EXPECT_EQ(platform::timeGetTime(), 0x7FFFFF00u);
    manual.advance(0x200);
    EXPECT_EQ(platform::timeGetTime(), 0x80000100u);

    // A wait loop across the wrap ends after the wanted time, read only through the clock.
    manual.set(0xFFFFFFC0u);
    manual.setAutoAdvance(3);
    const uint32_t start = platform::timeGetTime();
    int polls = 0;
    while (elapsedMs(start, platform::timeGetTime()) < 100 && polls < 1000)
        ++polls;
    // Each read moves the clock on by 3 ms: the 33rd poll sees 99 ms, the next read 102, which
    // ends the loop.
    EXPECT_EQ(polls, 33);

    // The manual clock is a local of this test, so the program must stop using it before it goes.
    platform::setClock(nullptr);
    const uint32_t a = platform::timeGetTime();
    const uint32_t b = platform::timeGetTime();
    EXPECT_GE(elapsedMs(a, b), 0);
}

TEST(Clock, SteadyClockOffsetShiftsTheTick)
{
    platform::SteadyClock plain;
    platform::SteadyClock shifted(0x80000000u);
    const uint32_t p = plain.nowMs();
    const uint32_t s = shifted.nowMs();
    const int32_t diff = elapsedMs(p + 0x80000000u, s);
    EXPECT_GE(diff, 0);
    EXPECT_LT(diff, 1000);
}
