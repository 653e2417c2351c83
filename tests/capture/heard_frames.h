/*
 * Registers with the camera on construction and clears the camera's listener on destruction, so
 * the camera has to outlive this object.
 */
#pragma once
// Keeps what a camera object hands its listener while this lives.
#include "capture/camera_listener.h"
#include "capture/cls_capture_hdmi.h"

#include <vector>

struct HeardFrames : CameraListener {
    explicit HeardFrames(cls_Capture_HDMI &camera) : m_camera(camera) { camera.setListener(this); }
    ~HeardFrames() override { m_camera.setListener(nullptr); }
    // A copy would not be registered, yet its destructor would still clear the listener the
    // original relies on.
    HeardFrames(const HeardFrames &) = delete;
    HeardFrames &operator=(const HeardFrames &) = delete;

    void HDMIreceived(const CapturedFrame &frame) override { frames.push_back(frame); }
    void framesDropped(uint64_t total) override { drops.push_back(total); }
    int count() const { return int(frames.size()); }

    std::vector<CapturedFrame> frames;
    std::vector<uint64_t> drops;

private:
    cls_Capture_HDMI &m_camera;
};
