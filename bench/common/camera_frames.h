#pragma once
// Pictures like a camera's for the benchmarks: the synthetic camera's scene (boats, noisy
// water, goal line) cropped around the goal line to a recording's size. Flat pictures
// decode several times faster and would hide the cost.
#include "platform/capture_synthetic.h"

#include <QImage>

#include <algorithm>
#include <cstdint>
#include <vector>

namespace bench {

inline QImage cameraPicture(int width, int height, int n)
{
    using platform::SyntheticCamera;
    constexpr int kStride = SyntheticCamera::kWidth * 3;
    static std::vector<uint8_t> frame(size_t(kStride) * SyntheticCamera::kHeight);
    SyntheticCamera::renderFrame(uint64_t(n), SyntheticCamera::Rate::Interlaced25, 25.0, frame.data(), kStride);
    const int x0 = std::clamp(SyntheticCamera::kGoalLineX - width / 2, 0, SyntheticCamera::kWidth - width);
    const int y0 = (SyntheticCamera::kHeight - height) / 2;
    QImage picture(width, height, QImage::Format_RGB888);
    for (int y = 0; y < height; ++y) {
        const uint8_t *in = frame.data() + size_t(y0 + y) * kStride + size_t(x0) * 3;
        uint8_t *out = picture.scanLine(y);
        for (int x = 0; x < width; ++x) {
            out[3 * x] = in[3 * x + 2];
            out[3 * x + 1] = in[3 * x + 1];
            out[3 * x + 2] = in[3 * x];
        }
    }
    return picture;
}

} // namespace bench
