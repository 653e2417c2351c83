/*
 * Stamps white text into the lower right of a picture's own image. The box is worked out in
 * proportion to the image size, but the letters keep a fixed height, so the clip cuts them off in
 * a small picture.
 */
#include "replay/place_stamp.h"

#include "common/picture_box.h"

#include <QFontMetricsF>
#include <QPainter>
#include <cmath>

namespace {
// Arial whose character cell (ascent + descent) is 120 pixels high.
QFont stampFont()
{
    QFont font(QStringLiteral("Arial"));
    font.setPixelSize(120);
    const double cell = QFontMetricsF(font).height();
    // Scales the size by how far the measured cell misses 120: a cell of 138 gives 14400 / 138,
    // rounded to 104 pixels.
    if (cell > 0)
        font.setPixelSize(std::max(1, int(std::lround(120.0 * 120.0 / cell))));
    font.setStyleStrategy(QFont::PreferQuality);
    return font;
}
} // namespace

QRect placeStampBox(int width, int height)
{
    const int left = int(std::nearbyint(0.8 * width));
    const int top = int(std::nearbyint(0.8 * height));
    const int right = int(std::nearbyint(0.97 * width));
    const int bottom = int(std::nearbyint(0.95 * height));
    // A QRect made from two points includes both, hence the -1: a width of 1000 covers columns 800
    // to 969.
    return QRect(QPoint(left, top), QPoint(right - 1, bottom - 1));
}

void Print_Place_string(PictureBox &picture, const QString &text)
{
    QImage &image = picture.image();
    if (image.isNull())
        return;
    const QRect box = placeStampBox(image.width(), image.height());
    QPainter painter(&image);
    painter.setClipRect(box);
    painter.setFont(stampFont());
    painter.setPen(Qt::white);
    painter.drawText(box, Qt::AlignHCenter | Qt::AlignTop | Qt::TextSingleLine, text);
    painter.end();
    picture.update();
}
