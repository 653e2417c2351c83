#pragma once
#include <QString>
#include <cstdint>

// The image library: picture operations on 24-bit bitmaps in memory
// (blue, green, red; rows padded to 4 bytes; bottom row first).
namespace platform::image_lib {

// Bytes per row of a 24-bit bitmap of the given width.
constexpr int32_t bytesPerRow(int32_t width) { return (width * 3 + 3) & ~3; }

// Turns a width x height frame a quarter turn clockwise (as the picture is
// seen upright) into dst, which is height wide and width high. The capture
// engine turns its live picture with this same call, so replay matches it.
// The last argument is kept for the call's shape and must be 0.
void Rotate90(const uint8_t *src, uint8_t *dst, int32_t srcWidth, int32_t srcHeight, int32_t reserved = 0);

// The same turn for the source rows rowBegin to rowEnd - 1 (counted from the bottom) only: their
// pixels land where Rotate90 puts them and nothing else of dst is written. A picture turned band
// by band, each band right after it was made, is turned while the band is still in cache.
void Rotate90_Rows(const uint8_t *src, uint8_t *dst, int32_t srcWidth, int32_t srcHeight, int32_t rowBegin,
                   int32_t rowEnd);

// The two turns Rotate90 chooses between (the vector one where the processor has SSSE3), open
// so that both can be checked on any machine.
namespace detail {
void rotate90Tiled(const uint8_t *src, uint8_t *dst, int32_t srcWidth, int32_t srcHeight, int32_t rowBegin,
                   int32_t rowEnd);
void rotate90Ssse3(const uint8_t *src, uint8_t *dst, int32_t srcWidth, int32_t srcHeight, int32_t rowBegin,
                   int32_t rowEnd);
bool hasSsse3();
} // namespace detail

// One field of an interlaced frame spread over the full height by line
// doubling. Mode 2 gives field 1 (the picture's lines 0, 2, 4 ... from the
// top), mode 1 field 2 (lines 1, 3, 5 ...). src and dst have the same size.
void deinterlaceFrame2(const uint8_t *src, uint8_t *dst, int16_t width, int16_t height, int16_t mode);

// The overlay blend: second = first x factor% + third x (100 - factor)%,
// factor clamped to 0-100. All three are width x height.
void ABlend(const uint8_t *first, uint8_t *second, const uint8_t *third, int16_t width, int16_t height,
            int16_t factor);

// Mirrors a width x height picture left to right, in place.
void FlipImageRGB24(uint8_t *pixels, int32_t width, int32_t height);

// Lays source over target, both width x height: mode 1 keeps the lighter of each colour value,
// mode 2 the darker (a moving light or dark subject leaves its trace); other modes change nothing.
void LBlend(const uint8_t *source, uint8_t *target, int32_t width, int32_t height, int16_t mode);

// A free-running cycle counter (for clock calibration).
uint64_t GetCycleCount();

// Version text of the library.
QString BlendVersion();

} // namespace platform::image_lib
