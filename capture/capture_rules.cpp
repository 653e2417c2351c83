/*
 * Stateless arithmetic that works in floating point first and rounds once at the end.
 */
#include "capture/capture_rules.h"

#include "common/conversions.h"

namespace capture_rules {

int32_t cropOffset(int32_t full, int32_t crop)
{
    // Dividing by 2.0 keeps the halves: 1080 and 441 give 540 - 220.5 = 319.5, rounded to 320.
    return roundHalfEven(full / 2.0 - crop / 2.0);
}

int32_t thresholdFromLargest(int32_t largestSeen)
{
    return roundHalfEven(double(largestSeen) * 1.2);
}

int16_t reducedQuality(int16_t quality)
{
    return int16_t(roundHalfEven(double(quality) * 0.8));
}

int32_t blockRate(int32_t blockMs)
{
    if (blockMs <= 0)
        return 0;
    return roundHalfEven(50000.0 / double(blockMs));
}

float rateOver100Frames(int32_t spanMs)
{
    if (spanMs == 0)
        return 0.0f;
    const float seconds = float(spanMs) / 1000.0f;
    return float(roundHalfEven(double(100.0f / seconds)));
}

} // namespace capture_rules
