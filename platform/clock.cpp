/*
 * Hands out a 32-bit millisecond tick through one replaceable global clock, falling back to a
 * steady default while none is set.
 */
#include "platform/clock.h"

#include <QString>
#include <QThread>
#include <QtGlobal>
#include <atomic>
#include <time.h>

namespace platform {

namespace {

SteadyClock &defaultClock()
{
    static SteadyClock instance;
    return instance;
}

// Null stands for the default clock.
std::atomic<Clock *> g_clock{nullptr};

} // namespace

void Clock::sleepMs(uint32_t ms) { QThread::msleep(ms); }

uint32_t SteadyClock::nowMs()
{
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    // Computed in 64 bits and then cut to 32, so the tick wraps cleanly.
    const uint64_t ms = uint64_t(ts.tv_sec) * 1000u + uint64_t(ts.tv_nsec) / 1000000u;
    return static_cast<uint32_t>(ms) + m_offset;
}

uint32_t ManualClock::nowMs()
{
    const uint32_t now = m_now;
    m_now += m_step;
    return now;
}

Clock &clock()
{
    Clock *c = g_clock.load();
    return c ? *c : defaultClock();
}

void setClock(Clock *replacement)
{
    g_clock.store(replacement);
}

uint32_t timeGetTime()
{
    return clock().nowMs();
}

void installClockFromEnvironment()
{
    bool ok = false;
    const qulonglong offset = qEnvironmentVariable("STRIVELA_CLOCK_OFFSET_MS").toULongLong(&ok);
    if (!ok)
        return;
    // Static because setClock() keeps only the pointer.
    static SteadyClock shifted(static_cast<uint32_t>(offset));
    setClock(&shifted);
}

} // namespace platform
