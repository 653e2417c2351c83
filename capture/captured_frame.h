#pragma once
// One camera frame as the camera hands it on: its stamps and count, the cropped picture (and
// whether it is shown turned) and its JPEG. The buffers are shared, not copied: the
// camera writes the next frame into them only when no one holds this value any more, so a
// listener may keep a frame as long as it likes.
#include "videofile/cdibsection.h"

#include <QMetaType>

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

struct CapturedFrame {
    // Capture clock at the frame's arrival (last_Capture_mill).
    uint32_t captureMill = 0;
    // Local time of day at the arrival, ms since midnight (last_Capture_local).
    int32_t captureLocal = 0;
    // Ms since the frame before; 0 outside 0..10000 (last_Capture_delta).
    int32_t captureDelta = 0;
    // Frames of this camera run, this one included (HDMI_events).
    int32_t events = 0;
    // Quality of the latest JPEG made under a locked threshold (Last_used_JPG_quality).
    int16_t quality = 0;
    // Length of the latest JPEG in `jpegBuffer` (Last_JPG_Compressed_Size).
    int32_t jpegSize = 0;
    std::shared_ptr<const std::vector<uint8_t>> jpegBuffer;
    // The crop, bottom row first (Crop_Bitmap); null before the crop is set.
    std::shared_ptr<const cDIBSection> picture;
    // A turned camera: the live picture is the crop a quarter turn clockwise (Rotated_Bitmap).
    bool turned = false;

    std::span<const uint8_t> jpeg() const
    {
        if (!jpegBuffer || jpegSize <= 0 || size_t(jpegSize) > jpegBuffer->size())
            return {};
        return {jpegBuffer->data(), size_t(jpegSize)};
    }
};

Q_DECLARE_METATYPE(CapturedFrame)
