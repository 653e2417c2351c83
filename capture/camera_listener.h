#pragma once
// Who takes the camera object's frames (the capture station).
#include "capture/capture_diagnostics.h"
#include "capture/captured_frame.h"

#include <cstdint>

class CameraListener {
public:
    virtual ~CameraListener() = default;
    // One frame is ready, with its stamps, count, pictures and JPEG.
    virtual void HDMIreceived(const CapturedFrame &frame) = 0;
    // The source dropped frames because handling fell behind; total of this run.
    virtual void framesDropped(uint64_t /*total*/) {}
    // The JPEG statistics window: whether it watches, and the counts after every compression.
    virtual bool watchesCompression() const { return false; }
    virtual void compressed(const capture_diagnostics::CompressionCounts & /*counts*/) {}
};
