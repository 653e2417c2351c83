#pragma once
// Frames received since the capture station first started the camera. The camera's own count
// restarts at every camera start (each activation of the capture window); a heat's start frame
// count must stay comparable with the counts of the frames captured after it, so the runs add up.
#include <cstdint>

namespace station {

class FrameEventCounter {
public:
    // Call just before the camera is started again, with the count of the run that ends.
    void cameraRestarting(int32_t eventsOfEndingRun) { m_base += eventsOfEndingRun; }
    // The count for a frame of the current run.
    int32_t total(int32_t eventsOfThisRun) const
    {
        const int64_t t = m_base + eventsOfThisRun;
        return t > INT32_MAX ? INT32_MAX : int32_t(t);
    }

private:
    int64_t m_base = 0;
};

} // namespace station
