/*
 * Takes a heat's start clock from the latest frame only if the camera runs, is not paused and that
 * frame is recent; a null camera or one without events leaves the age at -1, which gives the
 * moment's own clock.
 */
#include "station/start_clock.h"

#include "capture/cls_capture_hdmi.h"
#include "platform/clock.h"

namespace station {

namespace {
// Milliseconds between frames at the camera's measured rate, or at 25 f/s before it is known.
int32_t frameIntervalMs(const cls_Capture_HDMI &camera)
{
    float fps = camera.Measured_fps();
    if (fps <= 0.0f)
        fps = camera.Running_Fps();
    return fps > 0.0f ? int32_t(1000.0f / fps + 0.5f) : 40;
}
} // namespace

StartClock startClockAt(const cls_Capture_HDMI *camera, uint32_t now)
{
    StartClock c;
    if (camera && camera->HDMI_events() > 0)
        c.lastFrameAgeMs = platform::elapsedMs(uint32_t(camera->last_Capture_mill()), now);
    // At 25 f/s the interval is 40 ms, so a frame 160 ms old still counts and one of 161 ms does
    // not.
    const bool delivering = camera && camera->is_Running() && !camera->is_Paused() && c.lastFrameAgeMs >= 0 &&
                            c.lastFrameAgeMs <= kStaleFrameIntervals * frameIntervalMs(*camera);
    if (delivering) {
        c.pcMill = camera->last_Capture_mill();
    } else {
        c.pcMill = int32_t(now);
        c.takenNow = true;
    }
    return c;
}

} // namespace station
