#pragma once
#include <cstdint>
#include <memory>
#include <vector>

// One frame kept in memory during a buffered capture: 24-bit blue-green-red
// rows padded to 4 bytes, bottom row first, of the crop size.
struct CVideobuff_RGB {
    int32_t Capture_Local = 0; // ms since local midnight
    int32_t Capture_Mill = 0;  // capture clock, ms
    int32_t Capture_Delta = 0; // ms since the previous frame
    int32_t Width = 0;
    int32_t Height = 0;
    std::vector<uint8_t> Pixels;
    const uint8_t *Video_Adress() const { return Pixels.data(); }
};

// The frames of a buffered capture, items 1 to Count(). The capture engine
// fills it; the video file object only reads it.
class CapturedFrames {
public:
    int32_t Count() const { return int32_t(m_items.size()); }
    // Item n (1-based), or nullptr outside 1 to Count().
    const CVideobuff_RGB *Item(int32_t n) const
    {
        return n >= 1 && n <= Count() ? m_items[size_t(n - 1)].get() : nullptr;
    }
    void Add(std::unique_ptr<CVideobuff_RGB> frame) { m_items.push_back(std::move(frame)); }
    void Clear() { m_items.clear(); }

private:
    std::vector<std::unique_ptr<CVideobuff_RGB>> m_items;
};

namespace videofile {
// The program-wide collection of a buffered capture.
inline CapturedFrames g_Captured_Frames;
} // namespace videofile
