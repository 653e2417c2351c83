// Mirroring and the lighten/darken overlay of the image library.
#include "platform/image_lib.h"

#include <algorithm>
#include <cstddef>

namespace platform::image_lib {

// Whole three-byte pixels change places, so the blue, green, red order inside each one stays. A
// width of 5 swaps columns 0 with 4 and 1 with 3; the middle column and the row padding are left
// alone.
void FlipImageRGB24(uint8_t *pixels, int32_t width, int32_t height)
{
    if (!pixels || width <= 1 || height <= 0)
        return;
    const size_t stride = size_t(bytesPerRow(width));
    for (int32_t y = 0; y < height; ++y) {
        uint8_t *row = pixels + size_t(y) * stride;
        for (int32_t l = 0, r = width - 1; l < r; ++l, --r)
            std::swap_ranges(row + 3 * size_t(l), row + 3 * size_t(l) + 3, row + 3 * size_t(r));
    }
}

void LBlend(const uint8_t *source, uint8_t *target, int32_t width, int32_t height, int16_t mode)
{
    if (!source || !target || width <= 0 || height <= 0 || (mode != 1 && mode != 2))
        return;
    const size_t stride = size_t(bytesPerRow(width));
    // Only colour bytes are compared: a width of 5 gives 15 used bytes in a stride of 16, and the
    // padding byte of target keeps its value.
    const size_t used = size_t(width) * 3;
    for (int32_t y = 0; y < height; ++y) {
        const uint8_t *s = source + size_t(y) * stride;
        uint8_t *t = target + size_t(y) * stride;
        if (mode == 1)
            for (size_t i = 0; i < used; ++i)
                t[i] = std::max(t[i], s[i]);
        else
            for (size_t i = 0; i < used; ++i)
                t[i] = std::min(t[i], s[i]);
    }
}

} // namespace platform::image_lib
