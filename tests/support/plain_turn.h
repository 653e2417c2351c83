#pragma once
// The straightforward clockwise quarter turn, pixel by pixel, bottom row first on both sides:
// what every faster turn must equal.
#include "platform/image_lib.h"

#include <cstddef>
#include <cstdint>

namespace strivela::test {

inline void plainTurn(const uint8_t *src, uint8_t *dst, int w, int h)
{
    using platform::image_lib::bytesPerRow;
    const size_t srcStride = size_t(bytesPerRow(w)), dstStride = size_t(bytesPerRow(h));
    for (int r = 0; r < w; ++r)
        for (int x = 0; x < h; ++x)
            for (int b = 0; b < 3; ++b)
                dst[size_t(r) * dstStride + size_t(x) * 3 + size_t(b)] =
                    src[size_t(x) * srcStride + size_t(w - 1 - r) * 3 + size_t(b)];
}

} // namespace strivela::test
