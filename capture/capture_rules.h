#pragma once
// The small number rules of the camera object, kept apart so they are checked alone.
#include <cstdint>

namespace capture_rules {

// Offset of a centred crop: full / 2 - crop / 2, rounded half to even.
int32_t cropOffset(int32_t full, int32_t crop);

// Threshold fixed at a heat start: 1.2 x the largest JPEG seen, rounded half to even.
int32_t thresholdFromLargest(int32_t largestSeen);

// Next lower JPEG quality: q x 0.8 rounded half to even (a fixed point at 2 and below).
int16_t reducedQuality(int16_t quality);

// Rate of a 50-frame block lasting ms: 50000 / ms rounded half to even; 0 for ms <= 0.
int32_t blockRate(int32_t blockMs);
// Whether a block rate is believed (24 to 52 frames a second).
constexpr bool blockRateAccepted(int32_t rate) { return rate >= 24 && rate <= 52; }

// Frame rate over the 100 frames from frame 31 to 131: 100 / (ms / 1000) rounded half to
// even; negative for a negative span, 0 for none (the caller reports that one).
float rateOver100Frames(int32_t spanMs);

} // namespace capture_rules
