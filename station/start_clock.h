#pragma once
// The capture clock a heat start takes: the latest frame's while the camera delivers frames,
// the clock of the moment itself while it does not (stopped for the replay, paused, or silent).
#include <cstdint>

class cls_Capture_HDMI;

namespace station {

struct StartClock {
    int32_t pcMill = 0;
    bool takenNow = false;      // the camera gave no recent frame
    int32_t lastFrameAgeMs = -1; // -1: no frame in this camera run
};

// A latest frame older than this many frame intervals no longer stands for the moment.
constexpr int32_t kStaleFrameIntervals = 4;

StartClock startClockAt(const cls_Capture_HDMI *camera, uint32_t now);

} // namespace station
