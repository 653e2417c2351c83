#include "platform/image_lib.h"

#include <algorithm>
#include <cstring>
#include <ctime>
#if defined(__x86_64__) || defined(__i386__)
#include <x86intrin.h>
#endif

namespace platform::image_lib {

namespace {
// One pixel of three bytes.
inline void copyPixel(uint8_t *out, const uint8_t *in)
{
    out[0] = in[0];
    out[1] = in[1];
    out[2] = in[2];
}

// One pixel moved as four bytes: the fourth byte written is overwritten by
// the next pixel, and the fourth byte read belongs to the same buffer.
inline void copyPixelWide(uint8_t *out, const uint8_t *in)
{
    uint32_t v;
    std::memcpy(&v, in, 4);
    std::memcpy(out, &v, 4);
}
} // namespace

void Rotate90(const uint8_t *src, uint8_t *dst, int32_t srcWidth, int32_t srcHeight, int32_t)
{
    if (!src || !dst || srcWidth <= 0 || srcHeight <= 0)
        return;
    const size_t srcStride = size_t(bytesPerRow(srcWidth));
    const int32_t dstWidth = srcHeight;
    const int32_t dstHeight = srcWidth;
    const size_t dstStride = size_t(bytesPerRow(dstWidth));
    // Clockwise in picture terms. With bottom-up rows: destination row r
    // (from the bottom) takes source column c = srcWidth - 1 - r, and its
    // pixel x takes source row x (from the bottom).
    // Tiled so both the reads and the writes stay in cache.
    constexpr int32_t tile = 32;
    for (int32_t r0 = 0; r0 < dstHeight; r0 += tile) {
        const int32_t r1 = std::min(r0 + tile, dstHeight);
        for (int32_t x0 = 0; x0 < dstWidth; x0 += tile) {
            const int32_t x1 = std::min(x0 + tile, dstWidth);
            // A row's last pixel goes byte by byte so nothing past it is written.
            const int32_t wideEnd = (x1 == dstWidth) ? x1 - 1 : x1;
            for (int32_t r = r0; r < r1; ++r) {
                uint8_t *out = dst + size_t(r) * dstStride + size_t(x0) * 3;
                const uint8_t *in = src + size_t(srcWidth - 1 - r) * 3 + size_t(x0) * srcStride;
                int32_t x = x0;
                // Row 0 reads the source's last column, whose fourth byte may lie past the buffer.
                if (r != 0) {
                    for (; x < wideEnd; ++x, out += 3, in += srcStride)
                        copyPixelWide(out, in);
                }
                for (; x < x1; ++x, out += 3, in += srcStride)
                    copyPixel(out, in);
            }
        }
    }
}

void deinterlaceFrame2(const uint8_t *src, uint8_t *dst, int16_t width, int16_t height, int16_t mode)
{
    if (!src || !dst || width <= 0 || height <= 0)
        return;
    const size_t stride = size_t(bytesPerRow(width));
    const int32_t h = height;
    const int32_t fieldOffset = (mode == 1) ? 1 : 0; // picture line of the field within each pair, from the top
    for (int32_t top = 0; top < h; ++top) {
        int32_t sourceTop = (top & ~1) + fieldOffset;
        if (sourceTop >= h)
            sourceTop = h - 1 - ((h - 1 - fieldOffset) & 1); // last line of that field
        const int32_t srcRow = h - 1 - sourceTop;
        const int32_t dstRow = h - 1 - top;
        std::memcpy(dst + size_t(dstRow) * stride, src + size_t(srcRow) * stride, stride);
    }
}

void ABlend(const uint8_t *first, uint8_t *second, const uint8_t *third, int16_t width, int16_t height,
            int16_t factor)
{
    if (!first || !second || !third || width <= 0 || height <= 0)
        return;
    const uint32_t f = uint32_t(std::clamp<int>(factor, 0, 100));
    const size_t count = size_t(bytesPerRow(width)) * size_t(height);
    for (size_t i = 0; i < count; ++i)
        second[i] = uint8_t((first[i] * f + third[i] * (100 - f) + 50) / 100);
}

uint64_t GetCycleCount()
{
#if defined(__x86_64__) || defined(__i386__)
    return __rdtsc();
#else
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC_RAW, &ts);
    return uint64_t(ts.tv_sec) * 1000000000ull + uint64_t(ts.tv_nsec);
#endif
}

QString BlendVersion()
{
    return QStringLiteral("Strivela image library 1.0");
}

} // namespace platform::image_lib
