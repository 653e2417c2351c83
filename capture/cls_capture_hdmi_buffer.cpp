// The camera object's part in buffered capture: frames kept whole in memory until the segment ends.
#include "capture/cls_capture_hdmi.h"

#include "videofile/captured_frames.h"

void cls_Capture_HDMI::Store_HDMI_Buffer(const CapturedFrame& frame)
{
    if (!m_Post_linear || !frame.picture)
        return;
    videofile::Frame_Object kept;
    kept.Capture_Local = frame.captureLocal;
    kept.Capture_Mill = int32_t(frame.captureMill);
    kept.Capture_Delta = frame.captureDelta;
    kept.picture = frame.picture; // shared: the camera draws the next frame into a bitmap of its own
    videofile::g_Captured_Frames.push_back(std::move(kept));
}

int32_t cls_Capture_HDMI::Buff_Num() const { return int32_t(videofile::g_Captured_Frames.size()); }
