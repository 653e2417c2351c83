#pragma once
// A picture of noise, so that every line and column differs from its neighbours.
#include <QImage>
#include <QRandomGenerator>

namespace strivela::test {

inline QImage noisePicture(int width, int height, int seed)
{
    QImage img(width, height, QImage::Format_RGB888);
    QRandomGenerator gen{quint32(seed)};
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width * 3; ++x)
            img.scanLine(y)[x] = uchar(gen.bounded(256));
    return img;
}

} // namespace strivela::test
