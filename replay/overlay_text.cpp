/*
 * Draws a line of text into a small light yellow image and copies that image pixel by pixel into
 * the overlay. A caller draws with textBox, gets the corner from boxPosition, and passes both to
 * stampTransparentBlack, which changes the overlay in place.
 */
#include "replay/overlay_text.h"

#include "common/conversions.h"
#include "common/twips.h"

#include <QPainter>

namespace overlay_text {

QSize boxSize() { return twips::size(3135, 975); }

QPoint boxPosition(QSize picture, double xFraction, double yFraction)
{
    return QPoint(roundHalfEven(xFraction * picture.width()), roundHalfEven(yFraction * picture.height()));
}

QImage textBox(const QString &text, const QFont &font, const QColor &colour, QSize size)
{
    QImage box(size, QImage::Format_RGB32);
    box.fill(QColor(255, 255, 192));
    QPainter p(&box);
    p.setFont(font);
    p.setPen(colour);
    p.drawText(QRect(QPoint(0, 0), size), Qt::AlignLeft | Qt::AlignTop, text);
    return box;
}

void stampTransparentBlack(QImage &overlay, const QImage &box, QPoint corner)
{
    const QImage src = box.convertToFormat(QImage::Format_RGB32);
    for (int y = 0; y < src.height(); ++y) {
        const int oy = corner.y() + y;
        if (oy < 0 || oy >= overlay.height())
            continue;
        const auto *line = reinterpret_cast<const QRgb *>(src.constScanLine(y));
        for (int x = 0; x < src.width(); ++x) {
            const int ox = corner.x() + x;
            // The mask drops the alpha byte, so only the colour decides: 0xFF000000 is skipped
            // while 0xFF000001 is copied.
            if (ox < 0 || ox >= overlay.width() || (line[x] & 0x00FFFFFFu) == 0)
                continue;
            overlay.setPixel(ox, oy, line[x]);
        }
    }
}

} // namespace overlay_text
