#pragma once
#include <QImage>

// Single-pixel access to the overlay that ignores points outside it, as a
// drawing context does.
namespace overlay_pixels {

inline bool inside(const QImage &image, int x, int y)
{
    return x >= 0 && y >= 0 && x < image.width() && y < image.height();
}

inline void put(QImage &image, int x, int y, QRgb colour)
{
    if (inside(image, x, y))
        image.setPixel(x, y, colour);
}

// Pixels from (x1, y) to (x2, y), both included.
inline void horizontal(QImage &image, int x1, int x2, int y, QRgb colour)
{
    for (int x = x1; x <= x2; ++x)
        put(image, x, y, colour);
}

// Pixels from (x, y1) to (x, y2), both included.
inline void vertical(QImage &image, int x, int y1, int y2, QRgb colour)
{
    for (int y = y1; y <= y2; ++y)
        put(image, x, y, colour);
}

} // namespace overlay_pixels
