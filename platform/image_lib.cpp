#include "platform/image_lib.h"

#include <algorithm>
#include <cstring>
#include <ctime>
#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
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

namespace detail {

void rotate90Tiled(const uint8_t *src, uint8_t *dst, int32_t srcWidth, int32_t srcHeight, int32_t rowBegin,
                   int32_t rowEnd)
{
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
        for (int32_t x0 = rowBegin; x0 < rowEnd; x0 += tile) {
            const int32_t x1 = std::min(x0 + tile, rowEnd);
            // The band's last pixel goes byte by byte so nothing past it is written.
            const int32_t wideEnd = (x1 == rowEnd) ? x1 - 1 : x1;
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

#if defined(__x86_64__) || defined(__i386__)
namespace {
// Loads the 12 bytes of four pixels as 16; the last 4 bytes are read only where the buffer goes on.
__attribute__((target("ssse3"))) inline __m128i loadFourPixels(const uint8_t *p, const uint8_t *end)
{
    if (end - p >= 16)
        return _mm_loadu_si128(reinterpret_cast<const __m128i *>(p));
    alignas(16) uint8_t tail[16] = {};
    std::memcpy(tail, p, 12);
    return _mm_load_si128(reinterpret_cast<const __m128i *>(tail));
}

// Four source rows of four pixels turned into four columns, each column's four pixels packed
// into its first 12 bytes (source row order).
__attribute__((target("ssse3"))) inline void turnBlock(const uint8_t *p, size_t stride, const uint8_t *end,
                                                       __m128i column[4])
{
    const __m128i widen = _mm_setr_epi8(0, 1, 2, -1, 3, 4, 5, -1, 6, 7, 8, -1, 9, 10, 11, -1);
    const __m128i narrow = _mm_setr_epi8(0, 1, 2, 4, 5, 6, 8, 9, 10, 12, 13, 14, -1, -1, -1, -1);
    const __m128i r0 = _mm_shuffle_epi8(loadFourPixels(p, end), widen);
    const __m128i r1 = _mm_shuffle_epi8(loadFourPixels(p + stride, end), widen);
    const __m128i r2 = _mm_shuffle_epi8(loadFourPixels(p + 2 * stride, end), widen);
    const __m128i r3 = _mm_shuffle_epi8(loadFourPixels(p + 3 * stride, end), widen);
    const __m128i t0 = _mm_unpacklo_epi32(r0, r1), t1 = _mm_unpackhi_epi32(r0, r1);
    const __m128i t2 = _mm_unpacklo_epi32(r2, r3), t3 = _mm_unpackhi_epi32(r2, r3);
    column[0] = _mm_shuffle_epi8(_mm_unpacklo_epi64(t0, t2), narrow);
    column[1] = _mm_shuffle_epi8(_mm_unpackhi_epi64(t0, t2), narrow);
    column[2] = _mm_shuffle_epi8(_mm_unpacklo_epi64(t1, t3), narrow);
    column[3] = _mm_shuffle_epi8(_mm_unpackhi_epi64(t1, t3), narrow);
}
} // namespace

__attribute__((target("ssse3"))) void rotate90Ssse3(const uint8_t *src, uint8_t *dst, int32_t srcWidth,
                                                    int32_t srcHeight, int32_t rowBegin, int32_t rowEnd)
{
    const size_t srcStride = size_t(bytesPerRow(srcWidth));
    const size_t dstStride = size_t(bytesPerRow(srcHeight));
    const uint8_t *srcEnd = src + srcStride * size_t(srcHeight);
    const int32_t columns = srcWidth & ~3; // whole groups of 4 source columns
    const int32_t rows = rowBegin + ((rowEnd - rowBegin) & ~15); // whole groups of 16 source rows
    // Strips of 16 source columns (16 destination rows) walked down the source: the strip's
    // destination rows fill front to back in whole 16-byte stores while the source lines it
    // reads stay in cache for the next strip.
    constexpr int32_t strip = 16;
    for (int32_t c0 = 0; c0 < columns; c0 += strip) {
        const int32_t c1 = std::min(c0 + strip, columns);
        for (int32_t y = rowBegin; y < rows; y += 16) {
            for (int32_t c = c0; c < c1; c += 4) {
                const uint8_t *p = src + size_t(y) * srcStride + size_t(c) * 3;
                __m128i a[4], b[4], e[4], f[4];
                turnBlock(p, srcStride, srcEnd, a);
                turnBlock(p + 4 * srcStride, srcStride, srcEnd, b);
                turnBlock(p + 8 * srcStride, srcStride, srcEnd, e);
                turnBlock(p + 12 * srcStride, srcStride, srcEnd, f);
                for (int j = 0; j < 4; ++j) {
                    // 16 pixels of one destination row: 48 bytes from four 12-byte pieces.
                    auto *out = reinterpret_cast<__m128i *>(dst + size_t(srcWidth - 1 - (c + j)) * dstStride
                                                            + size_t(y) * 3);
                    _mm_storeu_si128(out, _mm_or_si128(a[j], _mm_slli_si128(b[j], 12)));
                    _mm_storeu_si128(out + 1, _mm_or_si128(_mm_srli_si128(b[j], 4), _mm_slli_si128(e[j], 8)));
                    _mm_storeu_si128(out + 2, _mm_or_si128(_mm_srli_si128(e[j], 8), _mm_slli_si128(f[j], 4)));
                }
            }
        }
    }
    // What the groups left: the last source columns over the whole height, the last source rows.
    for (int32_t c = columns; c < srcWidth; ++c) {
        uint8_t *out = dst + size_t(srcWidth - 1 - c) * dstStride;
        for (int32_t y = rowBegin; y < rowEnd; ++y)
            copyPixel(out + size_t(y) * 3, src + size_t(y) * srcStride + size_t(c) * 3);
    }
    for (int32_t y = rows; y < rowEnd; ++y)
        for (int32_t c = 0; c < columns; ++c)
            copyPixel(dst + size_t(srcWidth - 1 - c) * dstStride + size_t(y) * 3,
                      src + size_t(y) * srcStride + size_t(c) * 3);
}

bool hasSsse3()
{
    static const bool has = __builtin_cpu_supports("ssse3");
    return has;
}
#else
void rotate90Ssse3(const uint8_t *src, uint8_t *dst, int32_t srcWidth, int32_t srcHeight, int32_t rowBegin,
                   int32_t rowEnd)
{
    rotate90Tiled(src, dst, srcWidth, srcHeight, rowBegin, rowEnd);
}

bool hasSsse3() { return false; }
#endif

} // namespace detail

void Rotate90(const uint8_t *src, uint8_t *dst, int32_t srcWidth, int32_t srcHeight, int32_t)
{
    Rotate90_Rows(src, dst, srcWidth, srcHeight, 0, srcHeight);
}

void Rotate90_Rows(const uint8_t *src, uint8_t *dst, int32_t srcWidth, int32_t srcHeight, int32_t rowBegin,
                   int32_t rowEnd)
{
    rowBegin = std::max(rowBegin, 0);
    rowEnd = std::min(rowEnd, srcHeight);
    if (!src || !dst || srcWidth <= 0 || srcHeight <= 0 || rowBegin >= rowEnd)
        return;
    if (detail::hasSsse3())
        detail::rotate90Ssse3(src, dst, srcWidth, srcHeight, rowBegin, rowEnd);
    else
        detail::rotate90Tiled(src, dst, srcWidth, srcHeight, rowBegin, rowEnd);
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
            sourceTop = std::max(h - 1 - ((h - 1 - fieldOffset) & 1), 0); // last line of that field (or the only line)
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
