#pragma once
#include <cstdint>

namespace platform {

// The millisecond tick of the capture clock: monotonic, 32 bits, wrapping after 49.7 days.
// Compare readings only through elapsedMs, never with < or a signed subtraction.
class Clock {
public:
    virtual ~Clock() = default;
    virtual uint32_t nowMs() = 0;
    // Lets ms milliseconds of this clock pass (a real sleep unless the clock says otherwise).
    virtual void sleepMs(uint32_t ms);
};

// Milliseconds since boot from the monotonic system clock, plus an offset (tests start it near the wrap).
class SteadyClock : public Clock {
public:
    explicit SteadyClock(uint32_t offsetMs = 0) : m_offset(offsetMs) {}
    uint32_t nowMs() override;

private:
    uint32_t m_offset;
};

// A clock that moves only when told to; optionally advances by a step after every reading,
// so loops that wait on the clock finish without real time passing.
class ManualClock : public Clock {
public:
    explicit ManualClock(uint32_t startMs = 0) : m_now(startMs) {}
    uint32_t nowMs() override;
    void set(uint32_t ms) { m_now = ms; }
    void advance(uint32_t ms) { m_now += ms; }
    void setAutoAdvance(uint32_t stepMs) { m_step = stepMs; }
    // A sleep on this clock passes no real time: the clock moves on by ms.
    void sleepMs(uint32_t ms) override { m_now += ms; }

private:
    uint32_t m_now;
    uint32_t m_step = 0;
};

// The program's clock; a SteadyClock unless replaced. setClock(nullptr) restores the default.
// The caller keeps ownership of a clock it sets.
Clock &clock();
void setClock(Clock *replacement);

// The current tick, as the multimedia timer gives it.
uint32_t timeGetTime();

// Milliseconds from `from` to `to`, right across the sign change and the wrap of the 32-bit tick
// (an unsigned difference read as signed: good for spans up to 24.8 days either way).
constexpr int32_t elapsedMs(uint32_t from, uint32_t to)
{
    return static_cast<int32_t>(to - from);
}

// True once `deadline` (a tick) has been reached, wrap-safe.
constexpr bool tickReached(uint32_t now, uint32_t deadline)
{
    return elapsedMs(deadline, now) >= 0;
}

// Installs a SteadyClock offset by STRIVELA_CLOCK_OFFSET_MS when that variable is set
// (whole-program runs across the clock's sign change or wrap).
void installClockFromEnvironment();

} // namespace platform
