/*
 * Steps a slider through a recording and compares the times shown at each position. One check
 * stops at the first mismatch between the two timing methods; the other counts uneven steps and
 * asks whether to go on.
 */
#include "replay/timing_checks.h"

namespace timing {

int32_t Timing_Method_Analyze(const SliderReplay &r)
{
    const int32_t max = r.maximum();
    // 64-bit step: a maximum near the top of the range never wraps the position.
    for (int64_t p = r.minimum(); p <= max; p += 2) {
        r.showPosition(int32_t(p));
        if (r.frameCountTime() != r.timestampTime()) {
            r.message(kTimingMismatch);
            return int32_t(p);
        }
    }
    return 0;
}

int32_t Timing_Increment_analyze(const SliderReplay &r)
{
    int64_t reference = r.elapsedTime();
    int32_t errors = 0;
    const int32_t max = r.maximum();
    for (int64_t p = int64_t(r.minimum()) + 1; p <= max; ++p) {
        r.showPosition(int32_t(p));
        const int64_t now = r.elapsedTime();
        if (now - reference != 20) {
            ++errors;
            if (!r.askGoOn(kTimingIncrementError))
                return errors;
        }
        // Moves on even after an error, so times 20, 45, 65 count one error, not two.
        reference = now;
    }
    return errors;
}

} // namespace timing
