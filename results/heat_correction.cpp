/*
 * Does the arithmetic of the heat start correction in milliseconds and keeps no state between
 * calls. A box gives a step, the step changes the correction, and the correction is then turned
 * into box texts and a moved start. Sums are made in 64 bits: a correction that no longer fits 32
 * bits is an error, while a time of day wraps at midnight.
 */
#include "results/heat_correction.h"

#include <algorithm>

#include "common/kxv_error.h"

namespace results {

namespace {
constexpr int64_t kDay = 86400000;

int32_t checked32(int64_t value)
{
    if (value < INT32_MIN || value > INT32_MAX)
        throw KxvError(kxv_err::Overflow, QStringLiteral("Overflow"));
    return static_cast<int32_t>(value);
}

QString twoDigits(int64_t n) { return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0')); }
} // namespace

int32_t correctionStepOfBox(int box)
{
    static constexpr std::array<int32_t, kCorrectionBoxes> steps{3600000, 60000, 1000, 10};
    return box >= 0 && box < kCorrectionBoxes ? steps[size_t(box)] : 0;
}

std::array<QString, kCorrectionBoxes> clockBoxTexts(int64_t ms)
{
    // The remainder of a negative number is negative in C++, hence the added day: -1000 becomes
    // 86399000, shown as 23 59 59 00.
    const int64_t r = ((ms % kDay) + kDay) % kDay;
    return {twoDigits(r / 3600000), twoDigits((r % 3600000) / 60000), twoDigits((r % 60000) / 1000),
            twoDigits((r % 1000) / 10)};
}

CorrectionDisplay correctionDisplay(int32_t correction)
{
    CorrectionDisplay display;
    display.negative = correction < 0;
    // Widened first because the lowest 32-bit value has no positive counterpart in 32 bits.
    display.boxes = clockBoxTexts(std::llabs(int64_t(correction)));
    return display;
}

int32_t steppedCorrection(int32_t correction, int32_t step, bool up)
{
    return checked32(int64_t(correction) + (up ? int64_t(step) : -int64_t(step)));
}

int32_t correctedStartTime(int32_t origStart, int32_t correction)
{
    const int64_t moved = int64_t(origStart) + int64_t(correction);
    return static_cast<int32_t>(((moved % kDay) + kDay) % kDay);
}

int32_t nextRepeatDelay(int32_t delay) { return std::max(delay - 50, 50); }

} // namespace results
