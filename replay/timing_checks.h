#pragma once
// The two slider checks of the replay timing: the timestamp and frame-count methods agree on
// every second position, and consecutive positions are 20 ms apart. They drive the replay
// through this small interface, so they run without a window in tests.
#include <QString>
#include <cstdint>
#include <functional>

namespace timing {

struct SliderReplay {
    std::function<int32_t()> minimum;
    std::function<int32_t()> maximum;
    std::function<void(int32_t)> showPosition;  // sets the slider and shows that field
    std::function<int32_t()> frameCountTime;    // Get_Elapsed_HDMI_events_mill of the field shown
    std::function<int32_t()> timestampTime;     // Get_Elapsed_Rounded_mill of the field shown
    std::function<int32_t()> elapsedTime;       // the displayed field's elapsed time
    std::function<void(const QString &)> message;
    // Shows the text with OK and Cancel; false when the operator stops there.
    std::function<bool(const QString &)> askGoOn;
};

inline const QString kTimingMismatch = QStringLiteral("Timing mis-match!");
inline const QString kTimingIncrementError = QStringLiteral("Timing increment error!");

// Visits Min, Min + 2, ... up to Max; stops at the first position whose two times differ, with
// the message. Returns that position, or 0 when all agreed.
int32_t Timing_Method_Analyze(const SliderReplay &replay);
// From Min + 1 to Max: one message per step whose elapsed time is not 20 ms after the one before
// (the first step compares with the field displayed when the check starts). Cancel at a message
// ends the check at that position, so a recording that fails at every step cannot flood the
// operator with boxes. Returns the count of failing steps shown.
int32_t Timing_Increment_analyze(const SliderReplay &replay);

} // namespace timing
