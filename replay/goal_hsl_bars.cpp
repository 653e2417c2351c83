/*
 * Draws the hue, saturation and lightness found along the goal line as three columns of horizontal
 * bars, growing leftwards from the picture's right side. Colours show which values pass the
 * trigger test, and vertical lines then mark each column's minimum and maximum.
 */
#include "replay/goal_hsl_bars.h"

#include "common/conversions.h"

#include <QPainter>

void Draw_Goal_HSL(QImage &picture, double scale, const Class_line &line,
                   const videofile::ShownPicture &shown, const TriggerLevels &levels,
                   const GoalHslStats &stats)
{
    if (picture.isNull())
        return;
    const int w = picture.width();
    QPainter p(&picture);
    auto bar = [&p](int y, double from, double to, const QColor &colour) {
        p.setPen(QPen(colour, 2));
        p.drawLine(QPointF(from, y), QPointF(to, y));
    };
    const int32_t length = int32_t(line.length);
    // Positions count from 1 to the whole part of the length; below 1 no bars appear.
    for (int32_t fraction = 1; fraction <= length; ++fraction) {
        const int32_t x = line.X_coord(float(fraction));
        const int32_t y = line.Y_coord(float(fraction));
        const HslTriple hsl = RGB_To_HSL(shown.pixel(x, y));
        const TriggerFlags f = Trigger_Test(hsl, levels);
        // Pixels are read at unscaled coordinates; only the row is scaled, so y 200 at scale 0.5
        // lands on row 100.
        const int row = roundHalfEven(y * scale);
        bar(row, w, w - roundHalfEven(hsl.H / 5.0), f.trig_H ? QColor(255, 0, 0) : QColor(0, 0, 255));
        bar(row, w - 60, w - 60 - hsl.S, f.trig_S ? QColor(0, 255, 0) : QColor(255, 255, 0));
        bar(row, w - 120, w - 120 - hsl.L, f.trig_L ? QColor(255, 0, 0) : QColor(0, 255, 255));
    }
    if (stats.rows == 0)
        return;
    const int h = picture.height();
    auto vertical = [&p, h](double x, const QColor &colour) {
        p.setPen(QPen(colour, 1));
        p.drawLine(QPointF(x, 0), QPointF(x, h));
    };
    const double offsets[3] = {0, 60, 120};
    // Must match the bars' scaling: hue 100 ends 20 pixels from the edge in both.
    const double divisors[3] = {5, 1, 1};
    for (size_t k = 0; k < 3; ++k) {
        vertical(w - offsets[k] - stats.min(k) / divisors[k], Qt::white);
        vertical(w - offsets[k] - stats.max(k) / divisors[k], Qt::yellow);
    }
}
