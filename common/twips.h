#pragma once
#include <QPoint>
#include <QRect>
#include <QSize>
#include <cmath>
#include <cstdint>

// Layouts are kept in twips, as they were designed; the screen has 15 twips per pixel.
namespace twips {

constexpr int PerPixel = 15;

constexpr int toPixels(int32_t twipValue) { return twipValue / PerPixel; }
constexpr int32_t fromPixels(int pixels) { return static_cast<int32_t>(pixels) * PerPixel; }

inline int toPixels(double twipValue) { return static_cast<int>(std::lround(twipValue / PerPixel)); }

inline QRect rect(int32_t left, int32_t top, int32_t width, int32_t height)
{
    return QRect(toPixels(left), toPixels(top), toPixels(width), toPixels(height));
}

inline QSize size(int32_t width, int32_t height) { return QSize(toPixels(width), toPixels(height)); }

// Device units for twips on a device of the given resolution (dots per inch); 1440 twips are an inch.
inline double toDevice(double twipValue, int dpi) { return twipValue * dpi / 1440.0; }

} // namespace twips
