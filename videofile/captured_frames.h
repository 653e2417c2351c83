#pragma once
// Frames kept in memory during a buffered capture, to be compressed and appended when the
// capture segment ends. The camera object fills the program-wide collection; the video file
// object reads each frame by its property names.
#include "videofile/cdibsection.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace videofile {

struct Frame_Object {
    int32_t Capture_Local = 0; // ms since local midnight at arrival
    int32_t Capture_Mill = 0;  // capture clock at arrival
    int32_t Capture_Delta = 0; // ms since the frame before
    // The cropped picture, 24-bit rows bottom row first; shared, never written again.
    std::shared_ptr<const cDIBSection> picture;
    const uint8_t *Video_Adress() const { return picture ? picture->DIBSectionBitsPtr() : nullptr; }
};

using Frame_Collection = std::vector<Frame_Object>;

// Items are numbered from 1, as the appenders name them.
inline Frame_Collection g_Captured_Frames;

inline void Empty_Collection(Frame_Collection &collection) { Frame_Collection().swap(collection); }

} // namespace videofile
